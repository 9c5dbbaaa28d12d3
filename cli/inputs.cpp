/*
 * Resolves command-line input names into ROM workspaces or cheat-file bytes, where "-" stands for
 * standard input, read whole up to a size cap. The load and read functions return Result values
 * without printing. The open variants also write a successful image's placement warnings to `err`.
 * ImageWarnings holds pointers to a workspace and a stream and writes the image's own warnings at
 * most once, the first time reach sees a qualifying bus address.
 */
#include "cli/inputs.h"

#include <algorithm>
#include <utility>

#include "cheatfiles/cheatfile.h"
#include "cli/streams.h"
#include "codes/memorymap.h"
#include "files/files.h"

namespace codeforge::cli {

bool isStandardInput(const std::filesystem::path& name)
{
    return name == "-";
}

std::string romInputName(const std::filesystem::path& name)
{
    // Only here does "-" become "standard input"; romFileName gives "-" in quotes.
    return isStandardInput(name) ? std::string("standard input") : romFileName(name);
}

std::string romFileName(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

std::string cheatInputName(const std::filesystem::path& name)
{
    return isStandardInput(name) ? std::string("(standard input)") : name.string();
}

Result<workspace::RomWorkspace> loadRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how)
{
    if (!isStandardInput(name)) {
        return workspace::RomWorkspace::open(name, how);
    }
    // Reading past kMaxRomFileSize fails with readAllInput's message.
    Result<std::string> bytes = readAllInput(in, kMaxRomFileSize);
    if (!bytes) {
        return failed(bytes.message());
    }
    // An empty standard input is refused here and never reaches fromBytes.
    if (bytes->empty()) {
        return failed(std::string("standard input is empty"));
    }
    // The name goes in twice: as the path and as the form messages show ("standard input").
    return workspace::RomWorkspace::fromBytes(std::vector<char>(bytes->begin(), bytes->end()), name,
                                              romInputName(name), how);
}

void writeRomWarnings(std::string_view shownAs, const std::vector<std::string>& warnings,
                      std::ostream& err)
{
    for (const std::string& warning : warnings) {
        err << "codeforge-cli: warning: " << shownAs << ": " << warning << '\n';
    }
}

Result<workspace::RomWorkspace> openRomFile(const std::filesystem::path& path,
                                            const workspace::Placement& how, std::ostream& err)
{
    Result<workspace::RomWorkspace> opened = workspace::RomWorkspace::open(path, how);
    if (opened) {
        writeRomWarnings(romFileName(path), opened->placementWarnings(), err);
    }
    return opened;
}

Result<workspace::RomWorkspace> openRomInput(const std::filesystem::path& name, std::istream& in,
                                             const workspace::Placement& how, std::ostream& err)
{
    Result<workspace::RomWorkspace> opened = loadRomInput(name, in, how);
    if (opened) {
        writeRomWarnings(romInputName(name), opened->placementWarnings(), err);
    }
    return opened;
}

// Only pointers are kept, so the workspace and the stream must outlive this object.
ImageWarnings::ImageWarnings(const workspace::RomWorkspace& rom, std::string shownAs,
                             std::ostream& err)
    : m_rom(&rom), m_shownAs(std::move(shownAs)), m_err(&err)
{
}

void ImageWarnings::reach(std::uint32_t busAddress)
{
    // A chip that moves the ROM (SA-1, Super FX, ...) matters to every code
    // on ROM: no file offset is sure for any.
    const bool moved = !m_rom->image().report().addressesCovered &&
                       busTarget(m_rom->mapping(), busAddress).region == Region::Rom;
    // m_told makes this run once; later qualifying addresses write nothing.
    if (!m_told && (moved || m_rom->pastItsSize(busAddress))) {
        writeRomWarnings(m_shownAs, m_rom->image().warnings(), *m_err);
        m_told = true;
    }
}

Result<std::vector<char>> readCheatInput(const std::filesystem::path& name, std::istream& in)
{
    if (!isStandardInput(name)) {
        // A named file is read with the same cap.
        return readWholeFile(name, kMaxCheatFileSize);
    }
    Result<std::string> bytes = readAllInput(in, kMaxCheatFileSize);
    if (!bytes) {
        return failed(bytes.message());
    }
    return std::vector<char>(bytes->begin(), bytes->end());
}

std::vector<std::filesystem::path> inputFiles(std::vector<std::filesystem::path> names)
{
    // Every "-" is removed; {"a.smc", "-", "b.cht"} gives {"a.smc", "b.cht"}.
    std::erase_if(names, isStandardInput);
    return names;
}

std::size_t standardInputs(const std::vector<std::filesystem::path>& names)
{
    // A count above one is the case kOneStandardInput words.
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), isStandardInput));
}

bool takeCodeLog(workspace::RomWorkspace& rom, const std::optional<std::filesystem::path>& logFile,
                 std::ostream& err)
{
    // No log named counts as success and leaves `rom` as it is.
    if (!logFile) {
        return true;
    }
    // The message is prefixed with the option's name so the user sees which input failed.
    if (const Result<void> taken = rom.openCodeLog(*logFile); !taken) {
        err << "codeforge-cli: --cdl: " << taken.message() << '\n';
        return false;
    }
    return true;
}

} // namespace codeforge::cli
