#include "files/pages.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace codeforge {

namespace {

/// Smaller buffers are not worth a system call.
constexpr std::size_t kWorthIt = std::size_t{1} << 20;

} // namespace

void prepareToFill(std::span<char> bytes)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
    if (bytes.size() < kWorthIt) {
        return;
    }
    // madvise takes whole pages: the ones that lie inside the buffer.
    constexpr std::uintptr_t kPage = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (start + bytes.size()) & ~(kPage - 1);
    if (end <= first) {
        return;
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the pages of our own buffer
    void* const pages = reinterpret_cast<void*>(first);
    // Both are hints; a kernel without them says EINVAL and the buffer
    // faults in as it is written, as before.
    ::madvise(pages, end - first, MADV_HUGEPAGE);
    ::madvise(pages, end - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

} // namespace codeforge
