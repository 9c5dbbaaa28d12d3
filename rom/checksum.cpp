#include "rom/checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "rom/headerlayout.h"

namespace codeforge {

namespace {

/// A sum and the length it stands for once mirrored (a power of two).
struct MirroredSum {
    std::uint32_t sum = 0;
    std::size_t length = 0;
};

std::uint32_t plainSum(std::span<const char> bytes)
{
    // Eight bytes at a time: the even and the odd bytes of a word added
    // into four 16-bit lanes, which hold 128 such steps (2 x 255 each)
    // before they are folded into the sum. A 4 MiB image is summed every
    // time one is opened.
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFU;
    constexpr std::size_t kStepsPerFold = 128;
    std::uint32_t sum = 0;
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        const std::size_t steps = std::min((bytes.size() - at) / 8, kStepsPerFold);
        std::uint64_t lanes = 0;
        for (std::size_t step = 0; step < steps; ++step, at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            lanes += (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        }
        sum += static_cast<std::uint32_t>((lanes & 0xFFFFU) + ((lanes >> 16) & 0xFFFFU) +
                                          ((lanes >> 32) & 0xFFFFU) + (lanes >> 48));
    }
    for (; at < bytes.size(); ++at) {
        sum += static_cast<unsigned char>(bytes[at]);
    }
    return sum;
}

MirroredSum mirroredSum(std::span<const char> bytes)
{
    if (bytes.empty()) {
        return {};
    }
    const std::size_t whole = std::bit_floor(bytes.size());
    const std::uint32_t first = plainSum(bytes.first(whole));
    if (whole == bytes.size()) {
        return {first, whole};
    }
    // The rest is at most half as long as `whole` once mirrored, and a power
    // of two: it repeats a whole number of times.
    const MirroredSum rest = mirroredSum(bytes.subspan(whole));
    const auto repeats = static_cast<std::uint32_t>(whole / rest.length);
    return {first + rest.sum * repeats, whole * 2};
}

void putWord(std::span<char> bytes, std::size_t at, std::uint16_t word)
{
    bytes[at] = static_cast<char>(word & 0xFF);
    bytes[at + 1] = static_cast<char>(word >> 8);
}

} // namespace

std::uint16_t romChecksum(std::span<const char> rom)
{
    return static_cast<std::uint16_t>(mirroredSum(rom).sum & 0xFFFF);
}

std::optional<std::uint16_t> writeChecksum(std::span<char> rom, std::size_t headerPlace)
{
    using namespace headerlayout;
    if (headerPlace > rom.size() || rom.size() - headerPlace < kSize) {
        return std::nullopt;
    }
    // Any checksum and its complement add the same 0x1FE to the sum, however
    // often the header is counted: put a matching pair first, sum, then put
    // the sum's own pair.
    putWord(rom, headerPlace + kComplement, 0xFFFF);
    putWord(rom, headerPlace + kChecksum, 0x0000);
    const std::uint16_t sum = romChecksum(rom);
    putWord(rom, headerPlace + kComplement, static_cast<std::uint16_t>(sum ^ 0xFFFF));
    putWord(rom, headerPlace + kChecksum, sum);
    return sum;
}

} // namespace codeforge
