#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace codeforge {

/// Details text of the opcode in `value` (upper-cased copy), from ops.txt and
/// mnems.txt read afresh: five lines "key\r\nmnemonic\r\nmode\r\nbytes\r\n
/// description". Error texts, first that holds: "Error in Op" (empty value),
/// "Error opening ops.txt", "Error\r\nError\r\nError\r\nError\r\nError" (no
/// record), "Error opening mnems.txt", "Opcode details not found in mnems.txt".
/// The files come from the first folder that has an ops.txt: the working
/// directory, the pair installed with the program (../share/codeforge beside
/// the executable, then the configured install folder), the source tree's
/// data/ folder. That folder supplies mnems.txt too.
std::string op2details(std::string value);

/// The same, reading ops.txt and mnems.txt from `dataDir` only.
std::string op2details(std::string value, const std::filesystem::path& dataDir);

/// Whether `details` is one of the five error texts above rather than Details.
bool isDetailsError(std::string_view details);

/// The folder whose ops.txt the default search order uses ("." for the working
/// directory), or nothing when none of them has one.
std::optional<std::filesystem::path> findDataDir();

} // namespace codeforge
