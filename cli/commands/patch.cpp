/*
 * Defines the patch command: one patch line such as 8000=EA, or "-" for a batch, encoded through
 * the shared converter form with the mapping and speed buttons and --rom.
 */
#include <string>

#include "cli/commands/convertercommand.h"

namespace codeforge::cli {

namespace {

class Patch final : public ConverterCommand {
public:
    Patch() : ConverterCommand(FormCommand::Patch) {}

    void addOptions(CLI::App& command) override
    {
        command.add_option("LINE", m_line, "patch line such as 8000=EA, or -")->required();
        addRomButtons(command);
        addCommonOptions(command, true);
        addRomFile(command);
    }

private:
    // A one-element list always meets wanted 1; a line of "-" makes a batch instead.
    void takeArguments(CommandRequest& request) override { takeInputs(request, {m_line}, 1); }

    std::string m_line;
};

} // namespace

const CommandEntry kPatchCommand{
    "patch", "Encode an SNESAdvance patch line (the ENCODE button beside it)", &makeCommand<Patch>};

} // namespace codeforge::cli
