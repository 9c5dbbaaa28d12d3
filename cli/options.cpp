/*
 * Builds the option sets the commands share on a CLI::App, the validators behind them, and the
 * usage error line. Each add function binds options to variables the caller owns and reads after
 * parsing. Flags of one group exclude each other through excludes. MappingFlags turns the flag
 * that was given back into an optional Mapping or Speed. Each validator returns an empty string to
 * accept a value and a message to refuse it.
 */
#include "cli/options.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/files.h"

namespace codeforge::cli {

// Texts are cut to 300 chars plus "...", at most 303, before line ends become blanks, so the
// message stays on one line.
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

int usageError(std::ostream& err, const std::string& message)
{
    // The returned 2 is the exit status the caller passes on.
    err << kProgram << ": " << oneLine(message) << " (see " << kProgram << " --help)\n";
    err.flush();
    return 2;
}

// CLI::ExistingDirectory would read the name in the C library's locale on
// Windows. The same words as CLI11's.
const CLI::Validator kExistingFolder(
    [](const std::string& value) {
        // The error_code overload does not throw; a failed lookup reads as "does not exist".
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

const CLI::Validator kFileName(
    [](const std::string& value) {
        // Only the empty name is refused; whether the file exists is not checked here.
        return value.empty() ? std::string("an empty name names no file") : std::string();
    },
    "");

CLI::Validator numberIn(std::size_t min, std::size_t max)
{
    // CLI::Range's description ("UINT in [1 - 100000]") stays in the help;
    // its message, "Value abc not in range", does not say that a number was
    // wanted.
    CLI::Validator validator = CLI::Range(min, max);
    // operation replaces Range's check but keeps its description; numberIn(1, 3600) with "0" gives
    // "0 is out of range; give 1 to 3600".
    validator.operation([min, max](std::string& text) {
        const std::string range = "give " + std::to_string(min) + " to " + std::to_string(max);
        std::size_t number = 0;
        if (CLI::detail::lexical_cast(text, number)) {
            return number >= min && number <= max ? std::string()
                                                  : text + " is out of range; " + range;
        }
        return "\"" + text + "\" is not a number; " + range;
    });
    return validator;
}

void addCommonOptions(CLI::App& command, CommonOptions& options, bool withDetailsFlag)
{
    addFormatOption(command, options.format,
                    "text: a block per argument, a line per input line of a batch;\n"
                    "tsv: tab-separated lines after a header line; json: one object per line");
    if (withDetailsFlag) {
        command.add_flag("--details", options.details,
                         "also show the Details in the tsv and json formats and in a batch");
    }
    // --data-dir must name an existing folder, checked by kExistingFolder.
    command
        .add_option("--data-dir", options.dataDir,
                    "read ops.txt and mnems.txt from DIR only (default: the working directory, "
                    "then the installed pair)")
        ->check(kExistingFolder)
        ->type_name("DIR");
}

void addDataDirOption(CLI::App& command, std::string& dataDir)
{
    command.add_option("--data-dir", dataDir, "read ops.txt and mnems.txt from DIR only")
        ->check(kExistingFolder)
        ->type_name("DIR");
}

void addRomFileOption(CLI::App& command, std::string& romFile)
{
    command
        .add_option("--rom", romFile,
                    "a ROM image: its header gives the mapping and speed not named, and the "
                    "byte each code replaces is shown")
        ->type_name("FILE")
        ->check(kFileName);
}

CLI::Option* addCodeLogOption(CLI::App& command, std::string& logFile, std::string_view forImage)
{
    return command
        .add_option("--cdl", logFile,
                    "Mesen's code/data log (.cdl) of " + std::string(forImage) +
                        ": what it ran is traced with the widths it ran with")
        ->type_name("FILE")
        ->check(kFileName);
}

void addRomButtons(CLI::App& command, RomButtons& buttons)
{
    auto* hi = command.add_flag("--hirom", buttons.hirom, "HiRom mapping (the default)");
    auto* lo = command.add_flag("--lorom", buttons.lorom, "LoRom mapping");
    // Each pair of exclusive flags makes giving both a parse error.
    hi->excludes(lo);
    auto* slow = command.add_flag("--slowrom", buttons.slowrom, "SlowRom speed (the default)");
    auto* fast = command.add_flag("--fastrom", buttons.fastrom, "FastRom speed");
    slow->excludes(fast);
}

std::optional<Mapping> MappingFlags::mapping() const
{
    // The first flag set wins; through addMappingFlags at most one of them can be set.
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
    if (sa1) {
        return Mapping::Sa1;
    }
    if (superfx) {
        return Mapping::SuperFx;
    }
    if (sdd1) {
        return Mapping::Sdd1;
    }
    if (spc7110) {
        return Mapping::Spc7110;
    }
    return std::nullopt;
}

std::optional<Speed> MappingFlags::speed() const
{
    if (fastrom) {
        return Speed::FastRom;
    }
    if (slowrom) {
        return Speed::SlowRom;
    }
    return std::nullopt;
}

void addMappingFlags(CLI::App& command, MappingFlags& flags, bool withSpeed,
                     const std::string& byDefault)
{
    // The default named by `byDefault` is told only in the help of the last flag of the group.
    std::vector<CLI::Option*> mappings{
        command.add_flag("--hirom", flags.hirom, "HiRom mapping"),
        command.add_flag("--lorom", flags.lorom, "LoRom mapping"),
        command.add_flag("--exhirom", flags.exhirom, "ExHiRom mapping"),
        command.add_flag("--exlorom", flags.exlorom, "ExLoRom mapping"),
        command.add_flag("--sa1", flags.sa1, "SA-1 cartridge, at its power-on map"),
        command.add_flag("--superfx", flags.superfx, "Super FX cartridge, at its power-on map"),
        command.add_flag("--sdd1", flags.sdd1, "S-DD1 cartridge, at its power-on map"),
        command.add_flag("--spc7110", flags.spc7110,
                         "SPC7110 cartridge, at its power-on map (default: " + byDefault + ")"),
    };
    // Every ordered pair: each of the eight flags excludes the seven others.
    for (CLI::Option* a : mappings) {
        for (CLI::Option* b : mappings) {
            if (a != b) {
                a->excludes(b);
            }
        }
    }
    // Without speed flags, speed() stays nullopt.
    if (!withSpeed) {
        return;
    }
    auto* slow = command.add_flag("--slowrom", flags.slowrom, "SlowRom speed");
    auto* fast = command.add_flag("--fastrom", flags.fastrom,
                                  "FastRom speed (notes a ROM code the game reads through its "
                                  "mirror)");
    slow->excludes(fast);
}

const CLI::Validator kMappingName(
    [](std::string& value) {
        // Only ASCII letters are lowered, so "LoRom" becomes "lorom".
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        if (!mappingFromName(lower)) {
            return "\"" + value +
                   "\" names no mapping; give hirom, lorom, exhirom, exlorom, sa1, superfx, sdd1 "
                   "or spc7110";
        }
        // A transform may rewrite the value; the bound string receives the lowered name.
        value = lower;
        return std::string();
    },
    "{hirom,lorom,exhirom,exlorom,sa1,superfx,sdd1,spc7110}");

void addMappingOption(CLI::App& command, const std::string& name, std::string& mapping,
                      const std::string& help)
{
    command.add_option(name, mapping, help)->transform(kMappingName)->type_name("NAME");
}

void addFormatOption(CLI::App& command, std::string& format, const std::string& help,
                     const std::vector<std::string>& choices)
{
    // Values outside `choices` are refused; "text" is the default the help names.
    command.add_option("--format", format, help)
        ->check(CLI::IsMember(choices))
        ->default_str("text");
}

void addCoreOptions(CLI::App& command, std::string& core, unsigned& timeout)
{
    command
        .add_option("--core", core,
                    "the libretro core's .so (default: Debian's bsnes-mercury core, from "
                    "libretro-bsnes-mercury-performance)")
        ->type_name("PATH")
        ->check(kFileName);
    // numberIn keeps --timeout between 1 and 3600 seconds.
    command
        .add_option("--timeout", timeout,
                    "seconds of wall time before a core that hangs is stopped (default 60)")
        ->check(numberIn(1, 3600));
}

} // namespace codeforge::cli
