#pragma once

// The real published codes in ../shared/corpus, for tests and benchmarks. A
// user's clone has no such folder: callers skip when the list comes back empty.

#include <fstream>
#include <string>
#include <vector>

namespace codeforge::testing {

/// The lines of a corpus file that are not empty, CR line ends taken off;
/// empty when the file is absent.
inline std::vector<std::string> corpusLines(const std::string& fileName)
{
    std::vector<std::string> lines;
    std::ifstream file(std::string(CODEFORGE_CORPUS_DIR) + "/" + fileName);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

/// The codes of gg_codes.txt, one per line; empty when the file is absent.
inline std::vector<std::string> corpusCodes()
{
    return corpusLines("gg_codes.txt");
}

/// The Pro Action Replay codes of par_codes.txt (AAAAAAVV), one per line;
/// empty when the file is absent.
inline std::vector<std::string> corpusActionReplayCodes()
{
    return corpusLines("par_codes.txt");
}

} // namespace codeforge::testing
