// Reading an image: what makes a file no image, the copier header decision,
// warnings, and the byte a bus address reads.

#include "rom/romimage.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "tests/named_rows.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

using testing::fillByte;
using testing::ImageSpec;
using testing::makeImage;
using testing::RowName;

namespace fs = std::filesystem;

// One mebibyte: the ROM size passed to makeImage for the whole-file, header and memory-map images,
// and the rom() size the loader must report once a copier header is stripped.
constexpr std::size_t kMiB = 0x100000;

// Builds the spec for makeImage from the three fields these tests vary; every other ImageSpec
// field keeps its default, and a test that needs a cartridge type sets it afterwards, as the
// SuperFX one does.
ImageSpec imageSpec(Mapping mapping, std::size_t size, bool copier = false)
{
    ImageSpec s;
    s.mapping = mapping;
    s.romSize = size;
    s.copierHeader = copier;
    return s;
}

// ---- files that are no image ------------------------------------------------------

struct FailureRow {
    const char* name;
    // Length of the file to build; every byte is the same filler, so the length alone decides the
    // outcome.
    std::size_t size;
    RomLoadFailure failure;
    // The expected message, compared whole rather than searched.
    std::string error;
};

class NoImage : public ::testing::TestWithParam<FailureRow> {};

TEST_P(NoImage, GivesTheReason)
{
    // romImageFromBytes gets no file name, so its messages carry no quoted path in front, unlike
    // loadRomImage's in NamesTheFileInEachError.
    const RomLoadResult result = romImageFromBytes(std::vector<char>(GetParam().size, 'x'));
    // Both the bool conversion and ok() are checked, so the two must agree whenever loading fails.
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(failureOf(result), GetParam().failure);
    EXPECT_EQ(result.message(), GetParam().error);
}

// Worked sizes: 0x7FFF is 32767, one short of the 32768 needed to reach a LoRom header at 7FC0.
// 0x8000 + 512 - 1024 is 32256, and 32256 % 1024 = 512, so a copier header is assumed and the
// least size becomes 32768 + 512 = 33280. (16 << 20) + 1 is 16777217.
INSTANTIATE_TEST_SUITE_P(
    Rows, NoImage,
    ::testing::Values(
        FailureRow{"empty", 0, RomLoadFailure::Empty, "the file is empty"},
        FailureRow{"one byte short of the LoRom header", 0x7FFF, RomLoadFailure::Truncated,
                   "not a ROM image: 32767 bytes, fewer than the smallest SNES ROM holds (32768 "
                   "with its LoRom header at 7FC0)"},
        FailureRow{"32 KiB with a copier header still short", 0x8000 + 512 - 1024,
                   RomLoadFailure::Truncated,
                   "not a ROM image: 32256 bytes with a 512-byte copier header, fewer than the "
                   "smallest SNES ROM holds (33280 with its LoRom header at 7FC0)"},
        FailureRow{"one byte over 16 MiB", (std::size_t{16} << 20) + 1, RomLoadFailure::TooLarge,
                   "the file is over 16 MiB (16777217 bytes): no SNES ROM is that large"}),
    RowName{});

