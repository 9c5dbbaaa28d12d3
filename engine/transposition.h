#pragma once

// The Game Genie address bit transposition, used by the form's conversions
// and by the typed code model in codes/: one table for both.
//
// A code's eight characters stand for the hex digits H1-H8, 32 bits. H1 H2 are
// the value, unscrambled. H3-H8 carry the 24-bit SNES address with its bits
// shuffled. With the address bits named a (top bit of the bank) to x (bit 0 of
// the offset in the bank):
//
//   SNES address  abcd efgh ijkl mnop qrst uvwx
//   code H3-H8    ijkl qrst opab cduv wxef ghmn
//
// kAddressBitSource below is that map written out bit by bit; it is the only
// definition. The decoding and the encoding tables are both built from it at
// compile time, so the two directions are each other's inverse by
// construction.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace codeforge::detail {

/// For each SNES address bit, numbered 0 (top bit of the bank) to 23, the code
/// bit that carries it, numbered 0 (top bit of H1) to 31 (bottom bit of H8).
inline constexpr std::array<std::uint8_t, 24> kAddressBitSource = {
    18, 19, 20, 21, 26, 27, 28, 29, // a-h, the bank
    8,  9,  10, 11, 30, 31, 16, 17, // i-p, offset bits 15-8
    12, 13, 14, 15, 22, 23, 24, 25, // q-x, offset bits 7-0
};

/// Bit mask of code bit k (8-31) within the 24-bit number that H3-H8 spell.
constexpr std::uint32_t codeBitMask(std::size_t codeBit)
{
    return std::uint32_t{1} << (31 - codeBit);
}

/// Bit mask of SNES address bit i (0-23) within the 24-bit address.
constexpr std::uint32_t addressBitMask(std::size_t addressBit)
{
    return std::uint32_t{1} << (23 - addressBit);
}

using ByteSpreadTables = std::array<std::array<std::uint32_t, 256>, 3>;

/// Tables that move bits from one 24-bit number to the other a byte at a time:
/// for each of the three bytes of the source (0 = top byte) and each byte
/// value, the bits of the target that those source bits set. Decoding reads
/// the code digits H3-H8 and sets address bits; encoding the other way round.
constexpr ByteSpreadTables spreadTables(bool decoding)
{
    ByteSpreadTables tables{};
    for (std::size_t addressBit = 0; addressBit < kAddressBitSource.size(); ++addressBit) {
        const std::uint32_t codeBit = codeBitMask(kAddressBitSource[addressBit]);
        const std::uint32_t address = addressBitMask(addressBit);
        const std::uint32_t from = decoding ? codeBit : address;
        const std::uint32_t to = decoding ? address : codeBit;
        const int shift = std::countr_zero(from) / 8 * 8; // start of the byte holding it
        const std::size_t byte = 2 - static_cast<std::size_t>(shift / 8);
        for (std::uint32_t value = 0; value < 256; ++value) {
            if (((value << shift) & from) != 0) {
                tables[byte][value] |= to;
            }
        }
    }
    return tables;
}
inline constexpr ByteSpreadTables kDecodeTables = spreadTables(true);
inline constexpr ByteSpreadTables kEncodeTables = spreadTables(false);

constexpr std::uint32_t spreadBytes(const ByteSpreadTables& tables, std::uint32_t bits24)
{
    return tables[0][(bits24 >> 16) & 0xFFU] | tables[1][(bits24 >> 8) & 0xFFU] |
           tables[2][bits24 & 0xFFU];
}

/// The SNES address that the code digits H3-H8 (as one 24-bit number) carry.
constexpr std::uint32_t snesAddressFromCode(std::uint32_t codeDigits)
{
    return spreadBytes(kDecodeTables, codeDigits);
}

/// The code digits H3-H8 (as one 24-bit number) that carry a SNES address.
constexpr std::uint32_t codeFromSnesAddress(std::uint32_t snesAddress)
{
    return spreadBytes(kEncodeTables, snesAddress);
}

// Each address bit travels to its code bit and back, and 3C6D-7DDD (H3-H8
// spell 803000) carries C0:8000.
constexpr bool everyBitTravelsBothWays()
{
    for (std::size_t addressBit = 0; addressBit < kAddressBitSource.size(); ++addressBit) {
        const std::uint32_t code = codeBitMask(kAddressBitSource[addressBit]);
        if (codeFromSnesAddress(addressBitMask(addressBit)) != code ||
            snesAddressFromCode(code) != addressBitMask(addressBit)) {
            return false;
        }
    }
    return true;
}
static_assert(everyBitTravelsBothWays());
static_assert(snesAddressFromCode(0x803000U) == 0xC08000U);
static_assert(codeFromSnesAddress(0xC08000U) == 0x803000U);

} // namespace codeforge::detail
