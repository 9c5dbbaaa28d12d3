#pragma once

// What try and search ask of a run, below the faces: codes put to the game
// as their device does, buttons read from the command line's words, two
// runs compared, and work RAM narrowed over states.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/run.h"
#include "result/result.h"

namespace codeforge::emu {

/// A code as it is put to the game, and how.
struct AppliedCode {
    std::string code;
    std::string how;
};

/// The codes of a run: those the core's cheat interface takes, those
/// written into work RAM, and a line each of how.
struct CodeSet {
    std::vector<std::string> coreCheats;
    std::vector<RamWrite> ramWrites;
    std::vector<AppliedCode> applied;
};

/// Each code as its device does it: a Game Genie code (and a ROM address
/// code) by the core's cheat interface, which patches the reads of exactly
/// its bus address and not its mirrors; an Action Replay or raw code of a
/// work RAM address written there before every frame. A text that is no
/// code, or a code of another address with a compare byte, is refused.
Result<CodeSet> applyCodes(const std::vector<std::string>& texts);

/// A joypad button's bit by name (A, B, X, Y, L, R, START, SELECT, UP,
/// DOWN, LEFT, RIGHT; any case).
std::optional<std::uint16_t> buttonBit(std::string_view name);

/// "A@10" (held on frame 10), "A+RIGHT@10-20" (held on frames 10 to 20).
Result<Press> readPress(std::string_view text);

/// Each of `texts` as readPress reads it; the first that is none says why.
Result<std::vector<Press>> readPresses(const std::vector<std::string>& texts);

/// The presses of one line, apart by blanks, commas or semicolons
/// ("A@10 START@1-5"), as a box of the window takes them.
Result<std::vector<Press>> readPressLine(std::string_view line);

/// A watched address's value on one frame in the runs without and with codes.
struct WatchedValue {
    std::uint32_t frame = 0;
    std::uint8_t without = 0;
    std::uint8_t with = 0;
};

/// A watched work RAM address in both runs.
struct WatchedAddress {
    std::uint32_t address = 0; ///< 7E0000-7FFFFF
    std::vector<WatchedValue> values;
    /// The first frame on which the two runs hold different values.
    std::optional<std::uint32_t> parts;
    /// Whether it changes without codes, and with them, from the frame
    /// before the runs part on (false for both when they never part).
    bool changesWithout = false;
    bool changesWith = false;
};

/// A work RAM byte that differs at the end.
struct RamDifference {
    std::uint32_t address = 0; ///< 7E0000-7FFFFF
    std::uint8_t without = 0;
    std::uint8_t with = 0;
};

/// Two runs, without and with codes, compared.
struct TryComparison {
    std::vector<WatchedAddress> watched;
    std::size_t ramDiffers = 0;
    std::vector<RamDifference> firstDifferences; ///< the first few
    bool pictureDiffers = false;
};

/// The most RAM differences told one by one.
inline constexpr std::size_t kDifferencesTold = 16;

/// Compares `without` and `with`; `watch` holds the watched bus addresses
/// (7E0000-7FFFFF) in the order of the outcomes' series, `frames` the
/// frames whose values are told (those past the run are left out).
TryComparison compareRuns(const Outcome& without, const Outcome& with,
                          const std::vector<std::uint32_t>& watch,
                          const std::vector<std::uint32_t>& frames);

/// The frames told by default: the start, each press and the frame after
/// it, and the last.
std::vector<std::uint32_t> framesToTell(std::uint32_t frames, const std::vector<Press>& presses);

/// The core of a series of runs: `core`, else the installed one, with
/// `timeout` for the watchdog; the one line that says there is none
/// (kNoCoresHere where this build loads none).
Result<Session> sessionFor(const std::filesystem::path& core, std::chrono::seconds timeout);

/// How a watched address fares under a code, against the run without it.
enum class Holding : std::uint8_t {
    Holds,       ///< it changes without the code and not with it (or holds the value)
    DoesNotHold, ///< the runs part, but it still changes with the code (or not to the value)
    SameRuns,    ///< the code changes nothing there
    Unchanged,   ///< without codes it never changes after the first frame
};

/// Judges one watched address's series (frames + 1 values each) without
/// and with a code. Without `value`: it holds when it changes without the
/// code and, from the frame before the runs part on, never with it. With a
/// value: it holds when it keeps that value from the frame the runs part on.
Holding holding(const std::vector<std::uint8_t>& without, const std::vector<std::uint8_t>& with,
                std::optional<std::uint8_t> value);

/// How a search narrows the candidates from one state to the next.
enum class Narrowing : std::uint8_t { Changed, Same, Increased, Decreased, Equals, By };

/// A search's test: `value` is the value of Equals (in the last state) and
/// the difference of By (signed: -1 for one less).
struct SearchTest {
    Narrowing narrowing = Narrowing::Changed;
    int value = 0;
};

/// The work RAM addresses (7E0000-7FFFFF) whose bytes in `rams` (one per
/// state, in order) pass `test` from each state to the next.
std::vector<std::uint32_t> searchRam(const std::vector<std::vector<std::uint8_t>>& rams,
                                     SearchTest test);

} // namespace codeforge::emu