// Fixture for the tests that read real files: each test gets its own empty folder in the system
// temp directory, and the folder is removed afterwards.
class RomFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test's name, so parallel test processes
        // never share a folder, and neither do two tests in one process.
        m_dir = fs::temp_directory_path() /
                ("codeforge-rom-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an earlier run with the same pid and test name is cleared first,
        // so every test starts with an empty folder.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    [[nodiscard]] fs::path put(const std::string& name, const std::vector<char>& bytes) const
    {
        fs::path file = m_dir / name;
        // The ofstream is a temporary destroyed at the end of this statement, so the bytes are
        // flushed and the file is closed before the path is returned and read.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    [[nodiscard]] const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

TEST_F(RomFiles, LoadsAFileWhole)
{
    // A 1 MiB HiRom image behind a 512-byte copier header, so 1048576 + 512 bytes go to disk.
    const std::vector<char> bytes = makeImage(imageSpec(Mapping::HiRom, kMiB, true));
    const RomLoadResult result = loadRomImage(put("game.smc", bytes));
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result.message(), "");
    const RomImage& image = *result;
    // bytes() is the whole file as read, copier header included, while rom() is only what follows
    // the 512 header bytes.
    EXPECT_TRUE(std::ranges::equal(image.bytes(), bytes));
    EXPECT_EQ(image.copierHeaderSize(), 512U);
    EXPECT_EQ(image.rom().size(), kMiB);
    EXPECT_EQ(image.detectedMapping(), Mapping::HiRom);
    // gtest streams the message only when the check fails, that is when the vector is not empty,
    // so front() is never called on an empty vector.
    EXPECT_TRUE(image.warnings().empty()) << image.warnings().front();
}

TEST_F(RomFiles, NamesTheFileInEachError)
{
    // 100 zero bytes, well under 32768: the file is Truncated, and the message must start with the
    // quoted path.
    const fs::path small = put("small.sfc", std::vector<char>(100));
    const RomLoadResult truncated = loadRomImage(small);
    EXPECT_EQ(failureOf(truncated), RomLoadFailure::Truncated);
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(truncated.message().rfind("\"" + small.string() + "\": not a ROM image", 0), 0U)
        << truncated.message();

    const RomLoadResult empty = loadRomImage(put("empty.sfc", {}));
    EXPECT_EQ(failureOf(empty), RomLoadFailure::Empty);

    // The fixture's own folder, passed where a file is expected, must fail as Folder.
    const RomLoadResult folder = loadRomImage(dir());
    EXPECT_EQ(failureOf(folder), RomLoadFailure::Folder);
    EXPECT_NE(folder.message().find("is a folder"), std::string::npos) << folder.message();

    // Never created, so opening it fails as Unreadable, and the message names the path.
    const fs::path missing = dir() / "missing.sfc";
    const RomLoadResult unreadable = loadRomImage(missing);
    EXPECT_EQ(failureOf(unreadable), RomLoadFailure::Unreadable);
    EXPECT_NE(unreadable.message().find(missing.string()), std::string::npos)
        << unreadable.message();

    const fs::path large = put("large.sfc", {});
    // 16 MiB + 512 = 16777728 bytes. Even a file that would hold exactly 16 MiB behind a copier
    // header is refused, since the message and the limit count the whole file.
    fs::resize_file(large, (std::size_t{16} << 20) + 512); // sparse: no disk used
    const RomLoadResult tooLarge = loadRomImage(large);
    EXPECT_EQ(failureOf(tooLarge), RomLoadFailure::TooLarge);
    EXPECT_EQ(tooLarge.message(),
              "\"" + large.string() +
                  "\": the file is over 16 MiB (16777728 bytes): no SNES ROM is "
                  "that large");
}

TEST(RomImage, WithoutAPlausibleHeaderIsStillUsableByANamedMapping)
{
    // 128 KiB, each byte set by fillByte from its own offset, so the byte expected at any offset
    // can be computed.
    std::vector<char> bytes(0x20000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(fillByte(i));
    }
    const RomLoadResult result = romImageFromBytes(bytes);
    ASSERT_TRUE(result) << result.message();
    const RomImage& image = *result;
    // Loading still succeeds: a missing header gives a warning, not a failure, and detectedMapping
    // stays empty until a mapping is named.
    EXPECT_FALSE(image.report().headerFound);
    EXPECT_FALSE(image.detectedMapping().has_value());
    ASSERT_EQ(image.warnings().size(), 1U);
    EXPECT_EQ(image.warnings().front(),
              "no plausible SNES header at 7FC0, FFC0, 407FC0 or 40FFC0: the mapping is unknown; "
              "name it to use the image anyway");
    // The mapping is named by hand here: HiRom C1:1234 is ROM offset 0x11234, which lies within
    // the 0x20000 bytes, so the byte read is fillByte(0x11234).
    const RomByte byte = image.byteAt(0xC11234, Mapping::HiRom);
    ASSERT_TRUE(byte) << byte.reason;
    EXPECT_EQ(*byte.value, fillByte(0x11234));
}

TEST(RomImage, WarnsWhenTheHeaderDisagreesWithTheSize)
{
    std::vector<char> bytes = makeImage(imageSpec(Mapping::LoRom, kMiB));
    // 0x7FD7 is byte 0x17 of the LoRom header at 7FC0, the same header byte the cheat list tests
    // set through headerPlace + 0x17. Read as 1 KiB shifted left 0x0C times, it gives 4 MiB
    // against the file's 1 MiB.
    bytes[0x7FD7] = 0x0C; // the header says 4 MiB
    const RomLoadResult result = romImageFromBytes(bytes);
    ASSERT_TRUE(result);
    // Exactly one warning, so the size mismatch is the only thing this image is faulted for.
    ASSERT_EQ(result->warnings().size(), 1U);
    EXPECT_EQ(result->warnings().front(),
              "the header gives 4 MiB of ROM, the file holds only 1 MiB: a truncated dump?");
}

TEST(RomImage, WarnsThatASuperFxCartridgeMovesItsRom)
{
    // Its header where HiRom keeps it, where no SuperFX cartridge does: its
    // power-on map does not hold.
    ImageSpec s = imageSpec(Mapping::HiRom, kMiB);
    // Only the cartridge type differs from a plain 1 MiB HiRom image, so the moved-ROM warning
    // must be the sole warning.
    s.cartridgeType = 0x13;
    const RomLoadResult result = romImageFromBytes(makeImage(s));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->warnings().size(), 1U);
    EXPECT_EQ(result->warnings().front(),
              "SuperFX cartridges place their ROM their own way: a bus address has no sure file "
              "offset");
}

