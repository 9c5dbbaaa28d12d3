#include "opcodes/datafiles.h"

#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace codeforge {

std::optional<DataFile> DataFile::open(const std::filesystem::path& path)
{
    DataFile file;
#ifdef _WIN32
    // Windows names files in UTF-16.
    file.m_file.reset(::_wfopen(path.c_str(), L"rb"));
#else
    file.m_file.reset(std::fopen(path.c_str(), "rb"));
#endif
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
#ifdef _WIN32
    // On Windows the pair sits beside codeforge-cli.exe, wherever the
    // folder was unpacked; the build machine's folders mean nothing there.
    static const std::optional<std::filesystem::path> besideProgram = [] {
        std::wstring name(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
            if (length == 0) {
                return std::optional<std::filesystem::path>();
            }
            if (length < name.size()) {
                name.resize(length);
                return std::optional<std::filesystem::path>(
                    std::filesystem::path(name).parent_path());
            }
            name.resize(name.size() * 2);
        }
    }();
    std::vector<std::filesystem::path> dirs{"."};
    if (besideProgram) {
        dirs.push_back(*besideProgram);
    }
    return dirs;
#else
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
#endif
}

} // namespace codeforge
