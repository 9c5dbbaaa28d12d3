#pragma once

// Where the form's DECODE and guessMapping() part on purpose.

#include <cstdint>

namespace codeforge {

/// The four addresses DECODE leaves to LoRom though they open or close a
/// HiRom bank range (40:0000, 7F:FFFF, C0:0000, FF:FFFF): its test is strict
/// at both ends, guessMapping() takes whole banks.
inline bool atDecoderOpenEnd(std::uint32_t address)
{
    address &= 0xFFFFFF;
    return address == 0x400000 || address == 0x7FFFFF || address == 0xC00000 || address == 0xFFFFFF;
}

} // namespace codeforge
