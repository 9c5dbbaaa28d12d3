#pragma once

// Synthetic SNES ROM images, for the tests, the benchmarks and the screenshot
// tools: a fill pattern, an internal header at the place of the mapping asked
// for, a reset vector to 00:8000 and a first instruction there. The header's
// place and the checksum are worked out here, not by the rest of rom/, so
// that the tests of rom/ check it against an image made apart from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codes/memorymap.h"

namespace codeforge::sample {

struct ImageSpec {
    Mapping mapping = Mapping::LoRom;
    std::size_t romSize = 0x80000; ///< 2^k, or 2^k + 2^j for the checksum
    bool copierHeader = false;
    bool fastRom = false;
    std::optional<std::uint8_t> mapMode;     ///< default: the mapping's own, FastRom bit as asked
    std::uint8_t cartridgeType = 0x02;       ///< ROM + RAM + battery
    std::optional<std::uint8_t> chipSubtype; ///< sets the extended header (developer 0x33)
    std::uint8_t sramSizeByte = 0x03;        ///< 8 KiB
    std::uint8_t destination = 0x01;         ///< USA
    std::uint8_t version = 0;
    std::string title = "CODEFORGE TEST";
    std::uint8_t firstInstruction = 0x78; ///< SEI
    bool badChecksum = false;             ///< a checksum pair that does not match the bytes
};

/// The ROM's fill byte at `romOffset`: below 0x80, so that no fill byte makes
/// a reset vector into ROM or a checksum pair.
std::uint8_t fillByte(std::size_t romOffset);

/// Where the header lies for each mapping (ROM offset).
std::size_t headerPlace(Mapping mapping);

/// The ROM offset that 00:8000 reaches in each mapping.
std::size_t resetOffset(Mapping mapping);

/// The checksum summed here: a plain sum for 2^k bytes, and for 2^k + 2^j the
/// last 2^j bytes counted 2^(k-j) times.
std::uint16_t testChecksum(std::span<const char> rom);

/// The whole file, copier header included when asked.
std::vector<char> makeImage(const ImageSpec& shape);

/// Sets the checksum pair of the header at `place` to the ROM's own sum.
void putTestChecksum(std::span<char> rom, std::size_t place);

} // namespace codeforge::sample
