/*
 * Defines the search command, which turns its command-line options into a SearchRequest for
 * runSearch. addOptions binds each option to a member and makes the six test options exclude one
 * another. run must come after parsing because it reads only what parsing stored. It picks the one
 * test that was set, checks that enough states were given for it, converts the path strings and
 * hands the streams through.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/trial.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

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
        // Only --equals is held to one byte (0 to 255). The --by range of -255 to 255 admits
        // negative steps, where -1 means one less each time.
        auto* equals =
            command.add_option("--equals", m_equals, "kept: the value in the last state")
                ->check(CLI::Range(0, 255));
        auto* by = command.add_option("--by", m_by, "kept: changed by N each time (-1: one less)")
                       ->check(CLI::Range(-255, 255));
        // Every pair excludes each other in both directions, so the parser rejects a command line
        // naming two tests. With six tests, the nested loops add thirty exclusions.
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
        // The exclusions guarantee that at most one branch can match. Branch order matters only
        // when no test was given, which falls through to the UsageError.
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
        // Equals looks only at the last state, so one state is enough for it. Every other test
        // compares each state with the next one and needs at least two, for example --changed with
        // a single file is refused here.
        if (request.test.narrowing != emu::Narrowing::Equals && m_states.size() < 2) {
            throw UsageError{"search: give two states or more to compare (or --equals N)"};
        }
        // Empty --rom and --then-find strings are converted as they stand; this command does not
        // choose a fallback image.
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
    // Empty optionals mean "not given", so --equals 0 and --by 0 remain real tests distinct from
    // absence.
    std::optional<int> m_equals;
    std::optional<int> m_by;
    std::string m_rom;
    std::string m_thenFind;
    // The default lies inside the 1 to 131072 range that the --limit check enforces.
    std::size_t m_limit = 100;
    std::string m_core;
    // This is paired with m_core through addCoreOptions, and run packs the two together into
    // request.core.
    unsigned m_timeout = 60;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kSearchCommand{"search",
                                  "Narrow the work RAM addresses over the core's states "
                                  "(changed, same, increased, decreased, equals, by)",
                                  &makeCommand<Search>};

} // namespace codeforge::cli
