#include <cstdint>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/trial.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

/// --core and --timeout, as try and search take them.
void addCoreOptions(CLI::App& command, std::string& core, unsigned& timeout)
{
    command
        .add_option("--core", core,
                    "the libretro core's .so (default: Debian's bsnes-mercury core, from "
                    "libretro-bsnes-mercury-performance)")
        ->type_name("PATH")
        ->check(kFileName);
    command
        .add_option("--timeout", timeout,
                    "seconds of wall time before a core that hangs is stopped (default 60)")
        ->check(numberIn(1, 3600));
}

class Try final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("ROM", m_rom, "the ROM image, or - for standard input")
            ->required()
            ->check(kFileName);
        command.add_option("CODE", m_codes,
                           "codes to try: Game Genie, Action Replay or raw (none: both runs are "
                           "the same)");
        command.add_option("--frames", m_frames, "frames each run lasts (default 600: 10 s)")
            ->check(numberIn(1, 216000));
        command
            .add_option("--press", m_presses,
                        "buttons held on a frame or frames: A@10, START@1-5, A+RIGHT@30 (A B X "
                        "Y L R START SELECT UP DOWN LEFT RIGHT)")
            ->type_name("BUTTON@FRAME");
        command.add_option("--state", m_state, "start both runs from this state of the core")
            ->type_name("FILE")
            ->check(kFileName);
        command
            .add_option("--watch", m_watch,
                        "work RAM addresses whose values are told (7E0100, 7E:0100, 000100)")
            ->type_name("ADDRESS");
        command
            .add_option("--at", m_at,
                        "the frames whose values are told (default: the start, each press, the "
                        "frame after it, and the last)")
            ->type_name("FRAME");
        command.add_option("--shot", m_shot, "write the last frames side by side: without | with")
            ->type_name("FILE.png")
            ->check(kFileName);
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
    std::uint32_t m_frames = 600;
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

class Search final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("STATE", m_states, "the core's states, oldest first")
            ->required()
            ->check(kFileName);
        auto* changed = command.add_flag("--changed", m_changed, "kept: changed each time");
        auto* same = command.add_flag("--same", m_same, "kept: the same each time");
        auto* increased = command.add_flag("--increased", m_increased, "kept: higher each time");
        auto* decreased = command.add_flag("--decreased", m_decreased, "kept: lower each time");
        auto* equals =
            command.add_option("--equals", m_equals, "kept: the value in the last state")
                ->type_name("N")
                ->check(CLI::Range(0, 255));
        auto* by = command.add_option("--by", m_by, "kept: changed by N each time (-1: one less)")
                       ->type_name("N")
                       ->check(CLI::Range(-255, 255));
        const std::vector<CLI::Option*> tests = {changed, same, increased, decreased, equals, by};
        for (CLI::Option* one : tests) {
            for (CLI::Option* other : tests) {
                if (one != other) {
                    one->excludes(other);
                }
            }
        }
        command
            .add_option("--rom", m_rom,
                        "the game the states are of (default: the --then-find image, else a "
                        "blank one)")
            ->check(kFileName);
        command
            .add_option("--then-find", m_thenFind,
                        "list the instructions that write each address kept (at most 8) in this "
                        "ROM image, as find --writes does")
            ->type_name("ROM")
            ->check(kFileName);
        command.add_option("--limit", m_limit, "the most addresses listed (default 100)")
            ->check(numberIn(1, 131072));
        addCoreOptions(command, m_core, m_timeout);
        addFormatOption(command, m_format, "text: a line per address; tsv; json");
        command.footer(
            "Loads each state into the core and reads its work RAM; keeps the addresses whose "
            "byte passes the test from each state to the next. Exit status: 0 some kept; 1 none, "
            "too many for --then-find, or the core failed; 2 a usage error or no core.");
    }

    int run(const Streams& io) override
    {
        SearchRequest request;
        for (const std::string& state : m_states) {
            request.states.push_back(pathFromUtf8(state));
        }
        if (m_changed) {
            request.test = {emu::Narrowing::Changed, 0};
        } else if (m_same) {
            request.test = {emu::Narrowing::Same, 0};
        } else if (m_increased) {
            request.test = {emu::Narrowing::Increased, 0};
        } else if (m_decreased) {
            request.test = {emu::Narrowing::Decreased, 0};
        } else if (m_equals) {
            request.test = {emu::Narrowing::Equals, *m_equals};
        } else if (m_by) {
            request.test = {emu::Narrowing::By, *m_by};
        } else {
            throw UsageError{"search: give one test: --changed, --same, --increased, "
                             "--decreased, --equals N or --by N"};
        }
        if (request.test.narrowing != emu::Narrowing::Equals && m_states.size() < 2) {
            throw UsageError{"search: give two states or more to compare (or --equals N)"};
        }
        request.rom = pathFromUtf8(m_rom);
        request.thenFind = pathFromUtf8(m_thenFind);
        request.limit = m_limit;
        request.core = {pathFromUtf8(m_core), m_timeout};
        request.layout = layoutOf(m_format, true);
        return runSearch(request, io.in, io.out, io.err);
    }

private:
    std::vector<std::string> m_states;
    bool m_changed = false;
    bool m_same = false;
    bool m_increased = false;
    bool m_decreased = false;
    std::optional<int> m_equals;
    std::optional<int> m_by;
    std::string m_rom;
    std::string m_thenFind;
    std::size_t m_limit = 100;
    std::string m_core;
    unsigned m_timeout = 60;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kTryCommand{"try",
                               "Run a game in a SNES core twice, without and with codes, and "
                               "tell what the codes change",
                               &makeCommand<Try>};

const CommandEntry kSearchCommand{"search",
                                  "Narrow the work RAM addresses over the core's states "
                                  "(changed, same, increased, decreased, equals, by)",
                                  &makeCommand<Search>};

} // namespace codeforge::cli
