#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result/result.h"

namespace codeforge {

/// A file name given as UTF-8 text (an argument, a line of a file) as a
/// path: the same bytes on Linux, the UTF-16 name they spell on Windows.
std::filesystem::path pathFromUtf8(std::string_view name);

#ifdef _WIN32
/// UTF-16 text from Windows (arguments, messages) as UTF-8; an unpaired
/// surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);
#endif

/// Reads a regular file of at most `maxSize` bytes. A folder, a missing or
/// unreadable file, or a larger file gives no bytes but one line naming the
/// file.
Result<std::vector<char>> readWholeFile(const std::filesystem::path& path, std::size_t maxSize);

/// Whether `target` can take a command's output, checked before any work is
/// done: not one of `inputs`, not a folder, and a folder to make it in. The
/// one-line reason when not; writeFileAtomically checks the same first.
Result<void> checkOutput(const std::filesystem::path& target,
                         std::span<const std::filesystem::path> inputs = {});

/// Writes `bytes` to `target` atomically: into a new file in the same folder,
/// then renamed over the target, so a reader never sees half a file and a
/// failure leaves the target as it was. Only a regular file (or a new name)
/// is replaced so: a character device or a FIFO is written into as a
/// shell's ">" would, the name of one of the program's descriptors
/// (/dev/stdout, /dev/fd/N) writes to that descriptor, and a disk or a
/// socket is refused. Refuses to write over any of
/// `inputs` (the files the output was made from). A failure says why in one
/// line naming the file.
Result<void> writeFileAtomically(const std::filesystem::path& target, std::span<const char> bytes,
                                 std::span<const std::filesystem::path> inputs = {});

} // namespace codeforge
