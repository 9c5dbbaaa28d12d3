// Applying codes to a copy of an image: what each code does, two codes on one
// byte, the copier header, the checksum fix, and when nothing can be applied.

#include "rom/apply.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rom/bps.h"
#include "rom/ips.h"
#include "tests/named_rows.h"
#include "tests/rom/patchformats.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

using testing::fillByte;
using testing::ImageSpec;
using testing::makeImage;
using testing::RowName;

// LoRom places each bank's ROM at addresses 0x8000-0xFFFF, 0x8000 bytes per bank. So 009234
// reaches offset 0x1234, 07FFFF reaches 0x3FFFF (7 x 0x8000 + 0x7FFF), the last byte, and 088000
// reaches 0x40000, one past the end.
constexpr std::size_t kRomSize = 0x40000; // 256 KiB LoRom: banks 00-07

// Builds a synthetic LoRom file and parses it. The dereference relies on romImageFromBytes
// accepting these specs. With copier set, the file gains the 512 leading bytes that the tests
// below count in offsets.
RomImage loRomImage(bool copier = false, std::uint8_t type = 0x02)
{
    ImageSpec s;
    s.mapping = Mapping::LoRom;
    s.romSize = kRomSize;
    s.copierHeader = copier;
    s.cartridgeType = type;
    return *romImageFromBytes(makeImage(s));
}

// The label appears in reasons and warnings. When compare is set, the code applies only if the
// image's own byte equals it.
LabeledCheat code(std::string label, std::uint32_t address, std::uint8_t value,
                  std::optional<std::uint8_t> compare = std::nullopt)
{
    return {std::move(label), Cheat{address, value, compare}};
}

// A null mapping lets the image's header decide how addresses become offsets. Every other option
// keeps its default, including keeping one row per code.
ApplyOptions options(std::optional<Mapping> mapping, bool fixChecksum = false)
{
    ApplyOptions made;
    made.mapping = mapping;
    made.fixChecksum = fixChecksum;
    return made;
}

/// The file offsets at which two files differ.
std::vector<std::size_t> changedOffsets(std::span<const char> a, std::span<const char> b)
{
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            offsets.push_back(i);
        }
    }
    return offsets;
}

struct OutcomeRow {
    const char* name;
    LabeledCheat cheat;
    CodeOutcome outcome;
    // Set where the address resolves to a place in the ROM, including a compare mismatch. Null for
    // addresses past the end or outside cartridge ROM.
    std::optional<std::size_t> fileOffset;
};

class OneCode : public ::testing::TestWithParam<OutcomeRow> {};

// Applies one code to an untouched image. Because the image comes from the fill pattern, oldByte
// must equal fillByte at the ROM offset. newByte holds the code's value even when the code is
// skipped. Exactly the one offset may change, and only when the outcome is Applied.
TEST_P(OneCode, IsAppliedOrSkippedWithAReason)
{
    const OutcomeRow& row = GetParam();
    const RomImage image = loRomImage();
    const ApplyResult result = applyCheats(image, std::span(&row.cheat, 1));
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->mapping, Mapping::LoRom);
    ASSERT_EQ(result->codes.size(), 1U);
    const AppliedCode& applied = result->codes.front();
    EXPECT_EQ(applied.label, row.cheat.label);
    EXPECT_EQ(applied.cheat, row.cheat.cheat);
    EXPECT_EQ(applied.outcome, row.outcome);
    // A reason is written exactly when the code is not applied.
    EXPECT_EQ(applied.reason.empty(), row.outcome == CodeOutcome::Applied) << applied.reason;
    EXPECT_EQ(applied.fileOffset, row.fileOffset);
    EXPECT_EQ(applied.newByte, row.cheat.cheat.value);
    if (row.fileOffset) {
        EXPECT_EQ(applied.oldByte, fillByte(*row.fileOffset));
    }
    EXPECT_EQ(result->bytes.size(), image.bytes().size());
    const auto changed = changedOffsets(image.bytes(), result->bytes);
    if (row.outcome == CodeOutcome::Applied) {
        EXPECT_EQ(changed, std::vector<std::size_t>{*row.fileOffset});
        EXPECT_EQ(static_cast<std::uint8_t>(result->bytes[*row.fileOffset]), row.cheat.cheat.value);
        EXPECT_EQ(result->appliedCount, 1U);
    } else {
        EXPECT_TRUE(changed.empty());
        EXPECT_EQ(result->appliedCount, 0U);
    }
}

