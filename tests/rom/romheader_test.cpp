// Finding the internal header: the mapping of images of every layout, the
// fields read from it, the chips of each cartridge type, and images that hold
// no header at all.

#include "rom/romheader.h"

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/named_rows.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

using testing::ImageSpec;
using testing::makeImage;
using testing::RowName;

constexpr std::size_t kMiB = 0x100000;

// The copier flag becomes the 512-byte size passed to readRomHeader, the same 512 that
// DetectsLayout adds to the expected headerOffset.
RomReport reportOf(const std::vector<char>& file, bool copier)
{
    return readRomHeader(file, copier ? 512 : 0);
}

// One image shape and the mapping the report must name for it.
struct LayoutRow {
    const char* name;
    ImageSpec shape;
    Mapping expected;
};

class DetectsLayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(DetectsLayout, FromTheHeaderPlace)
{
    // Builds an image from the row's spec and checks that the report finds the header and echoes
    // every field the spec set.
    const ImageSpec& shape = GetParam().shape;
    const RomReport report = reportOf(makeImage(shape), shape.copierHeader);
    ASSERT_TRUE(report.headerFound);
    EXPECT_EQ(report.mapping, GetParam().expected);
    EXPECT_EQ(report.fastRom, shape.fastRom);
    EXPECT_EQ(report.speed(), shape.fastRom ? Speed::FastRom : Speed::SlowRom);
    EXPECT_EQ(report.copierHeader, shape.copierHeader);
    // headerPlace counts from the ROM data, while headerOffset counts from the file start, so the
    // two differ by 512 when a copier header is present.
    EXPECT_EQ(report.headerPlace, testing::headerPlace(shape.mapping));
    EXPECT_EQ(report.headerOffset,
              testing::headerPlace(shape.mapping) + (shape.copierHeader ? 512 : 0));
    EXPECT_EQ(report.romSize, shape.romSize);
    EXPECT_TRUE(report.checksumValid);
    EXPECT_EQ(report.computedChecksum, report.checksum);
    // Every image that makeImage builds for these rows is expected to carry the reset vector
    // 0x8000.
    EXPECT_EQ(report.resetVector, 0x8000);
    // A runner-up is optional. When there is one, it must name another mapping with a lower score
    // than the chosen one.
    if (report.runnerUp) {
        EXPECT_NE(*report.runnerUp, report.mapping);
        EXPECT_LT(report.runnerUpScore, report.score);
    }
}

// Fills in the four fields the rows vary and leaves the rest of ImageSpec at its defaults.
ImageSpec imageSpec(Mapping mapping, std::size_t size, bool fastRom = false, bool copier = false)
{
    ImageSpec s;
    s.mapping = mapping;
    s.romSize = size;
    s.fastRom = fastRom;
    s.copierHeader = copier;
    return s;
}

// The rows cover each layout at both speeds, with and without a copier header, down to images of a
// single bank.
INSTANTIATE_TEST_SUITE_P(
    Rows, DetectsLayout,
    ::testing::Values(
        LayoutRow{"LoRom SlowRom", imageSpec(Mapping::LoRom, kMiB / 2), Mapping::LoRom},
        LayoutRow{"LoRom FastRom", imageSpec(Mapping::LoRom, 2 * kMiB, true), Mapping::LoRom},
        LayoutRow{"HiRom SlowRom", imageSpec(Mapping::HiRom, kMiB), Mapping::HiRom},
        LayoutRow{"HiRom FastRom", imageSpec(Mapping::HiRom, 4 * kMiB, true), Mapping::HiRom},
        LayoutRow{"ExLoRom", imageSpec(Mapping::ExLoRom, 6 * kMiB, true), Mapping::ExLoRom},
        LayoutRow{"ExHiRom", imageSpec(Mapping::ExHiRom, 6 * kMiB, true), Mapping::ExHiRom},
        LayoutRow{"ExHiRom SlowRom 8 MiB", imageSpec(Mapping::ExHiRom, 8 * kMiB), Mapping::ExHiRom},
        LayoutRow{"LoRom with copier header", imageSpec(Mapping::LoRom, kMiB, false, true),
                  Mapping::LoRom},
        LayoutRow{"HiRom with copier header", imageSpec(Mapping::HiRom, 2 * kMiB, true, true),
                  Mapping::HiRom},
        LayoutRow{"ExHiRom with copier header", imageSpec(Mapping::ExHiRom, 6 * kMiB, false, true),
                  Mapping::ExHiRom},
        LayoutRow{"smallest LoRom, one 32 KiB bank", imageSpec(Mapping::LoRom, 0x8000),
                  Mapping::LoRom},
        LayoutRow{"smallest HiRom, one 64 KiB bank", imageSpec(Mapping::HiRom, 0x10000),
                  Mapping::HiRom},
        LayoutRow{"3 MiB HiRom, checksum mirrored", imageSpec(Mapping::HiRom, 3 * kMiB),
                  Mapping::HiRom}),
    RowName{});

