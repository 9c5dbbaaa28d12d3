#pragma once

// Diagnostics in tests: printed as "line: message", and looked up by line
// and a part of their message.

#include <algorithm>
#include <ostream>
#include <string_view>

#include "cheatfiles/cheatlist.h"

namespace codeforge {

inline void PrintTo(const CheatDiagnostic& diagnostic, std::ostream* out)
{
    *out << diagnostic.line << ": " << diagnostic.message;
}

namespace testing {

/// Whether a write listed something for `line` whose message holds `part`.
inline bool anyKept(const CheatWriteResult& written, std::size_t line, std::string_view part)
{
    return std::ranges::any_of(written.kept, [&](const CheatDiagnostic& kept) {
        return kept.line == line && kept.message.find(part) != std::string::npos;
    });
}

} // namespace testing

} // namespace codeforge
