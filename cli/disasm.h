#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"
#include "codes/memorymap.h"

namespace codeforge::cli {

/// One run of disasm, as the command line asked.
struct DisasmRequest {
    std::filesystem::path rom;                ///< "-": standard input
    std::optional<std::filesystem::path> log; ///< an emulator's code/data log of it
    std::vector<std::string> inputs;          ///< bus addresses or codes; none: the reset vector
    std::size_t count = 16;                   ///< instructions from the one asked for
    std::size_t before = 0;                   ///< instructions before it
    std::optional<Mapping> mapping;           ///< none: the header's
    Layout layout = Layout::TextLine;
};

/// Traces the image from its vectors and lists the instructions at each
/// input. Returns 0; 1 when an input was no address or code, or its address
/// is not in the image (one line on `err` each); 2 when the image cannot be
/// used.
int runDisasm(const DisasmRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
