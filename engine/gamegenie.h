#pragma once

#include <cstdint>
#include <string>

#include "engine/converted.h"
#include "engine/session.h"

namespace codeforge {

/// Game Genie code to the ROM address (copier header counted), as upper-case
/// hex; "XXXX" unless the text holds exactly eight alphabet characters. On
/// success records the mapping (0 HiRom, 1 LoRom) in state.g_detectedRomType.
std::string gg2address(std::string code, SessionState& state);

/// Game Genie code to its value as two hex digits; "XX" when the first eight
/// characters left after dropping "-" and blanks are not all alphabet
/// characters, or fewer than eight remain.
std::string gg2value(std::string code);

/// ROM address, value and mapping (0 HiRom, anything else LoRom) to a code
/// "VVAA-AAAA", using the speed in state.g_romSpeed. "XX" stands for a value
/// that is not two characters, "XX-XXXX" for an empty address or a HiRom
/// address that has no SNES address; a bad value character gives
/// "ERROR IN MODIFIER 1! c" or "ERROR IN MODIFIER 2! c" alone.
std::string address2gg(std::string address, std::string value, std::int32_t romType,
                       const SessionState& state);

/// The same conversions, each telling which fixed text it gave, if any; they
/// read the caller's texts in place.
namespace checked {

/// gg2address; NotACode with "XXXX".
Converted gg2address(const std::string& code, SessionState& state);
/// gg2value; NoValue with "XX".
Converted gg2value(const std::string& code);
/// address2gg; ModifierError with "ERROR IN MODIFIER ...", NoValue with a
/// code starting "XX", NoAddress with one ending "XX-XXXX".
Converted address2gg(const std::string& address, const std::string& value, std::int32_t romType,
                     const SessionState& state);

/// What DECODE shows for a code: gg2address, gg2value, address2patch of
/// that address and hex2int of that value, each exactly as those give them,
/// with the code read once when it is typed as XXXX-XXXX.
struct Decoded {
    Converted address;
    Converted value;
    Converted patch;
    std::int32_t decimal = 0;
};
Decoded decode(const std::string& code, SessionState& state);

} // namespace checked

} // namespace codeforge
