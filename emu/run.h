#pragma once

// Running a SNES game in a libretro core, headless: what a run is asked to
// do (a plan) and what it gives back (an outcome). The core runs in a child
// process, so a game that crashes or hangs the core ends that process and
// never this one. Only where a core can be loaded (POSIX, not the page or
// Windows); elsewhere every run says so.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "result/result.h"

namespace codeforge::emu {

/// Whether this build can load a native core at all.
bool canLoadCores();

/// The line that says why this build cannot run a core.
inline constexpr const char* kNoCoresHere =
    "this build cannot load a native SNES core (only the Linux command line can): try and "
    "search need one";

/// Debian's bsnes-mercury core (package libretro-bsnes-mercury-performance,
/// then -balanced and -accuracy), where it is installed; none when no
/// libretro folder holds one.
std::optional<std::filesystem::path> installedCore();

/// A picture the core drew, as 8-bit RGB triples, row by row.
struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgb;

    friend bool operator==(const Picture&, const Picture&) = default;
};

/// Buttons held on frames `from` to `to` (frames count from 1: the first
/// frame run is frame 1).
struct Press {
    std::uint16_t buttons = 0; ///< bits of RETRO_DEVICE_ID_JOYPAD_*
    std::uint32_t from = 1;
    std::uint32_t to = 1;
};

/// A byte written into work RAM before every frame, as an Action Replay
/// writes it (only while the byte there is `compare`, when given).
struct RamWrite {
    std::uint32_t offset = 0; ///< 0-1FFFF
    std::uint8_t value = 0;
    std::optional<std::uint8_t> compare;
};

/// One run of the game.
struct Plan {
    /// The core's state to start from; empty: power-on.
    std::vector<std::uint8_t> state;
    std::uint32_t frames = 0;
    std::vector<Press> presses;
    /// Codes handed to the core's cheat interface (it patches reads of
    /// exactly their bus address).
    std::vector<std::string> coreCheats;
    std::vector<RamWrite> ramWrites;
    /// Work RAM offsets whose value is kept after every frame.
    std::vector<std::uint32_t> watch;
    /// Whether the core's state after the last frame is kept.
    bool saveState = false;
};

/// What a run gave.
struct Outcome {
    /// Per watched offset, its value at frame 0 (the start) and after each
    /// frame: frames + 1 values.
    std::vector<std::vector<std::uint8_t>> watched;
    /// Work RAM after the last frame.
    std::vector<std::uint8_t> ram;
    /// The last frame drawn.
    Picture picture;
    /// The core's state after the last frame, when the plan asked.
    std::vector<std::uint8_t> state;
};

/// The core and game of a series of runs, and their limits.
struct Session {
    std::filesystem::path core;
    /// The ROM image, without copier header.
    std::vector<std::uint8_t> rom;
    /// How long all the runs may take, in wall time, before the core is
    /// taken to hang.
    std::chrono::milliseconds watchdog{30000};
};

/// The frames a run lasts unless told: ten seconds of game time.
inline constexpr std::uint32_t kDefaultFrames = 600;

/// The largest state file read: a state of the core is about 320 KiB.
inline constexpr std::size_t kLargestState = std::size_t{16} << 20;

/// The most frames one run takes.
inline constexpr std::uint32_t kFrameLimit = 216000; // an hour of game time

/// Runs the plans one after another, each from its state, in one child
/// process that loads the core and the game once. A core that cannot be
/// loaded, a state it refuses, a crash or a hang ends it with one line.
Result<std::vector<Outcome>> runPlans(const Session& session, const std::vector<Plan>& plans);

/// The codes of one run of a batch.
struct Variant {
    std::vector<std::string> coreCheats;
    std::vector<RamWrite> ramWrites;
};

/// Runs `base` (without its codes' being changed) and then, from the same
/// start, `base` with each variant's codes in place of its own, in one child
/// process: the core and the game are loaded once, the start (`base.state`,
/// else power-on) loaded once and kept in memory, and each run begins by
/// loading it back. The outcomes: the base's, then one per variant. As
/// runPlans, a failure of any run ends the batch with one line.
Result<std::vector<Outcome>> runVariants(const Session& session, const Plan& base,
                                         const std::vector<Variant>& variants);

/// Work RAM as each state holds it: each loaded into the core in turn.
Result<std::vector<std::vector<std::uint8_t>>>
ramOfStates(const Session& session, const std::vector<std::vector<std::uint8_t>>& states);

} // namespace codeforge::emu
