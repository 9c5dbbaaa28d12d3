#include "engine/gamegenie.h"

#include <optional>

#include "engine/alphabet.h"
#include "engine/hexdigits.h"
#include "engine/hextext.h"
#include "engine/patchline.h"
#include "engine/transposition.h"

namespace codeforge {

namespace {

using detail::kNotADigit;

/// Mapping numbers as the form's radio buttons count them.
constexpr std::int32_t kHiRom = 0;
constexpr std::int32_t kLoRom = 1;

/// Every ROM image starts with a 512-byte copier header.
constexpr std::uint32_t kCopierHeader = 0x200;

/// Reads the code as the decoder does: the alphabet characters (either case)
/// in order, every other byte dropped; true, and the hex digits H1-H8 they
/// stand for as 32 bits (H1 H2 the value, H3-H8 the address bits, still
/// transposed) when exactly eight are found.
bool readCodeDigits(const std::string& code, std::uint32_t& digits)
{
    if (detail::typedCodeDigits(code, digits)) {
        return true;
    }
    digits = 0;
    int count = 0;
    for (const char c : code) {
        const std::uint32_t digit = detail::kGameGenieValueAnyCase[static_cast<unsigned char>(c)];
        if (digit == kNotADigit) {
            continue;
        }
        if (++count > 8) {
            return false;
        }
        digits = (digits << 4) | digit;
    }
    return count == 8;
}

struct RomLocation {
    std::uint32_t romAddress;
    std::int32_t romType;
};

/// Where the byte at a SNES address lies in the ROM image, and which mapping
/// that address implies. Both HiRom windows leave out their end addresses,
/// which are read as LoRom.
constexpr RomLocation romLocationOf(std::uint32_t snesAddress)
{
    // HiRom banks C0-FF hold the ROM's first 4 MiB.
    if (snesAddress > 0xC00000U && snesAddress < 0xFFFFFFU) {
        return {snesAddress - 0xC00000U + kCopierHeader, kHiRom};
    }
    // HiRom banks 40-7F mirror them.
    if (snesAddress > 0x400000U && snesAddress < 0x7FFFFFU) {
        return {snesAddress - 0x400000U + kCopierHeader, kHiRom};
    }
    // LoRom: 32 KiB of ROM in the upper half (8000-FFFF) of every bank. Banks
    // 80-FF mirror 00-7F; the mirror is taken off once, and only above 0x400000,
    // so 7F:FFFF lands on 1FF.
    std::uint32_t romAddress =
        ((snesAddress & 0xFF0000U) >> 1) + (snesAddress & 0x7FFFU) + kCopierHeader;
    if (romAddress > 0x400000U) {
        romAddress -= 0x400000U;
    }
    return {romAddress, kLoRom};
}

/// The SNES address at which the byte at a ROM offset (copier header counted)
/// appears, before the speed is applied; nothing for a HiRom offset outside
/// the ROM's first 4 MiB. Offsets are 32-bit two's-complement numbers.
std::optional<std::uint32_t> snesAddressOf(std::uint32_t offset, std::int32_t romType)
{
    const std::uint32_t romDataOffset = offset - kCopierHeader;
    if (romType == kHiRom) {
        // Offsets below 0x200 wrap to the top and fail the same test.
        if (romDataOffset >= 0x400000U) {
            return std::nullopt;
        }
        return 0xC00000U + romDataOffset;
    }
    // LoRom: bits 15-22 of the ROM data offset become the bank, bits 0-14 the
    // position in the bank's upper half; higher bits are dropped.
    return (((romDataOffset & 0x7F8000U) << 1) | (romDataOffset & 0x7FFFU)) + 0x8000U;
}

/// FastRom games run from the mirror in banks 80-FF.
constexpr std::uint32_t kFastRomBit = 0x800000U;

/// The code character of a value digit after ASCII upper-casing; nothing for a
/// byte that is no hex digit.
std::optional<char> valueLetter(char upperDigit)
{
    const unsigned value = detail::kHexValue[static_cast<unsigned char>(upperDigit)];
    if (value == kNotADigit) {
        return std::nullopt;
    }
    return detail::kGameGenieAlphabet[value];
}

/// The ROM address of a code, or the fixed text of `failure`.
template <bool kTell>
std::string romAddressOf(const std::string& code, SessionState& state, TextFailure* failure)
{
    std::uint32_t digits = 0;
    if (!readCodeDigits(code, digits)) {
        detail::tell<kTell>(failure, TextFailure::NotACode);
        return "XXXX";
    }
    const RomLocation location = romLocationOf(detail::snesAddressFromCode(digits & 0xFFFFFFU));
    state.g_detectedRomType = location.romType;
    return detail::hexString(location.romAddress);
}

/// The value of a code, or the fixed text of `failure`.
template <bool kTell>
std::string valueOf(const std::string& code, TextFailure* failure)
{
    // The first eight characters other than "-" and blank must all be code
    // characters; the first two of them are the value.
    if (std::uint32_t typed = 0; detail::typedCodeDigits(code, typed)) {
        const char text[2] = {detail::kHexDigits[typed >> 28],
                              detail::kHexDigits[(typed >> 24) & 0xFU]};
        return {text, 2};
    }
    char text[2] = {};
    int kept = 0;
    for (const char c : code) {
        if (c == '-' || c == ' ') {
            continue;
        }
        const unsigned digit = detail::kGameGenieValueAnyCase[static_cast<unsigned char>(c)];
        if (digit == kNotADigit) {
            detail::tell<kTell>(failure, TextFailure::NoValue);
            return "XX";
        }
        if (kept < 2) {
            text[kept] = detail::kHexDigits[digit];
        }
        if (++kept == 8) {
            return {text, 2};
        }
    }
    detail::tell<kTell>(failure, TextFailure::NoValue);
    return "XX";
}

/// The code of an address and value, or the fixed text of `failure`; a code
/// with X where the value or the address could not be placed.
template <bool kTell>
std::string codeOf(const std::string& address, const std::string& value, std::int32_t romType,
                   const SessionState& state, TextFailure* failure)
{
    // VVAA-AAAA: the value letters H1 H2, then H3 H4, "-", H5-H8.
    char code[9] = {'X', 'X', 'X', 'X', '-', 'X', 'X', 'X', 'X'};
    TextFailure missing = TextFailure::NoValue;

    if (value.size() == 2) {
        const char high = detail::asciiUpper(value[0]);
        const char low = detail::asciiUpper(value[1]);
        const std::optional<char> highLetter = valueLetter(high);
        if (!highLetter) {
            detail::tell<kTell>(failure, TextFailure::ModifierError);
            return std::string("ERROR IN MODIFIER 1! ") + high;
        }
        const std::optional<char> lowLetter = valueLetter(low);
        if (!lowLetter) {
            detail::tell<kTell>(failure, TextFailure::ModifierError);
            return std::string("ERROR IN MODIFIER 2! ") + low;
        }
        code[0] = *highLetter;
        code[1] = *lowLetter;
        missing = TextFailure::NoAddress;
    }

    if (!address.empty()) {
        const std::optional<std::uint32_t> snesAddress =
            snesAddressOf(detail::wrappingHexSum(address), romType);
        if (snesAddress) {
            // Setting bit 23 rather than adding it keeps banks 80-FF, already
            // the fast mirror, where they are.
            const std::uint32_t fast = state.g_romSpeed == 0 ? kFastRomBit : 0U;
            const std::uint32_t letters = detail::codeFromSnesAddress(*snesAddress | fast);
            // H3 H4, then H5-H8 after the "-"; written out, not looped.
            const auto letter = [letters](int shift) {
                return detail::kGameGenieAlphabet[(letters >> shift) & 0xFU];
            };
            code[2] = letter(20);
            code[3] = letter(16);
            code[5] = letter(12);
            code[6] = letter(8);
            code[7] = letter(4);
            code[8] = letter(0);
            if (missing == TextFailure::NoAddress) {
                missing = TextFailure::None;
            }
        }
    }
    detail::tell<kTell>(failure, missing);
    return {code, sizeof code};
}

} // namespace

namespace checked {

Converted gg2address(const std::string& code, SessionState& state)
{
    Converted converted;
    converted.text = romAddressOf<true>(code, state, &converted.failure);
    return converted;
}

Converted gg2value(const std::string& code)
{
    Converted converted;
    converted.text = valueOf<true>(code, &converted.failure);
    return converted;
}

Converted address2gg(const std::string& address, const std::string& value, std::int32_t romType,
                     const SessionState& state)
{
    Converted converted;
    converted.text = codeOf<true>(address, value, romType, state, &converted.failure);
    return converted;
}

Decoded decode(const std::string& code, SessionState& state)
{
    Decoded decoded;
    if (std::uint32_t typed = 0; detail::typedCodeDigits(code, typed)) {
        // The digits read once serve the four fields: the loose rules of
        // gg2address and gg2value agree on a code typed this way.
        const RomLocation location = romLocationOf(detail::snesAddressFromCode(typed & 0xFFFFFFU));
        state.g_detectedRomType = location.romType;
        const std::uint32_t value = typed >> 24;
        decoded.address.text = detail::hexString(location.romAddress);
        decoded.value.text = {detail::kHexDigits[value >> 4], detail::kHexDigits[value & 0xFU]};
        decoded.patch = patchOffsetOf(location.romAddress);
        decoded.decimal = static_cast<std::int32_t>(value);
        return decoded;
    }
    decoded.address = checked::gg2address(code, state);
    decoded.value = checked::gg2value(code);
    decoded.patch = checked::address2patch(decoded.address.text);
    decoded.decimal = hex2int(decoded.value.text);
    return decoded;
}

} // namespace checked

// cppcheck-suppress passedByValue
std::string gg2address(std::string code, SessionState& state)
{
    return romAddressOf<false>(code, state, nullptr);
}

// cppcheck-suppress passedByValue
std::string gg2value(std::string code)
{
    return valueOf<false>(code, nullptr);
}

// cppcheck-suppress passedByValue
std::string address2gg(std::string address, std::string value, std::int32_t romType,
                       const SessionState& state)
{
    return codeOf<false>(address, value, romType, state, nullptr);
}

} // namespace codeforge
