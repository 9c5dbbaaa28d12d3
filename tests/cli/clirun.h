#pragma once

// codeforge-cli's run() called in-process with string streams.

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace codeforge::testing {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::run(args, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace codeforge::testing
