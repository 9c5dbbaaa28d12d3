// Applying a table's enabled cheats to an open ROM: the copy, IPS and BPS
// made from it, codes that do not read, the checksum fix, and the summary.

#include "cheattable/romapply.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cheattable/romfile.h"
#include "tests/rom/patchformats.h"

namespace codeforge {
namespace {

using testing::hiRomWithLda;

// Checks how enabledCodes and patchRom turn a CheatTable's enabled rows into a patched copy, an
// IPS or a BPS of an opened ROM, and how report::ApplyRecord sums up what was applied and what was
// skipped. The PatchRom fixture opens the HiRom test image as a workspace. It fills one table with
// five codes, each meant for a different outcome, and every test reads that table. Results are
// checked against the original bytes and against each other, so the IPS and BPS must rebuild the
// Copy byte for byte. The helper builds a row from its code text and enabled flag.
CheatEntry entry(std::string codes, bool enabled = true)
{
    CheatEntry made;
    made.codes = std::move(codes);
    made.enabled = enabled;
    return made;
}

class PatchRom : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table's context keeps the address of the workspace held in m_rom, so m_rom must
        // outlive m_table and must not be emplaced again once the table holds that pointer.
        m_rom.emplace(testing::openedRom(hiRomWithLda()));
        CheatContext context;
        context.rom = &*m_rom;
        m_table = CheatTable(context);
        // Applied, off, not ROM, no code, past the end.
        m_table.insert(0, {entry("3C6D-7DDD"), entry("C08001:EA", false), entry("7E0DBE09"),
                           entry("7E1090??"), entry("D00000:EA")});
    }

    std::optional<workspace::RomWorkspace> m_rom;
    CheatTable m_table;
};

TEST_F(PatchRom, EnabledCodesAreTakenAndTheOthersListed)
{
    // The disabled row is dropped here. The row that does not parse goes to refused, with the
    // parser's own error. The work RAM and past-the-end codes do parse, so they are still listed
    // here; only patching skips them.
    const report::CollectedCodes codes = enabledCodes(m_table);
    const std::vector<LabeledCheat>& cheats = codes.cheats;
    ASSERT_EQ(cheats.size(), 3U);
    EXPECT_EQ(cheats[0].label, "3C6D-7DDD");
    // The Game Genie code reads as C0:8000 written with EA and no compare byte.
    EXPECT_EQ(cheats[0].cheat, (Cheat{0xC08000, 0xEA, {}}));
    EXPECT_EQ(cheats[1].label, "7E0DBE09");
    EXPECT_EQ(cheats[2].label, "D00000:EA");
    ASSERT_EQ(codes.refused.size(), 1U);
    EXPECT_EQ(report::refusedCodeText(codes.refused[0]),
              "7E1090??: " + describe(parseCode("7E1090??").error));
}

TEST_F(PatchRom, TheCopyHoldsTheEnabledCodesOnly)
{
    // The final false asks for no checksum fix; the checksum test passes true and gets one.
    const report::RomPatch patch = patchRom(*m_rom, m_table, PatchKind::Copy, false);
    ASSERT_TRUE(patch) << patch.message();
    const std::span<const char> original = m_rom->image().bytes();
    ASSERT_EQ(patch.file->size(), original.size());
    // C0:8000 is file offset 8000 in this HiRom image without a copier header.
    EXPECT_EQ(static_cast<unsigned char>((*patch.file)[0x8000]), 0xEA);
    EXPECT_EQ((*patch.file)[0x8001], original[0x8001]) << "a cheat turned off";
    // Counting every differing byte shows that the RAM code, the past-the-end code and the
    // disabled code wrote nothing.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        changed += (*patch.file)[i] != original[i] ? 1U : 0U;
    }
    EXPECT_EQ(changed, 1U);
}

