#pragma once

// A ROM image opened for the code tools: one holder for every face. It
// knows the mapping and speed the image's codes are read by, traces the
// game's code once and only when something asks for it, and answers what a
// face asks of an image: the byte a code replaces, the instructions behind
// a RAM address, the places of a byte pattern, where a code stands in
// another version, and the patched copy or patch of a set of codes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/cheat.h"
#include "codes/memorymap.h"
#include "disasm/bytesearch.h"
#include "disasm/codelog.h"
#include "disasm/find.h"
#include "disasm/port.h"
#include "disasm/trace.h"
#include "report/applyreport.h"
#include "report/portrecord.h"
#include "report/replacedbyte.h"
#include "result/result.h"
#include "rom/romimage.h"

namespace codeforge::workspace {

/// How an image's codes are read when it is opened.
struct Placement {
    /// Named by the user: wins over the header, with a warning where the
    /// header says otherwise.
    std::optional<Mapping> mapping = std::nullopt;
    std::optional<Speed> speed = std::nullopt;
    /// What an image without a plausible header is read by when no mapping
    /// is named, with a warning; none: such an image is refused.
    std::optional<Mapping> fallbackMapping = std::nullopt;
    Speed fallbackSpeed = Speed::SlowRom;
    /// How the face has a mapping named ("with --from-mapping"), told when
    /// an image without a plausible header is refused; empty: the refusal
    /// names the mappings.
    std::string namedBy = {};
};

/// The file an apply makes.
enum class PatchKind : std::uint8_t {
    Copy, ///< the patched ROM, copier header kept
    Ips,  ///< an IPS patch from the ROM to the copy
    Bps,  ///< a BPS patch likewise
};

/// How `image`'s codes are read, as `how` says: the header's mapping and
/// speed, a named one, or for an image without a plausible header the
/// fallback, with a warning. No mapping, and the error, for such an image
/// when there is no fallback.
RomPlacement placeImage(const RomImage& image, const Placement& how);

/// The internal title, or the file name of `path` when no header was found.
std::string romTitle(const RomImage& image, const std::filesystem::path& path);

/// Applies `codes` to a copy of `image` by `mapping` and makes the file
/// `kind` asks for: the one apply of the command line, the page and the
/// cheat list. When no code is applied, no file is made: the applied codes
/// still say why each was skipped. `rows` false keeps no row per code
/// (ApplyOptions::rows): appliedRow makes each from `codes`.
report::RomPatch makePatch(const RomImage& image, Mapping mapping,
                           const report::CollectedCodes& codes, PatchKind kind, bool fixChecksum,
                           bool rows = true);

/// A ROM image opened for the code tools.
class RomWorkspace {
public:
    /// The game's code traced from the image's vectors by one mapping.
    using Trace = std::shared_ptr<const disasm::CodeMap>;

    /// Opens the image at `path`, placed as `how` says. A file that is no
    /// usable image gives the image's own reason; an image without a
    /// plausible header and nothing to read it by gives one line naming the
    /// file.
    static Result<RomWorkspace> open(const std::filesystem::path& path, const Placement& how);

    /// Likewise for bytes already read (the page, standard input), named
    /// `name` in messages.
    static Result<RomWorkspace> fromBytes(std::vector<char> bytes, std::filesystem::path name,
                                          const Placement& how);

    /// Likewise, every failure (the image's own too) named `shownAs` as it
    /// stands: "standard input: no plausible SNES header: ...".
    static Result<RomWorkspace> fromBytes(std::vector<char> bytes, std::filesystem::path path,
                                          const std::string& shownAs, const Placement& how);

    [[nodiscard]] const RomImage& image() const { return m_image; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] Mapping mapping() const { return m_mapping; }
    [[nodiscard]] Speed speed() const { return m_speed; }
    /// The image's own warnings, then where a named mapping disagrees with
    /// the header, or the mapping taken for an image without one.
    [[nodiscard]] const std::vector<std::string>& warnings() const { return m_warnings; }
    /// The internal title, or the file's name when no header was found.
    [[nodiscard]] std::string title() const;
    /// Whether `busAddress` reaches ROM, by the mapping codes are read by,
    /// past the size the header declares or past the end of the file: where
    /// the image's own warnings (its size against its header's, ...) matter.
    [[nodiscard]] bool pastItsSize(std::uint32_t busAddress) const;
    /// The ROM's bytes, copier header left out: what the trace reads.
    [[nodiscard]] std::span<const std::uint8_t> bytes() const
    {
        return disasm::romBytes(m_image.rom());
    }

