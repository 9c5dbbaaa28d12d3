/*
 * Slow, step-by-step text versions of the engine's conversions, used as the yardstick in the
 * random comparisons of reference_test.cpp. Numbers pass through hex text and bit text built from
 * the two lookup tables. Game Genie codes are decoded by picking each address bit out of the code
 * bits by kDecodeOrder, and encoded by kEncodeOrder. gg2address writes the detected mapping into
 * the SessionState, and address2gg reads g_romSpeed from it. The patch-line functions rest on
 * hex2int and int2hex with a fixed 0x200 shift.
 */
#include "tests/engine/reference.h"

#include <array>
#include <cstddef>
#include <utility>

namespace codeforge::reference {

namespace {

// Only ASCII a to z change; bytes from 0x80 up pass through as they are.
std::string upperCased(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The Game Genie alphabet as a list of pairs: hex digit, code character.
constexpr std::array<std::pair<char, char>, 16> kAlphabet = {{
    {'0', 'D'},
    {'1', 'F'},
    {'2', '4'},
    {'3', '7'},
    {'4', '0'},
    {'5', '9'},
    {'6', '1'},
    {'7', '5'},
    {'8', '6'},
    {'9', 'B'},
    {'A', 'C'},
    {'B', '8'},
    {'C', 'A'},
    {'D', '2'},
    {'E', '3'},
    {'F', 'E'},
}};

// Four bit characters per hex digit, by digit.
constexpr std::array<std::pair<char, const char*>, 16> kBitGroups = {{
    {'0', "0000"},
    {'1', "0001"},
    {'2', "0010"},
    {'3', "0011"},
    {'4', "0100"},
    {'5', "0101"},
    {'6', "0110"},
    {'7', "0111"},
    {'8', "1000"},
    {'9', "1001"},
    {'A', "1010"},
    {'B', "1011"},
    {'C', "1100"},
    {'D', "1101"},
    {'E', "1110"},
    {'F', "1111"},
}};

// Upper case only; every caller upper-cases its text first.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Decoding: for address bits 0 (top of the bank) to 23, the code bit that
// holds each.
constexpr std::array<std::size_t, 24> kDecodeOrder = {
    18, 19, 20, 21, 26, 27, 28, 29, 8, 9, 10, 11, 30, 31, 16, 17, 12, 13, 14, 15, 22, 23, 24, 25,
};

// Encoding: for code bits 8 to 31 (H3 to H8), the address bit each takes.
constexpr std::array<std::size_t, 24> kEncodeOrder = {
    8,  9,  10, 11, // H3
    16, 17, 18, 19, // H4
    14, 15, 0,  1,  // H5
    2,  3,  20, 21, // H6
    22, 23, 4,  5,  // H7
    6,  7,  12, 13, // H8
};

} // namespace

std::int32_t hex2int(std::string text)
{
    text = upperCased(text);
    const std::size_t n = text.size();
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        std::int32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            // The byte read as a signed byte: 0x80 and above count negative.
            const int code = static_cast<unsigned char>(c);
            digit = code < 0x80 ? code : code - 0x100;
        }
        // Recomputed for each character: "1F" has n = 2, giving weight 16 for the 1 and 1 for the
        // F. Powers from 16^8 on wrap to zero in 32 bits, so only the last eight characters count.
        std::uint32_t weight = 1; // 16^(n-1-i) modulo 2^32
        for (std::size_t k = 0; k < n - 1 - i; ++k) {
            weight *= 16U;
        }
        // Unsigned arithmetic wraps modulo 2^32, and a negative digit converts to its
        // two's-complement value, so -1 * 16 still adds -16.
        sum += static_cast<std::uint32_t>(digit) * weight;
    }
    // Bit 31 becomes the sign, so FFFFFFFF returns -1.
    return static_cast<std::int32_t>(sum);
}

std::string int2hex(std::int32_t number)
{
    // Negative numbers give empty text; the do-while below makes zero give 0.
    if (number < 0) {
        return "";
    }
    std::string reversed;
    do {
        const std::int32_t digit = number % 16;
        reversed += static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        number /= 16;
    } while (number != 0);
    // Digits are collected lowest first and then reversed: 33280 yields 0, 0, 2, 8 and thus 8200.
    return {reversed.rbegin(), reversed.rend()};
}

