#pragma once

#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace codeforge::fuzz {

/// Lines of an input as the command line counts them: each ends at "\n"
/// (a "\r" before it belongs to the line end); a last line without "\n"
/// counts too.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        visit(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

inline std::size_t countNewlines(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text) {
        n += c == '\n' ? 1 : 0;
    }
    return n;
}

inline void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

} // namespace codeforge::fuzz

#include <filesystem>
#include <string>

namespace codeforge::fuzz {

/// An empty folder: as a data folder it holds no ops.txt, so Details give
/// their error text without any file being read.
inline const std::string& emptyDataDir()
{
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() / "codeforge-fuzz-empty";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

} // namespace codeforge::fuzz
