#include "opcodes/datafiles.h"

#include <system_error>
#include <utility>

namespace codeforge {

std::optional<DataFile> DataFile::open(const std::filesystem::path& path)
{
    DataFile file;
    file.m_file.reset(std::fopen(path.c_str(), "rb"));
    if (!file.m_file) {
        return std::nullopt;
    }
    // The reader asks for large pieces itself; the stream's own buffer
    // would only copy them once more.
    std::setvbuf(file.m_file.get(), nullptr, _IONBF, 0);
    file.m_buffer = std::make_unique<std::array<char, 16384>>();
    // fopen succeeds on a folder here and only the first read fails: a
    // folder named ops.txt counts as no file at all.
    const std::size_t got =
        std::fread(file.m_buffer->data(), 1, file.m_buffer->size(), file.m_file.get());
    if (got == 0 && std::ferror(file.m_file.get())) {
        return std::nullopt;
    }
    file.m_primed = std::string_view(file.m_buffer->data(), got);
    return file;
}

std::string_view DataFile::chunk()
{
    if (!m_primed.empty()) {
        return std::exchange(m_primed, std::string_view{});
    }
    const std::size_t got = std::fread(m_buffer->data(), 1, m_buffer->size(), m_file.get());
    return {m_buffer->data(), got};
}

std::optional<std::string> readDataFile(const std::filesystem::path& path)
{
    std::optional<DataFile> file = DataFile::open(path);
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    for (std::string_view piece = file->chunk(); !piece.empty(); piece = file->chunk()) {
        content.append(piece);
    }
    return content;
}

std::vector<std::filesystem::path> dataDirCandidates()
{
    // A relocated install keeps bin/ and share/codeforge/ side by side. The
    // program does not move while it runs, so this is worked out once.
    static const std::optional<std::filesystem::path> besideProgram = [] {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || !exe.has_parent_path()) {
            return std::optional<std::filesystem::path>();
        }
        return std::optional<std::filesystem::path>(exe.parent_path().parent_path() / "share" /
                                                    "codeforge");
    }();
    std::vector<std::filesystem::path> dirs{"."};
    if (besideProgram) {
        dirs.push_back(*besideProgram);
    }
    dirs.emplace_back(CODEFORGE_INSTALLED_DATA_DIR);
    dirs.emplace_back(CODEFORGE_BUILD_DATA_DIR);
    return dirs;
}

} // namespace codeforge
