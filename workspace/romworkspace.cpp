/*
 * Opens ROM images for the code tools and keeps, beside each image, the mapping and speed its
 * codes are read by, and a trace of its code made on demand. Every opener loads an image, then
 * placed() places it through placeImage(), which tries how.mapping (the header's when none is
 * named) and then the fallback. The trace is cached in m_trace and dropped when the mapping
 * changes or a code/data log is taken, so code() rebuilds it lazily; traceJob() and adoptTrace()
 * let a trace be made on another thread and handed back. Searches and porting read bytes(), the
 * ROM without its copier header, and most of them also read the trace from code().
 */
#include "workspace/romworkspace.h"

#include <algorithm>
#include <utility>

#include "files/files.h"
#include "rom/apply.h"
#include "rom/bps.h"
#include "rom/ips.h"

namespace codeforge::workspace {

RomWorkspace::RomWorkspace(RomImage image, std::filesystem::path path, Mapping mapping, Speed speed,
                           std::vector<std::string> warnings)
    : m_image(std::move(image)), m_path(std::move(path)), m_mapping(mapping), m_speed(speed),
      m_warnings(std::move(warnings))
{
}

RomPlacement placeImage(const RomImage& image, const Placement& how)
{
    RomPlacement placement = placeRom(image, how.mapping, how.speed);
    // Only a failed first placement reaches the fallback; its warning records that codes are read
    // by the fallback mapping rather than by a header.
    if (!placement && how.fallbackMapping) {
        placement = placeRom(image, how.fallbackMapping, how.fallbackSpeed);
        placement.warnings.push_back("codes are read as " +
                                     std::string(mappingTitle(*how.fallbackMapping)) +
                                     ", the mapping chosen when the ROM was opened");
    }
    // Still unplaced: when the face says how a mapping is named, that hint replaces placeRom's
    // error; with namedBy empty, placeRom's own error, which names the mappings, is kept.
    if (!placement && !how.namedBy.empty()) {
        placement.error = "no plausible SNES header: name its mapping " + how.namedBy;
    }
    return placement;
}

std::string romTitle(const RomImage& image, const std::filesystem::path& path)
{
    const RomReport& report = image.report();
    // A found header with an empty title also falls back to the file name, e.g. "game.sfc" for the
    // path "/roms/game.sfc".
    if (report.headerFound && !report.title.empty()) {
        return report.title;
    }
    return path.filename().string();
}

// Shared tail of every opener: only a placement failure is prefixed with shownAs, e.g. "\"a.sfc\":
// no plausible SNES header: ...".
Result<RomWorkspace> RomWorkspace::placed(RomImage image, std::filesystem::path path,
                                          const std::string& shownAs, const Placement& how)
{
    // placeImage reads the image before it is moved into the workspace below, so these two steps
    // cannot swap.
    RomPlacement placement = placeImage(image, how);
    if (!placement) {
        return failed(shownAs + ": " + placement.error);
    }
    return RomWorkspace(std::move(image), std::move(path), *placement.mapping, placement.speed,
                        std::move(placement.warnings));
}

Result<RomWorkspace> RomWorkspace::open(const std::filesystem::path& path, const Placement& how)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        // Load failures pass through with the image's own message; only placement failures name
        // the quoted path.
        return failed(loaded.message());
    }
    return placed(std::move(*loaded), path, "\"" + path.string() + "\"", how);
}

Result<RomWorkspace> RomWorkspace::fromBytes(std::vector<char> bytes, std::filesystem::path name,
                                             const Placement& how)
{
    RomLoadResult loaded = romImageFromBytes(std::move(bytes));
    if (!loaded) {
        return failed(loaded.message());
    }
    // Built first: were it an argument beside std::move(name), the path parameter might be
    // move-constructed from name before this string reads it.
    std::string shownAs = "\"" + name.string() + "\"";
    return placed(std::move(*loaded), std::move(name), shownAs, how);
}

Result<RomWorkspace> RomWorkspace::fromBytes(std::vector<char> bytes, std::filesystem::path path,
                                             const std::string& shownAs, const Placement& how)
{
    RomLoadResult loaded = romImageFromBytes(std::move(bytes));
    if (!loaded) {
        // Unlike the other overload, load failures are prefixed with shownAs too, so every message
        // names the source as the caller chose.
        return failed(shownAs + ": " + loaded.message());
    }
    return placed(std::move(*loaded), std::move(path), shownAs, how);
}