// ---- copier header -----------------------------------------------------------------

struct CopierRow {
    const char* name;
    // The whole file, built by paddedImage when the rows are instantiated.
    std::vector<char> file;
    // What hasCopierHeader must answer, and so whether the loader strips 512 bytes.
    bool expected;
};

class CopierHeader : public ::testing::TestWithParam<CopierRow> {};

TEST_P(CopierHeader, IsDecidedBySizeThenContent)
{
    // The free function and the loader are checked on the same bytes, so they must decide alike:
    // 512 bytes are stripped for a header and none without one.
    EXPECT_EQ(hasCopierHeader(GetParam().file), GetParam().expected);
    const RomLoadResult result = romImageFromBytes(GetParam().file);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->copierHeaderSize(), GetParam().expected ? 512U : 0U);
    // Remainder of the size by 1024: 0 means no header and 512 means one; any other remainder must
    // draw the size warning. For example, 0x40000 + 100 leaves 100, and 0x40000 + 512 + 100 leaves
    // 612.
    const std::size_t odd = GetParam().file.size() % 1024;
    // Only the first warning is searched, so when the size warning is given it has to come first.
    const bool warned =
        !result->warnings().empty() &&
        result->warnings().front().find("neither a multiple of 1024") != std::string::npos;
    EXPECT_EQ(warned, odd != 0 && odd != 512);
}

/// A LoRom image, with or without copier header, with `extra` bytes of 0x55
/// after it (a padded dump), and bytes 0-511 replaced when `first` is given.
std::vector<char> paddedImage(bool copier, std::size_t extra, const std::string& first = "")
{
    // 0x40000 bytes is 256 KiB of LoRom ROM, a multiple of 1024, so only the copier header and
    // `extra` move the size off a multiple.
    std::vector<char> file = makeImage(imageSpec(Mapping::LoRom, 0x40000, copier));
    file.insert(file.end(), extra, 0x55);
    // The first 512 bytes are all set to 0x11 before `first` is copied over their start, so a
    // short string leaves the rest of that block at 0x11 rather than at the image's own bytes.
    if (!first.empty()) {
        std::fill_n(file.begin(), 512, '\x11');
        std::copy(first.begin(), first.end(), file.begin());
    }
    return file;
}

// paddedImage(true, 0) is 0x40200 bytes, 512 past a multiple, so it has a header whatever its
// first bytes hold; paddedImage(false, 0) is a multiple, so it has none even with a signature. The
// odd rows, 100 or 612 past a multiple, fall to the content: a known signature, or an SNES header
// found 512 bytes in rather than at the start.
INSTANTIATE_TEST_SUITE_P(
    Rows, CopierHeader,
    ::testing::Values(
        CopierRow{"512 past a multiple of 1024", paddedImage(true, 0), true},
        CopierRow{"512 past, whatever the first bytes", paddedImage(true, 0, "GARBAGE"), true},
        CopierRow{"a multiple of 1024", paddedImage(false, 0), false},
        CopierRow{"a multiple of 1024, even with a copier signature",
                  paddedImage(false, 0, std::string(8, '\0') + "\xAA\xBB\x04"), false},
        CopierRow{"odd size, Super Wild Card signature",
                  paddedImage(false, 100, std::string(8, '\0') + "\xAA\xBB\x04"), true},
        CopierRow{"odd size, Game Doctor signature", paddedImage(false, 100, "GAME DOCTOR SF 3"),
                  true},
        CopierRow{"odd size, Super Magicom block count then zeros", paddedImage(true, 100), true},
        CopierRow{"odd size, the header found 512 bytes in", paddedImage(true, 100, "x"), true},
        CopierRow{"odd size, the header found at the start", paddedImage(false, 100), false}),
    RowName{});

