#include "report/cheatreport.h"

namespace codeforge::report {

std::string diagnosticLine(std::string_view file, const CheatDiagnostic& diagnostic)
{
    std::string line(file);
    if (diagnostic.line != 0) {
        line += ':';
        line += std::to_string(diagnostic.line);
    }
    line += ": ";
    line += diagnostic.message;
    return line;
}

std::string cheatLinePrefix(std::string_view file, std::size_t line)
{
    std::string prefix(file);
    prefix += ':';
    prefix += std::to_string(line);
    prefix += ": ";
    return prefix;
}

std::string notCheatsReason(const std::vector<CheatDiagnostic>& problems)
{
    // An empty problem list still yields a reason, so the caller never shows a blank one.
    return problems.empty() ? std::string("not a cheat file") : problems.front().message;
}

} // namespace codeforge::report
