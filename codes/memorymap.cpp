#include "codes/memorymap.h"

#include <algorithm>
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

// The chips' maps at power-on, as bsnes builds them: its board database
// (Boards.bml: SHVC-1L3B for SA-1, GSU-RAM for Super FX, SHVC-LN3B-01 for
// S-DD1, SHVC-LDH3C-01 for SPC7110) and its chips' own reads with their
// registers at power() (sfc/coprocessor/sa1/rom.cpp, sdd1/sdd1.cpp,
// spc7110/spc7110.cpp). The chips' registers, the SA-1's I-RAM (3000-37FF)
// and the SPC7110's ports in banks 50 and 58 are not told apart from the
// console's area or open bus.

// SA-1: CXB-FXB start at blocks 0-3 and the LoRom-style windows follow them
// (CBMODE-FBMODE 0): 00-1F, 20-3F, 80-9F, A0-BF 8000-FFFF each take one MiB
// in LoRom style, C0-CF, D0-DF, E0-EF, F0-FF the same MiBs linearly. BW-RAM
// in 40-4F, and its first 8 KiB (BMAPS 0) at 6000-7FFF.
constexpr std::array kSa1{
    MapRange{0x00, 0x1F, 0x8000, 0xFFFF, Region::Rom, kPage, 0x000000, kFast | kSlow},
    MapRange{0x20, 0x3F, 0x8000, 0xFFFF, Region::Rom, kPage, 0x100000, kFast | kSlow},
    MapRange{0x80, 0x9F, 0x8000, 0xFFFF, Region::Rom, kPage, 0x200000, kFast | kSlow},
    MapRange{0xA0, 0xBF, 0x8000, 0xFFFF, Region::Rom, kPage, 0x300000, kFast | kSlow},
    MapRange{0xC0, 0xFF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kMirrorOnly},
    MapRange{0x40, 0x4F, 0x0000, 0xFFFF, Region::Sram, kBank, 0, 0},
    MapRange{0x00, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0, 0, 0},
    MapRange{0x80, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0, 0, 0},
};

// Super FX: 2 MiB at most, LoRom style in 00-3F and linear in 40-5F, both
// mirrored in the upper half of the bus; its RAM in 70-71 (F0-F1), its
// first 8 KiB at 6000-7FFF.
constexpr std::array kSuperFx{
    MapRange{0x00, 0x3F, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kSlow},
    MapRange{0x80, 0xBF, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kFast | kSlow},
    MapRange{0x40, 0x5F, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kMirrorOnly},
    MapRange{0xC0, 0xDF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kMirrorOnly},
    MapRange{0x70, 0x71, 0x0000, 0xFFFF, Region::Sram, kBank, 0, 0},
    MapRange{0xF0, 0xF1, 0x0000, 0xFFFF, Region::Sram, kBank, 0, 0},
    MapRange{0x00, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0, 0, 0},
    MapRange{0x80, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0, 0, 0},
};

