/*
 * Turns one RomReport into the values of a fixed table of 23 header fields, each with a key, a
 * label and the layouts that show it. HeaderRecord first renders the report's numbers as texts it
 * keeps in its own members (sizes, hex words, version, place lists), then sets the values from
 * them. The sizes, the computed checksum, the copier header and the places tried are set for every
 * image. The rest are set only when a plausible header was found. The helpers format byte counts,
 * searched places and four-digit hex words.
 */
#include "report/headerreport.h"

#include <string>

#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

// Index of each field in kFields and in HeaderRecord's values. The order must match kFields entry
// by entry, and kFieldCount is the array size the constructor's static_assert checks m_values
// against.
enum FieldIndex : std::uint8_t {
    kTitle,
    kMapping,
    kFastRom,
    kCartridge,
    kChips,
    kAddressesCovered,
    kNotCoveredReason,
    kNoHeader,
    kRomSize,
    kDeclaredRomSize,
    kSramSize,
    kRegion,
    kVersion,
    kChecksum,
    kComplement,
    kChecksumComputed,
    kChecksumValid,
    kCopierHeader,
    kHeaderOffset,
    kScore,
    kRunnerUp,
    kRunnerUpScore,
    kCandidates,
    kFieldCount
};

/// On a screen (ROM Information) as well.
constexpr std::uint8_t kShown = kEveryLayout | layoutBit(Layout::Screen);

// Entries without a layouts argument take Field's default. "fastrom" gives its screen row the word
// "Speed". "header" appears on a screen alone, as the row that says an image has no header.
constexpr std::array<Field, kFieldCount> kFields{{
    {"title", "Title", kShown},
    {"mapping", "Mapping", kShown},
    {.key = "fastrom", .label = "FastRom", .layouts = kShown, .word = "Speed"},
    {"cartridge", "Cartridge", kShown},
    {"chips", "Chips"},
    {"addresses_covered", "Addresses Covered"},
    {"not_covered_reason", "Not Covered", kShown},
    {"header", "Header", layoutBit(Layout::Screen)},
    {"rom_size", "ROM Size", kShown},
    {"declared_rom_size", "Declared ROM Size", kShown},
    {"sram_size", "SRAM Size", kShown},
    {"region", "Region", kShown},
    {"version", "Version", kShown},
    {"checksum", "Checksum", kShown},
    {"complement", "Complement"},
    {"checksum_computed", "Computed Checksum", kShown},
    {"checksum_valid", "Checksum Valid"},
    {"copier_header", "Copier Header", kShown},
    {"header_offset", "Header Offset", kShown},
    {"score", "Score"},
    {"runner_up", "Runner-up"},
    {"runner_up_score", "Runner-up Score"},
    {"candidates", "Header Places", kShown},
}};

std::string text(const CodeText& code)
{
    return std::string(code.view());
}

// Adds a binary unit only for whole multiples of 1 KiB: 524288 gives "524288 bytes (512 KiB)",
// 1048576 gives "(1 MiB)", 3072 gives "(3 KiB)". 1536 and anything under 1024, zero included, get
// the bare byte count.
std::string sizeText(std::size_t bytes)
{
    std::string out = std::to_string(bytes) + " bytes";
    if (bytes >= 1024 && bytes % 1024 == 0) {
        out += bytes % (std::size_t{1} << 20) == 0 ? " (" + std::to_string(bytes >> 20) + " MiB)"
                                                   : " (" + std::to_string(bytes >> 10) + " KiB)";
    }
    return out;
}

/// A place the header was looked for and its score: "lorom 7FC0: 12", or
/// "... not in the file"; the mapping as `mapping` names it.
std::string placeText(std::string_view mapping, const HeaderCandidate& candidate)
{
    // The score is said only for a place inside the file; a place past its end says so instead of
    // a number.
    return std::string(mapping) + " " + text(hexText(static_cast<std::uint32_t>(candidate.place))) +
           ": " + (candidate.present ? std::to_string(candidate.score) : "not in the file");
}

} // namespace

std::span<const Field> headerFields()
{
    return kFields;
}

