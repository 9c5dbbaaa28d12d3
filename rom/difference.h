#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

namespace codeforge {

/// The first offset from `at` where `target` differs from `source` (a byte
/// past the end of `source` always differs); target.size() when none does.
/// Skips agreeing blocks with memcmp: most of a patched ROM agrees.
inline std::size_t nextDifference(std::span<const char> source, std::span<const char> target,
                                  std::size_t at)
{
    constexpr std::size_t kBlock = 64;
    const std::size_t common = std::min(source.size(), target.size());
    while (at + kBlock <= common &&
           std::memcmp(source.data() + at, target.data() + at, kBlock) == 0) {
        at += kBlock;
    }
    while (at < common && source[at] == target[at]) {
        ++at;
    }
    return std::min(at, target.size());
}

/// The first offset from `at` where `target` agrees with `source` again;
/// target.size() when it never does.
inline std::size_t nextAgreement(std::span<const char> source, std::span<const char> target,
                                 std::size_t at)
{
    const std::size_t common = std::min(source.size(), target.size());
    while (at < common && source[at] != target[at]) {
        ++at;
    }
    return at < common ? at : std::max(at, target.size());
}

} // namespace codeforge
