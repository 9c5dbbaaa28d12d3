/*
 * Converts between hex text, numbers, bit text and Game Genie characters, each function on its
 * own, with the shared byte tables of hextext.h and alphabet.h doing the reading. Bad input gives
 * a fixed result ("Error", 'z', "" or nothing) and never throws.
 */
#include "engine/hexdigits.h"

#include <cstddef>

#include "engine/alphabet.h"
#include "engine/hextext.h"

namespace codeforge {

using detail::kHexValue;
using detail::kNotADigit;

std::int32_t hex2int(std::string text)
{
    // wrappingHexSum wraps modulo 2^32, and the cast reads the top bit as the sign: "FFFFFFFF"
    // gives -1, "100000000" gives 0.
    return static_cast<std::int32_t>(detail::wrappingHexSum(text));
}

std::string int2hex(std::int32_t number)
{
    if (number < 0) {
        return {};
    }
    return detail::hexString(static_cast<std::uint32_t>(number));
}

std::string hex2bin(std::string text)
{
    if (!detail::allHexDigits(text)) {
        return "Error";
    }
    std::string bits(text.size() * 4, '0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned value = kHexValue[static_cast<unsigned char>(text[i])];
        for (std::size_t b = 0; b < 4; ++b) {
            // 8U >> b tests bits from the highest down, so digit 6 writes "0110".
            if ((value & (8U >> b)) != 0) {
                bits[4 * i + b] = '1';
            }
        }
    }
    return bits;
}

std::string bin2hex(std::string bits)
{
    // A short last group can never equal one of "0000" to "1111".
    if (bits.size() % 4 != 0) {
        return "Error";
    }
    std::string hex(bits.size() / 4, '0');
    for (std::size_t group = 0; group < hex.size(); ++group) {
        unsigned value = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            const char c = bits[4 * group + b];
            if (c != '0' && c != '1') {
                return "Error";
            }
            // The group's first character becomes its highest bit: "1010" gives 10, written "A".
            value = (value << 1) | (c == '1' ? 1U : 0U);
        }
        hex[group] = detail::kHexDigits[value];
    }
    return hex;
}

char gghex2hex(char ggChar)
{
    const unsigned value = detail::kGameGenieValue[static_cast<unsigned char>(ggChar)];
    // Only the upper-case alphabet has entries, so "d" also gives 'z'.
    return value == kNotADigit ? 'z' : detail::kHexDigits[value];
}

std::optional<char> hex2gghex(char hexDigit)
{
    // Only upper-case digits have an entry; callers upper-case first.
    if (hexDigit >= 'a' && hexDigit <= 'f') {
        return std::nullopt;
    }
    const unsigned value = kHexValue[static_cast<unsigned char>(hexDigit)];
    if (value == kNotADigit) {
        return std::nullopt;
    }
    return detail::kGameGenieAlphabet[value];
}

} // namespace codeforge
