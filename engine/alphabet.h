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

} // namespace codeforge::detail