TEST(ReadRomHeader, ReadsEveryField)
{
    ImageSpec s = imageSpec(Mapping::HiRom, 2 * kMiB, true);
    // The leading spaces in the title are expected to be trimmed in the report.
    s.title = "  SOME GAME";
    s.destination = 0x02;
    s.version = 3;
    s.sramSizeByte = 0x05;
    s.cartridgeType = 0x02;
    const RomReport report = reportOf(makeImage(s), false);
    ASSERT_TRUE(report.headerFound);
    EXPECT_EQ(report.title, "SOME GAME");
    // For this HiRom FastRom image, the test expects map mode 0x31, ROM size byte 0x0B for 2 MiB,
    // and SRAM size byte 0x05 for 32 KiB.
    EXPECT_EQ(report.mapMode, 0x31);
    EXPECT_EQ(report.region, "Europe");
    EXPECT_EQ(report.destination, 0x02);
    EXPECT_EQ(report.version, 3);
    EXPECT_EQ(report.romSizeByte, 0x0B);
    EXPECT_EQ(report.declaredRomSize, 2 * kMiB);
    EXPECT_EQ(report.sramSize, 32 * 1024);
    // A well-formed checksum and its complement are bitwise inverses, so together they XOR to
    // 0xFFFF.
    EXPECT_EQ(report.checksum ^ report.complement, 0xFFFF);
    EXPECT_TRUE(report.hasRam);
    EXPECT_TRUE(report.hasBattery);
    EXPECT_TRUE(report.chips.empty());
    EXPECT_TRUE(report.addressesCovered);
    // Type 0x02 declares RAM and battery but no chip, so the description lists only those.
    EXPECT_EQ(describeCartridge(report), "ROM + RAM + battery");
    EXPECT_EQ(report.fileSize, 2 * kMiB);
    EXPECT_FALSE(report.copierHeader);
}

TEST(ReadRomHeader, ShowsUnprintableTitleBytesAsQuestionMarks)
{
    ImageSpec s = imageSpec(Mapping::LoRom, kMiB / 2);
    // The literal is split so that \x01 is not read together with the following C as one hex
    // escape.
    s.title = std::string("AB\x01"
                          "C\xB1");
    const RomReport report = reportOf(makeImage(s), false);
    ASSERT_TRUE(report.headerFound);
    // Both 0x01 and 0xB1 lie outside the printable range, and each becomes '?'.
    EXPECT_EQ(report.title, "AB?C?");
}

TEST(ReadRomHeader, BadChecksumKeepsTheMappingButIsNotValid)
{
    // badChecksum keeps the checksum pair consistent with each other but wrong against the data,
    // so the mapping still stands.
    ImageSpec s = imageSpec(Mapping::HiRom, kMiB);
    s.badChecksum = true;
    const RomReport report = reportOf(makeImage(s), false);
    ASSERT_TRUE(report.headerFound);
    EXPECT_EQ(report.mapping, Mapping::HiRom);
    EXPECT_FALSE(report.checksumValid);
    EXPECT_NE(report.checksum, report.computedChecksum);
    EXPECT_EQ(report.checksum ^ report.complement, 0xFFFF);
}

TEST(ReadRomHeader, UnknownDestinationIsUnknown)
{
    EXPECT_EQ(destinationName(0x00), "Japan");
    EXPECT_EQ(destinationName(0x01), "USA");
    EXPECT_EQ(destinationName(0x0D), "South Korea");
    // Any code missing from the table gives "unknown".
    EXPECT_EQ(destinationName(0x40), "unknown");
}