TEST_F(PatchRom, IpsAndBpsTurnTheRomIntoTheCopy)
{
    const report::RomPatch copy = patchRom(*m_rom, m_table, PatchKind::Copy, false);
    const report::RomPatch ips = patchRom(*m_rom, m_table, PatchKind::Ips, false);
    const report::RomPatch bps = patchRom(*m_rom, m_table, PatchKind::Bps, false);
    ASSERT_TRUE(copy && ips && bps);
    // Each patch is applied to the untouched original and must give exactly the Copy's bytes.
    const testing::IpsApplied fromIps = testing::applyIps(m_rom->image().bytes(), (*ips.file));
    EXPECT_EQ(fromIps.error, "");
    EXPECT_EQ(fromIps.output, (*copy.file));
    const testing::BpsApplied fromBps = testing::applyBps(m_rom->image().bytes(), (*bps.file));
    EXPECT_EQ(fromBps.error, "");
    EXPECT_EQ(fromBps.output, (*copy.file));
}

TEST_F(PatchRom, TheSummaryCountsAndSaysWhy)
{
    const report::RomPatch patch = patchRom(*m_rom, m_table, PatchKind::Copy, false);
    report::ApplyRecord summary(*patch.applied, patch.refused);
    // Four is the enabled rows only. The three skipped are the work RAM code, the past-the-end
    // code and the unreadable code.
    EXPECT_EQ(summary.headline(), "1 of 4 codes applied; 3 skipped.");
    const std::vector<std::string> applied = summary.applied();
    ASSERT_EQ(applied.size(), 1U);
    // The offset is in hex, and AD is the image's first instruction byte.
    EXPECT_EQ(applied[0], "3C6D-7DDD: applied at file offset 8000, AD to EA");
    const std::vector<std::string> skipped = summary.skipped();
    ASSERT_EQ(skipped.size(), 3U);
    // Codes skipped while patching come first in this list, and the unreadable code comes last.
    EXPECT_EQ(skipped[0], "7E0DBE09: not ROM: reaches work RAM, not cartridge ROM");
    EXPECT_TRUE(skipped[1].starts_with("D00000:EA: past the end: ")) << skipped[1];
    EXPECT_TRUE(skipped[2].starts_with("7E1090??: ")) << skipped[2];
    EXPECT_TRUE(summary.warnings().empty());
    // The rows of the command line and the page: the code applied first.
    ASSERT_EQ(summary.size(), 3U);
    // Column 0 is the code, 2 the file offset and 5 the outcome; column 6 holds no value for this
    // row.
    const std::span<const report::Value> row = summary.values(0);
    EXPECT_EQ(row[0].text, "3C6D-7DDD");
    EXPECT_EQ(row[2].text, "8000");
    EXPECT_EQ(row[5].text, "applied");
    EXPECT_TRUE(row[6].isNull());
}

TEST_F(PatchRom, TheChecksumFixIsWrittenAndTold)
{
    const report::RomPatch patch = patchRom(*m_rom, m_table, PatchKind::Copy, true);
    ASSERT_TRUE(patch) << patch.message();
    ASSERT_TRUE(patch.applied->checksumWritten);
    const std::vector<std::string> warnings =
        report::ApplyRecord(*patch.applied, patch.refused).warnings();
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_TRUE(warnings[0].starts_with("checksum ")) << warnings[0];
    EXPECT_TRUE(warnings[0].ends_with(" written")) << warnings[0];
    // The header's checksum (HiRom FFC0 + 1E) is the one told.
    const auto low = static_cast<unsigned char>((*patch.file)[0xFFDE]);
    const auto high = static_cast<unsigned char>((*patch.file)[0xFFDF]);
    EXPECT_EQ(low | (high << 8), *patch.applied->checksumWritten);
}

TEST_F(PatchRom, OneCodeIsCountedInTheSingular)
{
    // The table is built from the same context, so it patches the same ROM. With nothing skipped,
    // the headline drops its skipped clause and uses the singular.
    CheatTable one(m_table.context());
    one.insert(0, {entry("3C6D-7DDD")});
    const report::RomPatch patch = patchRom(*m_rom, one, PatchKind::Copy, false);
    EXPECT_EQ(report::ApplyRecord(*patch.applied, patch.refused).headline(),
              "1 of 1 code applied.");
}

} // namespace
} // namespace codeforge