// fillByte(0x1234) is 0x7E; no row's value equals the byte it replaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, OneCode,
    ::testing::Values(
        OutcomeRow{"ROM code", code("009234:EA", 0x009234, 0xEA), CodeOutcome::Applied, 0x1234},
        OutcomeRow{"FastRom mirror of the same byte", code("809234:EA", 0x809234, 0xEA),
                   CodeOutcome::Applied, 0x1234},
        OutcomeRow{"compare byte matches", code("009234?7E:EA", 0x009234, 0xEA, 0x7E),
                   CodeOutcome::Applied, 0x1234},
        OutcomeRow{"compare byte differs", code("009234?7D:EA", 0x009234, 0xEA, 0x7D),
                   CodeOutcome::CompareMismatch, 0x1234},
        OutcomeRow{"last byte of the ROM", code("07FFFF:EA", 0x07FFFF, 0xEA), CodeOutcome::Applied,
                   kRomSize - 1},
        OutcomeRow{"just past the end", code("088000:EA", 0x088000, 0xEA), CodeOutcome::PastEnd,
                   std::nullopt},
        OutcomeRow{"work RAM", code("7E0DBE:09", 0x7E0DBE, 0x09), CodeOutcome::NotRom,
                   std::nullopt},
        OutcomeRow{"SRAM", code("700010:09", 0x700010, 0x09), CodeOutcome::NotRom, std::nullopt},
        OutcomeRow{"I/O register", code("004200:00", 0x004200, 0x00), CodeOutcome::NotRom,
                   std::nullopt},
        OutcomeRow{"open bus", code("005000:00", 0x005000, 0x00), CodeOutcome::NotRom,
                   std::nullopt}),
    RowName{});

// Each reason is worded from the facts the code met. The compare mismatch names the image's byte
// 7E against the asked 7D. The past-end code names offset 0x40000 against 0x40000 bytes of ROM.
TEST(ApplyCheats, SaysWhyACodeIsSkipped)
{
    const RomImage image = loRomImage();
    const std::vector<LabeledCheat> cheats{code("a", 0x009234, 0xEA, 0x7D),
                                           code("b", 0x7E0DBE, 0x09), code("c", 0x088000, 0xEA)};
    const ApplyResult result = applyCheats(image, cheats);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->codes[0].reason, "the byte there is 7E, not the compare byte 7D");
    EXPECT_EQ(result->codes[1].reason, "reaches work RAM, not cartridge ROM");
    EXPECT_EQ(result->codes[2].reason,
              "reaches ROM offset 0x40000, beyond the end of the file (0x40000 bytes of ROM)");
    EXPECT_EQ(outcomeName(result->codes[0].outcome), "compare mismatch");
}

// 009234 and 809234 both resolve to offset 0x1234. So "first" is marked Replaced and names
// "second", only two codes count as applied, and a single warning reports the shared offset with
// the later code winning.
TEST(ApplyCheats, OfTwoCodesOnOneByteTheLaterWins)
{
    const RomImage image = loRomImage();
    const std::vector<LabeledCheat> cheats{code("first", 0x009234, 0x11),
                                           code("other", 0x009235, 0x22),
                                           code("second", 0x809234, 0x33)};
    const ApplyResult result = applyCheats(image, cheats);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->codes[0].outcome, CodeOutcome::Replaced);
    EXPECT_EQ(result->codes[0].reason, "replaced by the later code second on the same byte");
    EXPECT_EQ(result->codes[1].outcome, CodeOutcome::Applied);
    EXPECT_EQ(result->codes[2].outcome, CodeOutcome::Applied);
    EXPECT_EQ(result->appliedCount, 2U);
    EXPECT_EQ(result->bytes[0x1234], 0x33);
    EXPECT_EQ(result->bytes[0x1235], 0x22);
    ASSERT_EQ(result->warnings.size(), 1U);
    EXPECT_EQ(result->warnings.front(),
              "first and second both change file offset 0x1234; the later, second, wins");
}

