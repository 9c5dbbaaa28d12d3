// The internal header's checksum: the ROM's byte sum, with the console's
// mirroring for sizes that are no power of two, and its rewriting.

#include "rom/checksum.h"

#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "tests/named_rows.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

using testing::RowName;

/// A zero ROM of `size` bytes with one marker byte in each listed place.
struct Marker {
    std::size_t offset;
    std::uint8_t value;
};

struct ChecksumRow {
    const char* name;
    std::size_t size;
    std::vector<Marker> markers;
    std::uint16_t expected;
};

class RomChecksum : public ::testing::TestWithParam<ChecksumRow> {};

TEST_P(RomChecksum, CountsEachByteAsOftenAsTheConsoleSeesIt)
{
    std::vector<char> rom(GetParam().size);
    for (const Marker& marker : GetParam().markers) {
        rom[marker.offset] = static_cast<char>(marker.value);
    }
    EXPECT_EQ(romChecksum(rom), GetParam().expected);
}

constexpr std::size_t kMiB = 0x100000;

INSTANTIATE_TEST_SUITE_P(
    Rows, RomChecksum,
    ::testing::Values(ChecksumRow{"empty ROM", 0, {}, 0},
                      ChecksumRow{"power of two counts each byte once",
                                  kMiB,
                                  {{0, 1}, {kMiB / 2, 3}, {kMiB - 1, 7}},
                                  11},
                      ChecksumRow{"3 MiB counts its last MiB twice",
                                  3 * kMiB,
                                  {{0, 1}, {2 * kMiB - 1, 3}, {2 * kMiB, 7}, {3 * kMiB - 1, 5}},
                                  1 + 3 + 2 * 7 + 2 * 5},
                      ChecksumRow{"2.5 MiB counts its last half MiB four times",
                                  2 * kMiB + kMiB / 2,
                                  {{5, 1}, {2 * kMiB + 9, 3}},
                                  1 + 4 * 3},
                      ChecksumRow{"2.75 MiB mirrors the rest of the rest: 2 + (0.5 + 0.25 x 2) x 2",
                                  2 * kMiB + 3 * kMiB / 4,
                                  {{0, 1}, {2 * kMiB, 3}, {2 * kMiB + kMiB / 2, 7}},
                                  1 + 2 * 3 + 4 * 7},
                      ChecksumRow{"6 MiB ExHiRom counts its last 2 MiB twice",
                                  6 * kMiB,
                                  {{4 * kMiB - 1, 9}, {4 * kMiB, 2}},
                                  9 + 2 * 2},
                      ChecksumRow{"one byte past 64 KiB is counted 65536 times and vanishes",
                                  0x10001,
                                  {{0x10000, 0xFF}, {0, 4}},
                                  4}),
    RowName{});

/// The console's sum written out the slow way: the first power of two of
/// the ROM once, the rest mirrored up to it, byte by byte.
std::uint32_t slowMirroredSum(const std::vector<char>& rom, std::size_t from, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    std::size_t whole = 1;
    while (whole * 2 <= size) {
        whole *= 2;
    }
    std::uint32_t sum = 0;
    for (std::size_t i = from; i < from + whole; ++i) {
        sum += static_cast<unsigned char>(rom[i]);
    }
    if (whole == size) {
        return sum;
    }
    std::size_t rest = 1;
    while (rest < size - whole) {
        rest *= 2;
    }
    return sum + slowMirroredSum(rom, from + whole, size - whole) *
                     static_cast<std::uint32_t>(whole / rest);
}

// Every length, byte value and alignment counts alike: odd lengths, lengths
// around the word and the fold, bytes all 0xFF (the largest lane sums) and
// a ROM that does not start on a word.
TEST(RomChecksum, SumsEveryByteOfEveryLength)
{
    std::vector<char> bytes(0x12345 + 8);
    std::uint32_t seed = 7;
    for (char& c : bytes) {
        seed = seed * 1103515245U + 12345U;
        c = static_cast<char>(seed >> 24);
    }
    const std::vector<char> full(0x4000, static_cast<char>(0xFF));
    for (const std::size_t size :
         {1UL, 7UL, 8UL, 9UL, 1023UL, 1024UL, 1025UL, 0x3000UL, 0x12345UL}) {
        for (const std::size_t from : {0UL, 3UL}) {
            const std::span<const char> rom(bytes.data() + from, size);
            EXPECT_EQ(romChecksum(rom), slowMirroredSum(bytes, from, size) & 0xFFFF)
                << size << " bytes from " << from;
        }
    }
    EXPECT_EQ(romChecksum(full), slowMirroredSum(full, 0, full.size()) & 0xFFFF);
}

TEST(RomChecksum, WrapsAtSixteenBits)
{
    const std::vector<char> rom(0x8000, static_cast<char>(0xFF)); // 0x7F8000
    EXPECT_EQ(romChecksum(rom), 0x8000);
}

TEST(WriteChecksum, MakesTheStoredPairMatchTheBytes)
{
    for (const std::size_t size : {std::size_t{0x80000}, std::size_t{0x300000}}) {
        std::vector<char> rom(size);
        for (std::size_t i = 0; i < size; ++i) {
            rom[i] = static_cast<char>(testing::fillByte(i) * 3);
        }
        const auto written = writeChecksum(rom, 0xFFC0);
        ASSERT_TRUE(written.has_value()) << size;
        const auto low = [&rom](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<unsigned char>(rom[at]) |
                                              (static_cast<unsigned char>(rom[at + 1]) << 8));
        };
        EXPECT_EQ(low(0xFFDE), *written) << size;
        EXPECT_EQ(low(0xFFDC), *written ^ 0xFFFF) << size;
        EXPECT_EQ(testing::testChecksum(rom), *written) << size;
    }
}

TEST(WriteChecksum, LeavesAROMTooSmallForTheHeaderAlone)
{
    std::vector<char> rom(0xFFFF, 'x');
    EXPECT_FALSE(writeChecksum(rom, 0xFFC0).has_value());
    EXPECT_EQ(rom, std::vector<char>(0xFFFF, 'x'));
}

} // namespace
} // namespace codeforge
