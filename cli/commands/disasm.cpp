/*
 * Defines the disasm command, which lists the 65816 code of a ROM image. ADDRESS, --count and
 * --before are bound straight into the DisasmRequest member, so parsing fills them. run() then
 * adds the ROM path, the optional code log, the mapping and the layout before calling runDisasm.
 */
#include <string>

#include "cli/command.h"
#include "cli/disasm.h"
#include "cli/options.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Disasm final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("FILE", m_rom, "the ROM image, or - for standard input")
            ->required()
            ->check(kFileName);
        // With no ADDRESS the inputs stay empty, which the help gives as listing from the reset
        // vector's address.
        command.add_option("ADDRESS", m_request.inputs,
                           "bus addresses (C08000 or C0:8000) or codes in any form; none: the "
                           "reset vector's");
        // When not given, count and before keep what DisasmRequest holds; when given, numberIn
        // bounds them.
        command
            .add_option("--count", m_request.count,
                        "instructions to list from each address (default 16)")
            ->check(numberIn(1, 100000));
        command
            .add_option("--before", m_request.before,
                        "instructions to list before each address (default 0)")
            ->check(numberIn(0, 100000));
        addMappingFlags(command, m_flags, false, "the ROM header's");
        addCodeLogOption(command, m_log, "the ROM image");
        addFormatOption(command, m_format,
                        "text: a line per instruction; tsv; json: an object per instruction");
        command.footer("Each line: bus address, file offset, bytes, instruction, the widths of "
                       "the accumulator (M) and index registers (X) it runs with, and how it "
                       "was read: traced (from a vector, widths known), guessed (traced, a "
                       "width guessed) or not reached (read in a line from the address, widths "
                       "guessed). Exit status: 0; 1 an address was no address or code, or "
                       "outside the image; 2 the file is no usable ROM image.");
    }

    int run(const Streams& io) override
    {
        m_request.rom = pathFromUtf8(m_rom);
        if (!m_log.empty()) {
            m_request.log = pathFromUtf8(m_log);
        }
        m_request.mapping = m_flags.mapping();
        m_request.layout = layoutOf(m_format, true);
        return runDisasm(m_request, io.in, io.out, io.err);
    }

private:
    // Filled partly by the parse, through the ADDRESS, --count and --before bindings, and partly
    // by run().
    DisasmRequest m_request;
    std::string m_rom;
    std::string m_log;
    MappingFlags m_flags;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kDisasmCommand{
    "disasm", "List the 65816 code of a ROM image, traced from its vectors", &makeCommand<Disasm>};

} // namespace codeforge::cli
