#include "cli/streams.h"

#include <array>
#include <exception>

#ifndef _WIN32
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace codeforge::cli {

int inputFailed(std::ostream& err)
{
    err << "codeforge-cli: standard input cannot be read\n";
    err.flush();
    return 2;
}

namespace {

/// True when standard output is a pipe or socket that nobody reads any more.
bool readerOfOutputGone()
{
#ifdef _WIN32
    return false;
#else
    // The write end of a pipe or socket whose reader has closed it polls as
    // an error at once; a full disk or a closed descriptor does not.
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        return false;
    }
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
#endif
}

} // namespace

int outputFailed(std::ostream& err)
{
    if (readerOfOutputGone()) {
        return kReaderGone;
    }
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
