#pragma once

// The inputs a command line names: a file, or standard input for "-".
// Standard input is read once, so one input of a command at most is "-".

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "result/result.h"
#include "workspace/romworkspace.h"

namespace codeforge::cli {

/// Whether a name on the command line stands for standard input.
bool isStandardInput(const std::filesystem::path& name);

/// How a message names a ROM image: "standard input", or the file's name
/// in quotes.
std::string romInputName(const std::filesystem::path& name);

/// How a diagnostic line names a cheat file: "(standard input)", as cheats
/// names it, or the file's name.
std::string cheatInputName(const std::filesystem::path& name);

/// The ROM image named, opened and placed as `how` says: the file, or for
/// "-" all of `in`; at most 16 MiB either way. A failure names the file or
/// standard input.
Result<workspace::RomWorkspace> loadRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how);

/// The ROM image at `path` (a file, even "-"), opened and placed as `how`
/// says, its warnings written to `err`.
Result<workspace::RomWorkspace> openRomFile(const std::filesystem::path& path,
                                            const workspace::Placement& how, std::ostream& err);

/// loadRomInput, its warnings written to `err`.
Result<workspace::RomWorkspace> openRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how, std::ostream& err);

/// Writes `warnings` about the ROM image `shownAs` ("standard input", a
/// file's name in quotes), a line each.
void writeRomWarnings(std::string_view shownAs, const std::vector<std::string>& warnings,
                      std::ostream& err);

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
