#pragma once

#include <span>

namespace codeforge {

/// Readies a buffer that is about to be written whole (a ROM image read in, a
/// patched copy): asks the system for all its pages at once, in 2 MiB pages
/// where it can, instead of taking one page fault per 4 KiB as it is first
/// written. Faulting in a 4 MiB image page by page costs several times more
/// than filling it, the more so in a virtual machine. Only a hint: where the
/// system has no such call, or refuses, nothing changes.
void prepareToFill(std::span<char> bytes);

} // namespace codeforge
