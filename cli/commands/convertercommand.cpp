/*
 * Implements the run shared by decode, encode, patch and details. run() builds one CommandRequest
 * from the common options, the mapping and speed buttons and --rom. It then lets the subclass's
 * takeArguments add the arguments and calls runCommand. The add helpers bind options to this
 * base's members, so a subclass calls them from its addOptions.
 */
#include "cli/commands/convertercommand.h"

#include <algorithm>
#include <utility>

#include "files/files.h"

namespace codeforge::cli {

int ConverterCommand::run(const Streams& io)
{
    CommandRequest request;
    request.command = m_command;
    request.format = m_common.format;
    request.details = m_common.details;
    if (!m_common.dataDir.empty()) {
        request.dataDir = pathFromUtf8(m_common.dataDir);
    }
    // With no button, romType is 0 and romSpeed 1; --lorom gives romType 1 and --fastrom gives
    // romSpeed 0. The Given flags record whether either button of each pair was pressed.
    request.romType = m_buttons.lorom ? 1 : 0;
    request.romSpeed = m_buttons.fastrom ? 0 : 1;
    request.mappingGiven = m_buttons.hirom || m_buttons.lorom;
    request.speedGiven = m_buttons.slowrom || m_buttons.fastrom;
    if (!m_romFile.empty()) {
        request.rom = pathFromUtf8(m_romFile);
    }
    // Called last, so a UsageError thrown by the subclass keeps runCommand from running.
    takeArguments(request);
    return runCommand(request, io.in, io.out, io.err);
}

void ConverterCommand::addCommonOptions(CLI::App& command, bool withDetailsFlag)
{
    cli::addCommonOptions(command, m_common, withDetailsFlag);
}

void ConverterCommand::addRomFile(CLI::App& command)
{
    addRomFileOption(command, m_romFile);
}

void ConverterCommand::addRomButtons(CLI::App& command)
{
    cli::addRomButtons(command, m_buttons);
}

void ConverterCommand::takeInputs(CommandRequest& request, std::vector<std::string> inputs,
                                  std::size_t wanted)
{
    // A "-" anywhere counts, but it is accepted only as the sole input, and then request.inputs
    // stays empty.
    const bool dash = std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
    if (dash) {
        if (inputs.size() != 1) {
            throw UsageError{"\"-\" (read standard input) must be the only argument"};
        }
        request.batch = true;
        return;
    }
    // With wanted 2, {"8200", "EA"} passes while one or three inputs fail; wanted 0 accepts any
    // count.
    if (wanted != 0 && inputs.size() != wanted) {
        throw UsageError{request.command == FormCommand::Encode
                             ? "encode takes an ADDRESS and a VALUE, or -"
                             : "expected one argument, or -"};
    }
    request.inputs = std::move(inputs);
}

} // namespace codeforge::cli
