#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace codeforge {

/// A whole file read into memory, or why it could not be.
struct FileBytes {
    std::vector<char> bytes;
    std::string error; ///< "" on success; otherwise one line naming the file
};

/// Reads a regular file of at most `maxSize` bytes. A folder, a missing or
/// unreadable file, or a larger file gives an error and no bytes.
FileBytes readWholeFile(const std::filesystem::path& path, std::size_t maxSize);

/// Writes `bytes` to `target` atomically: into a new file in the same folder,
/// then renamed over the target, so a reader never sees half a file and a
/// failure leaves the target as it was. Refuses to write over any of
/// `inputs` (the files the output was made from). Returns "" on success,
/// otherwise one line naming the file.
std::string writeFileAtomically(const std::filesystem::path& target, std::span<const char> bytes,
                                std::span<const std::filesystem::path> inputs = {});

} // namespace codeforge
