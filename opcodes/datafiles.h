#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codeforge {

/// An ops.txt or mnems.txt being read as bytes, piece by piece; the file is
/// closed when the object goes. Serves as a byte source of the token reader.
class DataFile {
public:
    /// The file at `path`, or nothing when it cannot be opened or its first
    /// read already fails (a folder opens, but cannot be read).
    static std::optional<DataFile> open(const std::filesystem::path& path);

    /// The next piece of the file; empty at its end or on a read error.
    std::string_view chunk();

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    DataFile() = default;

    std::unique_ptr<std::FILE, Closer> m_file;
    std::unique_ptr<std::array<char, 16384>> m_buffer;
    std::string_view m_primed; // the first piece, read by open()
};

/// The whole content of `path`, or nothing when it cannot be opened.
std::optional<std::string> readDataFile(const std::filesystem::path& path);

/// The folders op2details looks in for ops.txt, in order: the working
/// directory ("."), the pair installed beside the running program, the
/// configured install folder, the source tree's data/ folder. On Windows:
/// the working directory, then the folder of the program itself.
std::vector<std::filesystem::path> dataDirCandidates();

} // namespace codeforge
