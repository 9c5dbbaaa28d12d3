#pragma once

// Byte tables and small helpers for hexadecimal text, shared by the engine's
// conversions and by the typed code model in codes/; not part of the form's
// interface.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>

namespace codeforge::detail {

/// The hex digits by value, upper case: the only case the engine writes.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

/// Marks a byte that is no hex digit in the tables below.
inline constexpr std::uint8_t kNotADigit = 0xFF;

/// ASCII upper-casing: a-z to A-Z, every other byte (0x80 and above included)
/// unchanged.
constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Value 0-15 of every byte that is a hex digit once upper-cased (0-9, A-F,
/// a-f); kNotADigit for every other byte.
constexpr std::array<std::uint8_t, 256> hexValueTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotADigit);
    for (std::size_t v = 0; v < kHexDigits.size(); ++v) {
        const char digit = kHexDigits[v];
        table[static_cast<unsigned char>(digit)] = static_cast<std::uint8_t>(v);
        if (digit >= 'A') {
            const char lower = static_cast<char>(digit - 'A' + 'a');
            table[static_cast<unsigned char>(lower)] = static_cast<std::uint8_t>(v);
        }
    }
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kHexValue = hexValueTable();

/// What a byte adds to hex2int's sum before its weight: the digit value for a
/// hex digit (either case), otherwise the upper-cased byte's own code read as
/// a signed byte, stored as its 32-bit two's-complement pattern ("X" 88,
/// "x" 88 too, 0xFF -1).
constexpr std::array<std::uint32_t, 256> hex2IntTermTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        if (kHexValue[b] != kNotADigit) {
            table[b] = kHexValue[b];
        } else {
            // Only a-z change when upper-cased, and none of them is 0x80 or
            // above; those bytes count 0x100 less than their unsigned value.
            const auto upper = static_cast<std::uint32_t>(
                static_cast<unsigned char>(asciiUpper(static_cast<char>(b))));
            table[b] = upper < 0x80U ? upper : upper - 0x100U;
        }
    }
    return table;
}
inline constexpr std::array<std::uint32_t, 256> kHex2IntTerm = hex2IntTermTable();

/// hex2int's sum of every byte's term times 16 to the power of its distance
/// from the end, modulo 2^32 (Horner's rule in unsigned arithmetic, so the
/// wrap is defined behaviour).
constexpr std::uint32_t wrappingHexSum(std::string_view text)
{
    return std::accumulate(text.begin(), text.end(), std::uint32_t{0},
                           [](std::uint32_t sum, char c) {
                               return (sum << 4) + kHex2IntTerm[static_cast<unsigned char>(c)];
                           });
}

/// Whether every byte of text is a hex digit (either case); true for "",
/// which the form reads as 0. isHexText (codes/codeline.h) is the same
/// for a code's parts, where "" is no number.
constexpr bool allHexDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return kHexValue[static_cast<unsigned char>(c)] != kNotADigit;
    });
}

/// Longest text formatHex writes: eight digits for 32 bits.
inline constexpr std::size_t kMaxHexLength = 8;

/// Writes number as upper-case hex without leading zeros ("0" for zero) to
/// out, which has room for kMaxHexLength characters (all of which it may
/// write); returns the length.
constexpr std::size_t formatHex(std::uint32_t number, char* out)
{
    const auto bits = static_cast<std::size_t>(std::bit_width(number));
    const std::size_t length = bits == 0 ? 1 : (bits + 3) / 4;
    // All eight digits at once: each nibble to a byte of its own (nibble k
    // in byte k), to ASCII, then the top digit to the lowest address and the
    // leading zeros shifted out.
    std::uint64_t x = number;
    x = ((x & 0xFFFF0000U) << 16) | (x & 0xFFFFU);
    x = ((x & 0x0000FF000000FF00U) << 8) | (x & 0x000000FF000000FFU);
    x = ((x & 0x00F000F000F000F0U) << 4) | (x & 0x000F000F000F000FU);
    const std::uint64_t letters = ((x + 0x0606060606060606U) >> 4) & 0x0101010101010101U;
    x += 0x3030303030303030U + letters * 7;
    x = __builtin_bswap64(x) >> (8 * (kMaxHexLength - length));
    // The lowest byte first: at run time one store (the machines we build
    // for are little-endian), byte by byte where the compiler evaluates it.
    if (std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < kMaxHexLength; ++i) {
            out[i] = static_cast<char>((x >> (8 * i)) & 0xFFU);
        }
    } else {
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(out, &x, sizeof x);
    }
    return length;
}

/// The same as a string.
inline std::string hexString(std::uint32_t number)
{
    std::array<char, kMaxHexLength> text{};
    const std::size_t length = formatHex(number, text.data());
    // Made whole and cut: a copy of a fixed size is one store, one of the
    // exact length a call.
    std::string result(text.data(), text.size());
    result.resize(length);
    return result;
}

static_assert([] {
    char text[kMaxHexLength] = {};
    const std::size_t length = formatHex(0xC08000U, text);
    return std::string_view(text, length) == "C08000";
}());
static_assert([] {
    char text[kMaxHexLength] = {};
    return std::string_view(text, formatHex(0, text)) == "0" &&
           std::string_view(text, formatHex(0xFFFFFFFFU, text)) == "FFFFFFFF" &&
           std::string_view(text, formatHex(0xA, text)) == "A";
}());

} // namespace codeforge::detail
