#include "rom/checksum.h"

#include <bit>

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
    std::uint32_t sum = 0;
    for (const char c : bytes) {
        sum += static_cast<unsigned char>(c);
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
