#include "opcodes/datafiles.h"

#include <system_error>

namespace codeforge {

FileHandle openDataFile(const std::filesystem::path& path)
{
    // fopen succeeds on a folder here and only the first read fails; a folder
    // named ops.txt is as good as no file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return nullptr;
    }
    return FileHandle(std::fopen(path.c_str(), "rb"));
}

std::optional<std::string> readDataFile(const std::filesystem::path& path)
{
    FileHandle file = openDataFile(path);
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        content.append(buffer, got);
    }
    return content;
}

std::vector<std::filesystem::path> dataDirCandidates()
{
    std::vector<std::filesystem::path> dirs{"."};
    // A relocated install keeps bin/ and share/codeforge/ side by side.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && exe.has_parent_path()) {
        dirs.push_back(exe.parent_path().parent_path() / "share" / "codeforge");
    }
    dirs.emplace_back(CODEFORGE_INSTALLED_DATA_DIR);
    dirs.emplace_back(CODEFORGE_BUILD_DATA_DIR);
    return dirs;
}

} // namespace codeforge
