#pragma once

#include <cstdint>
#include <string>

#include "engine/converted.h"

namespace codeforge {

/// ROM address to SNESAdvance patch offset (address - 0x200). "XXXX" for an
/// empty text, "Invalid character" for anything but hex digits, "Can't Patch"
/// below 0x200 (inside the copier header) or for a negative number.
std::string address2patch(std::string address);

/// Patch line to the ROM address: the hex digits before the first "=", plus
/// 0x200. Never fails; other characters are skipped.
std::string patch2address(std::string patch);

/// Patch line to the value: every hex digit after the first "=", upper case;
/// "" when there is none.
std::string patch2value(std::string patch);

namespace checked {

/// address2patch; NoAddress with "XXXX", InvalidCharacter with "Invalid
/// character", InsideHeader with "Can't Patch".
Converted address2patch(const std::string& address);

/// The patch offset of a ROM address already read as a number (hex2int's
/// 32 bits): address2patch's text and failure for hex text of that value.
Converted patchOffsetOf(std::uint32_t romAddress);

} // namespace checked

} // namespace codeforge
