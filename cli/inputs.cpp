#include "cli/inputs.h"

#include <algorithm>
#include <utility>

#include "cheatfiles/cheatfile.h"
#include "cli/streams.h"
#include "files/files.h"

namespace codeforge::cli {

bool isStandardInput(const std::filesystem::path& name)
{
    return name == "-";
}

std::string romInputName(const std::filesystem::path& name)
{
    return isStandardInput(name) ? std::string("standard input") : "\"" + name.string() + "\"";
}

std::string cheatInputName(const std::filesystem::path& name)
{
    return isStandardInput(name) ? std::string("(standard input)") : name.string();
}

RomLoadResult loadRomInput(const std::filesystem::path& name, std::istream& in)
{
    if (!isStandardInput(name)) {
        return loadRomImage(name);
    }
    Result<std::string> bytes = readAllInput(in, kMaxRomFileSize);
    if (!bytes) {
        return failed(RomLoadError{RomLoadFailure::Unreadable, bytes.message()});
    }
    if (bytes->empty()) {
        return failed(RomLoadError{RomLoadFailure::Empty, "standard input is empty"});
    }
    RomLoadResult loaded = romImageFromBytes(std::vector<char>(bytes->begin(), bytes->end()));
    if (!loaded) {
        return failed(RomLoadError{loaded.why().failure, "standard input: " + loaded.message()});
    }
    return loaded;
}

Result<RomContext> openRomInput(const std::filesystem::path& name, std::istream& in,
                                std::optional<Mapping> mapping, std::optional<Speed> speed,
                                std::ostream& err)
{
    if (!isStandardInput(name)) {
        return RomContext::open(name, mapping, speed, err);
    }
    return RomContext::open(loadRomInput(name, in), name, romInputName(name), mapping, speed, err);
}

Result<TracedRom> traceRomInput(const std::filesystem::path& name, std::istream& in,
                                std::optional<Mapping> mapping, std::ostream& err)
{
    return TracedRom::trace(openRomInput(name, in, mapping, std::nullopt, err));
}

Result<std::vector<char>> readCheatInput(const std::filesystem::path& name, std::istream& in)
{
    if (!isStandardInput(name)) {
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
    std::erase_if(names, isStandardInput);
    return names;
}

std::size_t standardInputs(const std::vector<std::filesystem::path>& names)
{
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), isStandardInput));
}

} // namespace codeforge::cli
