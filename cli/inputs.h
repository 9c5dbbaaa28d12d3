#pragma once

// The inputs a command line names: a file, or standard input for "-".
// Standard input is read once, so one input of a command at most is "-".

#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/romcontext.h"
#include "codes/memorymap.h"
#include "result/result.h"
#include "rom/romimage.h"

namespace codeforge::cli {

/// Whether a name on the command line stands for standard input.
bool isStandardInput(const std::filesystem::path& name);

/// How a message names a ROM image: "standard input", or the file's name
/// in quotes.
std::string romInputName(const std::filesystem::path& name);

/// How a diagnostic line names a cheat file: "(standard input)", as cheats
/// names it, or the file's name.
std::string cheatInputName(const std::filesystem::path& name);

/// The ROM image named: the file, or for "-" all of `in`; at most 16 MiB
/// either way. A failure names the file or standard input.
RomLoadResult loadRomInput(const std::filesystem::path& name, std::istream& in);

/// RomContext::open for the ROM image named.
Result<RomContext> openRomInput(const std::filesystem::path& name, std::istream& in,
                                std::optional<Mapping> mapping, std::optional<Speed> speed,
                                std::ostream& err);

/// TracedRom::open for the ROM image named.
Result<TracedRom> traceRomInput(const std::filesystem::path& name, std::istream& in,
                                std::optional<Mapping> mapping, std::ostream& err);

/// The bytes of the cheat file named: the file, or for "-" all of `in`; at
/// most 64 MiB either way.
Result<std::vector<char>> readCheatInput(const std::filesystem::path& name, std::istream& in);

/// The files among the inputs `names`, which a file written must not
/// replace; standard input is none.
std::vector<std::filesystem::path> inputFiles(std::vector<std::filesystem::path> names);

/// The usage error of a command line that names standard input twice.
inline constexpr const char* kOneStandardInput =
    "\"-\" (read standard input) can stand for one input only";

/// How many of `names` stand for standard input.
std::size_t standardInputs(const std::vector<std::filesystem::path>& names);

} // namespace codeforge::cli
