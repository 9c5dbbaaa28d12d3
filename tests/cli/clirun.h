#pragma once

// codeforge-cli's run() called in-process with string streams.

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace codeforge::testing {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

/// An output that takes no byte, as a full disk or a closed descriptor.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

/// run() with a standard output that cannot be written; `out` stays empty.
inline CliResult runCliWithFailingOutput(const std::vector<std::string>& args,
                                         const std::string& input = {})
{
    std::istringstream in(input);
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    const int status = cli::run(args, in, out, err);
    return {status, {}, err.str()};
}

inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::run(args, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace codeforge::testing
