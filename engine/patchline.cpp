#include "engine/patchline.h"

#include <cstdint>
#include <utility>

#include "engine/hextext.h"

namespace codeforge {

namespace {

using detail::kHexValue;
using detail::kNotADigit;

/// Patch offsets count from the ROM data, without the 512-byte copier header
/// that ROM addresses include.
constexpr std::uint32_t kCopierHeader = 0x200;

bool isHexDigit(char c)
{
    return kHexValue[static_cast<unsigned char>(c)] != kNotADigit;
}

/// The patch offset of `address`, or the fixed text of `failure`.
template <bool kTell>
std::string patchOffset(const std::string& address, TextFailure* failure)
{
    if (address.empty()) {
        detail::tell<kTell>(failure, TextFailure::NoAddress);
        return "XXXX";
    }
    if (!detail::allHexDigits(address)) {
        detail::tell<kTell>(failure, TextFailure::InvalidCharacter);
        return "Invalid character";
    }
    Converted converted = checked::patchOffsetOf(detail::wrappingHexSum(address));
    detail::tell<kTell>(failure, converted.failure);
    return std::move(converted.text);
}

} // namespace

namespace checked {

Converted patchOffsetOf(std::uint32_t romAddress)
{
    Converted converted;
    // Below 0x200 lies the copier header; a negative number is no address.
    if (static_cast<std::int32_t>(romAddress) < static_cast<std::int32_t>(kCopierHeader)) {
        converted.failure = TextFailure::InsideHeader;
        converted.text = "Can't Patch";
        return converted;
    }
    converted.text = detail::hexString(romAddress - kCopierHeader);
    return converted;
}

Converted address2patch(const std::string& address)
{
    Converted converted;
    converted.text = patchOffset<true>(address, &converted.failure);
    return converted;
}

} // namespace checked

// cppcheck-suppress passedByValue
std::string address2patch(std::string address)
{
    return patchOffset<false>(address, nullptr);
}

std::string patch2address(std::string patch)
{
    // The hex digits before the first "=" are the offset, read like hex2int
    // reads them (only the last eight count). Adding the header wraps modulo
    // 2^32 as well, and the 32 bits are written out as they are: offsets from
    // 7FFFFE00 up give 80000000 and more rather than no text at all.
    std::uint32_t offset = 0;
    for (const char c : patch) {
        if (c == '=') {
            break;
        }
        const std::uint32_t digit = kHexValue[static_cast<unsigned char>(c)];
        if (digit != kNotADigit) {
            offset = (offset << 4) | digit;
        }
    }
    return detail::hexString(offset + kCopierHeader);
}

std::string patch2value(std::string patch)
{
    std::string value;
    bool pastSeparator = false;
    for (const char c : patch) {
        if (c == '=') {
            pastSeparator = true;
        } else if (pastSeparator && isHexDigit(c)) {
            value += detail::asciiUpper(c);
        }
    }
    return value;
}

} // namespace codeforge
