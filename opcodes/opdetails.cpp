#include "opcodes/opdetails.h"

#include "opcodes/datafiles.h"
#include "opcodes/tokenlookup.h"

#include <array>
#include <string_view>
#include <utility>

namespace codeforge {

namespace {

// An open file as a byte source for the token reader. The stream's own
// buffering is turned off: the reader asks for large pieces anyway.
class FileSource {
public:
    explicit FileSource(FileHandle file) : m_file(std::move(file))
    {
        std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
    }

    std::string_view chunk()
    {
        const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file.get());
        return {m_buffer.data(), got};
    }

private:
    FileHandle m_file;
    std::array<char, 8192> m_buffer;
};

std::optional<FileSource> openSource(const std::filesystem::path& path)
{
    FileHandle file = openDataFile(path);
    if (!file) {
        return std::nullopt;
    }
    return std::optional<FileSource>(std::in_place, std::move(file));
}

} // namespace

std::string op2details(std::string value)
{
    std::filesystem::path dataDir;
    return tokenlookup::lookUpDetails(
        std::move(value),
        [&]() -> std::optional<FileSource> {
            for (const std::filesystem::path& dir : dataDirCandidates()) {
                if (FileHandle file = openDataFile(dir / "ops.txt")) {
                    dataDir = dir;
                    return std::optional<FileSource>(std::in_place, std::move(file));
                }
            }
            return std::nullopt;
        },
        [&] { return openSource(dataDir / "mnems.txt"); });
}

std::string op2details(std::string value, const std::filesystem::path& dataDir)
{
    return tokenlookup::lookUpDetails(
        std::move(value), [&] { return openSource(dataDir / "ops.txt"); },
        [&] { return openSource(dataDir / "mnems.txt"); });
}

std::optional<std::filesystem::path> findDataDir()
{
    for (const std::filesystem::path& dir : dataDirCandidates()) {
        if (openDataFile(dir / "ops.txt")) {
            return dir;
        }
    }
    return std::nullopt;
}

} // namespace codeforge
