/*
 * Opens ROM images for code lookup and keeps the mapping they are read by current. openRom loads
 * an image and places it with fallbacks, placeOpenedRom places it again by a named or header
 * mapping, and the other functions read from the resulting OpenedRom. The traced code in `code`
 * depends on the mapping, so placing to a different mapping clears it. placementWarnings separates
 * the placement's warnings from the image's own.
 */
#include "cheattable/romlookup.h"

#include <algorithm>

#include "workspace/romworkspace.h"

namespace codeforge {

namespace {

bool hasExtension(const std::filesystem::path& path, std::initializer_list<std::string_view> names)
{
    // Lower-cases only ASCII letters, so "GAME.SFC" matches ".sfc"; the names passed in must be
    // lower-case and include their dot.
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return std::ranges::any_of(names,
                               [&extension](std::string_view name) { return extension == name; });
}

} // namespace

std::string OpenedRom::title() const
{
    return workspace::romTitle(image, path);
}

RomOpenResult openRom(const std::filesystem::path& path, Mapping fallbackMapping,
                      Speed fallbackSpeed)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        return failed(loaded.message());
    }
    workspace::Placement how;
    how.fallbackMapping = fallbackMapping;
    how.fallbackSpeed = fallbackSpeed;
    RomPlacement placement = workspace::placeImage(*loaded, how);
    OpenedRom rom{std::move(*loaded),
                  path,
                  *placement.mapping,
                  placement.speed,
                  std::move(placement.warnings),
                  nullptr};
    return rom;
}

Result<void> placeOpenedRom(OpenedRom& rom, std::optional<Mapping> named)
{
    RomPlacement placement = placeRom(rom.image, named, std::nullopt);
    // On failure nothing has been assigned yet, so the ROM is left exactly as it was.
    if (!placement) {
        return failed(std::move(placement.error));
    }
    // Compared before overwriting, so the trace is dropped only when the mapping really changes;
    // placing again by the same mapping keeps it.
    const bool remap = rom.mapping != *placement.mapping;
    rom.mapping = *placement.mapping;
    rom.speed = placement.speed;
    rom.warnings = std::move(placement.warnings);
    if (remap) {
        rom.code.reset();
    }
    return {};
}

std::vector<std::string> placementWarnings(const OpenedRom& rom)
{
    std::vector<std::string> placed;
    const std::vector<std::string>& own = rom.image.warnings();
    for (const std::string& warning : rom.warnings) {
        if (std::ranges::find(own, warning) == own.end()) {
            placed.push_back(warning);
        }
    }
    return placed;
}

report::ReplacedByte replacedByte(const OpenedRom& rom, const Cheat& cheat,
                                  const report::OpcodeLookup& lookup)
{
    return report::replacedByte(rom.image, rom.mapping, cheat, lookup,
                                [&rom] { return rom.code.get(); });
}

FileKind kindOfFile(const std::filesystem::path& path, std::uintmax_t size)
{
    if (hasExtension(path, {".cht", ".bml", ".txt"})) {
        return FileKind::Cheats;
    }
    if (hasExtension(path, {".sfc", ".smc", ".swc", ".fig"})) {
        return FileKind::Rom;
    }
    // Neither list matched, so size decides: a 100-byte ".dat" below kMinRomSize is taken for
    // cheats.
    return size < kMinRomSize ? FileKind::Cheats : FileKind::Rom;
}

} // namespace codeforge
