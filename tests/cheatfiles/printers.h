#pragma once

// GoogleTest prints a diagnostic as "line: message".

#include <ostream>

#include "cheatfiles/cheatlist.h"

namespace codeforge {

inline void PrintTo(const CheatDiagnostic& diagnostic, std::ostream* out)
{
    *out << diagnostic.line << ": " << diagnostic.message;
}

} // namespace codeforge
