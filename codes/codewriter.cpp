/*
 * Turns cheats and numbers into text: formatCode writes a cheat in one of five styles, and the
 * smaller functions write ROM offsets, bus addresses, numbers and bytes as hex. Every function
 * appends characters to a fresh CodeText through two helpers: putHex writes a fixed count of
 * digits, leading zeros kept, and putHexShortest writes formatHex's digits, leading zeros dropped.
 * The Game Genie style joins the value and the transposed address into one 32-bit number and
 * writes its eight nibbles through the code alphabet.
 */
#include "codes/codewriter.h"

#include "engine/alphabet.h"
#include "engine/hextext.h"
#include "engine/transposition.h"

namespace codeforge {

namespace {

// Used in place of detail::kHexDigits when lower-case letters are asked for.
constexpr std::string_view kLowerDigits = "0123456789abcdef";

/// The 512-byte copier header that ROM addresses count.
constexpr std::uint32_t kCopierHeader = 0x200;

void putHex(CodeText& out, std::uint32_t number, int digits, LetterCase letters)
{
    const std::string_view table = letters == LetterCase::Upper ? detail::kHexDigits : kLowerDigits;
    // Highest nibble first: 0xE4 with 4 digits takes shifts 12, 8, 4 and 0 and gives "00E4".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push(table[(number >> shift) & 0xFU]);
    }
}

void putHexShortest(CodeText& out, std::uint32_t number)
{
    char digits[detail::kMaxHexLength];
    const std::size_t length = detail::formatHex(number, digits);
    for (std::size_t i = 0; i < length; ++i) {
        out.push(digits[i]);
    }
}

} // namespace

std::optional<CodeText> formatCode(const Cheat& cheat, CodeStyle style, LetterCase letters)
{
    CodeText out;
    // Bus addresses are 24 bits, so anything above bit 23 is dropped before any style writes the
    // address.
    const std::uint32_t address = cheat.address & 0xFFFFFF;
    switch (style) {
    case CodeStyle::GameGenie: {
        if (cheat.compare) {
            return std::nullopt;
        }
        // H1 H2 the value, H3-H8 the transposed address, in code characters.
        const std::uint32_t digits =
            (std::uint32_t{cheat.value} << 24) | detail::codeFromSnesAddress(address);
        // Nibble i sits at bit 28 - 4i, so the value's two nibbles come first; the dash goes
        // before the fifth character.
        for (int i = 0; i < 8; ++i) {
            if (i == 4) {
                out.push('-');
            }
            const char c = detail::kGameGenieAlphabet[(digits >> (28 - 4 * i)) & 0xFU];
            // Setting bit 0x20 lower-cases ASCII letters and leaves digits unchanged, since
            // '0'-'9' already have that bit set.
            out.push(letters == LetterCase::Upper ? c : static_cast<char>(c | 0x20));
        }
        return out;
    }
    case CodeStyle::ActionReplay:
        if (cheat.compare) {
            return std::nullopt;
        }
        putHex(out, address, 6, letters);
        putHex(out, cheat.value, 2, letters);
        return out;
    case CodeStyle::RawColon:
        putHex(out, address, 6, letters);
        if (cheat.compare) {
            out.push('?');
            putHex(out, *cheat.compare, 2, letters);
        }
        out.push(':');
        putHex(out, cheat.value, 2, letters);
        return out;
    case CodeStyle::RawEquals:
        putHex(out, address, 6, letters);
        out.push('=');
        if (cheat.compare) {
            putHex(out, *cheat.compare, 2, letters);
            out.push('?');
        }
        putHex(out, cheat.value, 2, letters);
        return out;
    case CodeStyle::RawSlash:
        putHex(out, address, 6, letters);
        out.push('/');
        if (cheat.compare) {
            putHex(out, *cheat.compare, 2, letters);
            out.push('/');
        }
        putHex(out, cheat.value, 2, letters);
        return out;
    }
    return std::nullopt;
}

CodeText romAddressText(std::uint32_t romOffset)
{
    CodeText out;
    // The offset counts the copier header, so offset 0x8000 is shown as "8200".
    putHexShortest(out, romOffset + kCopierHeader);
    return out;
}

CodeText snesAdvanceText(std::uint32_t romOffset, std::uint8_t value)
{
    CodeText out;
    // Unlike romAddressText, no header is added here.
    putHexShortest(out, romOffset);
    out.push('=');
    putHex(out, value, 2, LetterCase::Upper);
    return out;
}

CodeText busAddressText(std::uint32_t address)
{
    CodeText out;
    putHex(out, address & 0xFFFFFF, 6, LetterCase::Upper);
    return out;
}

CodeText hexText(std::uint32_t number)
{
    CodeText out;
    putHexShortest(out, number);
    return out;
}

CodeText hexText(std::uint32_t number, int digits)
{
    CodeText out;
    putHex(out, number, digits, LetterCase::Upper);
    return out;
}

CodeText byteText(std::uint8_t byte)
{
    CodeText out;
    putHex(out, byte, 2, LetterCase::Upper);
    return out;
}

} // namespace codeforge
