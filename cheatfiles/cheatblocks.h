#pragma once

#include <string_view>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"

namespace codeforge {

// snes9x 1.56+ and bsnes keep their cheats in the same block layout (a
// small part of byuu's BML):
//
//   cheat
//     name: Infinite lives        (bsnes before v107: description:)
//     code: 7e0dbe=09+7e0dbf=09
//     enable                      (present: turned on; old bsnes: enabled)
//
// with a blank line after each block.

/// Reads `cheat` blocks: the description from `name:` or `description:`,
/// the codes from `code:` (several code lines are joined with "+"), turned
/// on by an `enable` or `enabled` line. Lines outside a block, unknown keys
/// and blocks without a code line are problems with their line; the rest is
/// read all the same.
CheatReadResult readCheatBlocks(std::string_view text, CheatFormat format);

/// Writes snes9x 1.56+ blocks (`name:`), LF line ends.
CheatWriteResult writeSnes9xText(const CheatList& list, const CodesOf& codesOf,
                                 const CodeTarget& codes);

/// Writes bsnes blocks: `description:` as our reader and older bsnes take
/// it, and `name:` as bsnes v107 and later read it, with the same text.
CheatWriteResult writeBsnes(const CheatList& list, const CodesOf& codesOf, const CodeTarget& codes);

} // namespace codeforge
