/*
 * Checks how the console's 24-bit bus maps addresses: which region and offset an address reaches
 * under each mapping, and which address a game reads a given ROM byte at. It also checks how the
 * two bus halves mirror each other, which mapping a lone address suggests, and the text names of
 * mappings and regions. Table rows pin single cases, mostly at the edges of ranges. Sweep tests
 * then tie the functions to each other: an address from busAddressOf must reach its own byte
 * through busTarget, and mirrorOf and RomPages must agree with busTarget. Each sweep reports only
 * its first few failures.
 */
#include "codes/memorymap.h"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "tests/codes/printers.h"
#include "tests/named_rows.h"

namespace codeforge {

namespace {

using testing::rowName;

// ---- what a bus address reaches ----------------------------------------------

struct TargetRow {
    // Shown as the test's suffix through rowName, so each name has to work as a test name and be
    // unique within its table.
    const char* name;
    Mapping mapping;
    // Bank in bits 16-23 and address within the bank below that; the "higher bits ignored" row
    // expects 0xFF7E0DBE to read as 7E:0DBE.
    std::uint32_t address;
    Region region;
    // Counted from the start of the region, so WRAM in bank 7F starts at 0x10000; rows expecting
    // Region::None or Region::Banked give 0 here.
    std::uint32_t offset;
};

// One fixture shared by the five TargetRow tables, each instantiated under its own prefix so a
// failure names the table and the row.
class Target : public ::testing::TestWithParam<TargetRow> {};

TEST_P(Target, ReachesRegionAndOffset)
{
    const TargetRow& row = GetParam();
    // BusTarget is compared as a whole, so a row passes only when the region and the offset both
    // match.
    EXPECT_EQ(busTarget(row.mapping, row.address), (BusTarget{row.region, row.offset}));
}

/// The console's own areas, the same under every mapping.
constexpr TargetRow kSystemRows[] = {
    {"WRAM mirror 00 0000", Mapping::LoRom, 0x000000, Region::Wram, 0x0000},
    {"WRAM mirror 00 1FFF", Mapping::LoRom, 0x001FFF, Region::Wram, 0x1FFF},
    {"WRAM mirror 3F 1FFF", Mapping::HiRom, 0x3F1FFF, Region::Wram, 0x1FFF},
    {"WRAM mirror 80 0DBE", Mapping::ExLoRom, 0x800DBE, Region::Wram, 0x0DBE},
    {"WRAM mirror BF 1FFF", Mapping::ExHiRom, 0xBF1FFF, Region::Wram, 0x1FFF},
    {"WRAM 7E 0000", Mapping::LoRom, 0x7E0000, Region::Wram, 0x00000},
    {"WRAM 7E 8000 is RAM not LoRom ROM", Mapping::LoRom, 0x7E8000, Region::Wram, 0x08000},
    {"WRAM 7E FFFF", Mapping::HiRom, 0x7EFFFF, Region::Wram, 0x0FFFF},
    {"WRAM 7F 0000 second bank", Mapping::HiRom, 0x7F0000, Region::Wram, 0x10000},
    {"WRAM 7F FFFF last byte", Mapping::ExHiRom, 0x7FFFFF, Region::Wram, 0x1FFFF},
    {"PPU 2100 first register", Mapping::LoRom, 0x002100, Region::Io, 0x2100},
    {"PPU APU WRAM ports end 21FF", Mapping::HiRom, 0x0021FF, Region::Io, 0x21FF},
    {"joypad 4016", Mapping::LoRom, 0x004016, Region::Io, 0x4016},
    {"joypad 4017", Mapping::LoRom, 0x3F4017, Region::Io, 0x4017},
    {"CPU 4200", Mapping::HiRom, 0x804200, Region::Io, 0x4200},
    {"CPU 421F", Mapping::HiRom, 0xBF421F, Region::Io, 0x421F},
    {"DMA 4300", Mapping::ExLoRom, 0x004300, Region::Io, 0x4300},
    {"DMA 437F", Mapping::ExHiRom, 0x80437F, Region::Io, 0x437F},
    {"open bus 2000 below the PPU", Mapping::LoRom, 0x002000, Region::None, 0},
    {"open bus 2200 past the ports", Mapping::LoRom, 0x002200, Region::None, 0},
    {"open bus 4015 before the joypads", Mapping::HiRom, 0x004015, Region::None, 0},
    {"open bus 4018 after the joypads", Mapping::HiRom, 0x004018, Region::None, 0},
    {"open bus 4220 past the CPU", Mapping::LoRom, 0x004220, Region::None, 0},
    {"open bus 4380 past DMA", Mapping::LoRom, 0x004380, Region::None, 0},
    {"open bus 5FFF", Mapping::HiRom, 0x005FFF, Region::None, 0},
    {"no registers in bank 40", Mapping::LoRom, 0x402100, Region::None, 0},
    {"no WRAM mirror in bank C0 LoRom", Mapping::LoRom, 0xC00000, Region::None, 0},
    {"higher bits ignored", Mapping::LoRom, 0xFF7E0DBE, Region::Wram, 0x0DBE},
};

// The system rows mix mappings on purpose, since these areas must answer the same whichever
// mapping is given.
INSTANTIATE_TEST_SUITE_P(System, Target, ::testing::ValuesIn(kSystemRows), rowName<TargetRow>);

// The expected LoRom ROM offsets follow from 32 KiB per bank: A8:83D5 drops bit 23 to bank 28, and
// 0x28 * 0x8000 + 0x03D5 = 0x1403D5.
constexpr TargetRow kLoRomRows[] = {
    {"first ROM byte 00 8000", Mapping::LoRom, 0x008000, Region::Rom, 0x000000},
    {"end of bank 00", Mapping::LoRom, 0x00FFFF, Region::Rom, 0x007FFF},
    {"bank 01 starts the second page", Mapping::LoRom, 0x018000, Region::Rom, 0x008000},
    {"end of bank 3F 2 MiB", Mapping::LoRom, 0x3FFFFF, Region::Rom, 0x1FFFFF},
    {"bank 40 upper half", Mapping::LoRom, 0x408000, Region::Rom, 0x200000},
    {"bank 70 upper half is ROM", Mapping::LoRom, 0x708000, Region::Rom, 0x380000},
    {"end of bank 7D", Mapping::LoRom, 0x7DFFFF, Region::Rom, 0x3EFFFF},
    {"FastRom 80 8000", Mapping::LoRom, 0x808000, Region::Rom, 0x000000},
    {"FastRom A8 83D5", Mapping::LoRom, 0xA883D5, Region::Rom, 0x1403D5},
    {"FE 8000 past bank 7D", Mapping::LoRom, 0xFE8000, Region::Rom, 0x3F0000},
    {"FF FFFF last byte of 4 MiB", Mapping::LoRom, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"lower half of bank 00 past registers", Mapping::LoRom, 0x006000, Region::None, 0},
    {"lower half of bank 00 end", Mapping::LoRom, 0x007FFF, Region::None, 0},
    {"lower half of bank 40", Mapping::LoRom, 0x400000, Region::None, 0},
    {"lower half of bank 6F", Mapping::LoRom, 0x6F7FFF, Region::None, 0},
    {"SRAM 70 0000", Mapping::LoRom, 0x700000, Region::Sram, 0x00000},
    {"SRAM 70 7FFF", Mapping::LoRom, 0x707FFF, Region::Sram, 0x07FFF},
    {"SRAM 71 0000", Mapping::LoRom, 0x710000, Region::Sram, 0x08000},
    {"SRAM 7D 7FFF", Mapping::LoRom, 0x7D7FFF, Region::Sram, 0x6FFFF},
    {"SRAM F0 0000 mirrors 70", Mapping::LoRom, 0xF00000, Region::Sram, 0x00000},
    {"SRAM FF 7FFF", Mapping::LoRom, 0xFF7FFF, Region::Sram, 0x7FFFF},
    {"lower half of bank EF", Mapping::LoRom, 0xEF0000, Region::None, 0},
    {"no HiRom SRAM window in 20 6000", Mapping::LoRom, 0x206000, Region::None, 0},
};

// Together these rows show that LoRom keeps SRAM in the lower halves of banks 70-7D and F0-FF, and
// has no HiRom-style SRAM window at 6000.
INSTANTIATE_TEST_SUITE_P(LoRom, Target, ::testing::ValuesIn(kLoRomRows), rowName<TargetRow>);

// The rows expect HiRom to use whole 64 KiB banks: bank 40 and bank C0 both start at offset 0, and
// the upper half of bank 00 gives offset 0x008000.
constexpr TargetRow kHiRomRows[] = {
    {"first ROM byte C0 0000", Mapping::HiRom, 0xC00000, Region::Rom, 0x000000},
    {"end of bank C0", Mapping::HiRom, 0xC0FFFF, Region::Rom, 0x00FFFF},
    {"FE 0000 ROM not RAM", Mapping::HiRom, 0xFE0000, Region::Rom, 0x3E0000},
    {"FF FFFF last byte of 4 MiB", Mapping::HiRom, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"mirror 40 0000", Mapping::HiRom, 0x400000, Region::Rom, 0x000000},
    {"mirror 40 6000 whole bank", Mapping::HiRom, 0x406000, Region::Rom, 0x006000},
    {"mirror 7D FFFF", Mapping::HiRom, 0x7DFFFF, Region::Rom, 0x3DFFFF},
    {"upper half 00 8000", Mapping::HiRom, 0x008000, Region::Rom, 0x008000},
    {"upper half 00 FFFF", Mapping::HiRom, 0x00FFFF, Region::Rom, 0x00FFFF},
    {"upper half 3F 8000", Mapping::HiRom, 0x3F8000, Region::Rom, 0x3F8000},
    {"upper half 80 8000", Mapping::HiRom, 0x808000, Region::Rom, 0x008000},
    {"upper half BF FFFF", Mapping::HiRom, 0xBFFFFF, Region::Rom, 0x3FFFFF},
    {"SRAM 20 6000", Mapping::HiRom, 0x206000, Region::Sram, 0x00000},
    {"SRAM 20 7FFF", Mapping::HiRom, 0x207FFF, Region::Sram, 0x01FFF},
    {"SRAM 21 6000", Mapping::HiRom, 0x216000, Region::Sram, 0x02000},
    {"SRAM 3F 7FFF", Mapping::HiRom, 0x3F7FFF, Region::Sram, 0x3FFFF},
    {"SRAM A0 6000 mirrors 20", Mapping::HiRom, 0xA06000, Region::Sram, 0x00000},
    {"SRAM BF 7FFF", Mapping::HiRom, 0xBF7FFF, Region::Sram, 0x3FFFF},
    {"no SRAM in 1F 6000", Mapping::HiRom, 0x1F6000, Region::None, 0},
    {"no SRAM in 9F 7FFF", Mapping::HiRom, 0x9F7FFF, Region::None, 0},
    {"no LoRom SRAM in 70 0000", Mapping::HiRom, 0x700000, Region::Rom, 0x300000},
};

// The last HiRom row reads 70:0000 as ROM offset 0x300000, the same address that LoRom reads as
// SRAM.
INSTANTIATE_TEST_SUITE_P(HiRom, Target, ::testing::ValuesIn(kHiRomRows), rowName<TargetRow>);

// The expected offsets put the first 4 MiB in the upper banks, 80-FF for ExLoRom and C0-FF for
// ExHiRom, and the next 4 MiB in the banks below 80.
constexpr TargetRow kExtendedRows[] = {
    {"ExLoRom 80 8000 first byte", Mapping::ExLoRom, 0x808000, Region::Rom, 0x000000},
    {"ExLoRom FF FFFF end of first 4 MiB", Mapping::ExLoRom, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"ExLoRom 00 8000 past 4 MiB", Mapping::ExLoRom, 0x008000, Region::Rom, 0x400000},
    {"ExLoRom 7D FFFF last byte", Mapping::ExLoRom, 0x7DFFFF, Region::Rom, 0x7EFFFF},
    {"ExLoRom SRAM 70 0000", Mapping::ExLoRom, 0x700000, Region::Sram, 0x00000},
    {"ExLoRom SRAM FF 7FFF", Mapping::ExLoRom, 0xFF7FFF, Region::Sram, 0x7FFFF},
    {"ExLoRom 7E 8000 is RAM", Mapping::ExLoRom, 0x7E8000, Region::Wram, 0x08000},
    {"ExHiRom C0 0000 first byte", Mapping::ExHiRom, 0xC00000, Region::Rom, 0x000000},
    {"ExHiRom FF FFFF end of first 4 MiB", Mapping::ExHiRom, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"ExHiRom 40 0000 past 4 MiB", Mapping::ExHiRom, 0x400000, Region::Rom, 0x400000},
    {"ExHiRom 7D FFFF", Mapping::ExHiRom, 0x7DFFFF, Region::Rom, 0x7DFFFF},
    {"ExHiRom 80 8000 upper half", Mapping::ExHiRom, 0x808000, Region::Rom, 0x008000},
    {"ExHiRom 00 8000 upper half past 4 MiB", Mapping::ExHiRom, 0x008000, Region::Rom, 0x408000},
    {"ExHiRom 3F FFFF", Mapping::ExHiRom, 0x3FFFFF, Region::Rom, 0x7FFFFF},
    {"ExHiRom SRAM 20 6000", Mapping::ExHiRom, 0x206000, Region::Sram, 0x00000},
    {"ExHiRom SRAM BF 7FFF", Mapping::ExHiRom, 0xBF7FFF, Region::Sram, 0x3FFFF},
};

// Named Extended because ExLoRom and ExHiRom reach past 4 MiB, which plain LoRom and HiRom never
// do in the rows above.
INSTANTIATE_TEST_SUITE_P(Extended, Target, ::testing::ValuesIn(kExtendedRows), rowName<TargetRow>);

/// The chips' power-on maps, beside ExLoRom and ExHiRom: the same address
/// reaches another byte, or no ROM, from one map to the next.
constexpr TargetRow kChipRows[] = {
    // SA-1: four 1 MiB blocks, LoRom style in 00-1F, 20-3F, 80-9F, A0-BF.
    {"SA-1 00 8000 first byte", Mapping::Sa1, 0x008000, Region::Rom, 0x000000},
    {"SA-1 1F FFFF end of block C", Mapping::Sa1, 0x1FFFFF, Region::Rom, 0x0FFFFF},
    {"SA-1 20 8000 block D", Mapping::Sa1, 0x208000, Region::Rom, 0x100000},
    {"SA-1 3F FFFF end of block D", Mapping::Sa1, 0x3FFFFF, Region::Rom, 0x1FFFFF},
    {"SA-1 80 8000 block E not a mirror", Mapping::Sa1, 0x808000, Region::Rom, 0x200000},
    {"SA-1 9F FFFF end of block E", Mapping::Sa1, 0x9FFFFF, Region::Rom, 0x2FFFFF},
    {"SA-1 A0 8000 block F", Mapping::Sa1, 0xA08000, Region::Rom, 0x300000},
    {"SA-1 BF FFFF last byte", Mapping::Sa1, 0xBFFFFF, Region::Rom, 0x3FFFFF},
    {"SA-1 C0 0000 linear", Mapping::Sa1, 0xC00000, Region::Rom, 0x000000},
    {"SA-1 CF FFFF linear end of block C", Mapping::Sa1, 0xCFFFFF, Region::Rom, 0x0FFFFF},
    {"SA-1 E0 0000 linear block E", Mapping::Sa1, 0xE00000, Region::Rom, 0x200000},
    {"SA-1 FF FFFF linear last byte", Mapping::Sa1, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"SA-1 BW-RAM 40 0000", Mapping::Sa1, 0x400000, Region::Sram, 0x00000},
    {"SA-1 BW-RAM 4F FFFF", Mapping::Sa1, 0x4FFFFF, Region::Sram, 0xFFFFF},
    {"SA-1 BW-RAM window 00 6000", Mapping::Sa1, 0x006000, Region::Sram, 0x0000},
    {"SA-1 BW-RAM window BF 7FFF", Mapping::Sa1, 0xBF7FFF, Region::Sram, 0x1FFF},
    {"SA-1 nothing in 50 0000", Mapping::Sa1, 0x500000, Region::None, 0},
    {"SA-1 7E 8000 is RAM", Mapping::Sa1, 0x7E8000, Region::Wram, 0x08000},
    // Super FX: 2 MiB, LoRom style and linear, each mirrored above bank 80.
    {"Super FX 00 8000 first byte", Mapping::SuperFx, 0x008000, Region::Rom, 0x000000},
    {"Super FX 3F FFFF end of 2 MiB", Mapping::SuperFx, 0x3FFFFF, Region::Rom, 0x1FFFFF},
    {"Super FX 80 8000 mirror", Mapping::SuperFx, 0x808000, Region::Rom, 0x000000},
    {"Super FX BF FFFF mirror end", Mapping::SuperFx, 0xBFFFFF, Region::Rom, 0x1FFFFF},
    {"Super FX 40 0000 linear", Mapping::SuperFx, 0x400000, Region::Rom, 0x000000},
    {"Super FX 5F FFFF linear end", Mapping::SuperFx, 0x5FFFFF, Region::Rom, 0x1FFFFF},
    {"Super FX C0 8000 linear mirror", Mapping::SuperFx, 0xC08000, Region::Rom, 0x008000},
    {"Super FX DF FFFF linear mirror end", Mapping::SuperFx, 0xDFFFFF, Region::Rom, 0x1FFFFF},
    {"Super FX nothing in 60 0000", Mapping::SuperFx, 0x600000, Region::None, 0},
    {"Super FX nothing in E0 0000", Mapping::SuperFx, 0xE00000, Region::None, 0},
    {"Super FX RAM 70 0000", Mapping::SuperFx, 0x700000, Region::Sram, 0x00000},
    {"Super FX RAM 71 FFFF", Mapping::SuperFx, 0x71FFFF, Region::Sram, 0x1FFFF},
    {"Super FX RAM F1 0000", Mapping::SuperFx, 0xF10000, Region::Sram, 0x10000},
    {"Super FX RAM window 3F 6000", Mapping::SuperFx, 0x3F6000, Region::Sram, 0x0000},
    {"Super FX nothing in 72 0000", Mapping::SuperFx, 0x720000, Region::None, 0},
    // S-DD1: the first 2 MiB LoRom style (80-BF the same), C0-FF the first 4 MiB.
    {"S-DD1 00 8000 first byte", Mapping::Sdd1, 0x008000, Region::Rom, 0x000000},
    {"S-DD1 3F FFFF end of 2 MiB", Mapping::Sdd1, 0x3FFFFF, Region::Rom, 0x1FFFFF},
    {"S-DD1 80 8000 mirror", Mapping::Sdd1, 0x808000, Region::Rom, 0x000000},
    {"S-DD1 BF FFFF mirror end", Mapping::Sdd1, 0xBFFFFF, Region::Rom, 0x1FFFFF},
    {"S-DD1 C0 0000 linear", Mapping::Sdd1, 0xC00000, Region::Rom, 0x000000},
    {"S-DD1 E0 0000 third MiB", Mapping::Sdd1, 0xE00000, Region::Rom, 0x200000},
    {"S-DD1 FF FFFF end of 4 MiB", Mapping::Sdd1, 0xFFFFFF, Region::Rom, 0x3FFFFF},
    {"S-DD1 nothing in 40 8000", Mapping::Sdd1, 0x408000, Region::None, 0},
    {"S-DD1 SRAM 70 0000", Mapping::Sdd1, 0x700000, Region::Sram, 0x00000},
    {"S-DD1 SRAM 73 FFFF", Mapping::Sdd1, 0x73FFFF, Region::Sram, 0x3FFFF},
    {"S-DD1 SRAM window 01 6000", Mapping::Sdd1, 0x016000, Region::Sram, 0x2000},
    // SPC7110: the program ROM's MiB in C0-CF, and HiRom style in 00-0F, 80-8F.
    {"SPC7110 C0 0000 first byte", Mapping::Spc7110, 0xC00000, Region::Rom, 0x000000},
    {"SPC7110 CF FFFF end of program ROM", Mapping::Spc7110, 0xCFFFFF, Region::Rom, 0x0FFFFF},
    {"SPC7110 00 8000 HiRom style", Mapping::Spc7110, 0x008000, Region::Rom, 0x008000},
    {"SPC7110 0F FFFF", Mapping::Spc7110, 0x0FFFFF, Region::Rom, 0x0FFFFF},
    {"SPC7110 80 8000", Mapping::Spc7110, 0x808000, Region::Rom, 0x008000},
    {"SPC7110 D0 0000 data ROM", Mapping::Spc7110, 0xD00000, Region::Banked, 0},
    {"SPC7110 FF FFFF data ROM", Mapping::Spc7110, 0xFFFFFF, Region::Banked, 0},
    {"SPC7110 10 8000 data ROM", Mapping::Spc7110, 0x108000, Region::Banked, 0},
    {"SPC7110 BF FFFF data ROM", Mapping::Spc7110, 0xBFFFFF, Region::Banked, 0},
    {"SPC7110 SRAM 00 6000", Mapping::Spc7110, 0x006000, Region::Sram, 0x0000},
    {"SPC7110 SRAM 3F 7FFF", Mapping::Spc7110, 0x3F7FFF, Region::Sram, 0x7FFFF},
    {"SPC7110 nothing in 40 0000", Mapping::Spc7110, 0x400000, Region::None, 0},
    {"SPC7110 console RAM mirror stays", Mapping::Spc7110, 0x800DBE, Region::Wram, 0x0DBE},
};

// The chip rows expect some addresses to differ from LoRom and HiRom: SA-1 80:8000 is block E
// rather than a mirror of 00:8000, and SPC7110 data ROM reads as Region::Banked with offset 0.
INSTANTIATE_TEST_SUITE_P(Chips, Target, ::testing::ValuesIn(kChipRows), rowName<TargetRow>);

// ---- where a game reads a ROM byte ---------------------------------------------

struct BusAddressRow {
    // Shown as the test's suffix, so each name must be unique within the rows below.
    const char* name;
    Mapping mapping;
    // A byte position in the ROM image; the last row uses 0xFFFFFFFF to check that an offset far
    // past any ROM gets no address.
    std::uint32_t romOffset;
    // Only decides whether the address goes below or above bank 80 where both halves reach the
    // byte; the rows expect HiRom and the chip maps to ignore it where they read only one half.
    Speed speed;
    // nullopt when the mapping reaches no byte at that offset, such as LoRom at offset 0x400000 or
    // SPC7110 data ROM at 0x100000.
    std::optional<std::uint32_t> address;
};

class BusAddress : public ::testing::TestWithParam<BusAddressRow> {};

TEST_P(BusAddress, IsTheCanonicalAddress)
{
    const BusAddressRow& row = GetParam();
    // Compares the optional as a whole, so the row fails when an address appears where none is
    // expected, or the other way round.
    EXPECT_EQ(busAddressOf(row.mapping, row.romOffset, row.speed), row.address);
}

// Short names so that each BusAddressRow fits on one line.
constexpr auto kSlow = Speed::SlowRom;
constexpr auto kFast = Speed::FastRom;

// LoRom example from these rows: offset 0x1403D5 is bank 0x1403D5 / 0x8000 = 0x28 plus 0x03D5
// within the bank, giving 28:83D5 at SlowRom and A8:83D5 at FastRom. Past bank 7D the SlowRom
// address moves to FE and FF, because 7E and 7F hold work RAM.
INSTANTIATE_TEST_SUITE_P(
    Rows, BusAddress,
    ::testing::Values(
        BusAddressRow{"LoRom SlowRom first byte", Mapping::LoRom, 0x000000, kSlow, 0x008000},
        BusAddressRow{"LoRom FastRom first byte", Mapping::LoRom, 0x000000, kFast, 0x808000},
        BusAddressRow{"LoRom SlowRom end of page 0", Mapping::LoRom, 0x007FFF, kSlow, 0x00FFFF},
        BusAddressRow{"LoRom SlowRom page 1", Mapping::LoRom, 0x008000, kSlow, 0x018000},
        BusAddressRow{"LoRom SlowRom A8 byte", Mapping::LoRom, 0x1403D5, kSlow, 0x2883D5},
        BusAddressRow{"LoRom FastRom A8 byte", Mapping::LoRom, 0x1403D5, kFast, 0xA883D5},
        BusAddressRow{"LoRom SlowRom bank 7D end", Mapping::LoRom, 0x3EFFFF, kSlow, 0x7DFFFF},
        BusAddressRow{"LoRom SlowRom past bank 7D uses FE", Mapping::LoRom, 0x3F0000, kSlow,
                      0xFE8000},
        BusAddressRow{"LoRom SlowRom last byte uses FF", Mapping::LoRom, 0x3FFFFF, kSlow, 0xFFFFFF},
        BusAddressRow{"LoRom FastRom last byte", Mapping::LoRom, 0x3FFFFF, kFast, 0xFFFFFF},
        BusAddressRow{"LoRom past 4 MiB", Mapping::LoRom, 0x400000, kSlow, std::nullopt},
        BusAddressRow{"HiRom SlowRom first byte in C0", Mapping::HiRom, 0x000000, kSlow, 0xC00000},
        BusAddressRow{"HiRom FastRom first byte in C0", Mapping::HiRom, 0x000000, kFast, 0xC00000},
        BusAddressRow{"HiRom 8000 in C0 not 00", Mapping::HiRom, 0x008000, kSlow, 0xC08000},
        BusAddressRow{"HiRom last byte", Mapping::HiRom, 0x3FFFFF, kFast, 0xFFFFFF},
        BusAddressRow{"HiRom past 4 MiB", Mapping::HiRom, 0x400000, kSlow, std::nullopt},
        BusAddressRow{"ExLoRom first byte in 80 at either speed", Mapping::ExLoRom, 0x000000, kSlow,
                      0x808000},
        BusAddressRow{"ExLoRom end of first 4 MiB", Mapping::ExLoRom, 0x3FFFFF, kSlow, 0xFFFFFF},
        BusAddressRow{"ExLoRom past 4 MiB in 00", Mapping::ExLoRom, 0x400000, kFast, 0x008000},
        BusAddressRow{"ExLoRom last byte", Mapping::ExLoRom, 0x7EFFFF, kSlow, 0x7DFFFF},
        BusAddressRow{"ExLoRom past the last bank", Mapping::ExLoRom, 0x7F0000, kSlow,
                      std::nullopt},
        BusAddressRow{"ExHiRom first byte in C0", Mapping::ExHiRom, 0x000000, kSlow, 0xC00000},
        BusAddressRow{"ExHiRom past 4 MiB in 40", Mapping::ExHiRom, 0x400000, kFast, 0x400000},
        BusAddressRow{"ExHiRom 7D FFFF", Mapping::ExHiRom, 0x7DFFFF, kSlow, 0x7DFFFF},
        BusAddressRow{"ExHiRom past bank 7D", Mapping::ExHiRom, 0x7E0000, kSlow, std::nullopt},
        BusAddressRow{"SA-1 first byte in 00 at either speed", Mapping::Sa1, 0x000000, kFast,
                      0x008000},
        BusAddressRow{"SA-1 block D in 20", Mapping::Sa1, 0x100000, kSlow, 0x208000},
        BusAddressRow{"SA-1 block E in 80 at SlowRom", Mapping::Sa1, 0x200000, kSlow, 0x808000},
        BusAddressRow{"SA-1 last byte", Mapping::Sa1, 0x3FFFFF, kSlow, 0xBFFFFF},
        BusAddressRow{"SA-1 past 4 MiB", Mapping::Sa1, 0x400000, kSlow, std::nullopt},
        BusAddressRow{"Super FX SlowRom first byte", Mapping::SuperFx, 0x000000, kSlow, 0x008000},
        BusAddressRow{"Super FX FastRom first byte", Mapping::SuperFx, 0x000000, kFast, 0x808000},
        BusAddressRow{"Super FX last byte", Mapping::SuperFx, 0x1FFFFF, kSlow, 0x3FFFFF},
        BusAddressRow{"Super FX past 2 MiB", Mapping::SuperFx, 0x200000, kSlow, std::nullopt},
        BusAddressRow{"S-DD1 FastRom first byte", Mapping::Sdd1, 0x000000, kFast, 0x808000},
        BusAddressRow{"S-DD1 end of 2 MiB", Mapping::Sdd1, 0x1FFFFF, kSlow, 0x3FFFFF},
        BusAddressRow{"S-DD1 past 2 MiB linear", Mapping::Sdd1, 0x200000, kSlow, 0xE00000},
        BusAddressRow{"S-DD1 last byte", Mapping::Sdd1, 0x3FFFFF, kFast, 0xFFFFFF},
        BusAddressRow{"S-DD1 past 4 MiB", Mapping::Sdd1, 0x400000, kFast, std::nullopt},
        BusAddressRow{"SPC7110 first byte in C0", Mapping::Spc7110, 0x000000, kSlow, 0xC00000},
        BusAddressRow{"SPC7110 end of program ROM", Mapping::Spc7110, 0x0FFFFF, kFast, 0xCFFFFF},
        BusAddressRow{"SPC7110 data ROM has none", Mapping::Spc7110, 0x100000, kSlow, std::nullopt},
        BusAddressRow{"offset far past any ROM", Mapping::LoRom, 0xFFFFFFFF, kFast, std::nullopt}),
    rowName<BusAddressRow>);

/// Largest ROM each mapping reaches in one piece from offset 0.
struct MappingSize {
    // Used as the row name for the EveryRomOffset tests and in failure messages.
    const char* name;
    Mapping mapping;
    // Size of the single run of ROM offsets from 0 that the mapping reaches, and also the loop
    // limit for the sweeps below.
    std::uint32_t romSize;
};

// The table feeds RomReach, EveryRomOffset and the mirror sweep, so adding a mapping here puts it
// through all of those checks.
constexpr MappingSize kMappingSizes[] = {
    {"LoRom", Mapping::LoRom, 0x400000},
    {"HiRom", Mapping::HiRom, 0x400000},
    {"ExLoRom", Mapping::ExLoRom, 0x7F0000}, // 80-FF, then 00-7D
    {"ExHiRom", Mapping::ExHiRom, 0x7E0000}, // C0-FF, then 40-7D
    {"Sa1", Mapping::Sa1, 0x400000},
    {"SuperFx", Mapping::SuperFx, 0x200000},
    {"Sdd1", Mapping::Sdd1, 0x400000},
    {"Spc7110", Mapping::Spc7110, 0x100000}, // the program ROM
};

// Only the entries that isChipMapping accepts are compared with romReach; the two lines after the
// loop check LoRom and ExHiRom one at a time.
TEST(RomReach, IsTheLargestRomInOnePieceForTheChips)
{
    for (const MappingSize& size : kMappingSizes) {
        if (isChipMapping(size.mapping)) {
            EXPECT_EQ(romReach(size.mapping), size.romSize) << size.name;
        }
    }
    EXPECT_EQ(romReach(Mapping::LoRom), 0x400000U);
    // For ExHiRom this expected value is larger than the one-piece size of 0x7E0000 in
    // kMappingSizes, because the upper half of bank 3F reaches offset 0x7FFFFF.
    EXPECT_EQ(romReach(Mapping::ExHiRom), 0x800000U); // 3F FFFF reaches 7FFFFF
}

/// Every offset of a ROM of the largest size has an address at each speed that
/// reaches that very byte, SlowRom below bank 80 where any bank there does and
/// FastRom at 80 and above where any bank there does; no offset past the end
/// has one. Returns the failures, the first of them reported.
int busAddressFailures(Mapping mapping, std::uint32_t romSize, Speed speed)
{
    // Counts every failure but reports only the first, since one fault in a mapping can fail
    // millions of offsets.
    int failures = 0;
    // Captures failures, mapping and speed by reference, so every call adds to the same count that
    // the function returns.
    const auto fail = [&](std::uint32_t offset, const char* what) {
        if (failures++ == 0) {
            ADD_FAILURE() << mappingName(mapping) << (speed == kFast ? " FastRom" : " SlowRom")
                          << " offset 0x" << std::hex << offset << ": " << what;
        }
    };
    // Walks every offset one at a time, up to 0x7F0000 steps for ExLoRom, at each speed.
    for (std::uint32_t offset = 0; offset < romSize; ++offset) {
        const std::optional<std::uint32_t> address = busAddressOf(mapping, offset, speed);
        // Skips the other checks, which need an address to look at; the offset is counted once
        // here.
        if (!address) {
            fail(offset, "no address");
            continue;
        }
        // The address must lead back to the same ROM byte; any other region or offset counts as a
        // failure.
        if (busTarget(mapping, *address) != BusTarget{Region::Rom, offset}) {
            fail(offset, "address reaches another byte");
        }
        // The bank is taken from bits 16-23; busAddressOf is expected to stay within 24 bits, as
        // none of its rows go higher.
        const std::uint32_t bank = *address >> 16;
        const bool low = bank < 0x80;
        // Clearing bit 23 gives the same place in the lower half of the bus; lowPossible is true
        // only when that address reaches this same ROM byte too.
        const bool lowPossible = busTarget(mapping, *address & 0x7FFFFF).offset == offset &&
                                 busTarget(mapping, *address & 0x7FFFFF).region == Region::Rom;
        // Setting bit 23 gives the matching place in the upper half; highPossible is true only
        // when that address also reaches this byte.
        const bool highPossible = busTarget(mapping, *address | 0x800000).offset == offset &&
                                  busTarget(mapping, *address | 0x800000).region == Region::Rom;
        // Only HiRom and ExHiRom are held to a bank rule instead of the speed rule below.
        const bool hiRomStyle = mapping == Mapping::HiRom || mapping == Mapping::ExHiRom;
        if (hiRomStyle) {
            // C0-FF or 40-7D: the whole 64 KiB bank, as Game Genie lists write them.
            if ((bank & 0x40) == 0) {
                fail(offset, "HiRom address outside banks 40-7D and C0-FF");
            }
        } else if (speed == kSlow && !low && lowPossible) {
            fail(offset, "SlowRom address above bank 80 though a lower one reaches the byte");
        } else if (speed == kFast && low && highPossible) {
            fail(offset, "FastRom address below bank 80 though an upper one reaches the byte");
        }
    }
    // Probes the exact end, one past it, one bank past it, and 0x1000000, which lies beyond the
    // whole 24-bit bus; none of them may get an address.
    for (const std::uint32_t past : {romSize, romSize + 1, romSize + 0x10000, 0x1000000U}) {
        if (busAddressOf(mapping, past, speed)) {
            fail(past, "address past the largest ROM");
        }
    }
    // Zero means every offset and every probe past the end passed.
    return failures;
}

// Each mapping in kMappingSizes gets the full offset sweep at both speeds, plus the page check.
class EveryRomOffset : public ::testing::TestWithParam<MappingSize> {};

TEST_P(EveryRomOffset, SlowRomAddressReachesIt)
{
    // Takes its limit from the table, so a wrong romSize shows up here either as offsets with no
    // address or as an address past the end.
    EXPECT_EQ(busAddressFailures(GetParam().mapping, GetParam().romSize, kSlow), 0);
}

TEST_P(EveryRomOffset, FastRomAddressReachesIt)
{
    EXPECT_EQ(busAddressFailures(GetParam().mapping, GetParam().romSize, kFast), 0);
}

// The tables the trace maps addresses with answer as the map does: at both
// ends and inside every 8 KiB of the bus, and along the ROM in 32 KiB steps,
// also for a ROM smaller than the mapping reaches.
TEST_P(EveryRomOffset, PagesAnswerAsTheMap)
{
    const Mapping mapping = GetParam().mapping;
    // Built once for each mapping; offsetOf then takes the ROM size on every call, so one RomPages
    // serves both sizes tried below.
    const RomPages pages(mapping);
    // Half the size plus one LoRom bank, for example 0x400000 / 2 + 0x8000 = 0x208000, so the
    // smaller ROM ends inside a range rather than on a power of two.
    const std::uint32_t smaller = GetParam().romSize / 2 + 0x8000;
    int failures = 0;
    // Steps through 8 KiB pages, 0x1000000 / 0x2000 = 2048 of them, and stops after three failures
    // so a broken table cannot flood the output.
    for (std::uint32_t page = 0; page < 0x1000000U && failures < 3; page += 0x2000) {
        // Tries the first byte of each page, the second, one inside and the last, so a table cut
        // at the wrong byte is caught.
        for (const std::uint32_t address : {page, page + 1, page + 0x1234, page + 0x1FFF}) {
            for (const std::uint32_t size : {GetParam().romSize, smaller}) {
                const BusTarget target = busTarget(mapping, address);
                // A byte counts as ROM only when busTarget says Rom and its offset lies below the
                // ROM size, so the smaller ROM turns the higher offsets into no answer.
                const bool inRom = target.region == Region::Rom && target.offset < size;
                const std::optional<std::uint32_t> got = pages.offsetOf(address, size);
                // Fails when offsetOf answers where busTarget finds no ROM, stays silent where it
                // does, or names a different offset.
                if (got.has_value() != inRom || (inRom && *got != target.offset)) {
                    ++failures;
                    ADD_FAILURE() << "address 0x" << std::hex << address << " size 0x" << size;
                }
            }
        }
    }
    // Runs on to 0x900000, past the largest romSize of 0x7F0000, so the offsets with no address
    // must also come back as nullopt from both functions.
    for (std::uint32_t offset = 0; offset < 0x900000U && failures < 3; offset += 0x8000) {
        for (const std::uint32_t at : {offset, offset + 0x11, offset + 0x7FFF}) {
            // slowAddressOf must match busAddressOf at SlowRom exactly, including giving nullopt
            // at the same offsets.
            if (pages.slowAddressOf(at) != busAddressOf(mapping, at, kSlow)) {
                ++failures;
                ADD_FAILURE() << "offset 0x" << std::hex << at;
            }
        }
    }
}

// Row names come from MappingSize::name, so each name in kMappingSizes has to be unique.
INSTANTIATE_TEST_SUITE_P(Mappings, EveryRomOffset, ::testing::ValuesIn(kMappingSizes),
                         rowName<MappingSize>);

// ---- the other half of the bus -----------------------------------------------------

struct MirrorRow {
    // Shown as the test's suffix, so each name must be unique within the mirror rows.
    const char* name;
    Mapping mapping;
    std::uint32_t address;
    // The address in the other bus half that reaches the same byte, or nullopt when that half
    // holds RAM, a different byte, or nothing.
    std::optional<std::uint32_t> mirror;
};

class Mirror : public ::testing::TestWithParam<MirrorRow> {};

TEST_P(Mirror, IsTheSameByteOrNothing)
{
    const MirrorRow& row = GetParam();
    // mirrorOf takes only the mapping and the address; the rows expect it to answer for ROM only,
    // and give nullopt for work RAM, SRAM and registers.
    EXPECT_EQ(mirrorOf(row.mapping, row.address), row.mirror);
}

// The rows show a mirror as the address with bit 23 flipped; for example the "higher bits ignored"
// row expects 0x01008000 to give 80:8000, so bits above 23 are dropped first.
INSTANTIATE_TEST_SUITE_P(
    Rows, Mirror,
    ::testing::Values(
        MirrorRow{"LoRom 00 8000 and 80 8000", Mapping::LoRom, 0x008000, 0x808000},
        MirrorRow{"LoRom back from 80 8000", Mapping::LoRom, 0x808000, 0x008000},
        MirrorRow{"LoRom A8 83D5 and 28 83D5", Mapping::LoRom, 0xA883D5, 0x2883D5},
        MirrorRow{"LoRom 7D FFFF and FD FFFF", Mapping::LoRom, 0x7DFFFF, 0xFDFFFF},
        MirrorRow{"LoRom FE 8000 has RAM across", Mapping::LoRom, 0xFE8000, std::nullopt},
        MirrorRow{"LoRom work RAM has none", Mapping::LoRom, 0x000DBE, std::nullopt},
        MirrorRow{"LoRom SRAM has none", Mapping::LoRom, 0x700000, std::nullopt},
        MirrorRow{"LoRom register has none", Mapping::LoRom, 0x802100, std::nullopt},
        MirrorRow{"HiRom C0 1234 and 40 1234", Mapping::HiRom, 0xC01234, 0x401234},
        MirrorRow{"HiRom 00 8000 and 80 8000", Mapping::HiRom, 0x008000, 0x808000},
        MirrorRow{"HiRom FE 0000 has RAM across", Mapping::HiRom, 0xFE0000, std::nullopt},
        MirrorRow{"HiRom 7E 0000 is RAM", Mapping::HiRom, 0x7E0000, std::nullopt},
        MirrorRow{"ExLoRom halves hold different bytes", Mapping::ExLoRom, 0x808000, std::nullopt},
        MirrorRow{"ExHiRom C0 and 40 hold different bytes", Mapping::ExHiRom, 0xC00000,
                  std::nullopt},
        MirrorRow{"ExHiRom 80 and 00 hold different bytes", Mapping::ExHiRom, 0x808000,
                  std::nullopt},
        MirrorRow{"SA-1 80 8000 is block E not a mirror", Mapping::Sa1, 0x008000, std::nullopt},
        MirrorRow{"SA-1 C0 has BW-RAM across", Mapping::Sa1, 0xC00000, std::nullopt},
        MirrorRow{"Super FX 00 8000 and 80 8000", Mapping::SuperFx, 0x008000, 0x808000},
        MirrorRow{"Super FX 40 0000 and C0 0000", Mapping::SuperFx, 0x400000, 0xC00000},
        MirrorRow{"Super FX E0 0000 is nothing", Mapping::SuperFx, 0xE00000, std::nullopt},
        MirrorRow{"S-DD1 3F FFFF and BF FFFF", Mapping::Sdd1, 0x3FFFFF, 0xBFFFFF},
        MirrorRow{"S-DD1 C0 0000 has nothing across", Mapping::Sdd1, 0xC00000, std::nullopt},
        MirrorRow{"SPC7110 00 8000 and 80 8000", Mapping::Spc7110, 0x008000, 0x808000},
        MirrorRow{"SPC7110 data ROM has none", Mapping::Spc7110, 0xD00000, std::nullopt},
        MirrorRow{"higher bits ignored", Mapping::LoRom, 0x01008000, 0x808000}),
    rowName<MirrorRow>);

// Sampling every 0x1FF bytes, an odd step, moves the position within each bank as the loop goes,
// giving about 32,800 addresses for each mapping in kMappingSizes.
TEST(Mirror, EveryMirrorReachesTheSameByteAndMirrorsBack)
{
    int failures = 0;
    for (const MappingSize& size : kMappingSizes) {
        for (std::uint32_t address = 0; address < 0x1000000; address += 0x1FF) {
            // Addresses with no mirror are skipped, so this test checks only the mirrors that
            // mirrorOf does give and never looks for missing ones.
            const std::optional<std::uint32_t> mirror = mirrorOf(size.mapping, address);
            if (!mirror) {
                continue;
            }
            // Any one of four rules failing counts: the address is ROM, its mirror reaches the
            // same byte, mirroring the mirror gives the address back, and the two differ only in
            // bit 23.
            const BusTarget target = busTarget(size.mapping, address);
            if (target.region != Region::Rom || busTarget(size.mapping, *mirror) != target ||
                mirrorOf(size.mapping, *mirror) != address || (*mirror ^ address) != 0x800000) {
                // Like busAddressFailures, it reports only the first failure and counts the rest.
                if (failures++ == 0) {
                    ADD_FAILURE() << mappingName(size.mapping) << " 0x" << std::hex << address
                                  << " mirror 0x" << *mirror;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// ---- the mapping an address implies ---------------------------------------------------

struct GuessRow {
    const char* name;
    // Covers only the 24-bit bus; the rows sit on the first and last bytes of each half-range.
    std::uint32_t address;
    // The mapping the address alone suggests when no mapping is given.
    Mapping mapping;
};

class Guess : public ::testing::TestWithParam<GuessRow> {};

TEST_P(Guess, GivesMapping)
{
    // guessMapping takes the address alone; the rows test where the guess changes.
    EXPECT_EQ(guessMapping(GetParam().address), GetParam().mapping);
}

// The rows switch between LoRom and HiRom at 3F:FFFF/40:0000, 7F:FFFF/80:8000 and BF:FFFF/C0:0000;
// banks 40-7F, including work RAM at 7E:0DBE, guess HiRom.
INSTANTIATE_TEST_SUITE_P(Rows, Guess,
                         ::testing::Values(GuessRow{"bank 00 upper half", 0x008000, Mapping::LoRom},
                                           GuessRow{"bank 3F end", 0x3FFFFF, Mapping::LoRom},
                                           GuessRow{"40 0000 itself", 0x400000, Mapping::HiRom},
                                           GuessRow{"40 0001", 0x400001, Mapping::HiRom},
                                           GuessRow{"work RAM 7E 0DBE reads as HiRom", 0x7E0DBE,
                                                    Mapping::HiRom},
                                           GuessRow{"7F FFFE", 0x7FFFFE, Mapping::HiRom},
                                           GuessRow{"7F FFFF itself", 0x7FFFFF, Mapping::HiRom},
                                           GuessRow{"80 8000", 0x808000, Mapping::LoRom},
                                           GuessRow{"BF FFFF", 0xBFFFFF, Mapping::LoRom},
                                           GuessRow{"C0 0000 itself", 0xC00000, Mapping::HiRom},
                                           GuessRow{"C0 0001", 0xC00001, Mapping::HiRom},
                                           GuessRow{"FF FFFE", 0xFFFFFE, Mapping::HiRom},
                                           GuessRow{"FF FFFF itself", 0xFFFFFF, Mapping::HiRom}),
                         rowName<GuessRow>);

// ---- what a chip map would read otherwise -----------------------------------------

struct ChipGuessRow {
    // Shown as the test's suffix, so each name must be unique within the rows below.
    const char* name;
    std::uint32_t address;
    // Bit 0 is SA-1, rising to bit 3 for SPC7110; for example 0b1001 marks SA-1 and SPC7110, and
    // 0b1101 marks all except Super FX.
    std::uint8_t differ; ///< bits: SA-1, Super FX, S-DD1, SPC7110
};

class ChipGuess : public ::testing::TestWithParam<ChipGuessRow> {};

TEST_P(ChipGuess, NamesTheChipMapsThatDisagree)
{
    const ChipGuessRow& row = GetParam();
    // The guessed mapping is the baseline: at 00:8000 the guess is LoRom, and only SPC7110 reads
    // that address HiRom style, giving 0b1000.
    EXPECT_EQ(chipMapsReadingOtherwise(guessMapping(row.address), row.address), row.differ);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChipGuess,
    ::testing::Values(ChipGuessRow{"00 8000 only SPC7110 reads HiRom style", 0x008000, 0b1000},
                      ChipGuessRow{"80 8000 SA-1 block E and SPC7110", 0x808000, 0b1001},
                      ChipGuessRow{"C0 0000 all agree with HiRom", 0xC00000, 0b0000},
                      ChipGuessRow{"D0 0000 SPC7110 data ROM", 0xD00000, 0b1000},
                      ChipGuessRow{"E0 0000 Super FX has nothing", 0xE00000, 0b1010},
                      ChipGuessRow{"40 0000 SA-1 BW-RAM, S-DD1 and SPC7110 nothing", 0x400000,
                                   0b1101},
                      ChipGuessRow{"work RAM agrees", 0x7E0DBE, 0b0000}),
    rowName<ChipGuessRow>);

// ---- names -------------------------------------------------------------------------------

TEST(Names, EveryMappingAndRegionHasItsOwn)
{
    // The four plain mappings are checked by their exact text, so stored or typed names keep these
    // spellings.
    EXPECT_EQ(mappingName(Mapping::LoRom), "lorom");
    EXPECT_EQ(mappingName(Mapping::HiRom), "hirom");
    EXPECT_EQ(mappingName(Mapping::ExLoRom), "exlorom");
    EXPECT_EQ(mappingName(Mapping::ExHiRom), "exhirom");
    // Round-trips every mapping in kAllMappings, so two mappings sharing a name, or a name
    // mappingFromName cannot parse, fails here.
    for (const Mapping mapping : kAllMappings) {
        EXPECT_EQ(mappingFromName(mappingName(mapping)), mapping) << mappingName(mapping);
    }
    // The chip mappings also get exact spellings, apart from the round-trip above.
    EXPECT_EQ(mappingName(Mapping::Sa1), "sa1");
    EXPECT_EQ(mappingName(Mapping::SuperFx), "superfx");
    EXPECT_EQ(mappingName(Mapping::Sdd1), "sdd1");
    EXPECT_EQ(mappingName(Mapping::Spc7110), "spc7110");
    // Each region has its own lowercase name; Banked is the one SPC7110 data ROM reads as in the
    // chip rows.
    EXPECT_EQ(regionName(Region::Banked), "banked");
    EXPECT_EQ(regionName(Region::Rom), "rom");
    EXPECT_EQ(regionName(Region::Wram), "wram");
    EXPECT_EQ(regionName(Region::Sram), "sram");
    EXPECT_EQ(regionName(Region::Io), "io");
    EXPECT_EQ(regionName(Region::None), "none");
    // Only the description of Region::None is pinned, naming it as open bus.
    EXPECT_EQ(regionDescription(Region::None), "nothing (open bus)");
}

} // namespace
} // namespace codeforge