// S-DD1: 00-3F 8000-FFFF the first 2 MiB LoRom style, 80-BF the same;
// C0-CF, D0-DF, E0-EF, F0-FF the MiBs that $4804-$4807 name, 0-3 at
// power-on: the first 4 MiB linearly. SRAM in 70-73, and 8 KiB per bank at
// 6000-7FFF.
constexpr std::array kSdd1{
    MapRange{0x00, 0x3F, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kSlow},
    MapRange{0x80, 0xBF, 0x8000, 0xFFFF, Region::Rom, kPage, 0, kFast | kSlow},
    MapRange{0xC0, 0xFF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kFast | kSlow},
    MapRange{0x70, 0x73, 0x0000, 0xFFFF, Region::Sram, kBank, 0, 0},
    MapRange{0x00, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
    MapRange{0x80, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
};

// SPC7110: the program ROM (the first MiB of the file) in C0-CF, and HiRom
// style in the upper halves of 00-0F and 80-8F. D0-FF and the upper halves
// of 10-3F and 90-BF read the data ROM through the chip's bank registers
// ($4831-$4834), which games set before they read it: no fixed offset.
constexpr std::array kSpc7110{
    MapRange{0xC0, 0xCF, 0x0000, 0xFFFF, Region::Rom, kBank, 0, kFast | kSlow},
    MapRange{0x00, 0x0F, 0x8000, 0xFFFF, Region::Rom, kBank, 0x8000, kMirrorOnly},
    MapRange{0x80, 0x8F, 0x8000, 0xFFFF, Region::Rom, kBank, 0x8000, kMirrorOnly},
    MapRange{0xD0, 0xFF, 0x0000, 0xFFFF, Region::Banked, 0, 0, 0},
    MapRange{0x10, 0x3F, 0x8000, 0xFFFF, Region::Banked, 0, 0, 0},
    MapRange{0x90, 0xBF, 0x8000, 0xFFFF, Region::Banked, 0, 0, 0},
    MapRange{0x00, 0x3F, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
    MapRange{0x80, 0xBF, 0x6000, 0x7FFF, Region::Sram, 0x2000, 0, 0},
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
        return kExHiRom;
    case Mapping::Sa1:
        return kSa1;
    case Mapping::SuperFx:
        return kSuperFx;
    case Mapping::Sdd1:
        return kSdd1;
    case Mapping::Spc7110:
        break;
    }
    return kSpc7110;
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
            if (range.region == Region::Banked) {
                return {Region::Banked, 0};
            }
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

RomPages::RomPages(Mapping mapping) : m_mapping(mapping)
{
    // A page is read from the tables where both its ends are ROM and the
    // bytes between run on linearly; any other page with ROM in it asks.
    for (std::uint32_t page = 0; page < kAddressPages; ++page) {
        const std::uint32_t first = page << kAddressShift;
        const BusTarget low = busTarget(mapping, first);
        const BusTarget high = busTarget(mapping, first | kAddressMask);
        if (low.region == Region::Rom && high.region == Region::Rom &&
            high.offset == low.offset + kAddressMask) {
            m_byAddress[page] = low.offset;
        } else if (low.region != Region::Rom && high.region != Region::Rom &&
                   low.region == high.region &&
                   busTarget(mapping, first + (kAddressMask + 1U) / 2U).region != Region::Rom) {
            m_byAddress[page] = kNone;
        } else {
            m_byAddress[page] = kAsk;
        }
    }
    for (std::uint32_t chunk = 0; chunk < kOffsetChunks; ++chunk) {
        const std::uint32_t first = chunk << kOffsetShift;
        const std::optional<std::uint32_t> low = busAddressOf(mapping, first, Speed::SlowRom);
        const std::optional<std::uint32_t> high =
            busAddressOf(mapping, first | kOffsetMask, Speed::SlowRom);
        if (low && high && *high == *low + kOffsetMask) {
            m_byOffset[chunk] = *low;
        } else if (!low && !high) {
            m_byOffset[chunk] = kNone;
        } else {
            m_byOffset[chunk] = kAsk;
        }
    }
}

std::optional<std::uint32_t> RomPages::askOffset(std::uint32_t address, std::size_t size) const
{
    const BusTarget target = busTarget(m_mapping, address);
    if (target.region != Region::Rom || target.offset >= size) {
        return std::nullopt;
    }
    return target.offset;
}

std::optional<std::uint32_t> RomPages::askAddress(std::uint32_t offset) const
{
    return busAddressOf(m_mapping, offset, Speed::SlowRom);
}

std::uint32_t romReach(Mapping mapping)
{
    std::uint32_t reach = 0;
    for (const MapRange& range : rangesOf(mapping)) {
        if (range.region == Region::Rom) {
            const std::uint32_t last =
                range.base +
                static_cast<std::uint32_t>(range.bankHi - range.bankLo) * range.stride +
                (range.addressHi - range.addressLo);
            reach = std::max(reach, last + 1);
        }
    }
    return reach;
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

std::uint8_t chipMapsReadingOtherwise(Mapping guessed, std::uint32_t address)
{
    address &= 0xFFFFFF;
    const BusTarget plain = busTarget(guessed, address);
    std::uint8_t differ = 0;
    const std::array chips{Mapping::Sa1, Mapping::SuperFx, Mapping::Sdd1, Mapping::Spc7110};
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const BusTarget chip = busTarget(chips[i], address);
        if (chip != plain && (plain.region == Region::Rom || chip.region == Region::Rom ||
                              chip.region == Region::Banked)) {
            differ = static_cast<std::uint8_t>(differ | (1U << i));
        }
    }
    return differ;
}

std::string_view chipMapNote(Mapping mapping)
{
    switch (mapping) {
    case Mapping::Sa1:
        return "the byte is where the SA-1 puts it at power-on, and a game that switches banks "
               "can read another there; a Game Genie patches the console's reads, not those of "
               "the SA-1's own processor";
    case Mapping::SuperFx:
        return "the byte is where the Super FX puts it at power-on, and a game that switches "
               "banks can read another there; the Super FX's own code is not 65816 code, and "
               "the trace reads it as data";
    case Mapping::Sdd1:
        return "the byte is where the S-DD1 puts it at power-on, and a game that switches banks "
               "can read another there";
    case Mapping::Spc7110:
        return "the byte is where the SPC7110 puts it at power-on, and a game that switches "
               "banks can read another there; its data ROM has no fixed bus address";
    default:
        break;
    }
    return {};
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
        return "exhirom";
    case Mapping::Sa1:
        return "sa1";
    case Mapping::SuperFx:
        return "superfx";
    case Mapping::Sdd1:
        return "sdd1";
    case Mapping::Spc7110:
        break;
    }
    return "spc7110";
}

std::optional<Mapping> mappingFromName(std::string_view name)
{
    for (const Mapping m : kAllMappings) {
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
        return "ExHiRom";
    case Mapping::Sa1:
        return "SA-1";
    case Mapping::SuperFx:
        return "Super FX";
    case Mapping::Sdd1:
        return "S-DD1";
    case Mapping::Spc7110:
        break;
    }
    return "SPC7110";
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
        return "none";
    case Region::Banked:
        break;
    }
    return "banked";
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
        return "nothing (open bus)";
    case Region::Banked:
        break;
    }
    return "ROM the cartridge's chip banks in, at no fixed file offset";
}

} // namespace codeforge
