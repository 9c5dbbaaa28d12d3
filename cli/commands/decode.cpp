/*
 * Defines the decode command: one or more Game Genie codes, or "-", run through the shared
 * converter form with --details and --rom offered.
 */
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/convertercommand.h"

namespace codeforge::cli {

namespace {

class Decode final : public ConverterCommand {
public:
    Decode() : ConverterCommand(FormCommand::Decode) {}

    void addOptions(CLI::App& command) override
    {
        command.add_option("CODE", m_codes, "Game Genie codes such as 3C6D-7DDD, or -")->required();
        addCommonOptions(command, true);
        addRomFile(command);
    }

private:
    void takeArguments(CommandRequest& request) override
    {
        // wanted 0 lets any number of codes through; the member is moved out.
        takeInputs(request, std::move(m_codes), 0);
    }

    std::vector<std::string> m_codes;
};

} // namespace

const CommandEntry kDecodeCommand{"decode", "Decode Game Genie codes (the DECODE button)",
                                  &makeCommand<Decode>};

} // namespace codeforge::cli
