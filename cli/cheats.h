#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "cheatfiles/cheatlist.h"
#include "codes/memorymap.h"

namespace codeforge::cli {

/// One run of cheats, as the command line asked.
struct CheatsRequest {
    std::filesystem::path input; ///< "-": standard input
    CheatFormat target = CheatFormat::RetroArch;
    CodeChoice codes = CodeChoice::Default;
    std::optional<Mapping> mapping;              ///< which codes reach ROM; none: guessed per code
    std::optional<std::filesystem::path> output; ///< none: standard output
};

/// Converts a cheat file to another format. Problems of the input and codes
/// not written as asked go to `err`, a line each with the input's line
/// number. Returns 0, 1 when anything was reported (the rest is still
/// converted), or 2 when the input is no cheat file or nothing could be
/// written (nothing is written then).
int runCheats(const CheatsRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
