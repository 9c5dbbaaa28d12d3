#include "cli/streams.h"

#include <array>
#include <exception>

namespace codeforge::cli {

int inputFailed(std::ostream& err)
{
    err << "codeforge-cli: standard input cannot be read\n";
    err.flush();
    return 2;
}

int outputFailed(std::ostream& err)
{
    err << "codeforge-cli: standard output cannot be written\n";
    err.flush();
    return 2;
}

Result<std::string> readAllInput(std::istream& in, std::size_t limit)
{
    std::streambuf* const source = in.rdbuf();
    if (source == nullptr) {
        return failed(std::string("standard input cannot be read"));
    }
    try {
        std::string bytes;
        std::array<char, 65536> chunk{};
        for (;;) {
            const std::streamsize got =
                source->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (got <= 0) {
                return bytes;
            }
            if (bytes.size() + static_cast<std::size_t>(got) > limit) {
                return failed("standard input is larger than " + std::to_string(limit) + " bytes");
            }
            bytes.append(chunk.data(), static_cast<std::size_t>(got));
        }
    } catch (const std::exception&) {
        // A closed or unreadable descriptor: the library's own words are
        // not ours.
        return failed(std::string("standard input cannot be read"));
    }
}

} // namespace codeforge::cli
