#pragma once

// The Game Genie alphabet: the one table that pairs the sixteen code
// characters with the sixteen hex digits. Internal to engine/ and the typed
// code model in codes/, which reads and writes codes with the same table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/hextext.h"

namespace codeforge::detail {

/// The Game Genie character of each hex digit, by digit value: "D" stands
/// for 0, "F" for 1, ..., "E" for F. The same sixteen characters as the hex
/// digits, paired differently. Only these upper-case forms are code
/// characters.
inline constexpr std::string_view kGameGenieAlphabet = "DF4709156BC8A23E";

/// The digit value of every code character, exact (case-sensitive); kNotADigit
/// for every other byte. The inverse of kGameGenieAlphabet.
constexpr std::array<std::uint8_t, 256> gameGenieValueTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotADigit);
    for (std::size_t v = 0; v < kGameGenieAlphabet.size(); ++v) {
        table[static_cast<unsigned char>(kGameGenieAlphabet[v])] = static_cast<std::uint8_t>(v);
    }
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kGameGenieValue = gameGenieValueTable();

/// The digit value of every byte that is a code character once upper-cased
/// (ASCII), as the decoder reads a code; kNotADigit for every other byte.
constexpr std::array<std::uint8_t, 256> gameGenieValueAnyCaseTable()
{
    std::array<std::uint8_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const char upper = asciiUpper(static_cast<char>(static_cast<unsigned char>(b)));
        table[b] = kGameGenieValue[static_cast<unsigned char>(upper)];
    }
    return table;
}
inline constexpr std::array<std::uint8_t, 256> kGameGenieValueAnyCase =
    gameGenieValueAnyCaseTable();

/// A code as people type it, "XXXX-XXXX" in either case: true, and its
/// digits H1-H8 as 32 bits in `digits`; false for any other text, which the
/// callers then read character by character. The quick way for the common
/// case: one test for all eight digits, no branch per character. (An out
/// parameter, not an optional: GCC builds an optional in memory and reads
/// it back, which costs more than the rest of the reading.)
constexpr bool typedCodeDigits(std::string_view code, std::uint32_t& digits)
{
    if (code.size() != 9 || code[4] != '-') {
        return false;
    }
    // Written out rather than looped: eight lookups, one test.
    const auto digit = [code](std::size_t at) -> std::uint32_t {
        return kGameGenieValueAnyCase[static_cast<unsigned char>(code[at])];
    };
    const std::uint32_t seen =
        digit(0) | digit(1) | digit(2) | digit(3) | digit(5) | digit(6) | digit(7) | digit(8);
    digits = (digit(0) << 28) | (digit(1) << 24) | (digit(2) << 20) | (digit(3) << 16) |
             (digit(5) << 12) | (digit(6) << 8) | (digit(7) << 4) | digit(8);
    return (seen & ~std::uint32_t{0xF}) == 0;
}

} // namespace codeforge::detail
