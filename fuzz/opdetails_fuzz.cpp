// The opcode lookup on fuzzed ops.txt / mnems.txt contents and values: the
// streaming lookup and the in-memory table must agree, and every result is
// either a Details text or one of the fixed error texts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("codeforge-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void writeOrRemove(const fs::path& file, bool present, const std::string& content)
{
    std::error_code ec;
    fs::remove(file, ec);
    if (present) {
        std::ofstream(file, std::ios::binary) << content;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto presence = in.ConsumeIntegral<std::uint8_t>();
    const std::string value = in.ConsumeRandomLengthString(8);
    const std::string mnems = in.ConsumeRandomLengthString(4096);
    const std::string ops = in.ConsumeRemainingBytesAsString();

    const fs::path& dir = scratchDir();
    writeOrRemove(dir / "ops.txt", (presence & 1) == 0, ops);
    writeOrRemove(dir / "mnems.txt", (presence & 2) == 0, mnems);

    const std::string details = codeforge::op2details(value, dir);
    const std::string cached = codeforge::OpcodeTable::load(dir).details(value);
    if (details != cached) {
        std::abort();
    }
    const bool fixedText = details == "Error in Op" || details == "Error opening ops.txt" ||
                           details == "Error\r\nError\r\nError\r\nError\r\nError" ||
                           details == "Error opening mnems.txt" ||
                           details == "Opcode details not found in mnems.txt";
    if (!fixedText) {
        // A Details text has at least four line breaks.
        std::size_t breaks = 0;
        for (std::size_t at = details.find("\r\n"); at != std::string::npos;
             at = details.find("\r\n", at + 2)) {
            ++breaks;
        }
        if (breaks < 4) {
            std::abort();
        }
    }
    return 0;
}
