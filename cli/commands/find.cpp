/*
 * Defines the find command, which searches a ROM image one of three ways. It finds instructions
 * that write a RAM address (--writes) or read it (--reads), or places of a byte pattern (--bytes).
 * addOptions makes CLI11 refuse any two searches together and each option beside a search it does
 * not serve, such as --dp or --value beside --bytes, or the --try options without --try. run()
 * requires exactly one search, parses the hex options with hexNumber and sends the FindRequest to
 * runFindBytes or runFind. Usage problems found in run() are written to the error stream and
 * return 2 instead of throwing.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/find.h"
#include "cli/options.h"
#include "codes/codeline.h"
#include "emu/run.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

/// `text` as a number of at most `digits` hex digits.
std::optional<std::uint32_t> hexNumber(std::string_view text, std::size_t digits)
{
    // Empty, too long or non-hex text yields nullopt: "2100" with 4 digits gives 0x2100, while
    // "12345" gives none.
    if (text.empty() || text.size() > digits || !isHexText(text)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(std::string(text), nullptr, 16));
}

class Find final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command.add_option("FILE", m_rom, "the ROM image, or - for standard input")
            ->required()
            ->check(kFileName);
        auto* writes = command.add_option("--writes", m_writes,
                                          "the work RAM address (7E0DBE or 7E:0DBE) or a code "
                                          "whose address is used (7E0DBE09)");
        writes->type_name("ADDRESS|CODE");
        auto* reads =
            command.add_option("--reads", m_reads, "likewise, the instructions that read it");
        reads->type_name("ADDRESS|CODE");
        auto* bytes = command.add_option(
            "--bytes", m_bytes, "the places of a byte pattern: \"CE BE 0D\", ?? for any byte");
        bytes->type_name("XX...");
        // Any two of the three searches fail parsing; run() still checks that one was given.
        writes->excludes(reads)->excludes(bytes);
        reads->excludes(bytes);
        // What only a RAM search uses is refused beside --bytes, not ignored.
        command
            .add_option("--dp", m_dp,
                        "the direct page register the direct page forms are read with (default "
                        "0000)")
            ->type_name("XXXX")
            ->excludes(bytes);
        // --value is refused beside --bytes and --reads, so it only reaches a --writes search.
        command
            .add_option("--value", m_value,
                        "the value a store is to keep (default: the code's value)")
            ->type_name("XX")
            ->excludes(bytes)
            ->excludes(reads);
        // The place limit applies only to --bytes and fails parsing without it.
        command
            .add_option("--limit", m_limit, "with --bytes: the most places listed (default 100000)")
            ->check(numberIn(1, 100000000))
            ->needs(bytes);
        addMappingFlags(command, m_flags, false, "the ROM header's");
        addCodeLogOption(command, m_log, "the ROM image");
        command
            .add_flag("--all", m_all,
                      "every match in bytes no path reached, not only those that plausibly are "
                      "code")
            ->excludes(bytes);
        // --try excludes --bytes and --reads, which leaves it to --writes searches.
        auto* tryCodes = command.add_flag(
            "--try", m_try,
            "with --writes: try each Game Genie code in a SNES core against the run without "
            "codes, watching the address, and mark those under which it holds");
        tryCodes->excludes(bytes)->excludes(reads);
        command.add_option("--state", m_state, "with --try: start the runs from this state")
            ->type_name("FILE")
            ->check(kFileName)
            ->needs(tryCodes);
        command.add_option("--frames", m_frames, "with --try: frames each run lasts (default 600)")
            ->check(numberIn(1, emu::kFrameLimit))
            ->needs(tryCodes);
        // Each --press takes one value and repeats are all kept, so "--press A@10 --press B@20"
        // gives two entries.
        command
            .add_option("--press", m_presses,
                        "with --try: buttons held on a frame or frames, as try takes them")
            ->type_name("BUTTON@FRAME")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->needs(tryCodes);
        addCoreOptions(command, m_core, m_timeout);
        // --core and --timeout come from addCoreOptions and are looked up by name here to tie them
        // to --try.
        command.get_option("--core")->needs(tryCodes);
        command.get_option("--timeout")->needs(tryCodes);
        addFormatOption(command, m_format,
                        "text: a block per instruction; tsv; json: an object per instruction");
        command.footer(
            "Each instruction: bus address, file offset, bytes, how the trace read it (traced, "
            "guessed, or not reached: found by reading the bytes no path reached in a line), "
            "whether its operand surely names the address or may reach it (an indexed form, a "
            "data bank the code must set) and why, the instruction before it, and Game Genie "
            "codes, each decoded back: one that makes it read instead of write, NOPs over it, "
            "and, after an immediate load, one that stores the value. With --try, each code is "
            "run in a SNES core as try runs it and marked: holds (the address changes without "
            "codes and not with it, or keeps --value), does not hold, or why it was not tried. "
            "Exit status: 0 some found; 1 none, or the core failed; 2 a usage error, no usable "
            "image or no core.");
    }

    int run(const Streams& io) override
    {
        FindRequest request;
        request.rom = pathFromUtf8(m_rom);
        if (!m_log.empty()) {
            request.log = pathFromUtf8(m_log);
        }
        request.all = m_all;
        request.mapping = m_flags.mapping();
        request.layout = layoutOf(m_format, false);
        request.tryCodes = m_try;
        // Set even when --state was not given, unlike the log, which is set only when given.
        request.state = pathFromUtf8(m_state);
        request.frames = m_frames;
        request.presses = m_presses;
        request.core = {pathFromUtf8(m_core), m_timeout};
        // Counts the searches given with non-empty text; since two or three are refused at parse
        // time, this mainly reports none.
        const int asked = static_cast<int>(!m_writes.empty()) + static_cast<int>(!m_reads.empty()) +
                          static_cast<int>(!m_bytes.empty());
        if (asked != 1) {
            io.err << "codeforge-cli: find: give --writes or --reads with an address or a code, "
                      "or --bytes with a byte pattern\n";
            return 2;
        }
        // A byte search uses only the pattern and the limit; --dp and --value cannot be given
        // beside it.
        if (!m_bytes.empty()) {
            request.target = m_bytes;
            request.limit = m_limit;
            return runFindBytes(request, io.in, io.out, io.err);
        }
        // Exactly one of writes and reads is non-empty here, so an empty m_writes means a read
        // search.
        request.access = m_writes.empty() ? disasm::Access::Reads : disasm::Access::Writes;
        request.target = m_writes.empty() ? m_reads : m_writes;
        if (!m_dp.empty()) {
            // --dp takes one to four hex digits; for example, 2100 sets the direct page to 0x2100.
            const std::optional<std::uint32_t> number = hexNumber(m_dp, 4);
            if (!number) {
                io.err << "codeforge-cli: --dp \"" << m_dp << "\": give one to four hex digits\n";
                return 2;
            }
            request.directPage = static_cast<std::uint16_t>(*number);
        }
        if (!m_value.empty()) {
            // At most two digits keep the number within the uint8_t it is cast to; "1FF" is
            // refused instead.
            const std::optional<std::uint32_t> number = hexNumber(m_value, 2);
            if (!number) {
                io.err << "codeforge-cli: --value \"" << m_value
                       << "\": give one or two hex digits\n";
                return 2;
            }
            request.value = static_cast<std::uint8_t>(*number);
        }
        return runFind(request, io.in, io.out, io.err);
    }

private:
    std::string m_rom;
    std::string m_log;
    bool m_all = false;
    std::string m_writes;
    std::string m_reads;
    std::string m_bytes;
    std::string m_dp;
    std::string m_value;
    // Used as the place limit when --limit is absent.
    std::size_t m_limit = FindRequest::kDefaultPlaceLimit;
    MappingFlags m_flags;
    bool m_try = false;
    std::string m_state;
    // Used when --frames is absent; a given value is checked against 1 to emu::kFrameLimit.
    std::uint32_t m_frames = emu::kDefaultFrames;
    std::vector<std::string> m_presses;
    std::string m_core;
    unsigned m_timeout = 60;
    std::string m_format = "text";
};

} // namespace

const CommandEntry kFindCommand{"find",
                                "Find the instructions that write or read a RAM address, and "
                                "Game Genie codes that change them",
                                &makeCommand<Find>};

} // namespace codeforge::cli
