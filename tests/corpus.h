#pragma once

// The real published codes in ../shared/corpus, for tests and benchmarks. A
// user's clone has no such folder: callers skip when the list comes back empty.

#include <fstream>
#include <string>
#include <vector>

namespace codeforge::testing {

/// The codes of gg_codes.txt, one per line; empty when the file is absent.
inline std::vector<std::string> corpusCodes()
{
    std::vector<std::string> codes;
    std::ifstream file(std::string(CODEFORGE_CORPUS_DIR) + "/gg_codes.txt");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            codes.push_back(line);
        }
    }
    return codes;
}

} // namespace codeforge::testing