struct RepeatRow {
    const char* name;
    // With n repeats, n + 1 codes write the same byte.
    std::size_t repeats;             ///< codes after the first on one byte
    std::optional<Mapping> mapping;  ///< named: its own warning comes first
    bool fixChecksum;                ///< where no header is: its warning comes last
    std::string offset;              ///< of the byte, as the warnings write it
    std::vector<std::string> around; ///< the warnings other than the repeats told one by one
};

class Repeats : public ::testing::TestWithParam<RepeatRow> {};

// Writes codes c0 to cN, all to 009234. Warnings containing "both change" are the pairs told one
// by one, and each pairs ci with c(i+1). Only kRepeatsTold pairs are told, and one line counts the
// rest. With 11 repeats that is 10 pairs plus "1 more code repeats an earlier one."; with 1000
// repeats it is 10 pairs plus 990 counted.
TEST_P(Repeats, TheFirstTenAreToldAndOneLineCountsTheRest)
{
    const RepeatRow& row = GetParam();
    const RomImage image = loRomImage();
    std::vector<LabeledCheat> cheats;
    for (std::size_t i = 0; i <= row.repeats; ++i) {
        cheats.push_back(code("c" + std::to_string(i), 0x009234, static_cast<std::uint8_t>(i)));
    }
    const ApplyResult result = applyCheats(image, cheats, options(row.mapping, row.fixChecksum));
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->appliedCount, 1U);
    std::vector<std::string> told;
    std::vector<std::string> others;
    for (const std::string& warning : result->warnings) {
        (warning.find("both change") != std::string::npos ? told : others).push_back(warning);
    }
    ASSERT_EQ(told.size(), std::min<std::size_t>(row.repeats, kRepeatsTold));
    for (std::size_t i = 0; i < told.size(); ++i) {
        const std::string later = "c" + std::to_string(i + 1);
        std::string wanted = "c" + std::to_string(i);
        wanted += " and " + later;
        wanted += " both change file offset " + row.offset;
        wanted += "; the later, " + later + ", wins";
        EXPECT_EQ(told[i], wanted);
    }
    EXPECT_EQ(others, row.around);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Repeats,
    ::testing::Values(RepeatRow{"one", 1, std::nullopt, false, "0x1234", {}},
                      RepeatRow{"ten, each told", 10, std::nullopt, false, "0x1234", {}},
                      RepeatRow{"eleven, the last counted",
                                11,
                                std::nullopt,
                                false,
                                "0x1234",
                                {"1 more code repeats an earlier one."}},
                      RepeatRow{"a thousand",
                                1000,
                                std::nullopt,
                                false,
                                "0x1234",
                                {"990 more codes repeat an earlier one."}},
                      RepeatRow{"between the mapping's warning and the checksum's",
                                12,
                                Mapping::HiRom,
                                true,
                                "0x9234",
                                {"codes placed by hirom as asked; the header says lorom",
                                 "2 more codes repeat an earlier one.",
                                 "checksum not written: no plausible hirom header at its place"}}),
    RowName{});

