/*
 * Defines the try command, which collects a ROM, any codes and the run settings from the command
 * line and hands them to runTry as a TryRequest. addOptions binds each option to a member. run,
 * called after parsing, converts the path-like strings with pathFromUtf8 and copies the rest
 * unchanged. Codes, presses and watched addresses therefore stay as text for runTry to read.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/trial.h"
#include "emu/run.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Try final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("ROM", m_rom, "the ROM image, or - for standard input")
            ->required()
            ->check(kFileName);
        // CODE is not required. With no codes, both runs get identical input, as the help text
        // tells the user.
        command.add_option("CODE", m_codes,
                           "codes to try: Game Genie, Action Replay or raw (none: both runs are "
                           "the same)");
        // The check keeps each run between 1 and emu::kFrameLimit frames. The help's "600: 10 s"
        // works out to 60 frames a second.
        command.add_option("--frames", m_frames, "frames each run lasts (default 600: 10 s)")
            ->check(numberIn(1, emu::kFrameLimit));
        // expected(1) with allow_extra_args(false) makes each --press take exactly one value, so
        // several presses need the option repeated. TakeAll keeps every repetition rather than
        // only the last one.
        command
            .add_option("--press", m_presses,
                        "buttons held on a frame or frames: A@10, START@1-5, A+RIGHT@30 (A B X "
                        "Y L R START SELECT UP DOWN LEFT RIGHT)")
            ->type_name("BUTTON@FRAME")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        command.add_option("--state", m_state, "start both runs from this state of the core")
            ->type_name("FILE")
            ->check(kFileName);
        // This is repeatable one value at a time, like --press. The three address spellings in the
        // help stay strings here and are passed on in request.watch.
        command
            .add_option("--watch", m_watch,
                        "work RAM addresses whose values are told (7E0100, 7E:0100, 000100)")
            ->type_name("ADDRESS")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        // This is repeatable in the same way. Each value is parsed into an unsigned frame number,
        // and when none is given runTry receives an empty list.
        command
            .add_option("--at", m_at,
                        "the frames whose values are told (default: the start, each press, the "
                        "frame after it, and the last)")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        command.add_option("--shot", m_shot, "write the last frames side by side: without | with")
            ->type_name("FILE.png")
            ->check(kFileName);
        // The state is taken from the run without codes. Passing it back through --state therefore
        // starts a later try, or a search, from a point no code has touched.
        command
            .add_option("--save-state", m_saveState,
                        "write the core's state after the run without codes (for --state and "
                        "search)")
            ->type_name("FILE")
            ->check(kFileName);
        addCoreOptions(command, m_core, m_timeout);
        addFormatOption(command, m_format, "text: a block; tsv; json: one object");
        command.footer(
            "Runs the game twice in a libretro core, headless, from power-on or the state, with "
            "the same buttons: without the codes and with them. A Game Genie code (and a ROM "
            "address code) patches the reads of its own bus address through the core's cheats, "
            "not its mirrors; an Action Replay or raw code of work RAM is written there before "
            "every frame. Tells per watched address its values (without|with) and the frame the "
            "runs part, the work RAM bytes that differ at the end, and whether the picture does. "
            "Exit status: 0 both runs ran; 1 the core crashed, hung or refused the game or "
            "state; 2 a usage error, no usable image, or no core.");
    }

    int run(const Streams& io) override
    {
        TryRequest request;
        request.rom = pathFromUtf8(m_rom);
        request.codes = m_codes;
        request.frames = m_frames;
        request.presses = m_presses;
        request.state = pathFromUtf8(m_state);
        request.watch = m_watch;
        request.at = m_at;
        request.shot = pathFromUtf8(m_shot);
        request.saveState = pathFromUtf8(m_saveState);
        request.core = {pathFromUtf8(m_core), m_timeout};
        request.layout = layoutOf(m_format, false);
        return runTry(request, io.in, io.out, io.err);
    }

private:
    std::string m_rom;
    std::vector<std::string> m_codes;
    // This default comes from emu::kDefaultFrames and is replaced by --frames within its checked
    // range.
    std::uint32_t m_frames = emu::kDefaultFrames;
    std::vector<std::string> m_presses;
    std::string m_state;
    std::vector<std::string> m_watch;
    std::vector<std::uint32_t> m_at;
    std::string m_shot;
    std::string m_saveState;
    std::string m_core;
    unsigned m_timeout = 60;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kTryCommand{"try",
                               "Run a game in a SNES core twice, without and with codes, and "
                               "tell what the codes change",
                               &makeCommand<Try>};

} // namespace codeforge::cli