// A place that holds a header-like copy must not beat the real one.
TEST(ReadRomHeader, AHeaderCopyAtTheHiRomPlaceLosesToTheExHiRomHeader)
{
    std::vector<char> file = makeImage(imageSpec(Mapping::ExHiRom, 6 * kMiB));
    // Copies 0x50 bytes from the ExHiRom header area, starting 0x10 before 0x40FFC0, into the same
    // spot at the HiRom place.
    std::copy_n(file.begin() + 0x40FFB0, 0x50, file.begin() + 0xFFB0);
    const RomReport report = reportOf(file, false);
    ASSERT_TRUE(report.headerFound);
    EXPECT_EQ(report.mapping, Mapping::ExHiRom);
    EXPECT_EQ(report.runnerUp, Mapping::HiRom);
}

TEST(ReadRomHeader, ADecoyWhoseResetLandsOnBrkLosesToTheRealHeader)
{
    // A HiRom image whose LoRom place holds a header with a matching
    // checksum pair and LoRom map mode, but a reset vector onto BRK.
    std::vector<char> file = makeImage(imageSpec(Mapping::HiRom, kMiB));
    // Copies the 64-byte header from the HiRom place to the LoRom place. Byte 0x15 is the map
    // mode, which is set to the 0x20 the LoRom chip rows use.
    std::copy_n(file.begin() + 0xFFC0, 0x40, file.begin() + 0x7FC0);
    file[0x7FC0 + 0x15] = 0x20;
    file[0x7FFC] = 0x10; // 00:8010 -> ROM offset 0x0010 in LoRom
    file[0x7FFD] = static_cast<char>(0x80);
    file[0x0010] = 0x00; // BRK
    const RomReport report = reportOf(file, false);
    ASSERT_TRUE(report.headerFound);
    EXPECT_EQ(report.mapping, Mapping::HiRom);
    EXPECT_EQ(report.runnerUp, Mapping::LoRom);
    EXPECT_LT(report.runnerUpScore, report.score);
}

TEST(ReadRomHeader, KeepsEveryPlaceScore)
{
    // At 6 MiB, all four places lie inside the image, so each is present, but only the HiRom one
    // is plausible.
    const RomReport report = reportOf(makeImage(imageSpec(Mapping::HiRom, 6 * kMiB)), false);
    ASSERT_TRUE(report.headerFound);
    for (const HeaderCandidate& candidate : report.candidates) {
        EXPECT_TRUE(candidate.present) << mappingName(candidate.mapping);
        EXPECT_EQ(candidate.plausible, candidate.mapping == Mapping::HiRom)
            << mappingName(candidate.mapping);
    }
    // The test expects candidates[1] to be the chosen HiRom place at 0xFFC0, and candidates[3] the
    // place at 0x40FFC0.
    EXPECT_EQ(report.candidates[1].score, report.score);
    EXPECT_EQ(report.candidates[1].place, 0xFFC0U);
    EXPECT_EQ(report.candidates[3].place, 0x40FFC0U);
}

TEST(ReadRomHeader, APlaceBeyondTheImageIsNotPresent)
{
    // A single 32 KiB bank holds only the first place. The other three fall outside it, so there
    // is nothing to be a runner-up.
    const RomReport report = reportOf(makeImage(imageSpec(Mapping::LoRom, 0x8000)), false);
    ASSERT_TRUE(report.headerFound);
    EXPECT_TRUE(report.candidates[0].present);
    EXPECT_FALSE(report.candidates[1].present);
    EXPECT_FALSE(report.candidates[2].present);
    EXPECT_FALSE(report.candidates[3].present);
    EXPECT_FALSE(report.runnerUp.has_value());
}

// ---- chips ---------------------------------------------------------------------

struct ChipRow {
    // Each row builds its image with this mapping, then overwrites the map mode and cartridge type
    // bytes with the ones given here.
    const char* name;
    Mapping mapping;
    std::uint8_t mapMode;
    std::uint8_t type;
    // Only the rows that use the extended header set a chip subtype.
    std::optional<std::uint8_t> subtype;
    std::vector<Chip> chips;
    bool ram;
    bool battery;
    // Whether the report says the chip's addresses are covered. When they are not, it gives a
    // reason naming the chip.
    bool covered;
    /// The chip's power-on map the report reads the ROM by; none: `mapping`.
    std::optional<Mapping> reads = std::nullopt;
};

class Chips : public ::testing::TestWithParam<ChipRow> {};