// With rows turned off, applyCheats still yields the same bytes, warnings and count but no rows.
// appliedRow must rebuild each row from the image, the lean result and the codes. The mix covers a
// chain of replacements a, b, c, plus work RAM, a compare mismatch against the original 7E, a
// past-end code, and a lone code at 0x1235. That leaves c and alone as the two applied.
TEST(ApplyCheats, RowsMadeOnDemandAreTheRowsKept)
{
    // Three codes on one byte: each is replaced by the next, not the last.
    const RomImage image = loRomImage();
    const std::vector<LabeledCheat> cheats{
        code("a", 0x009234, 0x11),    code("ram", 0x7E0DBE, 0x09),
        code("b", 0x809234, 0x22),    code("differs", 0x009234, 0x33, 0x7D),
        code("past", 0x088000, 0xEA), code("c", 0x009234, 0x44),
        code("alone", 0x009235, 0x55)};
    // Turns off the per-code rows; only the bytes, warnings and count are kept.
    ApplyOptions lean;
    lean.rows = false;
    const ApplyResult kept = applyCheats(image, cheats);
    const ApplyResult onDemand = applyCheats(image, cheats, lean);
    ASSERT_TRUE(kept) << kept.message();
    ASSERT_TRUE(onDemand) << onDemand.message();
    EXPECT_TRUE(onDemand->codes.empty());
    EXPECT_EQ(onDemand->bytes, kept->bytes);
    EXPECT_EQ(onDemand->warnings, kept->warnings);
    EXPECT_EQ(onDemand->appliedCount, 2U);
    ASSERT_EQ(kept->codes.size(), cheats.size());
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const AppliedCode row = appliedRow(image, *onDemand, cheats, i);
        const AppliedCode& wanted = kept->codes[i];
        EXPECT_EQ(row.label, wanted.label);
        EXPECT_EQ(row.outcome, wanted.outcome) << row.label;
        EXPECT_EQ(row.reason, wanted.reason) << row.label;
        EXPECT_EQ(row.fileOffset, wanted.fileOffset) << row.label;
        EXPECT_EQ(row.oldByte, wanted.oldByte) << row.label;
        EXPECT_EQ(row.target, wanted.target) << row.label;
    }
    EXPECT_EQ(kept->codes[0].reason, "replaced by the later code b on the same byte");
    EXPECT_EQ(kept->codes[2].reason, "replaced by the later code c on the same byte");
    EXPECT_EQ(kept->codes[5].outcome, CodeOutcome::Applied);
}

// "expects 11" fails even though "sets" wrote 11 first, because the compare reads the image's own
// byte. "expects 7E" matches that original byte, so its 0x33 is what the copy holds.
TEST(ApplyCheats, ACompareCodeTestsTheRomsOwnByteNotAnEarlierCode)
{
    const RomImage image = loRomImage();
    const std::vector<LabeledCheat> cheats{code("sets", 0x009234, 0x11),
                                           code("expects 11", 0x009234, 0x22, 0x11),
                                           code("expects 7E", 0x009234, 0x33, 0x7E)};
    const ApplyResult result = applyCheats(image, cheats);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->codes[0].outcome, CodeOutcome::Replaced);
    EXPECT_EQ(result->codes[1].outcome, CodeOutcome::CompareMismatch);
    EXPECT_EQ(result->codes[2].outcome, CodeOutcome::Applied);
    EXPECT_EQ(result->bytes[0x1234], 0x33);
}

// With a copier header, fileOffset is the ROM offset plus 512. oldByte still follows the fill
// pattern by ROM offset, and the 512 header bytes are copied unchanged.
TEST(ApplyCheats, KeepsTheCopierHeaderAndCountsItInOffsets)
{
    const RomImage image = loRomImage(true);
    const std::vector<LabeledCheat> cheats{code("a", 0x009234, 0xEA)};
    const ApplyResult result = applyCheats(image, cheats);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->codes[0].fileOffset, 0x1234U + 512);
    EXPECT_EQ(result->codes[0].oldByte, fillByte(0x1234));
    EXPECT_EQ(result->bytes.size(), kRomSize + 512);
    EXPECT_EQ(changedOffsets(image.bytes(), result->bytes), std::vector<std::size_t>{0x1234 + 512});
    EXPECT_TRUE(
        std::equal(result->bytes.begin(), result->bytes.begin() + 512, image.bytes().begin()));
}

