#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace codeforge {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// `path` opened for reading as bytes, or null when it cannot be opened or is
/// a folder.
FileHandle openDataFile(const std::filesystem::path& path);

/// The whole content of `path`, or nothing when it cannot be opened.
std::optional<std::string> readDataFile(const std::filesystem::path& path);

/// The folders op2details looks in for ops.txt, in order: the working
/// directory ("."), the pair installed beside the running program, the
/// configured install folder, the source tree's data/ folder.
std::vector<std::filesystem::path> dataDirCandidates();

} // namespace codeforge
