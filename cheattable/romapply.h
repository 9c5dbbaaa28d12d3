#pragma once

// Applying the cheats of a table to the open ROM: the patched copy or a
// patch, and a summary of what each code did.

#include <cstdint>
#include <string>
#include <vector>

#include "cheattable/cheattable.h"
#include "report/applyreport.h"
#include "rom/apply.h"
#include "workspace/romworkspace.h"

namespace codeforge {

// Applying is the workspace's; the command line names it here.
using workspace::makePatch;
using workspace::PatchKind;

/// The codes of the enabled cheats, in order, each labelled as written, as
/// their rows read them; the pieces that are no code listed with their
/// cheat's line.
report::CollectedCodes enabledCodes(const CheatTable& table);

/// The codes of every cheat, switched on or off, likewise.
report::CollectedCodes everyCode(const CheatTable& table);

/// Applies the enabled cheats of `table` to a copy of `rom` by the ROM's
/// mapping, as the command line's apply does, and makes the file `kind`
/// asks for.
report::RomPatch patchRom(const workspace::RomWorkspace& rom, const CheatTable& table,
                          PatchKind kind, bool fixChecksum);

} // namespace codeforge
