#include "cli/cli.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <system_error>

#include <CLI/CLI.hpp>

#include "cli/batch.h"
#include "cli/cheats.h"
#include "cli/convert.h"
#include "cli/disasm.h"
#include "cli/find.h"
#include "cli/port.h"
#include "cli/romcommands.h"
#include "cli/session.h"
#include "codes/codeline.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

constexpr const char* kProgram = "codeforge-cli";

/// A mistake on the command line, reported on one line with status 2.
struct UsageError {
    std::string message;
};

/// A folder that must be there (--data-dir), named in UTF-8 as every file
/// name is; CLI::ExistingDirectory would read the name in the C library's
/// locale on Windows. The same words as CLI11's.
const CLI::Validator kExistingFolder(
    [](const std::string& value) {
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(pathFromUtf8(value), error);
        if (error || !std::filesystem::exists(status)) {
            return "Directory does not exist: " + value;
        }
        if (!std::filesystem::is_directory(status)) {
            return "Directory is actually a file: " + value;
        }
        return std::string();
    },
    "");

// The options that decode, encode, patch and details share.
struct CommonOptions {
    std::string format = "text";
    bool details = false;
    std::string dataDir;
};

void addCommonOptions(CLI::App& command, CommonOptions& options, bool withDetailsFlag)
{
    command
        .add_option("--format", options.format,
                    "text: a block per argument, a line per input line of a batch;\n"
                    "tsv: tab-separated lines after a header line; json: one object per line")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    if (withDetailsFlag) {
        command.add_flag("--details", options.details,
                         "also show the Details in the tsv and json formats and in a batch");
    }
    command
        .add_option("--data-dir", options.dataDir,
                    "read ops.txt and mnems.txt from DIR only (default: the working directory, "
                    "then the installed pair)")
        ->check(kExistingFolder)
        ->type_name("DIR");
}

// Adds --hirom/--lorom and --fastrom/--slowrom, each pair excluding the other.
void addRomOptions(CLI::App& command, bool& hirom, bool& lorom, bool& slowrom, bool& fastrom)
{
    auto* hi = command.add_flag("--hirom", hirom, "HiRom mapping (the default)");
    auto* lo = command.add_flag("--lorom", lorom, "LoRom mapping");
    hi->excludes(lo);
    auto* slow = command.add_flag("--slowrom", slowrom, "SlowRom speed (the default)");
    auto* fast = command.add_flag("--fastrom", fastrom, "FastRom speed");
    slow->excludes(fast);
}

// The mapping (and speed) flags of convert, cheats and apply: none given
// means guessed per code, or taken from the ROM.
struct MappingFlags {
    bool hirom = false;
    bool lorom = false;
    bool exhirom = false;
    bool exlorom = false;
    bool slowrom = false;
    bool fastrom = false;

