#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "result/result.h"

namespace codeforge {

/// Reads a regular file of at most `maxSize` bytes. A folder, a missing or
/// unreadable file, or a larger file gives no bytes but one line naming the
/// file.
Result<std::vector<char>> readWholeFile(const std::filesystem::path& path, std::size_t maxSize);

/// Writes `bytes` to `target` atomically: into a new file in the same folder,
/// then renamed over the target, so a reader never sees half a file and a
/// failure leaves the target as it was. Refuses to write over any of
/// `inputs` (the files the output was made from). A failure says why in one
/// line naming the file.
Result<void> writeFileAtomically(const std::filesystem::path& target, std::span<const char> bytes,
                                 std::span<const std::filesystem::path> inputs = {});

} // namespace codeforge
