#include "codes/memorymap.h"

#include <array>
#include <span>

namespace codeforge {

namespace {

/// Which speed's canonical address a ROM range gives (bits).
constexpr std::uint8_t kSlow = 1;
constexpr std::uint8_t kFast = 2;
constexpr std::uint8_t kMirrorOnly = 0;

/// One block of the cartridge's wiring: banks bankLo-bankHi, addresses
/// addressLo-addressHi within each bank. The byte at bank:address lies at
/// base + (bank - bankLo) * stride + (address - addressLo) of its region.
struct MapRange {
    std::uint8_t bankLo;
    std::uint8_t bankHi;
    std::uint16_t addressLo;
    std::uint16_t addressHi;
    Region region;
    std::uint32_t stride;
    std::uint32_t base;
    std::uint8_t canonicalFor; ///< ROM only: kSlow / kFast bits
};

// 32 KiB LoRom pages and 64 KiB HiRom banks.
constexpr std::uint32_t kPage = 0x8000;
constexpr std::uint32_t kBank = 0x10000;

// The cartridge part of each mapping; work RAM and the registers are the
// console's own and the same for all (see systemArea).
constexpr std::array kLoRom{
    MapRange{0x00, 0x7D, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kSlow},
    MapRange{0x80, 0xFF, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kFast | kSlow},
    MapRange{0x70, 0x7D, 0x0000, 0x7FFF, Region::Sram, kPage, 0, 0},
    MapRange{0xF0, 0xFF, 0x0000, 0x7FFF, Region::Sram, kPage, 0, 0},
};

constexpr std::array kHiRom{
    MapRange{0xC0, 0xFF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kFast | kSlow},
    MapRange{0x40, 0x7D, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kMirrorOnly},
    MapRange{0x00, 0x3F, 0x8000, 0xFFFF, Region::Rom, kBank, 0x8000, kMirrorOnly},
    MapRange{0x80, 0xBF, 0x8000, 0xFFFF, Region::Rom, kBank, 0x8000, kMirrorOnly},
    MapRange{0x20, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
    MapRange{0xA0, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
};

constexpr std::array kExLoRom{
    MapRange{0x80, 0xFF, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kFast | kSlow},
    MapRange{0x00, 0x7D, 0x8000, 0xFFFF, Region::Rom, kPage, 0x400000, kFast | kSlow},
    MapRange{0x70, 0x7D, 0x0000, 0x7FFF, Region::Sram, kPage, 0, 0},
    MapRange{0xF0, 0xFF, 0x0000, 0x7FFF, Region::Sram, kPage, 0, 0},
};

constexpr std::array kExHiRom{
    MapRange{0xC0, 0xFF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kFast | kSlow},
    MapRange{0x40, 0x7D, 0x0000, 0xFFFF, Region::Rom, kBank, 0x400000, kFast | kSlow},
    MapRange{0x80, 0xBF, 0x8000, 0xFFFF, Region::Rom, kBank, 0x8000, kMirrorOnly},
    MapRange{0x00, 0x3F, 0x8000, 0xFFFF, Region::Rom, kBank, 0x408000, kMirrorOnly},
    MapRange{0x20, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
    MapRange{0xA0, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
};

std::span<const MapRange> rangesOf(Mapping mapping)
{
    switch (mapping) {
    case Mapping::LoRom:
        return kLoRom;
    case Mapping::HiRom:
        return kHiRom;
    case Mapping::ExLoRom:
        return kExLoRom;
    case Mapping::ExHiRom:
        break;
    }
    return kExHiRom;
}

/// The console's registers in the system area of banks 00-3F and 80-BF.
constexpr std::array<std::array<std::uint16_t, 2>, 4> kRegisters{{
    {0x2100, 0x21FF}, // PPU, APU ports, WRAM port
    {0x4016, 0x4017}, // joypads
    {0x4200, 0x421F}, // CPU: interrupts, multiply/divide, joypad reads
    {0x4300, 0x437F}, // DMA channels
}};

/// Banks 7E-7F, and the first 8 KiB and the registers of banks 00-3F/80-BF,
/// are the console's whatever the cartridge; nothing for the rest.
std::optional<BusTarget> systemArea(std::uint32_t bank, std::uint32_t address)
{
    if (bank == 0x7E || bank == 0x7F) {
        return BusTarget{Region::Wram, ((bank - 0x7E) << 16) | address};
    }
    if ((bank & 0x40) != 0 || address >= 0x6000) {
        return std::nullopt;
    }
    if (address < 0x2000) {
        // The low 8 KiB of work RAM, mirrored in every bank of the system area.
        return BusTarget{Region::Wram, address};
    }
    for (const auto& [lo, hi] : kRegisters) {
        if (address >= lo && address <= hi) {
            return BusTarget{Region::Io, address};
        }
    }
    return BusTarget{};
}

bool contains(const MapRange& range, std::uint32_t bank, std::uint32_t address)
{
    return bank >= range.bankLo && bank <= range.bankHi && address >= range.addressLo &&
           address <= range.addressHi;
}

/// Number of bytes of its region that a range covers.
std::uint32_t extent(const MapRange& range)
{
    return (static_cast<std::uint32_t>(range.bankHi - range.bankLo) + 1) * range.stride;
}

} // namespace

BusTarget busTarget(Mapping mapping, std::uint32_t address)
{
    const std::uint32_t bank = (address >> 16) & 0xFF;
    const std::uint32_t inBank = address & 0xFFFF;
    if (const auto system = systemArea(bank, inBank)) {
        return *system;
    }
    for (const MapRange& range : rangesOf(mapping)) {
        if (contains(range, bank, inBank)) {
            return {range.region,
                    range.base + (bank - range.bankLo) * range.stride + (inBank - range.addressLo)};
        }
    }
    return {};
}

std::optional<std::uint32_t> busAddressOf(Mapping mapping, std::uint32_t romOffset, Speed speed)
{
    const std::uint8_t wanted = speed == Speed::FastRom ? kFast : kSlow;
    const MapRange* found = nullptr;
    for (const MapRange& range : rangesOf(mapping)) {
        if (range.region != Region::Rom || (range.canonicalFor & wanted) == 0 ||
            romOffset < range.base || romOffset - range.base >= extent(range)) {
            continue;
        }
        // A SlowRom game reads banks 00-7D where they hold the byte; the
        // upper half only where nothing below does (LoRom pages in FE-FF).
        found = &range;
        if (speed == Speed::FastRom || range.bankLo < 0x80) {
            break;
        }
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    const std::uint32_t inRange = romOffset - found->base;
    const std::uint32_t bank = found->bankLo + inRange / found->stride;
    const std::uint32_t inBank = found->addressLo + inRange % found->stride;
    return (bank << 16) | inBank;
}

std::optional<std::uint32_t> mirrorOf(Mapping mapping, std::uint32_t address)
{
    address &= 0xFFFFFF;
    const BusTarget target = busTarget(mapping, address);
    if (target.region != Region::Rom) {
        return std::nullopt;
    }
    const std::uint32_t other = address ^ 0x800000;
    if (busTarget(mapping, other) != target) {
        return std::nullopt;
    }
    return other;
}

bool isConsoleArea(std::uint32_t address)
{
    const std::uint32_t bank = (address >> 16) & 0xFF;
    return bank == 0x7E || bank == 0x7F || ((bank & 0x40) == 0 && (address & 0xFFFF) < 0x6000);
}

Mapping guessMapping(std::uint32_t address)
{
    // Whole banks 40-7F and C0-FF: C0:0000 is the first byte of a HiRom image.
    // (The form's DECODE keeps its own test, which leaves 40:0000, 7F:FFFF,
    // C0:0000 and FF:FFFF to LoRom.)
    const std::uint32_t bank = (address >> 16) & 0xFF;
    return (bank & 0x40) != 0 ? Mapping::HiRom : Mapping::LoRom;
}

std::string_view mappingName(Mapping mapping)
{
    switch (mapping) {
    case Mapping::LoRom:
        return "lorom";
    case Mapping::HiRom:
        return "hirom";
    case Mapping::ExLoRom:
        return "exlorom";
    case Mapping::ExHiRom:
        break;
    }
    return "exhirom";
}

std::optional<Mapping> mappingFromName(std::string_view name)
{
    for (const Mapping m : {Mapping::LoRom, Mapping::HiRom, Mapping::ExLoRom, Mapping::ExHiRom}) {
        if (name == mappingName(m)) {
            return m;
        }
    }
    return std::nullopt;
}

std::optional<Speed> speedFromName(std::string_view name)
{
    if (name == "slowrom") {
        return Speed::SlowRom;
    }
    if (name == "fastrom") {
        return Speed::FastRom;
    }
    return std::nullopt;
}

std::string_view mappingTitle(Mapping mapping)
{
    switch (mapping) {
    case Mapping::LoRom:
        return "LoRom";
    case Mapping::HiRom:
        return "HiRom";
    case Mapping::ExLoRom:
        return "ExLoRom";
    case Mapping::ExHiRom:
        break;
    }
    return "ExHiRom";
}

std::string_view speedTitle(Speed speed)
{
    return speed == Speed::FastRom ? "FastRom" : "SlowRom";
}

std::string_view regionName(Region region)
{
    switch (region) {
    case Region::Rom:
        return "rom";
    case Region::Wram:
        return "wram";
    case Region::Sram:
        return "sram";
    case Region::Io:
        return "io";
    case Region::None:
        break;
    }
    return "none";
}

std::string_view regionDescription(Region region)
{
    switch (region) {
    case Region::Rom:
        return "cartridge ROM";
    case Region::Wram:
        return "work RAM";
    case Region::Sram:
        return "cartridge SRAM";
    case Region::Io:
        return "an I/O register";
    case Region::None:
        break;
    }
    return "nothing (open bus)";
}

} // namespace codeforge
