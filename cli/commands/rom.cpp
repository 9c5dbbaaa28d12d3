/*
 * Registers the rom command. Its options collect one ROM path and an output format, and run passes
 * both, along with the standard streams, to runRom. The exit status is whatever runRom returns.
 */
#include <string>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/romcommands.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Rom final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command
            .add_option("FILE", m_file, "the ROM image (.sfc, .smc, ...), or - for standard input")
            ->required()
            ->check(kFileName);
        addFormatOption(command, m_format, "text: a labelled block; json: one object",
                        {"text", "json"});
        command.footer("Exit status: 0 a plausible header was found, 1 none was (sizes and "
                       "scores are still shown), 2 the file is no ROM image or cannot be read.");
    }

    int run(const Streams& io) override
    {
        // Any format other than "json" gives Layout::Block. Since addFormatOption is offered only
        // "text" and "json", "text" is the one other value expected here.
        return runRom(pathFromUtf8(m_file), m_format == "json" ? Layout::Json : Layout::Block,
                      io.in, io.out, io.err);
    }

private:
    std::string m_file;
    // This default applies when no format is given, so the labelled block is the default output.
    std::string m_format = "text";
};

} // namespace

const CommandEntry kRomCommand{
    "rom", "Show what a ROM image's header tells: mapping, speed, chips, sizes, checksum",
    &makeCommand<Rom>};

} // namespace codeforge::cli
