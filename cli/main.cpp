#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "files/files.h"

namespace {

/// Standard input and output carry bytes as they are, as on Linux: no line
/// end translation and no end of input at a Ctrl+Z byte, so a batch gives
/// the same bytes on both. A console stays in text mode: it shows CRLF
/// line ends, and typed input ends with Ctrl+Z.
void useBinaryStreams()
{
    for (FILE* stream : {stdin, stdout, stderr}) {
        const int fd = _fileno(stream);
        if (_isatty(fd) == 0) {
            _setmode(fd, _O_BINARY);
        }
    }
}

} // namespace

// wmain: the arguments arrive in UTF-16, whatever the ANSI code page, and
// go on as UTF-8 as on Linux.
int wmain(int argc, wchar_t** argv)
{
    useBinaryStreams();
    std::ios::sync_with_stdio(false);
    // Results and messages are UTF-8 (a ROM's title, a file name); a
    // console shows them as such while the program runs.
    const UINT consolePage = GetConsoleOutputCP();
    if (consolePage != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(codeforge::utf8FromWide(argv[i]));
    }
    const int status = codeforge::cli::run(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    if (consolePage != 0) {
        SetConsoleOutputCP(consolePage);
    }
    return status;
}
#else
int main(int argc, char** argv)
{
    // A reader that goes away (`| head`) makes a write fail instead of
    // killing the program, which then stops quietly at the failed write
    // after removing any file it had begun.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return codeforge::cli::run(args, std::cin, std::cout, std::cerr);
}
#endif