std::string hex2bin(std::string text)
{
    text = upperCased(text);
    std::string bits;
    for (const char c : text) {
        bool found = false;
        // No break: the digits are distinct, so at most one group matches.
        for (const auto& [digit, group] : kBitGroups) {
            if (digit == c) {
                bits += group;
                found = true;
            }
        }
        if (!found) {
            // One bad character discards every bit gathered so far.
            return "Error";
        }
    }
    return bits;
}

std::string bin2hex(std::string bits)
{
    std::string hex;
    for (std::size_t start = 0; start < bits.size(); start += 4) {
        // At the end, substr may return fewer than four characters, which match no pattern and
        // give Error.
        const std::string group = bits.substr(start, 4);
        bool found = false;
        for (const auto& [digit, pattern] : kBitGroups) {
            if (group == pattern) {
                hex += digit;
                found = true;
            }
        }
        if (!found) {
            return "Error";
        }
    }
    return hex;
}

char gghex2hex(char ggChar)
{
    for (const auto& [digit, letter] : kAlphabet) {
        if (letter == ggChar) {
            return digit;
        }
    }
    // z marks a miss; it is no hex digit, so it cannot be taken for a real answer.
    return 'z';
}

std::optional<char> hex2gghex(char hexDigit)
{
    for (const auto& [digit, letter] : kAlphabet) {
        if (digit == hexDigit) {
            return letter;
        }
    }
    return std::nullopt;
}

std::string gg2address(std::string code, SessionState& state)
{
    code = upperCased(code);
    std::string kept;
    // Any character outside the alphabet is skipped, separators and junk alike, before the count
    // of eight is checked.
    for (const char c : code) {
        if (gghex2hex(c) != 'z') {
            kept += c;
        }
    }
    if (kept.size() != 8) {
        // The state is left untouched on this path.
        return "XXXX";
    }
    std::string hex;
    for (const char c : kept) {
        hex += gghex2hex(c);
    }
    const std::string codeBits = hex2bin(hex);
    // The first eight code bits are the value. The 24 that follow are reordered into address bits
    // 0 to 23, giving a 32-bit text whose last six hex digits are the address.
    std::string bits = codeBits.substr(0, 8);
    for (const std::size_t codeBit : kDecodeOrder) {
        bits += codeBits[codeBit];
    }
    // substr(2, 6) drops the two value digits.
    const std::int64_t snes = hex2int(bin2hex(bits).substr(2, 6));
    std::int64_t rom = 0;
    // The bounds are strict, so exactly 0xC00000 or 0x400000 falls to the last branch. Example:
    // 0xC08000 gives 0x8000 + 0x200 = 0x8200, with type 0.
    if (snes > 0xC00000 && snes < 0xFFFFFF) {
        rom = snes - 0xC00000 + 0x200;
        state.g_detectedRomType = 0;
    } else if (snes > 0x400000 && snes < 0x7FFFFF) {
        rom = snes - 0x400000 + 0x200;
        state.g_detectedRomType = 0;
    } else {
        // Each bank holds 0x8000 ROM bytes: 0x018000 is bank 1, so 1 * 0x8000 + 0 + 0x200 =
        // 0x8200, with type 1.
        const std::int64_t bank = snes / 0x10000;
        rom = bank * 0x8000 + snes % 0x8000 + 0x200;
        if (rom > 0x400000) {
            rom -= 0x400000;
        }
        state.g_detectedRomType = 1;
    }
    return int2hex(static_cast<std::int32_t>(rom));
}

std::string gg2value(std::string code)
{
    code = upperCased(code);
    std::string kept;
    for (const char c : code) {
        // Only dash and blank are dropped here; any other stray character stays and makes the code
        // fail the alphabet check below.
        if (c != '-' && c != ' ') {
            kept += c;
        }
    }
    if (kept.size() < 8) {
        return "XX";
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (gghex2hex(kept[i]) == 'z') {
            return "XX";
        }
    }
    // Characters past the eighth are ignored; the value is the first two letters decoded.
    return std::string{gghex2hex(kept[0]), gghex2hex(kept[1])};
}

