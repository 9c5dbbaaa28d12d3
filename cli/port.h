#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"

namespace codeforge::cli {

/// One run of port, as the command line asked.
struct PortRequest {
    std::vector<std::string> codes;
    std::filesystem::path from; ///< the image the codes were made for
    std::filesystem::path to;   ///< the other version
    Layout layout = Layout::TextLine;
};

/// Carries each code to the other image: the new code, the offsets in both,
/// the match. Returns 0 when every code was carried; 1 when some found no
/// single place (one line on `err` each, the others written); 2 when an
/// image cannot be used.
int runPort(const PortRequest& request, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
