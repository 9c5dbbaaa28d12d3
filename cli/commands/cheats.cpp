/*
 * Defines the cheats command, which converts a cheat file to another format. addOptions binds
 * FILE, the required --to, the optional --codes and -o to members, and restricts --to and --codes
 * to fixed name lists at parse time. run() turns those names into a CheatsRequest and passes it to
 * runCheats with the command's streams.
 */
#include <string>

#include "cli/cheats.h"
#include "cli/command.h"
#include "cli/options.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Cheats final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("FILE", m_input, "the cheat file to read, or - for standard input")
            ->required()
            ->check(kFileName);
        command
            .add_option("--to", m_target,
                        "the format to write: retroarch (.cht), snes9x (.cht of snes9x 1.56+), "
                        "snes9x-binary (.cht of older snes9x), bsnes (cheats.bml), plain (a list)")
            ->required()
            ->check(CLI::IsMember({"retroarch", "snes9x", "snes9x-binary", "bsnes", "plain"}));
        command
            .add_option("--codes", m_codes,
                        "write every code as gg (Game Genie), par (Action Replay), raw "
                        "(AAAAAA=VV) or keep it as given; default: raw lower case for bsnes, as "
                        "given for the others")
            ->check(CLI::IsMember({"gg", "par", "raw", "keep"}));
        addMappingFlags(command, m_flags, false);
        command
            .add_option("-o,--output", m_output,
                        "write to OUT (atomically, never over FILE) instead of standard output")
            ->type_name("OUT")
            ->check(kFileName);
        command.footer("The input format is read from the file's content. Codes that cannot be "
                       "written as asked (a RAM code as Game Genie, a placeholder) are kept as "
                       "they are and listed on standard error with their line number; the exit "
                       "status is then 1.");
    }

    int run(const Streams& io) override
    {
        CheatsRequest request;
        request.input = pathFromUtf8(m_input);
        // Dereferenced without a test, relying on --to being required and limited to the five
        // names of the IsMember check.
        request.target = *cheatFormatFromName(m_target);
        // m_codes is empty when --codes was not given, and is passed to codeChoiceFromName as it
        // stands.
        request.codes = codeChoiceFromName(m_codes);
        request.mapping = m_flags.mapping();
        // Without -o, request.output stays unset.
        if (!m_output.empty()) {
            request.output = pathFromUtf8(m_output);
        }
        return runCheats(request, io.in, io.out, io.err);
    }

private:
    // Bound by CLI11 in addOptions; empty strings mark options that were not given.
    std::string m_input;
    std::string m_target;
    std::string m_codes;
    MappingFlags m_flags;
    std::string m_output;
};

} // namespace

const CommandEntry kCheatsCommand{
    "cheats", "Convert a cheat file (RetroArch, snes9x, bsnes, plain list) to another format",
    &makeCommand<Cheats>};

} // namespace codeforge::cli