std::string address2gg(std::string address, std::string value, std::int32_t romType,
                       const SessionState& state)
{
    address = upperCased(address);
    value = upperCased(value);
    std::string result;
    // A value of any other length is no error: it is written as XX and encoding goes on.
    if (value.size() != 2) {
        result += "XX";
    } else {
        const std::optional<char> first = hex2gghex(value[0]);
        if (!first) {
            return std::string("ERROR IN MODIFIER 1! ") + value[0];
        }
        const std::optional<char> second = hex2gghex(value[1]);
        if (!second) {
            return std::string("ERROR IN MODIFIER 2! ") + value[1];
        }
        result += *first;
        result += *second;
    }
    if (address.empty()) {
        return result + "XX-XXXX";
    }
    // There is no character check here, so hex2int counts non-digits by their byte value.
    const std::int64_t offset = hex2int(address);
    std::int64_t snes = 0;
    if (romType == 0) {
        // HiRom banks C0-FF: offsets 0x200 to 0x4001FF, nothing else.
        if (offset < 0x200 || offset > 0x4001FF) {
            return result + "XX-XXXX";
        }
        // Offset 0x8200 becomes 0xC08000.
        snes = offset - 0x200 + 0xC00000;
    } else {
        const std::int64_t x = offset - 0x200; // & below reads it as two's complement
        // Bits 15 and up of x move up one place and 0x8000 is added, one bank per 0x8000 bytes.
        // Offset 0x8200 gives x = 0x8000, then 0x10000 + 0x8000 = 0x018000.
        snes = ((x & 0x7F8000) * 2 | (x & 0x7FFF)) + 0x8000;
    }
    if (state.g_romSpeed == 0) {
        // Only a speed of exactly 0 sets bit 23.
        snes |= 0x800000;
    }
    std::string bits = hex2bin(int2hex(static_cast<std::int32_t>(snes)));
    // int2hex drops leading zeros, so the bit text is padded back to the full 24 bits that
    // kEncodeOrder indexes.
    while (bits.size() < 24) {
        bits.insert(0, "0");
    }
    std::string transposed;
    for (const std::size_t addressBit : kEncodeOrder) {
        transposed += bits[addressBit];
    }
    std::string letters;
    for (const char digit : bin2hex(transposed)) {
        // bin2hex of 24 bits of 0 and 1 yields six hex digits, and each has an entry.
        letters += *hex2gghex(digit);
    }
    // Two value letters, then two address letters, a dash and four more: eight code characters in
    // all.
    return result + letters.substr(0, 2) + "-" + letters.substr(2, 4);
}

std::string address2patch(std::string address)
{
    address = upperCased(address);
    if (address.empty()) {
        return "XXXX";
    }
    for (const char c : address) {
        if (!isHexDigit(c)) {
            return "Invalid character";
        }
    }
    const std::int32_t n = hex2int(address);
    // A signed compare, so numbers from 0x80000000 up read negative and are refused too.
    if (n >= 512) {
        return int2hex(n - 512);
    }
    return "Can't Patch";
}

std::string patch2address(std::string patch)
{
    patch = upperCased(patch);
    std::string digits;
    for (const char c : patch) {
        if (c == '=') {
            break;
        }
        if (isHexDigit(c)) {
            digits += c;
        }
    }
    // Addition modulo 2^32, the 32 bits written out even where int2hex would
    // take them for a negative number.
    std::uint32_t sum = static_cast<std::uint32_t>(hex2int(digits)) + 512U;
    std::string reversed;
    do {
        reversed += "0123456789ABCDEF"[sum % 16];
        sum /= 16;
    } while (sum != 0);
    return {reversed.rbegin(), reversed.rend()};
}

std::string patch2value(std::string patch)
{
    patch = upperCased(patch);
    std::string digits;
    bool passed = false;
    for (const char c : patch) {
        if (c == '=') {
            // Every = sets the flag, so later ones are skipped rather than read as text.
            passed = true;
        } else if (passed && isHexDigit(c)) {
            digits += c;
        }
    }
    return digits;
}

} // namespace codeforge::reference