// The LoRom header sits at 0x7FC0, or 512 bytes further with a copier header. Its bytes 0x1C-0x1F
// hold the complement then the checksum. Without fixChecksum those four bytes stay as in the
// image. With it, the sum covers the ROM without the copier header. Re-parsing the copy must then
// find a valid pair whose complement is the sum XOR 0xFFFF.
TEST(ApplyCheats, FixChecksumRewritesThePairForThePatchedBytes)
{
    for (const bool copier : {false, true}) {
        const RomImage image = loRomImage(copier);
        const std::vector<LabeledCheat> cheats{code("a", 0x009234, 0xEA),
                                               code("b", 0x03C000, 0xFF)};
        const std::size_t header = 0x7FC0 + (copier ? 512 : 0);

        const ApplyResult kept = applyCheats(image, cheats);
        ASSERT_TRUE(kept) << kept.message();
        EXPECT_FALSE(kept->checksumWritten.has_value());
        EXPECT_TRUE(std::equal(kept->bytes.begin() + static_cast<std::ptrdiff_t>(header) + 0x1C,
                               kept->bytes.begin() + static_cast<std::ptrdiff_t>(header) + 0x20,
                               image.bytes().begin() + static_cast<std::ptrdiff_t>(header) + 0x1C));

        const ApplyResult fixed = applyCheats(image, cheats, options(std::nullopt, true));
        ASSERT_TRUE(fixed) << fixed.message();
        // Skips the copier header so the expected sum covers ROM bytes only.
        const std::span<const char> rom = std::span(fixed->bytes).subspan(copier ? 512 : 0);
        const std::uint16_t sum = testing::testChecksum(rom);
        ASSERT_TRUE(fixed->checksumWritten.has_value());
        EXPECT_EQ(*fixed->checksumWritten, sum);
        // Ensures the patched bytes really moved the sum, so a left-alone checksum could not pass.
        EXPECT_NE(sum, image.report().checksum);
        const RomReport again = romImageFromBytes(fixed->bytes)->report();
        EXPECT_TRUE(again.checksumValid);
        EXPECT_EQ(again.checksum, sum);
        EXPECT_EQ(again.complement, sum ^ 0xFFFF);
    }
}

// Forcing HiRom on a LoRom image puts 009234 at offset 0x9234. The mapping warning comes first,
// then the checksum is refused because no HiRom header is found there, and no other byte changes.
TEST(ApplyCheats, FixChecksumDoesNotWriteWhereNoHeaderIs)
{
    const RomImage image = loRomImage();
    const std::vector<LabeledCheat> cheats{code("a", 0x009234, 0xEA)};
    const ApplyResult result = applyCheats(image, cheats, options(Mapping::HiRom, true));
    ASSERT_TRUE(result) << result.message();
    EXPECT_FALSE(result->checksumWritten.has_value());
    EXPECT_EQ(changedOffsets(image.bytes(), result->bytes), std::vector<std::size_t>{0x9234});
    EXPECT_EQ(
        result->warnings,
        (std::vector<std::string>{"codes placed by hirom as asked; the header says lorom",
                                  "checksum not written: no plausible hirom header at its place"}));
}

// An all-zero 64 KiB file has no plausible header, so nothing is applied until a mapping is named.
// Under HiRom, C01234 then lands at offset 0x1234.
TEST(ApplyCheats, NeedsAMappingWhenNoHeaderWasFound)
{
    std::vector<char> bytes(0x10000);
    const RomImage image = *romImageFromBytes(bytes);
    const std::vector<LabeledCheat> cheats{code("a", 0xC01234, 0xEA)};
    const ApplyResult refused = applyCheats(image, cheats);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(),
              "no plausible SNES header was found: name the mapping to patch by");

    const ApplyResult named = applyCheats(image, cheats, options(Mapping::HiRom));
    ASSERT_TRUE(named) << named.message();
    EXPECT_EQ(changedOffsets(bytes, named->bytes), std::vector<std::size_t>{0x1234});
}

