#include "disasm/bytesearch.h"

#include <array>
#include <cstring>
#include <utility>

namespace codeforge::disasm {

namespace {

/// The first longest run of fixed bytes: its start and length (0 when the
/// pattern is wildcards alone).
std::pair<std::size_t, std::size_t> longestFixedRun(const BytePattern& pattern)
{
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (std::size_t start = 0; start < pattern.size();) {
        if (!pattern[start]) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < pattern.size() && pattern[end]) {
            ++end;
        }
        if (end - start > best.second) {
            best = {start, end - start};
        }
        start = end;
    }
    return best;
}

} // namespace

std::vector<std::uint32_t> findPattern(std::span<const std::uint8_t> rom,
                                       const BytePattern& pattern, std::size_t most)
{
    std::vector<std::uint32_t> places;
    const std::size_t size = pattern.size();
    if (size == 0 || size > rom.size() || most == 0) {
        return places;
    }
    const std::size_t lastPlace = rom.size() - size;
    const auto [runStart, runSize] = longestFixedRun(pattern);
    if (runSize == 0) {
        for (std::size_t at = 0; at <= lastPlace && places.size() < most; ++at) {
            places.push_back(static_cast<std::uint32_t>(at));
        }
        return places;
    }

    // The run, and the fixed bytes outside it that each place must also hold.
    std::vector<std::uint8_t> run(runSize);
    for (std::size_t i = 0; i < runSize; ++i) {
        run[i] = *pattern[runStart + i];
    }
    std::vector<std::pair<std::size_t, std::uint8_t>> others;
    for (std::size_t i = 0; i < size; ++i) {
        const bool outsideRun = i < runStart || i >= runStart + runSize;
        if (outsideRun && pattern[i]) {
            others.emplace_back(i, *pattern[i]);
        }
    }

    // Horspool on the run: the byte under the run's end says how far it may
    // skip. The run is searched only where the whole pattern fits around it.
    std::array<std::size_t, 256> skip{};
    skip.fill(runSize);
    for (std::size_t i = 0; i + 1 < runSize; ++i) {
        skip[run[i]] = runSize - 1 - i;
    }
    const std::uint8_t runEnd = run[runSize - 1];
    const std::size_t lastRunPlace = lastPlace + runStart;
    for (std::size_t at = runStart; at <= lastRunPlace && places.size() < most;) {
        const std::uint8_t under = rom[at + runSize - 1];
        if (under == runEnd && std::memcmp(rom.data() + at, run.data(), runSize - 1) == 0) {
            const std::size_t place = at - runStart;
            bool match = true;
            for (const auto& [index, byte] : others) {
                if (rom[place + index] != byte) {
                    match = false;
                    break;
                }
            }
            if (match) {
                places.push_back(static_cast<std::uint32_t>(place));
            }
        }
        at += skip[under];
    }
    return places;
}

} // namespace codeforge::disasm
