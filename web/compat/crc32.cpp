/*
 * Computes CRC-32 from a 256-entry table built at compile time, folding in one byte per step.
 */
#include "zlib.h"

#include <array>
#include <cstdint>

namespace {

// The reflected polynomial 0xEDB88320, a byte at a time.
constexpr std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

} // namespace

extern "C" uLong crc32_z(uLong crc, const Bytef* bytes, z_size_t length)
{
    if (bytes == nullptr) {
        return 0;
    }
    // Complementing on entry and on exit lets a returned value be passed back as crc to continue
    // over more bytes.
    auto c = static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFU;
    for (z_size_t i = 0; i < length; ++i) {
        c = kTable[(c ^ bytes[i]) & 0xFFU] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}