TEST(ApplyCheats, RefusesACartridgeThatMovesItsRomUnlessAMappingIsNamed)
{
    // SuperFX + RAM + battery, its header where HiRom keeps it, where no
    // SuperFX cartridge does: its power-on map does not hold.
    ImageSpec s;
    s.mapping = Mapping::HiRom;
    s.romSize = kRomSize;
    // Cartridge type 0x15 marks the SuperFX with RAM and battery that the comment above describes.
    s.cartridgeType = 0x15;
    const RomImage image = *romImageFromBytes(makeImage(s));
    const std::vector<LabeledCheat> cheats{code("a", 0xC09234, 0xEA)};
    // Refused with a reason because the cartridge type makes bus addresses unsure. Naming HiRom
    // applies the code but keeps a SuperFX warning.
    const ApplyResult refused = applyCheats(image, cheats);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(),
              "SuperFX cartridges place their ROM their own way: a bus address has "
              "no sure file offset; name a mapping to patch by it anyway");

    const ApplyResult named = applyCheats(image, cheats, options(Mapping::HiRom));
    ASSERT_TRUE(named) << named.message();
    EXPECT_EQ(named->appliedCount, 1U);
    ASSERT_EQ(named->warnings.size(), 1U);
    EXPECT_NE(named->warnings.front().find("SuperFX"), std::string::npos);
}

// The whole way a user goes: codes on a HiRom .smc, the copy written as IPS
// and BPS, each patch turning the file as given into the copy.
TEST(ApplyCheats, PatchesOfTheCopyTurnTheFileIntoIt)
{
    ImageSpec s;
    s.mapping = Mapping::HiRom;
    s.romSize = 0x100000;
    s.copierHeader = true;
    const RomImage image = *romImageFromBytes(makeImage(s));
    // Three ROM codes and one work RAM code, so three are applied. C08000 reaches 512 + 0x8000 and
    // CFFFFF reaches 512 + 0xFFFFF, the last byte of the 1 MiB ROM.
    const std::vector<LabeledCheat> cheats{
        code("C08000:EA", 0xC08000, 0xEA), code("C08001:EA", 0xC08001, 0xEA),
        code("CFFFFF:00", 0xCFFFFF, 0x00), code("7E0DBE:09", 0x7E0DBE, 0x09)};
    const ApplyResult result = applyCheats(image, cheats, options(std::nullopt, true));
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->appliedCount, 3U);
    EXPECT_EQ(result->codes[0].fileOffset, 512U + 0x8000);
    EXPECT_EQ(result->codes[0].oldByte, 0x78); // the SEI at the reset vector
    EXPECT_EQ(result->codes[2].fileOffset, 512U + 0xFFFFF);

    // Both patch formats are checked by the test appliers against the whole copy, header and
    // rewritten checksum included.
    const PatchFile ips = makeIps(image.bytes(), result->bytes);
    ASSERT_TRUE(ips) << ips.message();
    const testing::IpsApplied byIps = testing::applyIps(image.bytes(), *ips);
    ASSERT_EQ(byIps.error, "");
    EXPECT_TRUE(byIps.output == result->bytes);

    const PatchFile bps = makeBps(image.bytes(), result->bytes);
    const testing::BpsApplied byBps = testing::applyBps(image.bytes(), *bps);
    ASSERT_EQ(byBps.error, "");
    EXPECT_TRUE(byBps.output == result->bytes);
}

// An empty list changes nothing, so the copier header and every ROM byte come back as given.
TEST(ApplyCheats, NoCodesGiveAnIdenticalCopy)
{
    const RomImage image = loRomImage(true);
    const ApplyResult result = applyCheats(image, {});
    ASSERT_TRUE(result) << result.message();
    EXPECT_TRUE(std::ranges::equal(result->bytes, image.bytes()));
    EXPECT_TRUE(result->codes.empty());
}

} // namespace
} // namespace codeforge
