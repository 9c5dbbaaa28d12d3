#pragma once

// Applying the cheats of a table to the open ROM: the patched copy or a
// patch, and a summary of what each code did.

#include <cstdint>
#include <string>
#include <vector>

#include "cheattable/cheattable.h"
#include "rom/apply.h"

namespace codeforge {

/// The file an apply makes.
enum class PatchKind : std::uint8_t {
    Copy, ///< the patched ROM, copier header kept
    Ips,  ///< an IPS patch from the ROM to the copy
    Bps,  ///< a BPS patch likewise
};

/// The codes of the enabled cheats, in order, each labelled as written. A
/// code that does not read is left out and listed in `refused` as
/// "code: reason".
std::vector<LabeledCheat> enabledCheats(const CheatTable& table, std::vector<std::string>& refused);

/// A patched copy made, or why none was.
struct RomPatch {
    std::string error; ///< one line; "" on success, and the rest is only set then
    ApplyResult applied;
    std::vector<std::string> refused; ///< codes that did not read, with why
    std::vector<char> bytes;          ///< the file to write: the copy or the patch

    explicit operator bool() const { return error.empty(); }
};

/// Applies the enabled cheats of `table` to a copy of `rom` by the ROM's
/// mapping, as the command line's apply does, and makes the file `kind`
/// asks for.
RomPatch patchRom(const OpenedRom& rom, const CheatTable& table, PatchKind kind, bool fixChecksum);

/// What an apply did, for a person.
struct ApplySummary {
    std::string headline;              ///< "3 of 5 codes applied; 2 skipped."
    std::vector<std::string> skipped;  ///< a line per code not applied, with why
    std::vector<std::string> warnings; ///< two codes on one byte, the checksum, ...
    std::vector<std::string> applied;  ///< a line per code applied: where, old and new byte
};

/// The summary of a patch made.
ApplySummary summarizeApply(const RomPatch& patch);

} // namespace codeforge
