// The IPS writer, checked by the applier in patchformats.cpp: every round
// trip gives the target byte for byte, and the patch holds to the format.

#include "rom/ips.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/named_rows.h"
#include "tests/rom/patchformats.h"

namespace codeforge {
namespace {

using testing::PatchCase;
using testing::RowName;

class IpsRoundTrip : public ::testing::TestWithParam<PatchCase> {};

// IPS cannot make a file shorter, so a smaller target must fail with a message giving both sizes.
// Otherwise the patch must rebuild the target exactly. No record may start at 0x454F46, whose
// three offset bytes would read as the EOF marker, and every record must end within the target.
// Identical files give no records.
TEST_P(IpsRoundTrip, TurnsTheSourceIntoTheTarget)
{
    const std::vector<char> source = GetParam().source();
    const std::vector<char> target = GetParam().target();
    const PatchFile patch = makeIps(source, target);
    if (target.size() < source.size()) {
        EXPECT_FALSE(patch);
        EXPECT_EQ(patch.message(), "IPS cannot shorten a file: the patched file has " +
                                       std::to_string(target.size()) + " bytes, the original " +
                                       std::to_string(source.size()));
        return;
    }
    ASSERT_TRUE(patch) << patch.message();
    const testing::IpsApplied applied = testing::applyIps(source, *patch);
    ASSERT_EQ(applied.error, "");
    ASSERT_EQ(applied.output.size(), target.size());
    EXPECT_TRUE(applied.output == target) << "the patched bytes differ from the target";
    for (const testing::IpsRecord& record : applied.records) {
        EXPECT_NE(record.offset, 0x454F46U);
        EXPECT_LE(record.offset + record.size, target.size());
    }
    if (source == target) {
        EXPECT_TRUE(applied.records.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, IpsRoundTrip, ::testing::ValuesIn(testing::patchCases()), RowName{});

std::vector<char> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A record is a 3-byte big-endian offset (00 00 10), a 2-byte size (00 01), then the data byte AB,
// with EOF after the last record.
TEST(MakeIps, OneChangedByteIsOneRecord)
{
    std::vector<char> source(0x100);
    std::vector<char> target = source;
    target[0x10] = static_cast<char>(0xAB);
    EXPECT_EQ(*makeIps(source, target), bytesOf(std::string("PATCH\x00\x00\x10\x00\x01\xAB"
                                                            "EOF",
                                                            14)));
}

// A zero size marks a run record. It is followed by a 2-byte count, 0x14 being the 20 bytes from
// 0x100 to 0x113, and the one byte repeated.
TEST(MakeIps, ALongRunOfOneByteIsARunRecord)
{
    std::vector<char> source(0x200);
    std::vector<char> target = source;
    std::fill(target.begin() + 0x100, target.begin() + 0x114, '\x55');
    EXPECT_EQ(*makeIps(source, target), bytesOf(std::string("PATCH\x00\x01\x00\x00\x00\x00\x14\x55"
                                                            "EOF",
                                                            16)));
}

TEST(MakeIps, NoChangeIsJustTheFrame)
{
    const std::vector<char> same(0x8000, 'x');
    EXPECT_EQ(*makeIps(same, same), bytesOf("PATCHEOF"));
}

// A record at 0x454F46 would write offset bytes equal to the EOF marker. So the record starts at
// 0x454F45 and carries two bytes: the unchanged 00 and the new 01.
TEST(MakeIps, ChangesAtTheEofOffsetStartOneByteEarlier)
{
    std::vector<char> source(0x454F50);
    std::vector<char> target = source;
    target[0x454F46] = 1;
    EXPECT_EQ(*makeIps(source, target), bytesOf(std::string("PATCH\x45\x4F\x45\x00\x02\x00\x01"
                                                            "EOF",
                                                            15)));
}

// Three offset bytes reach up to kIpsMaxSize, 16 MiB or 16777216 bytes, so a target one byte
// longer is refused.
TEST(MakeIps, RefusesAFileLargerThanItsOffsetsReach)
{
    const std::vector<char> source(kIpsMaxSize);
    std::vector<char> target(kIpsMaxSize + 1);
    const PatchFile patch = makeIps(source, target);
    EXPECT_FALSE(patch);
    EXPECT_EQ(patch.message(), "IPS offsets stop at 16 MiB: the patched file has 16777217 bytes");
}

} // namespace
} // namespace codeforge