std::string RomWorkspace::title() const
{
    return romTitle(m_image, m_path);
}

bool RomWorkspace::pastItsSize(std::uint32_t busAddress) const
{
    const BusTarget target = busTarget(m_mapping, busAddress);
    // An address that does not reach ROM by m_mapping is never past its size.
    if (target.region != Region::Rom) {
        return false;
    }
    const RomReport& report = m_image.report();
    // A declared size counts only with a found header and a nonzero value: declared 0x100000 and
    // offset 0x120000 is past even when the file is longer.
    const bool pastDeclared = report.headerFound && report.declaredRomSize != 0 &&
                              target.offset >= report.declaredRomSize;
    return pastDeclared || target.offset >= m_image.rom().size();
}

Result<void> RomWorkspace::place(std::optional<Mapping> named)
{
    // No speed named, so placeRom takes the header's.
    return place(named, std::nullopt);
}

Result<void> RomWorkspace::place(std::optional<Mapping> named, std::optional<Speed> speed)
{
    // Placed into a local first, so a failure leaves mapping, speed, warnings and trace as they
    // were.
    RomPlacement placement = placeRom(m_image, named, speed);
    if (!placement) {
        return failed(std::move(placement.error));
    }
    // traceCode takes the mapping but not the speed, so the cached trace survives a change of
    // speed alone.
    if (m_mapping != *placement.mapping) {
        m_trace.reset();
    }
    m_mapping = *placement.mapping;
    m_speed = placement.speed;
    m_warnings = std::move(placement.warnings);
    return {};
}

std::vector<std::string> RomWorkspace::placementWarnings() const
{
    // The image's own come first (placeRom).
    const std::size_t own = m_image.warnings().size();
    // Skips the first `own` entries; min keeps the start inside the list, so with 3 own warnings
    // and only 2 stored the result is empty rather than out of range.
    return {m_warnings.begin() + static_cast<std::ptrdiff_t>(std::min(own, m_warnings.size())),
            m_warnings.end()};
}

const disasm::CodeMap& RomWorkspace::code() const
{
    // Const, yet it fills the mutable cache on the first call; a taken log is passed in, null when
    // there is none.
    if (!m_trace) {
        m_trace = std::make_shared<const disasm::CodeMap>(
            disasm::traceCode(bytes(), m_mapping, disasm::InstructionSet::bundled(), m_log.get()));
    }
    return *m_trace;
}

std::function<RomWorkspace::Trace()> RomWorkspace::traceJob() const
{
    const std::span<const std::uint8_t> now = bytes();
    // Copies the bytes and captures mapping and log by value, so the job reads nothing of this
    // workspace and can run after it changes or is gone.
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(now.begin(), now.end());
    return [copy, mapping = m_mapping, log = m_log]() -> Trace {
        return std::make_shared<const disasm::CodeMap>(
            disasm::traceCode(*copy, mapping, disasm::InstructionSet::bundled(), log.get()));
    };
}

Result<void> RomWorkspace::takeCodeLog(std::span<const std::uint8_t> file)
{
    // The log is checked against this image's bytes; on failure m_log and the trace stay as they
    // were.
    Result<disasm::CodeLog> log = disasm::readCodeLog(file, bytes());
    if (!log) {
        return failed(log.message());
    }
    m_log = std::make_shared<const disasm::CodeLog>(std::move(*log));
    // The cached trace was made without this log, so it is dropped and the next code() traces with
    // it.
    m_trace.reset();
    return {};
}

Result<void> RomWorkspace::openCodeLog(const std::filesystem::path& path)
{
    // The flags of the largest image, its header and a little more.
    constexpr std::size_t kLargestLog = 0x1000000 + 0x1000;
    const Result<std::vector<char>> file = readWholeFile(path, kLargestLog);
    if (!file) {
        return failed(file.message());
    }
    const Result<void> taken = takeCodeLog(disasm::romBytes(*file));
    if (!taken) {
        // Read errors pass through as readWholeFile words them; only a rejected log is prefixed
        // with the quoted path.
        return failed("\"" + path.string() + "\": " + taken.message());
    }
    return {};
}