    [[nodiscard]] std::optional<Mapping> mapping() const
    {
        if (hirom) {
            return Mapping::HiRom;
        }
        if (lorom) {
            return Mapping::LoRom;
        }
        if (exhirom) {
            return Mapping::ExHiRom;
        }
        if (exlorom) {
            return Mapping::ExLoRom;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::optional<Speed> speed() const
    {
        if (fastrom) {
            return Speed::FastRom;
        }
        if (slowrom) {
            return Speed::SlowRom;
        }
        return std::nullopt;
    }
};

/// The mapping flags, and the speed flags unless `withSpeed` is false;
/// `byDefault` says what is used without one.
void addMappingFlags(CLI::App& command, MappingFlags& flags, bool withSpeed = true,
                     const std::string& byDefault = "each code's mapping is guessed from its "
                                                    "address")
{
    std::vector<CLI::Option*> mappings{
        command.add_flag("--hirom", flags.hirom, "HiRom mapping"),
        command.add_flag("--lorom", flags.lorom, "LoRom mapping"),
        command.add_flag("--exhirom", flags.exhirom, "ExHiRom mapping"),
        command.add_flag("--exlorom", flags.exlorom,
                         "ExLoRom mapping (default: " + byDefault + ")"),
    };
    for (CLI::Option* a : mappings) {
        for (CLI::Option* b : mappings) {
            if (a != b) {
                a->excludes(b);
            }
        }
    }
    if (!withSpeed) {
        return;
    }
    auto* slow = command.add_flag("--slowrom", flags.slowrom, "SlowRom speed");
    auto* fast = command.add_flag("--fastrom", flags.fastrom,
                                  "FastRom speed (notes a ROM code the game reads through its "
                                  "mirror)");
    slow->excludes(fast);
}

// Takes the positional arguments: "-" alone means a batch from standard input.
void takeInputs(CommandRequest& request, std::vector<std::string> inputs, std::size_t wanted)
{
    const bool dash = std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
    if (dash) {
        if (inputs.size() != 1) {
            throw UsageError{"\"-\" (read standard input) must be the only argument"};
        }
        request.batch = true;
        return;
    }
    if (wanted != 0 && inputs.size() != wanted) {
        throw UsageError{request.command == Command::Encode
                             ? "encode takes an ADDRESS and a VALUE, or -"
                             : "expected one argument, or -"};
    }
    request.inputs = std::move(inputs);
}

// One line of at most a few hundred bytes, whatever the arguments held.
std::string oneLine(std::string text)
{
    constexpr std::size_t kMax = 300;
    if (text.size() > kMax) {
        text.resize(kMax);
        text += "...";
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

/// A file name option or argument: an empty one names no file.
const CLI::Validator kFileName(
    [](const std::string& value) {
        return value.empty() ? std::string("an empty name names no file") : std::string();
    },
    "");

int usageError(std::ostream& err, const std::string& message)
{
    err << kProgram << ": " << oneLine(message) << " (see " << kProgram << " --help)\n";
    err.flush();
    return 2;
}

/// `text` as a number of at most `digits` hex digits.
std::optional<std::uint32_t> hexNumber(std::string_view text, std::size_t digits)
{
    if (text.empty() || text.size() > digits || !isHexText(text)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(std::stoul(std::string(text), nullptr, 16));
}

/// What find was given, as typed.
struct FindArguments {
    std::string rom;
    std::string writes;
    std::string reads;
    std::string bytes;
    std::string dp;
    std::string value;
    std::string format;
};

int runFindCommand(const FindArguments& given, std::optional<Mapping> mapping, std::ostream& out,
                   std::ostream& err)
{
    FindRequest request;
    request.rom = pathFromUtf8(given.rom);
    request.mapping = mapping;
    request.layout = layoutOf(given.format, false);
    const int asked = static_cast<int>(!given.writes.empty()) +
                      static_cast<int>(!given.reads.empty()) +
                      static_cast<int>(!given.bytes.empty());
    if (asked != 1) {
        err << "codeforge-cli: find: give --writes or --reads with an address or a code, or "
               "--bytes with a byte pattern\n";
        return 2;
    }
    if (!given.bytes.empty()) {
        request.target = given.bytes;
        return runFindBytes(request, out, err);
    }
    request.access = given.writes.empty() ? disasm::Access::Reads : disasm::Access::Writes;
    request.target = given.writes.empty() ? given.reads : given.writes;
    if (!given.dp.empty()) {
        const std::optional<std::uint32_t> number = hexNumber(given.dp, 4);
        if (!number) {
            err << "codeforge-cli: --dp \"" << given.dp << "\": give one to four hex digits\n";
            return 2;
        }
        request.directPage = static_cast<std::uint16_t>(*number);
    }
    if (!given.value.empty()) {
        const std::optional<std::uint32_t> number = hexNumber(given.value, 2);
        if (!number) {
            err << "codeforge-cli: --value \"" << given.value << "\": give one or two hex digits\n";
            return 2;
        }
        request.value = static_cast<std::uint8_t>(*number);
    }
    return runFind(request, out, err);
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err)
{
    CLI::App app{"Converts a one-byte SNES ROM patch between a Game Genie code, a ROM address "
                 "and value (copier header counted) and an SNESAdvance patch line.",
                 kProgram};
    app.set_version_flag("--version", "codeforge " CODEFORGE_VERSION);
    app.require_subcommand(1);
    // Options are -x and --name everywhere; CLI11 on Windows would also take
    // /name as one, and so misread a file name such as /dev/fd/63 or /tmp/a.
    app.allow_windows_style_options(false);
    app.footer("Give - in place of the arguments to read one input per line from standard "
               "input.\nSee '" +
               std::string(kProgram) + " COMMAND --help'.");

    CommonOptions common;
    std::vector<std::string> codes;
    std::vector<std::string> addressValue(2);
    std::string patchLine;
    std::string value;
    // --hirom and --slowrom only state the defaults.
    bool hirom = false;
    bool lorom = false;
    bool slowrom = false;
    bool fastrom = false;

    auto* decode = app.add_subcommand("decode", "Decode Game Genie codes (the DECODE button)");
    decode->add_option("CODE", codes, "Game Genie codes such as 3C6D-7DDD, or -")->required();
    addCommonOptions(*decode, common, true);

    auto* encode = app.add_subcommand(
        "encode", "Encode a ROM address and value (the ENCODE button beside them)");
    auto* addressOption =
        encode->add_option("ADDRESS", addressValue[0], "ROM address in hex, or -")->required();
    auto* valueOption = encode->add_option("VALUE", addressValue[1], "value byte in hex");
    addRomOptions(*encode, hirom, lorom, slowrom, fastrom);
    addCommonOptions(*encode, common, true);
    encode->footer("With -, each input line holds an address and a value separated by blanks "
                   "or a tab: 8200 EA");

    auto* patch = app.add_subcommand(
        "patch", "Encode an SNESAdvance patch line (the ENCODE button beside it)");
    patch->add_option("LINE", patchLine, "patch line such as 8000=EA, or -")->required();
    addRomOptions(*patch, hirom, lorom, slowrom, fastrom);
    addCommonOptions(*patch, common, true);

    std::string romFile;
    const auto addRomFile = [&romFile](CLI::App& command) {
        command
            .add_option("--rom", romFile,
                        "a ROM image: its header gives the mapping and speed not named, and the "
                        "byte each code replaces is shown")
            ->type_name("FILE")
            ->check(kFileName);
    };
    addRomFile(*decode);
    addRomFile(*encode);
    addRomFile(*patch);

    auto* details = app.add_subcommand("details", "Show the 65816 opcode Details of a value");
    details->add_option("VALUE", value, "value byte in hex, or -")->required();
    addCommonOptions(*details, common, false);

    MappingFlags convertFlags;
    std::vector<std::string> codeLines;
    std::string convertFormat = "text";
    auto* convert = app.add_subcommand(
        "convert", "Read codes in any form and show what each one does and its other forms");
    convert
        ->add_option("CODE", codeLines,
                     "codes such as 7E0DBE09, 3C6D-7DDD, 7E0DBE:09, several joined by +, or -")
        ->required();
    addMappingFlags(*convert, convertFlags);
    convert
        ->add_option("--format", convertFormat,
                     "text: a block per code of the arguments, a line per code of a batch;\n"
                     "tsv: tab-separated lines after a header line; json: one object per line")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    addRomFile(*convert);
    convert->footer("Codes: Game Genie XXXX-XXXX, Action Replay AAAAAAVV, raw AAAAAA:VV, "
                    "AAAAAA=VV, AAAAAA=CC?VV, AAAAAA?CC:VV, AAAAAA/VV, AAAAAA/CC/VV.");

    MappingFlags cheatsFlags;
    std::string cheatsInput;
    std::string cheatsTarget;
    std::string cheatsCodes;
    std::string cheatsOutput;
    auto* cheats = app.add_subcommand(
        "cheats", "Convert a cheat file (RetroArch, snes9x, bsnes, plain list) to another format");
    cheats->add_option("FILE", cheatsInput, "the cheat file to read, or - for standard input")
        ->required()
        ->check(kFileName);
    cheats
        ->add_option("--to", cheatsTarget,
                     "the format to write: retroarch (.cht), snes9x (.cht of snes9x 1.56+), "
                     "snes9x-binary (.cht of older snes9x), bsnes (cheats.bml), plain (a list)")
        ->required()
        ->check(CLI::IsMember({"retroarch", "snes9x", "snes9x-binary", "bsnes", "plain"}));
    cheats
        ->add_option("--codes", cheatsCodes,
                     "write every code as gg (Game Genie), par (Action Replay), raw "
                     "(AAAAAA=VV) or keep it as given; default: raw lower case for bsnes, as "
                     "given for the others")
        ->check(CLI::IsMember({"gg", "par", "raw", "keep"}));
    addMappingFlags(*cheats, cheatsFlags, false);
    cheats
        ->add_option("-o,--output", cheatsOutput,
                     "write to OUT (atomically, never over FILE) instead of standard output")
        ->type_name("OUT")
        ->check(kFileName);
    cheats->footer("The input format is read from the file's content. Codes that cannot be "
                   "written as asked (a RAM code as Game Genie, a placeholder) are kept as they "
                   "are and listed on standard error with their line number; the exit status is "
                   "then 1.");

    std::string romReportFile;
    std::string romReportFormat = "text";
    auto* romReport = app.add_subcommand(
        "rom", "Show what a ROM image's header tells: mapping, speed, chips, sizes, checksum");
    romReport->add_option("FILE", romReportFile, "the ROM image (.sfc, .smc, ...)")
        ->required()
        ->check(kFileName);
    romReport->add_option("--format", romReportFormat, "text: a labelled block; json: one object")
        ->check(CLI::IsMember({"text", "json"}))
        ->default_str("text");
    romReport->footer("Exit status: 0 a plausible header was found, 1 none was (sizes and scores "
                      "are still shown), 2 the file is no ROM image or cannot be read.");

    MappingFlags applyFlags;
    std::string applyRom;
    std::vector<std::string> applyCodes;
    std::string applyCheats;
    bool applyAll = false;
    std::string applyOutput;
    std::string applyIps;
    std::string applyBps;
    bool fixChecksum = false;
    std::string applyFormat = "text";
    auto* apply = app.add_subcommand(
        "apply", "Apply codes to a ROM image: write a patched copy, an IPS or a BPS patch");
    apply->add_option("FILE", applyRom, "the ROM image; it is never changed")
        ->required()
        ->check(kFileName);
    auto* applyCodesOption =
        apply->add_option("CODE", applyCodes, "codes in any form, several joined by +");
    auto* applyCheatsOption =
        apply->add_option("--cheats", applyCheats, "apply the enabled cheats of a cheat file")
            ->type_name("CHEATFILE")
            ->check(kFileName);
    applyCodesOption->excludes(applyCheatsOption);
    apply
        ->add_flag("--all", applyAll,
                   "with --cheats: apply every cheat of the file, switched on or off")
        ->needs(applyCheatsOption);
    auto* outputOption =
        apply->add_option("-o,--output", applyOutput, "write the patched copy to OUT")
            ->type_name("OUT")
            ->check(kFileName);
    auto* ipsOption = apply->add_option("--ips", applyIps, "write an IPS patch to OUT")
                          ->type_name("OUT")
                          ->check(kFileName);
    auto* bpsOption = apply->add_option("--bps", applyBps, "write a BPS patch to OUT")
                          ->type_name("OUT")
                          ->check(kFileName);
    outputOption->excludes(ipsOption)->excludes(bpsOption);
    ipsOption->excludes(bpsOption);
    apply->add_flag("--fix-checksum", fixChecksum,
                    "rewrite the internal checksum and complement of the result");
    addMappingFlags(*apply, applyFlags, false, "the ROM header's");
    apply->add_option("--format", applyFormat, "the summary: text (a line per code), tsv or json")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    apply->footer("Codes that reach work RAM, SRAM, I/O or beyond the end of the file, and "
                  "compare codes whose byte differs, are skipped and listed (exit status 1). "
                  "When no code can be applied, nothing is written (exit status 2). "
                  "Output is written atomically, never over FILE.");

    MappingFlags disasmFlags;
    DisasmRequest disasmRequest;
    std::string disasmRom;
    std::string disasmFormat = "text";
    auto* disasm =
        app.add_subcommand("disasm", "List the 65816 code of a ROM image, traced from its vectors");
    disasm->add_option("FILE", disasmRom, "the ROM image")->required()->check(kFileName);
    disasm->add_option("ADDRESS", disasmRequest.inputs,
                       "bus addresses (C08000 or C0:8000) or codes in any form; none: the reset "
                       "vector's");
    disasm
        ->add_option("--count", disasmRequest.count,
                     "instructions to list from each address (default 16)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{100000}));
    disasm
        ->add_option("--before", disasmRequest.before,
                     "instructions to list before each address (default 0)")
        ->check(CLI::Range(std::size_t{0}, std::size_t{100000}));
    addMappingFlags(*disasm, disasmFlags, false, "the ROM header's");
    disasm
        ->add_option("--format", disasmFormat,
                     "text: a line per instruction; tsv; json: an object per instruction")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    disasm->footer("Each line: bus address, file offset, bytes, instruction, the widths of the "
                   "accumulator (M) and index registers (X) it runs with, and how it was read: "
                   "traced (from a vector, widths known), guessed (traced, a width guessed) or "
                   "not reached (read in a line from the address, widths guessed). "
                   "Exit status: 0; 1 an address was no address or code, or outside the image; "
                   "2 the file is no usable ROM image.");

    MappingFlags findFlags;
    FindRequest findRequest;
    std::string findRom;
    std::string findWrites;
    std::string findReads;
    std::string findBytes;
    std::string findDp;
    std::string findValue;
    std::string findFormat = "text";
    auto* find = app.add_subcommand(
        "find", "Find the instructions that write or read a RAM address, and Game Genie codes "
                "that change them");
    find->add_option("FILE", findRom, "the ROM image")->required()->check(kFileName);
    auto* writesOption = find->add_option(
        "--writes", findWrites,
        "the work RAM address (7E0DBE or 7E:0DBE) or a code whose address is used (7E0DBE09)");
    writesOption->type_name("ADDRESS|CODE");
    auto* readsOption =
        find->add_option("--reads", findReads, "likewise, the instructions that read it");
    readsOption->type_name("ADDRESS|CODE");
    auto* bytesOption = find->add_option(
        "--bytes", findBytes, "the places of a byte pattern: \"CE BE 0D\", ?? for any byte");
    bytesOption->type_name("XX...");
    writesOption->excludes(readsOption)->excludes(bytesOption);
    readsOption->excludes(bytesOption);
    // What only a RAM search uses is refused beside --bytes, not ignored.
    find->add_option("--dp", findDp,
                     "the direct page register the direct page forms are read with (default 0000)")
        ->type_name("XXXX")
        ->excludes(bytesOption);
    find->add_option("--value", findValue,
                     "the value a store is to keep (default: the code's value)")
        ->type_name("XX")
        ->excludes(bytesOption)
        ->excludes(readsOption);
    addMappingFlags(*find, findFlags, false, "the ROM header's");
    find->add_option("--format", findFormat,
                     "text: a block per instruction; tsv; json: an object per instruction")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    find->footer("Each instruction: bus address, file offset, bytes, how the trace read it "
                 "(traced, guessed, or not reached: found by reading the bytes no path reached "
                 "in a line), whether its operand surely names the address or may reach it (an "
                 "indexed form, a data bank the code must set) and why, the instruction before "
                 "it, and Game Genie codes, each decoded back: one that makes it read instead of "
                 "write, NOPs over it, and, after an immediate load, one that stores the value. "
                 "Exit status: 0 some found; 1 none; 2 a usage error or no usable image.");

    PortRequest portRequest;
    std::string portFrom;
    std::string portTo;
    std::string portFormat = "text";
    auto* port = app.add_subcommand(
        "port", "Carry codes made for one version of a game to another version's ROM image");
    auto* portCodes = port->add_option("CODE", portRequest.codes, "codes in any form");
    std::string portCheats;
    std::string portOutput;
    auto* portCheatsOption =
        port->add_option("--cheats", portCheats, "carry every code of this cheat file instead")
            ->check(kFileName)
            ->type_name("FILE");
    portCodes->excludes(portCheatsOption);
    port->add_option("-o,--output", portOutput,
                     "write the cheat file with its codes carried, in its own format")
        ->check(kFileName)
        ->type_name("OUT")
        ->needs(portCheatsOption);
    port->add_option("--from", portFrom, "the ROM image the codes were made for")
        ->required()
        ->check(kFileName)
        ->type_name("FILE");
    port->add_option("--to", portTo, "the other version's ROM image")
        ->required()
        ->check(kFileName)
        ->type_name("FILE");
    port->add_option("--format", portFormat, "text: a line per code; tsv; json: an object per code")
        ->check(CLI::IsMember({"text", "tsv", "json"}))
        ->default_str("text");
    port->footer("Each code's bytes around the patched byte in --from are found in --to, the "
                 "window widened until they stand at one place only (match: exact); where the "
                 "exact bytes are nowhere, the instructions around it are matched with their "
                 "address operands set aside (match: operands). The new code keeps its form, "
                 "for --to's mapping and speed; a note says when the byte there differs. Work "
                 "RAM codes are kept as they are. Exit status: 0 every code carried; 1 some "
                 "found no single place; 2 a usage error or no usable image.");

    auto* session = app.add_subcommand(
        "session", "Run the form as a JSON-lines protocol on standard input and output");
    session->add_option("--data-dir", common.dataDir, "read ops.txt and mnems.txt from DIR only")
        ->check(kExistingFolder)
        ->type_name("DIR");
    session->footer("Reads one JSON object per line from standard input and answers each with "
                    "the whole form, one JSON object per line, flushed at once.");

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);

        std::optional<std::filesystem::path> dataDir;
        if (!common.dataDir.empty()) {
            dataDir = pathFromUtf8(common.dataDir);
        }
        if (session->parsed()) {
            return runSession(in, out, err, dataDir);
        }
        if (romReport->parsed()) {
            return runRom(pathFromUtf8(romReportFile),
                          romReportFormat == "json" ? Layout::Json : Layout::Block, out, err);
        }
        if (disasm->parsed()) {
            disasmRequest.rom = pathFromUtf8(disasmRom);
            disasmRequest.mapping = disasmFlags.mapping();
            disasmRequest.layout = layoutOf(disasmFormat, true);
            return runDisasm(disasmRequest, out, err);
        }
        if (port->parsed()) {
            if (portRequest.codes.empty() && portCheats.empty()) {
                err << "codeforge-cli: port: give codes, or --cheats with a cheat file\n";
                return 2;
            }
            portRequest.from = pathFromUtf8(portFrom);
            portRequest.to = pathFromUtf8(portTo);
            if (!portCheats.empty()) {
                portRequest.cheats = pathFromUtf8(portCheats);
            }
            if (!portOutput.empty()) {
                portRequest.output = pathFromUtf8(portOutput);
            }
            portRequest.layout = layoutOf(portFormat, true);
            return runPort(portRequest, out, err);
        }
        if (find->parsed()) {
            return runFindCommand(
                {findRom, findWrites, findReads, findBytes, findDp, findValue, findFormat},
                findFlags.mapping(), out, err);
        }
        if (apply->parsed()) {
            ApplyRequest request;
            request.rom = pathFromUtf8(applyRom);
            request.codes = std::move(applyCodes);
            if (!applyCheats.empty()) {
                request.cheats = pathFromUtf8(applyCheats);
            }
            request.allCheats = applyAll;
            if (request.codes.empty() && !request.cheats) {
                throw UsageError{"apply needs codes or --cheats CHEATFILE"};
            }
            if (!applyOutput.empty()) {
                request.output = pathFromUtf8(applyOutput);
            } else if (!applyIps.empty()) {
                request.ips = pathFromUtf8(applyIps);
            } else if (!applyBps.empty()) {
                request.bps = pathFromUtf8(applyBps);
            } else {
                throw UsageError{"apply needs -o OUT, --ips OUT or --bps OUT"};
            }
            request.fixChecksum = fixChecksum;
            request.mapping = applyFlags.mapping();
            request.layout = layoutOf(applyFormat, true);
            return runApply(request, out, err);
        }
        if (cheats->parsed()) {
            CheatsRequest request;
            request.input = pathFromUtf8(cheatsInput);
            request.target = *cheatFormatFromName(cheatsTarget);
            request.codes = codeChoiceFromName(cheatsCodes);
            request.mapping = cheatsFlags.mapping();
            if (!cheatsOutput.empty()) {
                request.output = pathFromUtf8(cheatsOutput);
            }
            return runCheats(request, in, out, err);
        }
        if (convert->parsed()) {
            ConvertRequest request;
            const bool dash = std::find(codeLines.begin(), codeLines.end(), "-") != codeLines.end();
            if (dash && codeLines.size() != 1) {
                throw UsageError{"\"-\" (read standard input) must be the only argument"};
            }
            request.batch = dash;
            if (!dash) {
                request.inputs = std::move(codeLines);
            }
            request.layout = layoutOf(convertFormat, request.batch);
            request.mapping = convertFlags.mapping();
            request.speed = convertFlags.speed();
            if (!romFile.empty()) {
                request.rom = pathFromUtf8(romFile);
            }
            return runConvert(request, in, out, err);
        }

        CommandRequest request;
        request.format = common.format;
        request.details = common.details;
        request.dataDir = dataDir;
        request.romType = lorom ? 1 : 0;
        request.romSpeed = fastrom ? 0 : 1;
        request.mappingGiven = hirom || lorom;
        request.speedGiven = slowrom || fastrom;
        if (!romFile.empty()) {
            request.rom = pathFromUtf8(romFile);
        }
        if (decode->parsed()) {
            request.command = Command::Decode;
            takeInputs(request, std::move(codes), 0);
        } else if (encode->parsed()) {
            request.command = Command::Encode;
            if (addressValue[0] == "-" && valueOption->count() == 0) {
                request.batch = true;
            } else if (addressOption->count() == 1 && valueOption->count() == 1) {
                takeInputs(request, addressValue, 2);
            } else {
                throw UsageError{"encode takes an ADDRESS and a VALUE, or -"};
            }
        } else if (patch->parsed()) {
            request.command = Command::Patch;
            takeInputs(request, {patchLine}, 1);
        } else {
            request.command = Command::Details;
            takeInputs(request, {value}, 1);
        }
        return runCommand(request, in, out, err);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        return usageError(err, e.what());
    } catch (const UsageError& e) {
        return usageError(err, e.message);
    } catch (const std::exception& e) {
        // Nothing of the conversions throws; this is running out of memory
        // or a failing stream. Say so on one line rather than abort.
        err << kProgram << ": " << oneLine(e.what()) << '\n';
        return 1;
    }
}

} // namespace codeforge::cli
