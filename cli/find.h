#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"
#include "cli/trial.h"
#include "codes/memorymap.h"
#include "disasm/find.h"

namespace codeforge::cli {

/// One run of find, as the command line asked.
struct FindRequest {
    std::filesystem::path rom;                ///< "-": standard input
    std::optional<std::filesystem::path> log; ///< an emulator's code/data log of it
    /// Every match in bytes no path reached, plausible code or not.
    bool all = false;
    std::string target; ///< a bus address (7E0DBE, 7E:0DBE) or a code whose address is used
    disasm::Access access = disasm::Access::Writes;
    std::uint16_t directPage = 0;
    /// The value a store is to keep; none: the code's value, if a code was given.
    std::optional<std::uint8_t> value;
    std::optional<Mapping> mapping; ///< none: the header's
    Layout layout = Layout::Block;
    /// The most places of a byte pattern listed.
    std::size_t limit = kDefaultPlaceLimit;
    /// Try each Game Genie code proposed in an emulator (writes only).
    bool tryCodes = false;
    /// The runs of those tries: a state of the core to start from (empty:
    /// power-on), their frames, the buttons held, the core.
    std::filesystem::path state;
    std::uint32_t frames = emu::kDefaultFrames;
    std::vector<std::string> presses;
    CoreOptions core;

    static constexpr std::size_t kDefaultPlaceLimit = 100000;
};

/// Lists the instruction (as the trace reads it) at each place where the
/// byte pattern `request.target` ("CE BE 0D", "8D ?? 0D") stands, as disasm
/// lists lines, the first `request.limit` places (a line on `err` says when
/// there are more). Returns 0 when some was found, 1 when none was, 2 when
/// the pattern or the image cannot be used.
int runFindBytes(const FindRequest& request, std::istream& in, std::ostream& out,
                 std::ostream& err);

/// Traces the image and lists the instructions that write (or read) the
/// target, with the Game Genie codes that stop each write or change the
/// value it stores; with `tryCodes`, each code marked by how it holds the
/// address in an emulator (1 also when the core fails the run without
/// codes, 2 when no core can be loaded). Returns 0 when some were found; 1 when none was (one
/// line on `err` saying what was searched); 2 when the image cannot be used
/// or the target is no work RAM address or code.
int runFind(const FindRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
