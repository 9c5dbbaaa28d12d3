#pragma once

// find's codes tried in an emulator: each Game Genie code proposed for the
// instructions that write a RAM address run against the game without
// codes, watching that address, all from one start in one core.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disasm/find.h"
#include "emu/run.h"
#include "report/findrecord.h"
#include "result/result.h"
#include "workspace/romworkspace.h"

namespace codeforge::workspace {

/// How each proposal of each candidate fared: per candidate of `found`,
/// per proposal of disasm::proposals (`value` as find asks it), in order.
using ProposalTrials = std::vector<std::vector<report::Tried>>;

/// Runs `base` (its state or power-on, frames and presses) on `rom`'s game
/// once without codes and once with each proposal's Game Genie codes,
/// watching `address` (7E0000-7FFFFF), and judges each (emu::holding). All
/// the runs share one child process and one start; should that batch fail
/// (a code that crashes or hangs the core), the run without codes and then
/// each code are run alone, so that only the code at fault is not tried.
/// Fails with the core's line only when the run without codes fails.
Result<ProposalTrials> tryProposals(const RomWorkspace& rom, emu::Session session,
                                    std::uint32_t address,
                                    const std::vector<disasm::AccessCandidate>& found,
                                    std::optional<std::uint8_t> value, emu::Plan base);

/// Two runs of a game, without and with codes, and how they differ.
struct CodesTried {
    std::vector<emu::AppliedCode> applied;
    emu::Outcome without;
    emu::Outcome with;
    emu::TryComparison comparison;
};

/// Runs `rom` (the image without copier header) as `base` says (its state
/// or power-on, frames, presses; the run without codes saves its state
/// where `base` asks), once without codes and once with `codes` put to it
/// as their devices do (emu::applyCodes), watching `watch` (bus addresses
/// 7E0000-7FFFFF), and compares the runs on the frames `at`, or where none
/// are given on the start, each press and the last frame
/// (emu::framesToTell); the one line that says why not.
Result<CodesTried> tryCodes(std::span<const std::uint8_t> rom, emu::Session session,
                            const std::vector<std::string>& codes, emu::Plan base,
                            const std::vector<std::uint32_t>& watch,
                            const std::vector<std::uint32_t>& at = {});

/// The same with the codes already put as their devices do.
Result<CodesTried> tryCodes(std::span<const std::uint8_t> rom, emu::Session session,
                            const emu::CodeSet& set, emu::Plan base,
                            const std::vector<std::uint32_t>& watch,
                            const std::vector<std::uint32_t>& at = {});

/// Work RAM as each state holds it, each loaded into `session`'s core with
/// `rom`'s game; a state holds the whole machine, so with `rom` empty a
/// blank LoRom image stands in.
Result<std::vector<std::vector<std::uint8_t>>>
ramOfStates(std::span<const std::uint8_t> rom, emu::Session session,
            const std::vector<std::vector<std::uint8_t>>& states);

} // namespace codeforge::workspace