TEST_P(Chips, FromTypeByteAndMapMode)
{
    const ChipRow& row = GetParam();
    ImageSpec s = imageSpec(row.mapping, kMiB);
    s.mapMode = row.mapMode;
    s.cartridgeType = row.type;
    s.chipSubtype = row.subtype;
    const RomReport report = reportOf(makeImage(s), false);
    ASSERT_TRUE(report.headerFound);
    // A row without reads expects the mapping it was built with.
    EXPECT_EQ(report.mapping, row.reads.value_or(row.mapping));
    EXPECT_EQ(report.chips, row.chips);
    EXPECT_EQ(report.hasRam, row.ram);
    EXPECT_EQ(report.hasBattery, row.battery);
    EXPECT_EQ(report.addressesCovered, row.covered);
    // The reason is empty exactly when the addresses are covered.
    EXPECT_EQ(report.notCoveredReason.empty(), row.covered);
    if (!row.covered) {
        // The reason must contain the first chip's name.
        EXPECT_NE(report.notCoveredReason.find(chipName(row.chips.front())), std::string::npos)
            << report.notCoveredReason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Chips,
    ::testing::Values(
        ChipRow{"ROM only", Mapping::LoRom, 0x20, 0x00, {}, {}, false, false, true},
        ChipRow{"RAM", Mapping::LoRom, 0x20, 0x01, {}, {}, true, false, true},
        ChipRow{"DSP", Mapping::LoRom, 0x20, 0x03, {}, {Chip::Dsp}, false, false, true},
        ChipRow{"DSP in HiRom with RAM and battery",
                Mapping::HiRom,
                0x21,
                0x05,
                {},
                {Chip::Dsp},
                true,
                true,
                true},
        ChipRow{"SuperFX",
                Mapping::LoRom,
                0x20,
                0x13,
                {},
                {Chip::SuperFx},
                false,
                false,
                true,
                Mapping::SuperFx},
        ChipRow{"SuperFX with RAM and battery",
                Mapping::LoRom,
                0x20,
                0x1A,
                {},
                {Chip::SuperFx},
                true,
                true,
                true,
                Mapping::SuperFx},
        ChipRow{"SuperFX with its header where HiRom keeps it",
                Mapping::HiRom,
                0x21,
                0x15,
                {},
                {Chip::SuperFx},
                true,
                true,
                false},
        ChipRow{"OBC1", Mapping::LoRom, 0x30, 0x25, {}, {Chip::Obc1}, true, true, true},
        ChipRow{
            "SA-1", Mapping::LoRom, 0x23, 0x35, {}, {Chip::Sa1}, true, true, true, Mapping::Sa1},
        ChipRow{"SA-1 by its map mode alone",
                Mapping::LoRom,
                0x33,
                0x02,
                {},
                {Chip::Sa1},
                true,
                true,
                true,
                Mapping::Sa1},
        ChipRow{"S-DD1",
                Mapping::LoRom,
                0x32,
                0x43,
                {},
                {Chip::Sdd1},
                false,
                false,
                true,
                Mapping::Sdd1},
        ChipRow{"S-DD1 with its header where HiRom keeps it",
                Mapping::HiRom,
                0x31,
                0x43,
                {},
                {Chip::Sdd1},
                false,
                false,
                false},
        ChipRow{"S-RTC", Mapping::HiRom, 0x31, 0x55, {}, {Chip::Srtc}, true, true, true},
        ChipRow{"SPC7110",
                Mapping::HiRom,
                0x3A,
                0xF5,
                0x00,
                {Chip::Spc7110},
                true,
                true,
                true,
                Mapping::Spc7110},
        ChipRow{"Cx4", Mapping::LoRom, 0x20, 0xF3, 0x10, {Chip::Cx4}, false, false, true},
        ChipRow{"ST010", Mapping::LoRom, 0x30, 0xF6, 0x01, {Chip::St01x}, false, true, true},
        ChipRow{"ST018", Mapping::LoRom, 0x30, 0xF5, 0x02, {Chip::St018}, true, true, true},
        ChipRow{"custom chip without extended header",
                Mapping::LoRom,
                0x20,
                0xF3,
                {},
                {Chip::Other},
                false,
                false,
                true},
        ChipRow{
            "Super Game Boy", Mapping::LoRom, 0x20, 0xE3, {}, {Chip::Other}, false, false, true}),
    RowName{});

TEST(DescribeCartridge, NamesChipsThenRamAndBattery)
{
    ImageSpec s = imageSpec(Mapping::LoRom, kMiB);
    s.cartridgeType = 0x15;
    // Chips are listed before RAM and battery, with "ROM" first.
    EXPECT_EQ(describeCartridge(reportOf(makeImage(s), false)), "ROM + SuperFX + RAM + battery");
}

// ---- no header -------------------------------------------------------------------

struct NoHeaderRow {
    const char* name;
    // The file is used as it stands, without a copier header.
    std::vector<char> file;
};

class NoHeader : public ::testing::TestWithParam<NoHeaderRow> {};

TEST_P(NoHeader, IsNotTakenForOne)
{
    const RomReport report = reportOf(GetParam().file, false);
    // Without a header the cartridge description is empty, and no place may be called plausible.
    EXPECT_FALSE(report.headerFound);
    EXPECT_EQ(describeCartridge(report), "");
    // Every file in these rows is large enough to hold the first place.
    EXPECT_TRUE(report.candidates[0].present);
    for (const HeaderCandidate& candidate : report.candidates) {
        EXPECT_FALSE(candidate.plausible) << mappingName(candidate.mapping);
    }
}

// Seeded, so each row and each failing seed can be reproduced.
std::vector<char> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<char> bytes(size);
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Repeats the line cyclically: index line.size() wraps back to 'T'.
std::vector<char> text(std::size_t size)
{
    const std::string line = "The quick brown fox jumps over the lazy dog 0123456789.\n";
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = line[i % line.size()];
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoHeader,
    ::testing::Values(NoHeaderRow{"zeros", std::vector<char>(kMiB)},
                      NoHeaderRow{"erased flash", std::vector<char>(kMiB, static_cast<char>(0xFF))},
                      NoHeaderRow{"text", text(0x20000)},
                      NoHeaderRow{"random bytes", randomBytes(0x40000, 1)},
                      NoHeaderRow{"other random bytes", randomBytes(6 * kMiB, 2)}),
    RowName{});

TEST(NoHeader, ManyRandomImagesNeverPassForAHeader)
{
    // Checks 390 seeds, each making a 64 KiB image.
    for (unsigned seed = 10; seed < 400; ++seed) {
        const RomReport report = reportOf(randomBytes(0x10000, seed), false);
        EXPECT_FALSE(report.headerFound) << "seed " << seed;
    }
}

TEST(HeaderByteName, NamesEachByteOfTheHeaderAndItsVectors)
{
    struct Row {
        // The offset counts from the header start. Negative offsets fall before it and are named
        // only when extended is true.
        std::ptrdiff_t at;
        bool extended;
        std::optional<std::string> name;
    };
    // Offsets -16 to -1 are named only with the extended header. -17 and 0x40 lie outside both and
    // give no name. The ordinals are checked for 1st, 2nd, 3rd, 11th and 21st.
    const std::vector<Row> rows = {
        {0, false, "the title's 1st character"},
        {1, false, "the title's 2nd character"},
        {2, false, "the title's 3rd character"},
        {10, false, "the title's 11th character"},
        {20, false, "the title's 21st character"},
        {0x15, false, "the map mode"},
        {0x1B, false, "the version"},
        {0x1C, false, "the checksum complement's low byte"},
        {0x1F, false, "the checksum's high byte"},
        {0x20, false, "an unused byte of the vector table"},
        {0x2A, false, "the native-mode NMI vector's low byte"},
        {0x2F, false, "the native-mode IRQ vector's high byte"},
        {0x34, false, "the emulation-mode COP vector's low byte"},
        {0x36, false, "an unused byte of the vector table"},
        {0x3C, false, "the reset vector's low byte"},
        {0x3D, false, "the reset vector's high byte"},
        {0x3F, false, "the emulation-mode IRQ/BRK vector's high byte"},
        {0x40, false, std::nullopt},
        {-16, false, std::nullopt},
        {-16, true, "the maker code's 1st character"},
        {-13, true, "the game code's 2nd character"},
        {-1, true, "the chip subtype"},
        {-17, true, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(headerByteName(row.at, row.extended), row.name) << row.at;
        // Only names containing "vector's" must count as vector bytes. The unused bytes of the
        // vector table and the unnamed offsets must not.
        if (row.name && row.name->find("vector's") != std::string::npos) {
            EXPECT_TRUE(isVectorByte(row.at)) << row.at;
        } else {
            EXPECT_FALSE(isVectorByte(row.at)) << row.at;
        }
    }
}

} // namespace
} // namespace codeforge
