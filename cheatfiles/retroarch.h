#pragma once

#include <string_view>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"

namespace codeforge {

/// Reads a RetroArch .cht: `cheats = N` and cheatN_desc / cheatN_code /
/// cheatN_enable lines (values quoted or not, keys in any order, # comments,
/// LF, CRLF or CR line ends). Other keys of a cheat go to its `extra`.
/// A count that does not match, a missing key, a line that is not
/// `key = value` or a key given twice is a problem with its line; the rest
/// is read all the same.
CheatReadResult readRetroArch(std::string_view text);

/// Writes a RetroArch .cht with LF line ends: `cheats = "N"`, then each
/// cheat's desc, code, enable and its extras, every value quoted as
/// RetroArch writes it. A `"` in a value (which RetroArch cannot quote)
/// becomes `'`, a line end a space; both are listed in `kept`.
CheatWriteResult writeRetroArch(const CheatList& list, const CodesOf& codesOf,
                                const CodeTarget& codes);

} // namespace codeforge
