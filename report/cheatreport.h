#pragma once

// What a cheat-file conversion tells: a problem of the input or a code not
// written as asked, with the line it stands on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cheatfiles/cheatlist.h"

namespace codeforge::report {

/// "FILE:LINE: MESSAGE", or "FILE: MESSAGE" for the file as a whole.
std::string diagnosticLine(std::string_view file, const CheatDiagnostic& diagnostic);

/// "FILE:LINE: ", what a code of a cheat-file line is listed after.
std::string cheatLinePrefix(std::string_view file, std::size_t line);

/// The first problem's message of a file that is no cheat file, or "not a
/// cheat file" when the reader gave none.
std::string notCheatsReason(const std::vector<CheatDiagnostic>& problems);

} // namespace codeforge::report
