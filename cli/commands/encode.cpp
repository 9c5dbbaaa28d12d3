/*
 * Defines the encode command, which takes an ADDRESS and a VALUE, or a lone "-" for a batch of
 * address-value lines. It keeps the two CLI::Option pointers so that takeArguments can tell from
 * their counts which form was given.
 */
#include <string>

#include "cli/commands/convertercommand.h"

namespace codeforge::cli {

namespace {

class Encode final : public ConverterCommand {
public:
    Encode() : ConverterCommand(FormCommand::Encode) {}

    void addOptions(CLI::App& command) override
    {
        m_addressOption =
            command.add_option("ADDRESS", m_address, "ROM address in hex, or -")->required();
        m_valueOption = command.add_option("VALUE", m_value, "value byte in hex");
        addRomButtons(command);
        addCommonOptions(command, true);
        command.footer("With -, each input line holds an address and a value separated by "
                       "blanks or a tab: 8200 EA");
        addRomFile(command);
    }

private:
    void takeArguments(CommandRequest& request) override
    {
        // "-" with no VALUE is a batch. "- EA" falls to the second branch, where takeInputs
        // refuses the "-" beside another input. An ADDRESS without a VALUE reaches the throw.
        if (m_address == "-" && m_valueOption->count() == 0) {
            request.batch = true;
        } else if (m_addressOption->count() == 1 && m_valueOption->count() == 1) {
            takeInputs(request, {m_address, m_value}, 2);
        } else {
            throw UsageError{"encode takes an ADDRESS and a VALUE, or -"};
        }
    }

    std::string m_address;
    std::string m_value;
    CLI::Option* m_addressOption = nullptr;
    CLI::Option* m_valueOption = nullptr;
};

} // namespace

const CommandEntry kEncodeCommand{"encode",
                                  "Encode a ROM address and value (the ENCODE button beside them)",
                                  &makeCommand<Encode>};

} // namespace codeforge::cli
