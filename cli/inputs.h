#pragma once

// The inputs a command line names: a file, or standard input for "-".
// Standard input is read once, so one input of a command at most is "-".

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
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

/// How a message names a ROM image file (--rom): its name in quotes, even
/// "-".
std::string romFileName(const std::filesystem::path& path);

/// How a diagnostic line names a cheat file: "(standard input)", as cheats
/// names it, or the file's name.
std::string cheatInputName(const std::filesystem::path& name);

/// The ROM image named, opened and placed as `how` says: the file, or for
/// "-" all of `in`; at most 16 MiB either way. A failure names the file or
/// standard input.
Result<workspace::RomWorkspace> loadRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how);

/// The ROM image at `path` (a file, even "-"), opened and placed as `how`
/// says, the warnings of its placement written to `err` (a mapping named
/// against its header's, ...); its own are told by ImageWarnings where they
/// matter.
Result<workspace::RomWorkspace> openRomFile(const std::filesystem::path& path,
                                            const workspace::Placement& how, std::ostream& err);

/// loadRomInput, the warnings of its placement written to `err`.
Result<workspace::RomWorkspace> openRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how, std::ostream& err);

/// Takes the code/data log at `logFile` (none: nothing to take) into
/// `rom`; false, and one line on `err` saying why, when it cannot be read
/// or was made for another image.
bool takeCodeLog(workspace::RomWorkspace& rom, const std::optional<std::filesystem::path>& logFile,
                 std::ostream& err);

/// An image's own warnings (an odd size, a size its header disagrees with,
/// a chip that moves its ROM, no header) told where they matter: once, when
/// a code or address first reaches ROM past the size the header declares or
/// past the end of the file, or any ROM of a cartridge whose chip moves it.
/// `rom` and apply tell them always.
class ImageWarnings {
public:
    /// For `rom`, named `shownAs` ("standard input", a file's name in
    /// quotes) on `err`; both must outlive this.
    ImageWarnings(const workspace::RomWorkspace& rom, std::string shownAs, std::ostream& err);

    /// Tells the warnings, unless they were told, when `busAddress` reaches
    /// ROM past the image's size (RomWorkspace::pastItsSize).
    void reach(std::uint32_t busAddress);

private:
    const workspace::RomWorkspace* m_rom;
    std::string m_shownAs;
    std::ostream* m_err;
    bool m_told = false;
};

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