    /// Reads the codes by `named`, or by the header's mapping when none is
    /// named; the trace is dropped when the mapping changes. A failure, and
    /// the workspace as it was, for an image without a header and no name.
    Result<void> place(std::optional<Mapping> named);
    /// Likewise, the speed named too (none: the header's), as the command
    /// line's --fastrom and --slowrom name it; the warnings then say where
    /// the header disagrees with either.
    Result<void> place(std::optional<Mapping> named, std::optional<Speed> speed);
    /// The warnings beyond the image's own: a mapping or speed named against
    /// its header's, the mapping taken for an image without one. The
    /// image's own (its size against its header's, ...) are told once, when
    /// it opens; these again each time its codes are read otherwise.
    [[nodiscard]] std::vector<std::string> placementWarnings() const;

    /// Takes an emulator's code/data log of the image from the bytes of its
    /// file (Mesen's .cdl), checked against the image by its size and
    /// CRC-32; the trace is made anew with it. A log made for another game,
    /// or no log, gives the reason in one line and changes nothing.
    Result<void> takeCodeLog(std::span<const std::uint8_t> file);
    /// Likewise, the log read from the file at `path`; the reason names it.
    Result<void> openCodeLog(const std::filesystem::path& path);
    /// The log taken, or null.
    [[nodiscard]] const disasm::CodeLog* codeLog() const { return m_log.get(); }

    /// The game's code, traced on the first call (with the log, if one was
    /// taken).
    [[nodiscard]] const disasm::CodeMap& code() const;
    /// The trace when it is made, else null: nothing is traced.
    [[nodiscard]] const Trace& traced() const { return m_trace; }
    /// A job that traces the image by its mapping as it stands now, reading
    /// its own copy of the bytes: for a thread of its own while the image
    /// stays open (or not) here.
    [[nodiscard]] std::function<Trace()> traceJob() const;
    /// Takes a trace made elsewhere (traceJob); ignored when it was made by
    /// another mapping than the one codes are read by now.
    void adoptTrace(Trace trace);

    /// The byte `cheat` replaces and the instruction it belongs to, its
    /// Details from `lookup`. The trace is made for a code that reaches the
    /// ROM, unless `makeTrace` is false (a window that traces in the
    /// background tells the instruction once its trace is in). The
    /// instruction is read with the codes `entered` with it on.
    [[nodiscard]] report::ReplacedByte lookUp(const Cheat& cheat,
                                              const report::OpcodeLookup& lookup,
                                              bool makeTrace = true,
                                              const report::CodesEntered& entered = {}) const;
    /// The trace for a record that looks codes up: made when a code first
    /// reaches the ROM, or (`make` false) only the one made already. Valid
    /// while the workspace lives where it is.
    [[nodiscard]] report::TraceSource traceSource(bool make = true) const;

    /// The instructions that write (or read) work RAM address `address`.
    [[nodiscard]] std::vector<disasm::AccessCandidate>
    findAccesses(std::uint32_t address, const disasm::FindOptions& options) const;
    /// Likewise, with the count of matches left out (disasm::searchAccesses).
    [[nodiscard]] disasm::FoundAccesses searchAccesses(std::uint32_t address,
                                                       const disasm::FindOptions& options) const;

    /// The ROM offsets (copier header left out) where `pattern` stands, at
    /// most `most`.
    [[nodiscard]] std::vector<std::uint32_t> findBytes(const disasm::BytePattern& pattern,
                                                       std::size_t most) const;

    /// Where the byte at ROM offset `offset` of this image stands in `other`.
    [[nodiscard]] disasm::PortResult port(std::uint32_t offset, const RomWorkspace& other) const;

    /// The code `text` carried to `other`: the code for the place there of
    /// the byte it changes here, in the form it was written (a work RAM code
    /// kept as it is), or why there is none.
    [[nodiscard]] report::PortedCode portCode(std::string_view text,
                                              const RomWorkspace& other) const;

    /// makePatch() on this image by its mapping.
    [[nodiscard]] report::RomPatch apply(const report::CollectedCodes& codes, PatchKind kind,
                                         bool fixChecksum, bool rows = true) const;

private:
    RomWorkspace(RomImage image, std::filesystem::path path, Mapping mapping, Speed speed,
                 std::vector<std::string> warnings);
    /// `image` placed as `how` says; a failure named `shownAs`.
    static Result<RomWorkspace> placed(RomImage image, std::filesystem::path path,
                                       const std::string& shownAs, const Placement& how);

    RomImage m_image;
    std::filesystem::path m_path;
    Mapping m_mapping;
    Speed m_speed;
    std::vector<std::string> m_warnings;
    mutable Trace m_trace; ///< made on first ask, by m_mapping
    std::shared_ptr<const disasm::CodeLog> m_log;
};

} // namespace codeforge::workspace