// ---- the byte an address reads ---------------------------------------------------------

struct ByteRow {
    const char* name;
    Mapping mapping;
    bool copier;
    // A full 32-bit value: only its low 24 bits are a bus address, as the last row checks.
    std::uint32_t address;
    // Which NoRomByte the lookup must report; None means a byte is read.
    NoRomByte missing;
    std::size_t romOffset; ///< where the byte is (or would be); unused for NotRom
    // The region the address falls in, checked even when no byte comes back.
    Region region;
};

class ByteAt : public ::testing::TestWithParam<ByteRow> {};

const RomImage& imageFor(Mapping mapping, bool copier)
{
    // One 1 MiB image per layout, shared by the rows.
    static const auto images = [] {
        std::vector<RomImage> made;
        for (const Mapping m : {Mapping::LoRom, Mapping::HiRom}) {
            for (const bool c : {false, true}) {
                // The result is dereferenced directly, so each of these four images must load.
                made.push_back(*romImageFromBytes(makeImage(imageSpec(m, kMiB, c))));
            }
        }
        return made;
    }();
    // The loops push LoRom before HiRom and the headerless image before the one with a header, so
    // the index is 2 for HiRom plus 1 for a copier header: HiRom with a header is 3.
    return images[(mapping == Mapping::HiRom ? 2U : 0U) + (copier ? 1U : 0U)];
}

TEST_P(ByteAt, ReadsThroughTheMemoryMap)
{
    const ByteRow& row = GetParam();
    const RomImage& image = imageFor(row.mapping, row.copier);
    // The header must detect the row's mapping, so each row also checks the layout the image
    // claims for itself, not only a named one.
    ASSERT_EQ(image.detectedMapping(), row.mapping);
    const RomByte byte = image.byteAt(row.address, row.mapping);
    EXPECT_EQ(byte.missing, row.missing);
    EXPECT_EQ(byte.target.region, row.region);
    // The bool conversion and an empty reason are both tied to None: either a byte and no reason,
    // or no byte and a reason.
    EXPECT_EQ(static_cast<bool>(byte), row.missing == NoRomByte::None);
    EXPECT_EQ(byte.reason.empty(), row.missing == NoRomByte::None);
    // NotRom rows have no ROM offset, so the offset checks below are skipped for them.
    if (row.missing == NoRomByte::NotRom) {
        return;
    }
    EXPECT_EQ(byte.target.offset, row.romOffset);
    // The file offset is the ROM offset plus 512 when a copier header leads the file: LoRom
    // 1F:FFFF is ROM offset 0xFFFFF and file offset 0x1001FF.
    EXPECT_EQ(byte.fileOffset, row.romOffset + (row.copier ? 512 : 0));
    // PastEnd rows get offsets but no value: 0x100000 is one past the last byte of 1 MiB.
    if (row.missing == NoRomByte::None) {
        EXPECT_EQ(*byte.value, static_cast<std::uint8_t>(image.bytes()[byte.fileOffset]));
        // Away from the header and the first instruction, the fill byte.
        if (row.romOffset > 0x10000) {
            EXPECT_EQ(*byte.value, fillByte(row.romOffset));
        }
    }
}

// Short names so each ByteRow fits its line.
constexpr auto kNone = NoRomByte::None;
constexpr auto kNotRom = NoRomByte::NotRom;
constexpr auto kPastEnd = NoRomByte::PastEnd;

