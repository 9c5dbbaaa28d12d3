/*
 * Defines the details command: a single value byte, or "-" for a batch, run through the shared
 * converter form with no --details flag and no ROM options.
 */
#include <string>

#include "cli/commands/convertercommand.h"

namespace codeforge::cli {

namespace {

class Details final : public ConverterCommand {
public:
    Details() : ConverterCommand(FormCommand::Details) {}

    void addOptions(CLI::App& command) override
    {
        command.add_option("VALUE", m_value, "value byte in hex, or -")->required();
        // details always shows the Details: no --details, and no ROM.
        addCommonOptions(command, false);
    }

private:
    // A one-element list always meets wanted 1; a value of "-" makes a batch instead.
    void takeArguments(CommandRequest& request) override { takeInputs(request, {m_value}, 1); }

    std::string m_value;
};

} // namespace

const CommandEntry kDetailsCommand{"details", "Show the 65816 opcode Details of a value",
                                   &makeCommand<Details>};

} // namespace codeforge::cli
