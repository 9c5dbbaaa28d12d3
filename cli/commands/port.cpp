/*
 * Defines the port command, which carries codes made for the --from ROM image over to the --to
 * image. The codes come either as CODE arguments or from a cheat file given with --cheats, never
 * both. -o, which writes that cheat file back with its codes carried, needs --cheats. run() adds
 * paths, mappings and the layout to the PortRequest member, refusing a request with neither codes
 * nor cheat file, or with more than one file on standard input.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/inputs.h"
#include "cli/options.h"
#include "cli/port.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Port final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        // Bound into m_request directly; left empty when the codes come from --cheats.
        auto* codes = command.add_option("CODE", m_request.codes, "codes in any form");
        auto* cheats =
            command
                .add_option("--cheats", m_cheats,
                            "carry every code of this cheat file instead (- for standard input)")
                ->check(kFileName)
                ->type_name("FILE");
        codes->excludes(cheats);
        // -o only names where the carried cheat file goes, so parsing fails without --cheats.
        command
            .add_option("-o,--output", m_output,
                        "write the cheat file with its codes carried, in its own format")
            ->check(kFileName)
            ->type_name("OUT")
            ->needs(cheats);
        command.add_option("--from", m_from, "the ROM image the codes were made for, or -")
            ->required()
            ->check(kFileName)
            ->type_name("FILE");
        command.add_option("--to", m_to, "the other version's ROM image, or -")
            ->required()
            ->check(kFileName)
            ->type_name("FILE");
        // Both mapping names stay empty when not given and are passed to mappingFromName as they
        // are.
        addMappingOption(command, "--from-mapping", m_fromMapping,
                         "the mapping --from's codes are read by (default: its header's)");
        addMappingOption(command, "--to-mapping", m_toMapping,
                         "the mapping the codes are written for in --to (default: its header's)");
        addCodeLogOption(command, m_log, "--from's image");
        addFormatOption(command, m_format, "text: a line per code; tsv; json: an object per code");
        command.footer(
            "Each code's bytes around the patched byte in --from are found in --to, the window "
            "widened until they stand at one place only (match: exact); where the exact bytes "
            "are nowhere, the instructions around it are matched with their address operands, "
            "and 16-bit values that are addresses of ROM in their own bank, set aside (match: "
            "operands). The new code keeps its form, for --to's mapping (its header's, or "
            "--to-mapping) and speed; a note says when the byte there differs. Work RAM codes are "
            "kept as they "
            "are. Exit status: 0 every code carried; 1 some found no single place; 2 a usage "
            "error or no usable image.");
    }

    int run(const Streams& io) override
    {
        // Reported and returned as status 2 rather than thrown; giving both is already refused at
        // parse time.
        if (m_request.codes.empty() && m_cheats.empty()) {
            io.err << "codeforge-cli: port: give codes, or --cheats with a cheat file\n";
            return 2;
        }
        m_request.from = pathFromUtf8(m_from);
        m_request.to = pathFromUtf8(m_to);
        if (!m_log.empty()) {
            m_request.log = pathFromUtf8(m_log);
        }
        m_request.fromMapping = mappingFromName(m_fromMapping);
        m_request.toMapping = mappingFromName(m_toMapping);
        if (!m_cheats.empty()) {
            m_request.cheats = pathFromUtf8(m_cheats);
        }
        if (!m_output.empty()) {
            m_request.output = pathFromUtf8(m_output);
        }
        m_request.layout = layoutOf(m_format, true);
        // --from and --to are always inputs and the cheat file only when given; "--from - --to -"
        // means two standard inputs and is refused.
        std::vector<std::filesystem::path> inputs{m_request.from, m_request.to};
        if (m_request.cheats) {
            inputs.push_back(*m_request.cheats);
        }
        if (standardInputs(inputs) > 1) {
            throw UsageError{kOneStandardInput};
        }
        return runPort(m_request, io.in, io.out, io.err);
    }

private:
    // Filled partly by parsing, through CODE, and completed in run().
    PortRequest m_request;
    std::string m_cheats;
    std::string m_output;
    std::string m_from;
    std::string m_to;
    std::string m_log;
    std::string m_fromMapping;
    std::string m_toMapping;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kPortCommand{
    "port", "Carry codes made for one version of a game to another version's ROM image",
    &makeCommand<Port>};

} // namespace codeforge::cli
