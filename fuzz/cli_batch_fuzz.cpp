// Batch mode on fuzzed standard input: every input line gets exactly one
// output line in the line formats, whatever bytes it holds, and the line
// reader splits the input the same way whatever its buffer size.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/linereader.h"
#include "fuzz/cli_fuzz_util.h"

using codeforge::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the reader's buffer size, so lines straddle reads.
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    // A byte order mark opening the input is no part of its first line.
    std::string_view body(input);
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(3);
    }
    std::vector<std::string> expected;
    codeforge::fuzz::forEachLine(body, [&](std::string_view line) { expected.emplace_back(line); });

    std::istringstream stream(input);
    codeforge::cli::LineReader reader(stream, chunk);
    std::vector<std::string> lines;
    for (std::string_view line; reader.next(line);) {
        lines.emplace_back(line);
    }
    check(lines == expected);

    static const std::vector<std::vector<std::string>> commands = {
        {"decode", "-", "--format", "tsv"},
        {"encode", "-", "--format", "json", "--lorom", "--fastrom"},
        {"patch", "-", "--format", "tsv"},
        {"details", "-", "--format", "json", "--data-dir", codeforge::fuzz::emptyDataDir()},
    };
    for (const auto& args : commands) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int status = codeforge::cli::run(args, in, out, err);
        check(status == 0 || status == 1);
        const std::size_t header = args[3] == "tsv" ? 1 : 0;
        check(codeforge::fuzz::countNewlines(out.str()) == expected.size() + header);
    }
    return 0;
}
