#pragma once

#include <optional>

#include "codes/cheat.h"

namespace codeforge {

enum class LetterCase : std::uint8_t { Upper, Lower };

/// Writes a cheat in one style: XXXX-XXXX, AAAAAAVV, or a raw style with the
/// compare byte where it has one (AAAAAA?CC:VV, AAAAAA=CC?VV, AAAAAA/CC/VV).
/// Nothing for a Game Genie or Action Replay code of a cheat with a compare
/// byte: those forms have no room for it. Never allocates.
std::optional<CodeText> formatCode(const Cheat& cheat, CodeStyle style,
                                   LetterCase letters = LetterCase::Upper);

/// The ROM address as the converter shows it: the file offset with the
/// 512-byte copier header counted, upper-case hex without leading zeros.
CodeText romAddressText(std::uint32_t romOffset);

/// The SNESAdvance patch line: offset without header, "=", value ("8000=EA").
CodeText snesAdvanceText(std::uint32_t romOffset, std::uint8_t value);

/// A 24-bit bus address as six upper-case hex digits ("7E0DBE").
CodeText busAddressText(std::uint32_t address);

/// A number as upper-case hex without leading zeros ("8000").
CodeText hexText(std::uint32_t number);

/// The low `digits` hex digits of a number, upper case, leading zeros kept
/// ("00E4" for 0xE4 and 4); `digits` from 1 to 8.
CodeText hexText(std::uint32_t number, int digits);

/// A byte as two upper-case hex digits.
CodeText byteText(std::uint8_t byte);

} // namespace codeforge
