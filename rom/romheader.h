#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codes/memorymap.h"

namespace codeforge {

/// A cartridge's extra hardware, from its cartridge type byte and map mode.
enum class Chip : std::uint8_t {
    Dsp,     ///< DSP-1 to DSP-4 (math coprocessors)
    SuperFx, ///< the GSU: its own ROM bus
    Obc1,    ///< object controller
    Sa1,     ///< a second 65816 with its own bank registers
    Sdd1,    ///< decompression with bank switching
    Srtc,    ///< Sharp real-time clock
    Spc7110, ///< decompression with bank switching (and a clock in some)
    St01x,   ///< Seta ST010 / ST011
    St018,   ///< Seta ST018 (an ARM)
    Cx4,     ///< Capcom's Cx4
    Other,   ///< a coprocessor the header names but that is not one of these
};

/// "DSP", "SuperFX", "OBC1", "SA-1", "S-DD1", "S-RTC", "SPC7110", "ST01x",
/// "ST018", "Cx4" or "other coprocessor".
std::string_view chipName(Chip chip);

/// One place an internal header may lie, and how well what stands there
/// looks like one.
struct HeaderCandidate {
    Mapping mapping = Mapping::LoRom;
    std::size_t place = 0;  ///< ROM offset, no copier header
    bool present = false;   ///< the ROM reaches past the place's 64 bytes
    bool plausible = false; ///< good enough to be taken for a header
    int score = 0;          ///< higher is likelier; 0 when not present
};

/// Everything the internal header tells, and how sure the detection is.
struct RomReport {
    // Always filled.
    std::size_t fileSize = 0;
    std::size_t romSize = 0;            ///< the file without its copier header
    bool copierHeader = false;          ///< 512 bytes before the ROM
    std::uint16_t computedChecksum = 0; ///< romChecksum of the ROM
    /// LoRom 7FC0, HiRom FFC0, ExLoRom 407FC0, ExHiRom 40FFC0, in that order.
    std::array<HeaderCandidate, 4> candidates{};

    /// A plausible header was found; every field below is only filled then.
    bool headerFound = false;
    Mapping mapping = Mapping::LoRom;
    int score = 0;
    /// The best other place present, if any. It scores no more than the
    /// winner unless it is not plausible (candidates tell).
    std::optional<Mapping> runnerUp;
    int runnerUpScore = 0;
    std::size_t headerPlace = 0;  ///< ROM offset of the header
    std::size_t headerOffset = 0; ///< file offset of the header (copier header counted)

    std::string title; ///< 21 bytes, blanks and NULs trimmed, other bytes as '?'
    std::uint8_t mapMode = 0;
    bool fastRom = false; ///< map mode bit 4
    std::uint8_t cartridgeType = 0;
    std::vector<Chip> chips;
    bool hasRam = false;
    bool hasBattery = false;
    /// The mapping is the chip's power-on map for SA-1, Super FX, S-DD1 and
    /// SPC7110 cartridges. False only for such a cartridge whose header is
    /// not where the chip keeps it: its map is unknown, so a bus address has
    /// no sure file offset. notCoveredReason says why.
    bool addressesCovered = true;
    std::string notCoveredReason;
    std::uint8_t romSizeByte = 0;
    std::uint8_t sramSizeByte = 0;
    std::uint32_t declaredRomSize = 0; ///< bytes; 0 when the byte is out of range
    std::uint32_t sramSize = 0;        ///< bytes; 0 for none or out of range
    std::uint8_t destination = 0;
    std::string_view region; ///< "Japan", "USA", "Europe", ... or "unknown"
    std::uint8_t developer = 0;
    std::uint8_t version = 0; ///< 0 for 1.0, 1 for 1.1, ...
    std::uint16_t checksum = 0;
    std::uint16_t complement = 0;
    /// The stored checksum equals the computed one and its complement matches.
    bool checksumValid = false;
    std::uint16_t resetVector = 0;

    [[nodiscard]] Speed speed() const { return fastRom ? Speed::FastRom : Speed::SlowRom; }
};

/// Scores the header place of `mapping` in `rom` (no copier header); a place
/// the ROM does not reach is not present and scores 0.
HeaderCandidate scoreHeaderPlace(std::span<const char> rom, Mapping mapping,
                                 std::uint16_t computedChecksum);

/// Reads the internal header of a whole file whose first `copierHeaderSize`
/// bytes are a copier header: scores every place, takes the best plausible
/// one. A file with no plausible place gives headerFound false and the
/// scores; a copier header larger than the file counts as none.
RomReport readRomHeader(std::span<const char> file, std::size_t copierHeaderSize);

/// The country or region a destination code names: "Japan", "USA",
/// "Europe", "Sweden", ...; "unknown" for a code no cartridge uses.
std::string_view destinationName(std::uint8_t destination);

/// What the byte `at` bytes after the start of the internal header holds,
/// for a person: "the title's 2nd character", "the map mode", "the reset
/// vector's low byte". `at` runs from -16 (the extended header, only named
/// when `extended`) to 63 (the last vector byte); none outside.
std::optional<std::string> headerByteName(std::ptrdiff_t at, bool extended);

/// Whether header byte `at` (as headerByteName counts) is one of the
/// 65816's interrupt vectors, which the processor reads whatever the rest
/// of the header holds.
constexpr bool isVectorByte(std::ptrdiff_t at)
{
    return at >= 0x24 && at < 0x40 && at != 0x2C && at != 0x2D && (at < 0x30 || at >= 0x34) &&
           at != 0x36 && at != 0x37;
}

/// "ROM", then the chips, "RAM" and "battery", joined by " + "
/// ("ROM + SuperFX + RAM + battery"); "" when no header was found.
std::string describeCartridge(const RomReport& report);

} // namespace codeforge
