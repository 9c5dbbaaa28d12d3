#include "cli/cli.h"

#include <algorithm>
#include <array>
#include <exception>
#include <istream>
#include <memory>
#include <ostream>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/streams.h"

namespace codeforge::cli {

namespace {

/// Every command, in the order the help lists them.
const std::array<const CommandEntry*, 14> kCommands{
    &kDecodeCommand, &kEncodeCommand, &kPatchCommand,  &kDetailsCommand, &kConvertCommand,
    &kCheatsCommand, &kRomCommand,    &kApplyCommand,  &kDisasmCommand,  &kFindCommand,
    &kPortCommand,   &kTryCommand,    &kSearchCommand, &kSessionCommand,
};

/// A command made for one run, and the CLI::App its options were added to.
struct MadeCommand {
    CLI::App* app;
    std::unique_ptr<Command> command;
};

/// Refuses a word after "--" that names an option of the command: CLI11
/// takes every word after "--" as an argument, so the option and its value
/// would be read as addresses, codes or files, each refused for what it is
/// not ("the letter O ...").
void refuseOptionsAfterDashes(const std::vector<std::string>& args,
                              const std::vector<MadeCommand>& commands)
{
    if (args.empty()) {
        return;
    }
    const auto command = std::find_if(commands.begin(), commands.end(), [&](const MadeCommand& c) {
        return c.app->get_name() == args.front();
    });
    const auto dashes = std::find(args.begin() + 1, args.end(), "--");
    if (command == commands.end() || dashes == args.end()) {
        return;
    }
    for (auto word = dashes + 1; word != args.end(); ++word) {
        // "-" is standard input, "-3C6D-7DDD" a code that starts with a dash.
        const std::string name = word->substr(0, word->find('='));
        if (name.size() > 1 && name.front() == '-' &&
            command->app->get_option_no_throw(name) != nullptr) {
            throw UsageError{"\"" + name +
                             "\" comes after \"--\", which makes every word after it an "
                             "argument: put the options before \"--\""};
        }
    }
}

/// Writes the help or the version; like any output, one that cannot be
/// written is a failure.
int writeAnswer(const std::string& text, std::ostream& out, std::ostream& err)
{
    out << text;
    out.flush();
    return out ? 0 : outputFailed(err);
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err)
{
    CLI::App app{"Converts a one-byte SNES ROM patch between a Game Genie code, a ROM address "
                 "and value (copier header counted) and an SNESAdvance patch line.",
                 kProgram};
    app.set_version_flag("--version", "codeforge " CODEFORGE_VERSION);
    app.require_subcommand(1);
    // Options are -x and --name everywhere; CLI11 on Windows would also take
    // /name as one, and so misread a file name such as /dev/fd/63 or /tmp/a.
    app.allow_windows_style_options(false);
    app.footer("Give - in place of the arguments to read one input per line from standard "
               "input.\nSee '" +
               std::string(kProgram) + " COMMAND --help'.");

    std::vector<MadeCommand> commands;
    for (const CommandEntry* entry : kCommands) {
        CLI::App* command = app.add_subcommand(entry->name, entry->description);
        commands.push_back({command, entry->make()});
        commands.back().command->addOptions(*command);
    }

    try {
        refuseOptionsAfterDashes(args, commands);
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        const Streams io{in, out, err};
        for (MadeCommand& made : commands) {
            if (made.app->parsed()) {
                return made.command->run(io);
            }
        }
        // CLI11 requires one command; this is not reached.
        return usageError(err, "no command given");
    } catch (const CLI::CallForHelp&) {
        return writeAnswer(app.help(), out, err);
    } catch (const CLI::CallForAllHelp&) {
        return writeAnswer(app.help("", CLI::AppFormatMode::All), out, err);
    } catch (const CLI::CallForVersion& e) {
        return writeAnswer(std::string(e.what()) + '\n', out, err);
    } catch (const CLI::ParseError& e) {
        return usageError(err, e.what());
    } catch (const UsageError& e) {
        return usageError(err, e.message);
    } catch (const std::exception& e) {
        // Nothing of the conversions throws; this is running out of memory
        // or a failing stream. Say so on one line rather than abort.
        err << kProgram << ": " << oneLine(e.what()) << '\n';
        return 1;
    }
}

} // namespace codeforge::cli
