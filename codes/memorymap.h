#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace codeforge {

/// How a cartridge wires its ROM into the SNES address space.
enum class Mapping : std::uint8_t {
    LoRom,   ///< 32 KiB of ROM in the upper half (8000-FFFF) of each bank
    HiRom,   ///< 64 KiB banks: C0-FF, mirrored in 40-7D and in 00-3F/80-BF 8000-FFFF
    ExLoRom, ///< LoRom past 4 MiB: 80-FF hold the first 4 MiB, 00-7D the rest
    ExHiRom, ///< HiRom past 4 MiB: C0-FF hold the first 4 MiB, 40-7D the rest
    // Cartridges whose chip places the ROM, read at the chip's power-on map:
    // a game that switches banks can read another byte at the same address.
    Sa1,     ///< SA-1: 00-3F and 80-BF 8000-FFFF LoRom style, one MiB per 32 banks; C0-FF linear
    SuperFx, ///< Super FX: 00-3F 8000-FFFF LoRom style, 40-5F linear (80-BF, C0-DF mirrors)
    Sdd1,    ///< S-DD1: 00-3F 8000-FFFF LoRom style (80-BF mirror), C0-FF the first 4 MiB linear
    Spc7110, ///< SPC7110: the first MiB (program ROM) at C0-CF; the rest behind its window
};

/// Every mapping, in the order names and menus list them.
inline constexpr Mapping kAllMappings[] = {Mapping::LoRom,   Mapping::HiRom,  Mapping::ExLoRom,
                                           Mapping::ExHiRom, Mapping::Sa1,    Mapping::SuperFx,
                                           Mapping::Sdd1,    Mapping::Spc7110};

/// Whether `mapping` is a chip's power-on map (SA-1, Super FX, S-DD1, SPC7110).
constexpr bool isChipMapping(Mapping mapping)
{
    return mapping == Mapping::Sa1 || mapping == Mapping::SuperFx || mapping == Mapping::Sdd1 ||
           mapping == Mapping::Spc7110;
}

/// The plain mapping whose header place (7FC0 or FFC0) a cartridge of
/// `mapping` keeps its internal header at: LoRom's for SA-1, Super FX and
/// S-DD1, HiRom's for SPC7110; the mapping itself for the plain ones.
constexpr Mapping headerMappingOf(Mapping mapping)
{
    switch (mapping) {
    case Mapping::Sa1:
    case Mapping::SuperFx:
    case Mapping::Sdd1:
        return Mapping::LoRom;
    case Mapping::Spc7110:
        return Mapping::HiRom;
    default:
        break;
    }
    return mapping;
}

/// The CPU's speed for ROM reads: FastRom games run from banks 80-FF.
enum class Speed : std::uint8_t { SlowRom, FastRom };

/// What a bus address reaches.
enum class Region : std::uint8_t {
    Rom,  ///< cartridge ROM
    Wram, ///< the console's 128 KiB of work RAM
    Sram, ///< battery-backed cartridge RAM
    Io,   ///< PPU, APU, joypad, CPU and DMA registers
    None, ///< open bus: nothing answers there
    /// ROM that the cartridge's chip switches in through its own window
    /// (the SPC7110's data ROM): no fixed file offset.
    Banked,
};

/// A bus address resolved: the region and the byte's place in it (the ROM
/// file offset without copier header, the work RAM offset 0-1FFFF, the
/// SRAM offset, or the register address for I/O; 0 for None).
struct BusTarget {
    Region region = Region::None;
    std::uint32_t offset = 0;

    friend bool operator==(const BusTarget&, const BusTarget&) = default;
};

/// What `address` (24 bits; higher bits ignored) reaches under a mapping.
/// ROM offsets are not checked against any ROM size: a ROM smaller than the
/// offset simply has no byte there.
BusTarget busTarget(Mapping mapping, std::uint32_t address);

/// The bus address at which a game of this mapping and speed reads the ROM
/// byte at `romOffset` (no copier header): SlowRom takes banks 00-7D where
/// they reach the byte and FastRom banks 80-FF; HiRom and ExHiRom use banks
/// C0-FF (and 40-7D) at both speeds, as Game Genie code lists do. Nothing for
/// an offset beyond the largest ROM the mapping can address.
std::optional<std::uint32_t> busAddressOf(Mapping mapping, std::uint32_t romOffset, Speed speed);

/// How many bytes of ROM (from the start of the file, no copier header) some
/// bus address reaches under `mapping`: 4 MiB for LoRom and HiRom, 2 MiB
/// for Super FX, 1 MiB (the program ROM) for SPC7110, ...
std::uint32_t romReach(Mapping mapping);

/// The same ROM byte seen through the other half of the bus (bit 23
/// flipped: 00:8000 and 80:8000 in LoRom); nothing when `address` is not in
/// ROM or the other half reaches something else.
std::optional<std::uint32_t> mirrorOf(Mapping mapping, std::uint32_t address);

