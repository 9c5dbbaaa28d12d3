#pragma once

// Applying the cheats of a table to the open ROM: the patched copy or a
// patch, and a summary of what each code did.

#include <cstdint>
#include <string>
#include <vector>

#include "cheattable/cheattable.h"
#include "report/applyreport.h"
#include "rom/apply.h"

namespace codeforge {

/// The file an apply makes.
enum class PatchKind : std::uint8_t {
    Copy, ///< the patched ROM, copier header kept
    Ips,  ///< an IPS patch from the ROM to the copy
    Bps,  ///< a BPS patch likewise
};

/// The codes of the enabled cheats, in order, each labelled as written, as
/// their rows read them; the pieces that are no code listed with their
/// cheat's line.
report::CollectedCodes enabledCodes(const CheatTable& table);

/// The codes of every cheat, switched on or off, likewise.
report::CollectedCodes everyCode(const CheatTable& table);

/// Applies `codes` to a copy of `image` by `mapping` and makes the file
/// `kind` asks for: the one apply of the command line, the page and the
/// cheat list. When no code is applied, no file is made: the applied
/// codes still say why each was skipped.
report::RomPatch makePatch(const RomImage& image, Mapping mapping, report::CollectedCodes codes,
                           PatchKind kind, bool fixChecksum);

/// Applies the enabled cheats of `table` to a copy of `rom` by the ROM's
/// mapping, as the command line's apply does, and makes the file `kind`
/// asks for.
report::RomPatch patchRom(const OpenedRom& rom, const CheatTable& table, PatchKind kind,
                          bool fixChecksum);

} // namespace codeforge
