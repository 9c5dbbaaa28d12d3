#pragma once

#include <optional>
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
// each further word holds codes too when every piece of it parses as one,
// and so does a word of joiners alone between two such words
// ("7E0DBE09 + 7E0DBF09"); blanks beside a code's separator stay inside
// the code ("7E0DBE : 09") when it reads so. The rest of the line is the
// description.

/// A cheat line of a plain list, split.
struct PlainLine {
    std::string_view codes;       ///< the first word and each further word of codes
    std::string_view description; ///< the rest, without blanks at its ends
    /// Whether some piece of the first word reads as a code, placeholders
    /// such as "7E1090??" counted. A line whose first word holds none is
    /// prose ("Infinite lives: 7E0DBE09") or a code past reading.
    bool opensWithCode = false;
};

/// Splits `text`, a line without its `#` and with no blank at its start,
/// into codes and a description.
PlainLine splitPlainLine(std::string_view text);

/// A cheat line of a plain list, read.
struct PlainListLine {
    PlainLine split;
    bool enabled = true; ///< false: a cheat turned off ("# 7E0DBE09 Lives")
};

/// Reads one line of a plain list (or of pasted text, which is read the
/// same way): none for a blank line or a comment. A line starting with `#`
/// is a comment, or a cheat that is turned off when its first word is codes
/// (placeholders such as "7E1090??" count).
std::optional<PlainListLine> readPlainLine(std::string_view line);

/// Reads a plain list, line by line (readPlainLine). A cheat line whose
/// first word holds no code at all is read all the same and reported with
/// its line.
CheatReadResult readPlainList(std::string_view text);

/// Writes a plain list, LF line ends: `CODES DESCRIPTION`, `# CODES
/// DESCRIPTION` for a cheat turned off. Blanks inside a code are taken out
/// (a blank ends the codes). A cheat without codes, or a line that would
/// read back otherwise, is listed in `kept` (and the first left out).
CheatWriteResult writePlainList(const CheatList& list, const CodesOf& codesOf,
                                const CodeTarget& codes);

} // namespace codeforge
