/*
 * Defines the apply command, which applies codes to a ROM image. addOptions binds each option to a
 * member of Apply. It also lets CLI11 refuse contradictory combinations at parse time: CODE with
 * --cheats, any two of -o, --ips and --bps, and --all without --cheats. run() copies the members
 * into an ApplyRequest, throws UsageError for what those bindings cannot express, and hands the
 * request to runApply with the command's streams.
 */
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/inputs.h"
#include "cli/options.h"
#include "cli/romcommands.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Apply final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command
            .add_option("FILE", m_rom,
                        "the ROM image, or - for standard input; it is never changed")
            ->required()
            ->check(kFileName);
        // CODE is optional so that --cheats can take its place; the two exclude each other, and
        // run() requires one of them.
        auto* codes = command.add_option("CODE", m_codes, "codes in any form, several joined by +");
        auto* cheats =
            command
                .add_option("--cheats", m_cheats,
                            "apply the enabled cheats of a cheat file (- for standard input)")
                ->type_name("CHEATFILE")
                ->check(kFileName);
        codes->excludes(cheats);
        // Parsing fails when --all is given without --cheats.
        command
            .add_flag("--all", m_all,
                      "with --cheats: apply every cheat of the file, switched on or off")
            ->needs(cheats);
        addOutputOptions(command);
        command.add_flag("--fix-checksum", m_fixChecksum,
                         "rewrite the internal checksum and complement of the result");
        addMappingFlags(command, m_flags, false, "the ROM header's");
        addFormatOption(command, m_format, "the summary: text (a line per code), tsv or json");
        command.footer("Codes that reach work RAM, SRAM, I/O or beyond the end of the file, and "
                       "compare codes whose byte differs, are skipped and listed (exit status "
                       "1). When no code can be applied, nothing is written (exit status 2). "
                       "Output is written atomically, never over FILE.");
    }

    int run(const Streams& io) override
    {
        ApplyRequest request;
        request.rom = pathFromUtf8(m_rom);
        // The codes are moved out of m_codes, so the member is not to be read again after this.
        request.codes = std::move(m_codes);
        // An empty string stands for an absent --cheats and leaves request.cheats unset.
        if (!m_cheats.empty()) {
            request.cheats = pathFromUtf8(m_cheats);
        }
        request.allCheats = m_all;
        // Only with a cheat file are there two inputs that could both be "-"; more than one on
        // standard input is a usage error.
        if (request.cheats && standardInputs({request.rom, *request.cheats}) > 1) {
            throw UsageError{kOneStandardInput};
        }
        // The parse-time exclusion only forbids codes and --cheats together, so needing one of
        // them is checked here.
        if (request.codes.empty() && !request.cheats) {
            throw UsageError{"apply needs codes or --cheats CHEATFILE"};
        }
        // The exclusions in addOutputOptions allow at most one destination, so exactly one of
        // output, ips and bps gets filled.
        if (!m_output.empty()) {
            request.output = pathFromUtf8(m_output);
        } else if (!m_ips.empty()) {
            request.ips = pathFromUtf8(m_ips);
        } else if (!m_bps.empty()) {
            request.bps = pathFromUtf8(m_bps);
        } else {
            throw UsageError{"apply needs -o OUT, --ips OUT or --bps OUT"};
        }
        request.fixChecksum = m_fixChecksum;
        request.mapping = m_flags.mapping();
        request.layout = layoutOf(m_format, true);
        return runApply(request, io.in, io.out, io.err);
    }

private:
    /// -o, --ips and --bps, one of them.
    void addOutputOptions(CLI::App& command)
    {
        auto* output = command.add_option("-o,--output", m_output, "write the patched copy to OUT")
                           ->type_name("OUT")
                           ->check(kFileName);
        auto* ips = command.add_option("--ips", m_ips, "write an IPS patch to OUT")
                        ->type_name("OUT")
                        ->check(kFileName);
        auto* bps = command.add_option("--bps", m_bps, "write a BPS patch to OUT")
                        ->type_name("OUT")
                        ->check(kFileName);
        // Pairwise exclusions, first -o with each of the others and then --ips with --bps, so any
        // two of the three fail parsing.
        output->excludes(ips)->excludes(bps);
        ips->excludes(bps);
    }

    // Filled by CLI11 through the bindings in addOptions; an empty string means the option was not
    // given.
    std::string m_rom;
    std::vector<std::string> m_codes;
    std::string m_cheats;
    bool m_all = false;
    std::string m_output;
    std::string m_ips;
    std::string m_bps;
    bool m_fixChecksum = false;
    MappingFlags m_flags;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kApplyCommand{
    "apply", "Apply codes to a ROM image: write a patched copy, an IPS or a BPS patch",
    &makeCommand<Apply>};

} // namespace codeforge::cli
