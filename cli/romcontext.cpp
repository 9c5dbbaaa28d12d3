#include "cli/romcontext.h"

namespace codeforge::cli {

std::optional<RomContext> RomContext::open(const std::filesystem::path& path,
                                           std::optional<Mapping> mapping,
                                           std::optional<Speed> speed, std::ostream& err,
                                           std::string& error)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        error = loaded.error;
        return std::nullopt;
    }
    const std::string name = "\"" + path.string() + "\"";
    const RomPlacement placement = placeRom(*loaded.image, mapping, speed);
    if (!placement) {
        error = name + ": " + placement.error;
        return std::nullopt;
    }
    for (const std::string& warning : placement.warnings) {
        err << "codeforge-cli: warning: " << name << ": " << warning << '\n';
    }
    return RomContext(std::move(*loaded.image), path, *placement.mapping, placement.speed);
}

} // namespace codeforge::cli
