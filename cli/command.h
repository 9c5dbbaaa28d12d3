#pragma once

// One command of codeforge-cli as cli::run knows it: a row of its dispatch
// table names the command and makes it; the command adds its options to the
// CLI::App made for it, bound to its own members, and runs once they are
// parsed.

#include <istream>
#include <memory>
#include <ostream>

namespace CLI {
class App;
} // namespace CLI

namespace codeforge::cli {

/// The streams a command reads and writes.
struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

/// A command's options, bound to the command, and its run.
class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command() = default;

    /// Adds the command's arguments, options and footer to `command`.
    virtual void addOptions(CLI::App& command) = 0;

    /// Runs the command as parsed and returns its exit status; a command
    /// line that cannot be run throws UsageError.
    virtual int run(const Streams& io) = 0;
};

/// A row of the dispatch table: the command's name, its line in the help,
/// and its maker.
struct CommandEntry {
    const char* name;
    const char* description;
    std::unique_ptr<Command> (*make)();
};

/// The maker of a command of type `T`, for its row.
template <typename T>
std::unique_ptr<Command> makeCommand()
{
    return std::make_unique<T>();
}

/// The rows, one per file of cli/commands/, in the order the help lists them.
extern const CommandEntry kDecodeCommand;
extern const CommandEntry kEncodeCommand;
extern const CommandEntry kPatchCommand;
extern const CommandEntry kDetailsCommand;
extern const CommandEntry kConvertCommand;
extern const CommandEntry kCheatsCommand;
extern const CommandEntry kRomCommand;
extern const CommandEntry kApplyCommand;
extern const CommandEntry kDisasmCommand;
extern const CommandEntry kFindCommand;
extern const CommandEntry kPortCommand;
extern const CommandEntry kTryCommand;
extern const CommandEntry kSearchCommand;
extern const CommandEntry kSessionCommand;

} // namespace codeforge::cli
