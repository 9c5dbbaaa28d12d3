#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace codeforge::cli {

/// Runs codeforge-cli with `args` (without the program name) and returns the
/// exit status: 0 all converted, 1 some result holds an error text, 2 usage.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace codeforge::cli
