#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/command.h"
#include "cli/options.h"

namespace codeforge::cli {

/// What the converter form's commands (decode, encode, patch, details)
/// share: --format, --details, --data-dir, --rom, the mapping and speed
/// buttons, and the one run of the form they ask for.
class ConverterCommand : public Command {
public:
    int run(const Streams& io) final;

protected:
    explicit ConverterCommand(FormCommand command) : m_command(command) {}

    /// Adds --format, --details (unless the command always shows the
    /// Details) and --data-dir.
    void addCommonOptions(CLI::App& command, bool withDetailsFlag);
    /// Adds --rom FILE.
    void addRomFile(CLI::App& command);
    /// Adds --hirom/--lorom and --slowrom/--fastrom.
    void addRomButtons(CLI::App& command);

    /// Puts the command's arguments into `request`; throws UsageError when
    /// they cannot be run.
    virtual void takeArguments(CommandRequest& request) = 0;

    /// Takes `inputs` as the arguments of `wanted` runs of the form (0: any
    /// number); "-" alone means a batch from standard input.
    static void takeInputs(CommandRequest& request, std::vector<std::string> inputs,
                           std::size_t wanted);

private:
    FormCommand m_command;
    CommonOptions m_common;
    RomButtons m_buttons;
    std::string m_romFile;
};

} // namespace codeforge::cli