void RomWorkspace::adoptTrace(Trace trace)
{
    // A trace from a job started before a mapping change is dropped, and a trace already cached is
    // kept, so references handed out by code() stay valid.
    if (trace && trace->mapping() == m_mapping && !m_trace) {
        m_trace = std::move(trace);
    }
}

report::TraceSource RomWorkspace::traceSource(bool make) const
{
    if (make) {
        // Both lambdas capture this, so a source must not outlive or follow a move of the
        // workspace; the one for make false yields null until a trace exists and never starts one.
        return [this] { return &code(); };
    }
    return [this] { return m_trace.get(); };
}

report::ReplacedByte RomWorkspace::lookUp(const Cheat& cheat, const report::OpcodeLookup& lookup,
                                          bool makeTrace, const report::CodesEntered& entered) const
{
    // The whole image goes to replacedByte, not bytes(), with the mapping codes are read by.
    return report::replacedByte(m_image, m_mapping, cheat, lookup, traceSource(makeTrace), entered);
}

std::vector<disasm::AccessCandidate>
RomWorkspace::findAccesses(std::uint32_t address, const disasm::FindOptions& options) const
{
    return disasm::findAccesses(code(), bytes(), address, options);
}

disasm::FoundAccesses RomWorkspace::searchAccesses(std::uint32_t address,
                                                   const disasm::FindOptions& options) const
{
    return disasm::searchAccesses(code(), bytes(), address, options);
}

std::vector<std::uint32_t> RomWorkspace::findBytes(const disasm::BytePattern& pattern,
                                                   std::size_t most) const
{
    return disasm::findPattern(bytes(), pattern, most);
}

disasm::PortResult RomWorkspace::port(std::uint32_t offset, const RomWorkspace& other) const
{
    // Passes this image's trace but only the other's bytes, so only this side is ever traced.
    return disasm::portOffset(bytes(), code(), other.bytes(), offset);
}

report::PortedCode RomWorkspace::portCode(std::string_view text, const RomWorkspace& other) const
{
    // The other image's trace is not needed: its bytes are searched.
    static const disasm::CodeMap kUntraced;
    // Each side goes as image, mapping, speed and trace; the other side gets a default-constructed
    // map shared by every call.
    return report::portCode(text, {m_image, m_mapping, m_speed, code()},
                            {other.m_image, other.m_mapping, other.m_speed, kUntraced});
}

report::RomPatch makePatch(const RomImage& image, Mapping mapping,
                           const report::CollectedCodes& codes, PatchKind kind, bool fixChecksum,
                           bool rows)
{
    report::RomPatch patch;
    // Taken before applying: it tells an empty request from codes that all failed, for the message
    // below.
    const bool none = codes.cheats.empty() && codes.refused.empty();
    patch.refused = codes.refused;
    ApplyOptions options;
    options.mapping = mapping;
    options.fixChecksum = fixChecksum;
    options.rows = rows;
    patch.applied = applyCheats(image, codes.cheats, options);
    // A failed apply returns at once with no file made; its reason is in applied.
    if (!patch.applied) {
        return patch;
    }
    if (patch.applied->appliedCount == 0) {
        // An unchanged copy, or a patch that changes nothing, helps no one.
        patch.file = failed(none ? std::string("no code to apply; nothing written")
                                 : std::string("no code could be applied; nothing written"));
        return patch;
    }
    std::vector<char>& copy = patch.applied->bytes;
    if (kind == PatchKind::Copy) {
        // The copy is the file: moved, not copied again.
        patch.file = std::move(copy);
        return patch;
    }
    // Any kind other than Copy and Ips makes a BPS patch, both from the original image bytes to
    // the patched copy.
    patch.file =
        kind == PatchKind::Ips ? makeIps(image.bytes(), copy) : makeBps(image.bytes(), copy);
    return patch;
}

report::RomPatch RomWorkspace::apply(const report::CollectedCodes& codes, PatchKind kind,
                                     bool fixChecksum, bool rows) const
{
    return makePatch(m_image, m_mapping, codes, kind, fixChecksum, rows);
}

} // namespace codeforge::workspace