// Worked rows: HiRom C1:1234 and its mirror 41:1234 both give 0x11234. LoRom 02:C000 gives 2 *
// 0x8000 + (0xC000 - 0x8000) = 0x14000, and 82:C000 gives the same. LoRom 1F:FFFF gives 0x1F *
// 0x8000 + 0x7FFF = 0xFFFFF, the last byte, and 20:8000 gives 0x100000, one past it. 0xFFC11234
// reads as C1:1234.
INSTANTIATE_TEST_SUITE_P(
    Rows, ByteAt,
    ::testing::Values(
        ByteRow{"HiRom bank C1", Mapping::HiRom, false, 0xC11234, kNone, 0x11234, Region::Rom},
        ByteRow{"HiRom mirror in bank 41", Mapping::HiRom, false, 0x411234, kNone, 0x11234,
                Region::Rom},
        ByteRow{"HiRom bank 01 upper half", Mapping::HiRom, false, 0x019234, kNone, 0x19234,
                Region::Rom},
        ByteRow{"HiRom FastRom bank 81", Mapping::HiRom, false, 0x819234, kNone, 0x19234,
                Region::Rom},
        ByteRow{"HiRom header", Mapping::HiRom, false, 0x00FFD5, kNone, 0xFFD5, Region::Rom},
        ByteRow{"HiRom last byte", Mapping::HiRom, false, 0xCFFFFF, kNone, 0xFFFFF, Region::Rom},
        ByteRow{"HiRom past the end", Mapping::HiRom, false, 0xD00000, kPastEnd, 0x100000,
                Region::Rom},
        ByteRow{"HiRom with copier header", Mapping::HiRom, true, 0xC54321, kNone, 0x54321,
                Region::Rom},
        ByteRow{"HiRom SRAM", Mapping::HiRom, false, 0x306000, kNotRom, 0, Region::Sram},
        ByteRow{"LoRom bank 02", Mapping::LoRom, false, 0x02C000, kNone, 0x14000, Region::Rom},
        ByteRow{"LoRom FastRom bank 82", Mapping::LoRom, false, 0x82C000, kNone, 0x14000,
                Region::Rom},
        ByteRow{"LoRom with copier header", Mapping::LoRom, true, 0x1FFFFF, kNone, 0xFFFFF,
                Region::Rom},
        ByteRow{"LoRom past the end with copier header", Mapping::LoRom, true, 0x208000, kPastEnd,
                0x100000, Region::Rom},
        ByteRow{"LoRom SRAM", Mapping::LoRom, false, 0x700000, kNotRom, 0, Region::Sram},
        ByteRow{"LoRom lower half of bank 02", Mapping::LoRom, false, 0x024000, kNotRom, 0,
                Region::None},
        ByteRow{"work RAM", Mapping::LoRom, false, 0x7E0DBE, kNotRom, 0, Region::Wram},
        ByteRow{"low work RAM mirror", Mapping::HiRom, false, 0x000100, kNotRom, 0, Region::Wram},
        ByteRow{"PPU register", Mapping::HiRom, false, 0x002100, kNotRom, 0, Region::Io},
        ByteRow{"open bus", Mapping::LoRom, false, 0x005000, kNotRom, 0, Region::None},
        ByteRow{"bits above 24 ignored", Mapping::HiRom, false, 0xFFC11234, kNone, 0x11234,
                Region::Rom}),
    RowName{});

TEST(ByteAt, SaysWhyThereIsNoByte)
{
    const RomImage& image = imageFor(Mapping::HiRom, false);
    // Reasons are exact strings; work RAM at 7E:0DBE has no ROM offset at all.
    EXPECT_EQ(image.byteAt(0x7E0DBE, Mapping::HiRom).reason, "reaches work RAM, not cartridge ROM");
    // HiRom D0:0000 is ROM offset 0x100000, equal to the 1 MiB of ROM, so it lies just past the
    // end.
    EXPECT_EQ(image.byteAt(0xD00000, Mapping::HiRom).reason,
              "reaches ROM offset 0x100000, beyond the end of the file (0x100000 bytes of ROM)");
}

// A code as a user types it, looked up on a headerless HiRom image.
TEST(ByteAt, ACodeOnAHeaderlessHiRomImageShowsTheOriginalByte)
{
    const RomImage& image = imageFor(Mapping::HiRom, false);
    // The code is parsed as a user types it, and the image's own detected mapping is used, so no
    // mapping is named here.
    const ParseResult parsed = parseCode("C23456:EA");
    ASSERT_TRUE(parsed);
    const RomByte byte = image.byteAt(parsed.code.cheat.address, *image.detectedMapping());
    ASSERT_TRUE(byte) << byte.reason;
    // HiRom C2:3456 is ROM offset 0x23456, and with no copier header the file offset is the same.
    EXPECT_EQ(byte.fileOffset, 0x23456U);
    EXPECT_EQ(*byte.value, fillByte(0x23456));
}

} // namespace
} // namespace codeforge
