#pragma once

#include <cstddef>
#include <cstdint>

#include "codes/memorymap.h"

namespace codeforge::headerlayout {

// The internal header as the cartridge holds it: 64 bytes that bank 00 sees
// at FFC0-FFFF (the last 16 bytes are the 65816's interrupt vectors), and 16
// more before it (FFB0-FFBF) when the developer byte is 0x33.

inline constexpr std::size_t kTitle = 0x00;
inline constexpr std::size_t kTitleLength = 21;
inline constexpr std::size_t kMapMode = 0x15;
inline constexpr std::size_t kCartridgeType = 0x16;
inline constexpr std::size_t kRomSize = 0x17;
inline constexpr std::size_t kSramSize = 0x18;
inline constexpr std::size_t kDestination = 0x19;
inline constexpr std::size_t kDeveloper = 0x1A;
inline constexpr std::size_t kVersion = 0x1B;
inline constexpr std::size_t kComplement = 0x1C;  ///< little-endian, checksum ^ 0xFFFF
inline constexpr std::size_t kChecksum = 0x1E;    ///< little-endian
inline constexpr std::size_t kResetVector = 0x3C; ///< emulation-mode RESET, little-endian
inline constexpr std::size_t kSize = 0x40;

/// Developer byte that says the 16 extended bytes before the header are used.
inline constexpr std::uint8_t kExtendedHeader = 0x33;
/// Chip subtype in the extended header (FFBF), for cartridge types Fx.
inline constexpr std::size_t kChipSubtypeBefore = 1;

/// The map mode's FastRom bit: the game may run at 3.58 MHz from banks 80-FF.
inline constexpr std::uint8_t kFastRomBit = 0x10;

/// Where the header of each mapping lies in the ROM (no copier header): at
/// the end of the bank 00 8000-FFFF reaches.
constexpr std::size_t placeOf(Mapping mapping)
{
    switch (headerMappingOf(mapping)) {
    case Mapping::LoRom:
        return 0x7FC0;
    case Mapping::HiRom:
        return 0xFFC0;
    case Mapping::ExLoRom:
        return 0x407FC0;
    default:
        break;
    }
    return 0x40FFC0;
}

} // namespace codeforge::headerlayout
