#pragma once

// try and search: a game run in a libretro core, headless, without and with
// codes; work RAM narrowed over the core's states.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/records.h"
#include "emu/trial.h"

namespace codeforge::cli {

/// What try and search share: the core and the watchdog.
struct CoreOptions {
    std::filesystem::path core; ///< empty: the installed bsnes-mercury core
    unsigned timeout = 60;      ///< seconds of wall time for all the runs
};

/// The core and the start of runs: their state (or power-on), frames and
/// buttons held.
struct TrialStart {
    emu::Session session;
    emu::Plan plan;
};

/// The core (`core`) and the run `state` (empty: power-on), `frames` and
/// `presses` (--press words) ask for; the one line that says why not.
Result<TrialStart> trialStart(const CoreOptions& core, const std::filesystem::path& state,
                              std::uint32_t frames, const std::vector<std::string>& presses);

/// One run of try, as the command line asked.
struct TryRequest {
    std::filesystem::path rom; ///< "-": standard input
    std::vector<std::string> codes;
    std::uint32_t frames = emu::kDefaultFrames;
    std::vector<std::string> presses;
    std::filesystem::path state; ///< empty: from power-on
    std::vector<std::string> watch;
    std::vector<std::uint32_t> at; ///< the frames told; empty: framesToTell
    std::filesystem::path shot;
    std::filesystem::path saveState; ///< the state after the run without codes
    CoreOptions core;
    Layout layout = Layout::Block;
};

/// Runs the game twice from the same start, without and with the codes,
/// and tells how they differ. Returns 0 when both runs ran; 1 when the core
/// crashed, hung or refused the game or state; 2 for a usage error, an
/// unusable image, or no core.
int runTry(const TryRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

/// One search, as the command line asked.
struct SearchRequest {
    std::vector<std::filesystem::path> states;
    emu::SearchTest test;
    /// The game the states are of; empty: a blank image.
    std::filesystem::path rom;
    /// Hand the addresses kept to find over this ROM image.
    std::filesystem::path thenFind;
    std::size_t limit = 100;
    CoreOptions core;
    Layout layout = Layout::Block;
};

/// The most addresses handed to find.
inline constexpr std::size_t kHandedToFind = 8;

/// Reads work RAM from each state (loaded into the core) and lists the
/// addresses that pass the test from each state to the next, or hands them
/// to find. Returns 0 when some are kept; 1 when none is, too many are left
/// for find, or the core failed; 2 for a usage error or no core.
int runSearch(const SearchRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace codeforge::cli
