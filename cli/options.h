#pragma once

// What the commands of codeforge-cli share on the command line: the options
// several of them take, the validators of names and numbers, and the one
// line a usage error gets.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "codes/memorymap.h"

namespace codeforge::cli {

/// The program's name, as messages and the help text give it.
inline constexpr const char* kProgram = "codeforge-cli";

/// A mistake on the command line, reported on one line with status 2.
struct UsageError {
    std::string message;
};

/// `text` as one line of at most a few hundred bytes, whatever the arguments
/// held.
std::string oneLine(std::string text);

/// Writes `message` as the one line of a usage error; returns its status, 2.
int usageError(std::ostream& err, const std::string& message);

/// A folder that must be there (--data-dir), named in UTF-8 as every file
/// name is.
extern const CLI::Validator kExistingFolder;

/// A file name option or argument: an empty one names no file.
extern const CLI::Validator kFileName;

/// A whole number from `min` to `max`, read as CLI11 reads it (0x10 is 16);
/// what is no number, or out of range, is refused in words that say which.
CLI::Validator numberIn(std::size_t min, std::size_t max);

/// The options that decode, encode, patch and details share.
struct CommonOptions {
    std::string format = "text";
    bool details = false;
    std::string dataDir;
};

/// Adds --format, --details (when `withDetailsFlag`) and --data-dir.
void addCommonOptions(CLI::App& command, CommonOptions& options, bool withDetailsFlag);

/// --data-dir alone, as session takes it.
void addDataDirOption(CLI::App& command, std::string& dataDir);

/// --rom FILE of decode, encode, patch and convert.
void addRomFileOption(CLI::App& command, std::string& romFile);

/// --cdl FILE of disasm, find, convert and port: an emulator's code/data
/// log of the ROM image (`forImage` names it: "the ROM image", "--from").
CLI::Option* addCodeLogOption(CLI::App& command, std::string& logFile, std::string_view forImage);

/// The form's mapping and speed buttons (encode, patch): --hirom and
/// --slowrom only state the defaults.
struct RomButtons {
    bool hirom = false;
    bool lorom = false;
    bool slowrom = false;
    bool fastrom = false;
};

/// Adds --hirom/--lorom and --slowrom/--fastrom, each pair excluding the other.
void addRomButtons(CLI::App& command, RomButtons& buttons);

/// The mapping (and speed) flags of convert, cheats and the ROM commands:
/// none given means guessed per code, or taken from the ROM.
struct MappingFlags {
    bool hirom = false;
    bool lorom = false;
    bool exhirom = false;
    bool exlorom = false;
    bool sa1 = false;
    bool superfx = false;
    bool sdd1 = false;
    bool spc7110 = false;
    bool slowrom = false;
    bool fastrom = false;

    /// The mapping named; none when no flag was given.
    [[nodiscard]] std::optional<Mapping> mapping() const;
    /// The speed named; none when no flag was given.
    [[nodiscard]] std::optional<Speed> speed() const;
};

/// The mapping flags, and the speed flags unless `withSpeed` is false;
/// `byDefault` says what is used without one.
void addMappingFlags(CLI::App& command, MappingFlags& flags, bool withSpeed = true,
                     const std::string& byDefault = "each code's mapping is guessed from its "
                                                    "address");

/// A mapping's name, as the mapping flags and `rom` name it: hirom, lorom,
/// exhirom, exlorom, sa1, superfx, sdd1 or spc7110, in any case ("HiRom" as messages write it);
/// taken in lower case. The help lists the names.
extern const CLI::Validator kMappingName;

/// Adds `name` (--from-mapping), a mapping's name bound to `mapping` (in
/// lower case: mappingFromName reads it); `help` says what it is read for.
void addMappingOption(CLI::App& command, const std::string& name, std::string& mapping,
                      const std::string& help);

/// --core PATH and --timeout SECONDS of try and search.
void addCoreOptions(CLI::App& command, std::string& core, unsigned& timeout);

/// Adds --format with its choices ("text", "tsv", "json" or fewer), "text"
/// by default.
void addFormatOption(CLI::App& command, std::string& format, const std::string& help,
                     const std::vector<std::string>& choices = {"text", "tsv", "json"});

} // namespace codeforge::cli
