#include "cli/romcontext.h"

namespace codeforge::cli {

Result<RomContext> RomContext::open(const std::filesystem::path& path,
                                    std::optional<Mapping> mapping, std::optional<Speed> speed,
                                    std::ostream& err)
{
    RomLoadResult loaded = loadRomImage(path);
    if (!loaded) {
        return failed(loaded.message());
    }
    const std::string name = "\"" + path.string() + "\"";
    const RomPlacement placement = placeRom(*loaded, mapping, speed);
    if (!placement) {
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
    Result<RomContext> opened = RomContext::open(path, mapping, std::nullopt, err);
    if (!opened) {
        return failed(opened.message());
    }
    disasm::CodeMap traced =
        disasm::traceCode(disasm::romBytes(opened->image().rom()), opened->mapping());
    return TracedRom(std::move(*opened), std::move(traced));
}

} // namespace codeforge::cli
