#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"
#include "codes/memorymap.h"

namespace codeforge::cli {

/// One run of convert, as the command line asked.
struct ConvertRequest {
    /// Code lines, each of one or more codes ("7E0DBE09+7E0DBF09").
    std::vector<std::string> inputs;
    bool batch = false; ///< read the code lines from standard input instead
    Layout layout = Layout::Block;
    std::optional<Mapping> mapping; ///< none: guessed per code from its address
    std::optional<Speed> speed;
    /// A guessed mapping's note names the chip cartridges that would read
    /// the address otherwise.
    bool chipGuess = false;
    /// A ROM image whose header gives the mapping and speed not named, and
    /// whose byte at each code's address is shown.
    std::optional<std::filesystem::path> rom;
    std::optional<std::filesystem::path> log; ///< an emulator's code/data log of the ROM
};

/// Writes a record per code of every line: what it is, what it touches and
/// its other forms. Returns 0, or 1 when a code could not be read (its
/// record says why) or the output could not be written; 2 when the ROM
/// cannot be used (one line on `err`, where its warnings go too).
int runConvert(const ConvertRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err);

} // namespace codeforge::cli
