// The BPS writer, checked by the applier in patchformats.cpp: every round
// trip gives the target byte for byte with all three CRC32s right.

#include "rom/bps.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/named_rows.h"
#include "tests/rom/patchformats.h"

namespace codeforge {
namespace {

using testing::PatchCase;
using testing::RowName;

class BpsRoundTrip : public ::testing::TestWithParam<PatchCase> {};

TEST_P(BpsRoundTrip, TurnsTheSourceIntoTheTarget)
{
    const std::vector<char> source = GetParam().source();
    const std::vector<char> target = GetParam().target();
    const PatchFile patch = makeBps(source, target);
    ASSERT_TRUE(patch) << patch.message();
    const testing::BpsApplied applied = testing::applyBps(source, *patch);
    ASSERT_EQ(applied.error, "");
    ASSERT_EQ(applied.output.size(), target.size());
    EXPECT_TRUE(applied.output == target) << "the patched bytes differ from the target";
}

INSTANTIATE_TEST_SUITE_P(Rows, BpsRoundTrip, ::testing::ValuesIn(testing::patchCases()), RowName{});

void putCrc(std::string& text, std::uint32_t crc)
{
    for (int shift = 0; shift < 32; shift += 8) {
        text += static_cast<char>((crc >> shift) & 0xFF);
    }
}

TEST(MakeBps, EmptyFilesGiveTheBareFrame)
{
    std::string expected("BPS1\x80\x80\x80", 7);
    putCrc(expected, 0);
    putCrc(expected, 0);
    putCrc(expected, testing::testCrc32(expected));
    const PatchFile patch = makeBps({}, {});
    EXPECT_EQ(std::string(patch->begin(), patch->end()), expected);
}

// 128 is 00 80: the second byte's 1 stands for 128, not 1 << 7 plus it.
TEST(MakeBps, WritesNumbersInTheFormatsOwnEncoding)
{
    const std::vector<char> source(128, 'a');
    std::vector<char> target(16512, 'a'); // 16512 = 0x4080: 00 00 80
    target[200] = 'b';
    const PatchFile patch = makeBps(source, target);
    const std::string bytes(patch->begin(), patch->end());
    EXPECT_EQ(bytes.substr(0, 10), std::string("BPS1\x00\x80\x00\x00\x80\x80", 10));
    // SourceRead of 128 bytes: ((128 - 1) << 2) | 0 = 508 = 7C 82 (0x7C + 128 x (2 + 1)).
    EXPECT_EQ(bytes.substr(10, 2), std::string("\x7C\x82", 2));
    ASSERT_EQ(testing::applyBps(source, *patch).error, "");
}

TEST(MakeBps, CopiesALongRunOfOneByteFromTheTargetItself)
{
    const std::vector<char> source(0x10000);
    std::vector<char> target = source;
    std::fill(target.begin() + 0x100, target.begin() + 0x8100, '\x55');
    const PatchFile patch = makeBps(source, target);
    EXPECT_LT(patch->size(), 40U);
    const testing::BpsApplied applied = testing::applyBps(source, *patch);
    ASSERT_EQ(applied.error, "");
    EXPECT_EQ(applied.actions[3], 1U); // one TargetCopy
    EXPECT_TRUE(applied.output == target);
}

// The applier itself must notice a damaged patch, or the round trips prove
// nothing about the CRCs.
TEST(MakeBps, ADamagedPatchFailsItsChecks)
{
    const std::vector<char> source(0x1000, 'a');
    std::vector<char> target = source;
    target[5] = 'b';
    const PatchFile patch = makeBps(source, target);
    for (std::size_t at = 0; at < patch->size(); ++at) {
        std::vector<char> damaged = *patch;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        EXPECT_NE(testing::applyBps(source, damaged).error, "") << "byte " << at;
    }
}

} // namespace
} // namespace codeforge
