#pragma once

#include <string_view>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"

namespace codeforge {

// A plain list, one cheat per line:
//
//   7E0DBE09+7E0DBF09 Infinite lives
//   # C2C1-4A9C Start with 9 lives       (a cheat that is turned off)
//   # any other comment
//
// The first blank-separated word holds codes (joined by "+", "," or ";");
// each further word holds codes too when every piece of it parses as one;
// the rest of the line is the description.

/// Reads a plain list. A line starting with `#` is a comment, or a cheat
/// that is turned off when its first word is codes (placeholders such as
/// "7E1090??" count). A cheat line whose first word holds no code at all is
/// read all the same and reported with its line.
CheatReadResult readPlainList(std::string_view text);

/// Writes a plain list, LF line ends: `CODES DESCRIPTION`, `# CODES
/// DESCRIPTION` for a cheat turned off. Blanks inside a code are taken out
/// (a blank ends the codes). A cheat without codes, or a line that would
/// read back otherwise, is listed in `kept` (and the first left out).
CheatWriteResult writePlainList(const CheatList& list, const CodesOf& codesOf,
                                const CodeTarget& codes);

} // namespace codeforge