std::string hex4(std::uint16_t number)
{
    return std::string(hexText(number, 4).view());
}

// Every text a value uses is built into a member before the value is set, and the members stay in
// place for the record's lifetime.
HeaderRecord::HeaderRecord(const RomReport& r)
{
    static_assert(std::tuple_size_v<decltype(m_values)> == kFieldCount);
    for (const Chip chip : r.chips) {
        m_chips.emplace_back(chipName(chip));
    }
    // Each place is rendered twice: with mappingName into the list value, and with mappingTitle
    // into one ", "-joined sentence that the list value's words carry.
    for (const HeaderCandidate& candidate : r.candidates) {
        m_candidates.push_back(placeText(mappingName(candidate.mapping), candidate));
        // Puts the separator before every place but the first: "lorom 7FC0: 12, hirom FFC0: 3".
        m_places += m_places.empty() ? "" : ", ";
        m_places += placeText(mappingTitle(candidate.mapping), candidate);
    }
    m_cartridge = describeCartridge(r);
    m_version = "1." + std::to_string(r.version);
    m_checksum = hex4(r.checksum);
    m_complement = hex4(r.complement);
    m_computed = hex4(r.computedChecksum);
    m_headerOffset = hexText(static_cast<std::uint32_t>(r.headerOffset));
    m_romSize = sizeText(r.romSize);

    // These four are known from the file alone, so they are set before the check for a header.
    m_values[kRomSize] = Value::of(static_cast<std::int64_t>(r.romSize)).saying(m_romSize);
    m_values[kChecksumComputed] = Value::made(m_computed);
    m_values[kCopierHeader] = Value::flag(r.copierHeader);
    m_values[kCandidates] = Value::list(m_candidates).saying(m_places);
    // Without a header only kNoHeader is added, and the early return leaves every other field at
    // its default value.
    if (!r.headerFound) {
        m_values[kNoHeader] = Value::made("no plausible SNES header");
        return;
    }
    m_declaredRomSize = sizeText(r.declaredRomSize);
    // An SRAM size of zero reads "none" rather than "0 bytes".
    m_sramSize = r.sramSize == 0 ? "none" : sizeText(r.sramSize);
    m_checksumSaid =
        m_checksum + ", complement " + m_complement + (r.checksumValid ? ": valid" : ": not valid");
    m_values[kTitle] = Value::of(r.title);
    m_values[kMapping] = Value::made(mappingName(r.mapping)).saying(mappingTitle(r.mapping));
    m_values[kFastRom] = Value::flag(r.fastRom).saying(r.fastRom ? "FastRom" : "SlowRom");
    m_values[kCartridge] = Value::made(m_cartridge);
    m_values[kChips] = Value::list(m_chips);
    m_values[kAddressesCovered] = Value::flag(r.addressesCovered);
    // The reason is given only when addresses are not covered; otherwise that field keeps its
    // default.
    if (!r.addressesCovered) {
        m_values[kNotCoveredReason] = Value::of(r.notCoveredReason);
    }
    m_values[kDeclaredRomSize] =
        Value::of(static_cast<std::int64_t>(r.declaredRomSize)).saying(m_declaredRomSize);
    m_values[kSramSize] = Value::of(static_cast<std::int64_t>(r.sramSize)).saying(m_sramSize);
    m_values[kRegion] = Value::made(r.region);
    m_values[kVersion] = Value::made(m_version);
    m_values[kChecksum] = Value::made(m_checksum).saying(m_checksumSaid);
    m_values[kComplement] = Value::made(m_complement);
    m_values[kChecksumValid] = Value::flag(r.checksumValid);
    m_values[kHeaderOffset] = Value::made(m_headerOffset.view());
    m_values[kScore] = Value::of(std::int64_t{r.score});
    // The runner-up and its score come as a pair, and only when the report names a runner-up
    // mapping.
    if (r.runnerUp) {
        m_values[kRunnerUp] = Value::made(mappingName(*r.runnerUp));
        m_values[kRunnerUpScore] = Value::of(std::int64_t{r.runnerUpScore});
    }
}

} // namespace codeforge::report