/// Whether the console itself answers at `address`, whatever the cartridge:
/// banks 7E-7F (work RAM) and 0000-5FFF of banks 00-3F/80-BF (the low work RAM
/// mirror, the registers and the open bus between them). Every mapping
/// resolves such an address the same way.
bool isConsoleArea(std::uint32_t address);

/// The mapping a bus address implies: HiRom in banks 40-7F and C0-FF, whose
/// lower halves only a HiRom cartridge fills (7E-7F are work RAM in any
/// mapping), LoRom in banks 00-3F and 80-BF.
Mapping guessMapping(std::uint32_t address);

/// The chip maps (SA-1, Super FX, S-DD1, SPC7110, in that order) under
/// which `address` reaches something else than under `guessed`: another ROM
/// offset, or no ROM. Bit i stands for the i-th chip map; 0 when all agree.
std::uint8_t chipMapsReadingOtherwise(Mapping guessed, std::uint32_t address);

/// What the chip's power-on map means for a code of a game on `mapping`, in
/// one sentence for a person; "" for a plain mapping. SA-1: a Game Genie
/// patches the console's reads, not the SA-1's own; Super FX: its code is
/// not 65816 code.
std::string_view chipMapNote(Mapping mapping);

/// "LoRom", "HiRom", "ExLoRom", "ExHiRom", "SA-1", "Super FX", "S-DD1",
/// "SPC7110", as messages to a person name them.
std::string_view mappingTitle(Mapping mapping);
/// "SlowRom" or "FastRom".
std::string_view speedTitle(Speed speed);

/// "lorom", "hirom", "exlorom", "exhirom", "sa1", "superfx", "sdd1",
/// "spc7110".
std::string_view mappingName(Mapping mapping);
/// The mapping a mappingName() names (exactly, lower case); none for any
/// other text.
std::optional<Mapping> mappingFromName(std::string_view name);
/// "slowrom" or "fastrom"; none for any other text.
std::optional<Speed> speedFromName(std::string_view name);
/// "rom", "wram", "sram", "io", "none", "banked".
std::string_view regionName(Region region);
/// "work RAM", "cartridge SRAM", ... for messages to a person.
std::string_view regionDescription(Region region);

/// One mapping's ROM as tables: busTarget's ROM offsets by 8 KiB of bus
/// address and busAddressOf's SlowRom addresses by 32 KiB of ROM, for a
/// caller that maps millions of addresses (the trace). The answers are
/// those of the two functions; a page that is not linear asks them.
class RomPages {
public:
    explicit RomPages(Mapping mapping);

    /// The ROM offset `address` (24 bits) reads, if below `size`.
    [[nodiscard]] std::optional<std::uint32_t> offsetOf(std::uint32_t address,
                                                        std::size_t size) const
    {
        const std::uint32_t page = m_byAddress[(address & 0xFFFFFFU) >> kAddressShift];
        if (page == kNone) {
            return std::nullopt;
        }
        if (page == kAsk) {
            return askOffset(address, size);
        }
        const std::uint32_t offset = page + (address & kAddressMask);
        if (offset >= size) {
            return std::nullopt;
        }
        return offset;
    }

    /// busAddressOf(mapping, offset, Speed::SlowRom).
    [[nodiscard]] std::optional<std::uint32_t> slowAddressOf(std::uint32_t offset) const
    {
        const std::uint32_t chunk = offset >> kOffsetShift;
        if (chunk >= m_byOffset.size()) {
            return std::nullopt;
        }
        const std::uint32_t address = m_byOffset[chunk];
        if (address == kNone) {
            return std::nullopt;
        }
        if (address == kAsk) {
            return askAddress(offset);
        }
        return address + (offset & kOffsetMask);
    }

private:
    static constexpr std::uint32_t kAddressShift = 13;
    static constexpr std::uint32_t kAddressMask = (1U << kAddressShift) - 1U;
    static constexpr std::uint32_t kOffsetShift = 15;
    static constexpr std::uint32_t kOffsetMask = (1U << kOffsetShift) - 1U;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFU;
    static constexpr std::uint32_t kAsk = 0xFFFFFFFEU;
    static constexpr std::size_t kAddressPages = std::size_t{1} << (24U - kAddressShift);
    /// 8 MiB of ROM, the most any mapping reaches.
    static constexpr std::size_t kOffsetChunks = std::size_t{8} << (20U - kOffsetShift);

    [[nodiscard]] std::optional<std::uint32_t> askOffset(std::uint32_t address,
                                                         std::size_t size) const;
    [[nodiscard]] std::optional<std::uint32_t> askAddress(std::uint32_t offset) const;

    Mapping m_mapping;
    std::array<std::uint32_t, kAddressPages> m_byAddress{};
    std::array<std::uint32_t, kOffsetChunks> m_byOffset{};
};

} // namespace codeforge
