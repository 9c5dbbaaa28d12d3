/*
 * Opens a ROM image for the commands that read one. The path overload loads the file and hands it,
 * named by its quoted path, to the overload that takes an image already read. That overload places
 * the image, with mapping and speed from the header unless given, and prints each placement
 * warning on `err` before building the context. TracedRom::trace then traces code from that
 * context's ROM bytes by its mapping, passing an open failure on unchanged.
 */
#include "cli/romcontext.h"

namespace codeforge::cli {

Result<RomContext> RomContext::open(const std::filesystem::path& path,
                                    std::optional<Mapping> mapping, std::optional<Speed> speed,
                                    std::ostream& err)
{
    // The name is the path in double quotes, so a placement error reads like `"game.sfc": ...`.
    return open(loadRomImage(path), path, "\"" + path.string() + "\"", mapping, speed, err);
}

Result<RomContext> RomContext::open(RomLoadResult loaded, const std::filesystem::path& path,
                                    const std::string& name, std::optional<Mapping> mapping,
                                    std::optional<Speed> speed, std::ostream& err)
{
    if (!loaded) {
        return failed(loaded.message());
    }
    const RomPlacement placement = placeRom(*loaded, mapping, speed);
    if (!placement) {
        // Placement errors are prefixed with the name; a load failure's own message is passed on
        // as it stands.
        return failed(name + ": " + placement.error);
    }
    for (const std::string& warning : placement.warnings) {
        err << "codeforge-cli: warning: " << name << ": " << warning << '\n';
    }
    return RomContext(std::move(*loaded), path, *placement.mapping, placement.speed);
}

Result<TracedRom> TracedRom::open(const std::filesystem::path& path, std::optional<Mapping> mapping,
                                  std::ostream& err)
{
    return trace(RomContext::open(path, mapping, std::nullopt, err));
}

Result<TracedRom> TracedRom::trace(Result<RomContext> opened)
{
    if (!opened) {
        return failed(opened.message());
    }
    disasm::CodeMap traced =
        disasm::traceCode(disasm::romBytes(opened->image().rom()), opened->mapping());
    return TracedRom(std::move(*opened), std::move(traced));
}

} // namespace codeforge::cli
