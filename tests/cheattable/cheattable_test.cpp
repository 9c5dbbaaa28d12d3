// The cheat list's rows: what marks a code, the texts of every column for
// one and several codes, the byte a ROM holds, edits re-reading their row,
// and pasted text turned into cheats.

#include "cheattable/cheattable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/cheattable/romfile.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::bundledLookup;
using testing::hiRomWithLda;
using testing::makeImage;
using testing::RowName;

CheatEntry entry(std::string codes, std::string description = {}, bool enabled = true)
{
    CheatEntry made;
    made.codes = std::move(codes);
    made.description = std::move(description);
    made.enabled = enabled;
    return made;
}

OpenedRom hiRom()
{
    RomLoadResult loaded = romImageFromBytes(makeImage(hiRomWithLda()));
    EXPECT_TRUE(loaded) << loaded.message();
    return OpenedRom{std::move(*loaded), "game.sfc", Mapping::HiRom, Speed::SlowRom, {}, {}};
}

CheatContext romContext(const OpenedRom& rom)
{
    CheatContext context;
    context.rom = &rom;
    context.lookup = bundledLookup();
    return context;
}

struct MarkRow {
    const char* name;
    const char* codes;
    bool withRom;
    unsigned marks;
};

const MarkRow kMarkRows[] = {
    {"ambiguous work RAM Action Replay", "7E0DBE09", false, MarkAmbiguous | MarkNoGameGenie},
    {"Game Genie code in ROM", "C2C1-4A9C", false, 0},
    {"compare byte in ROM", "00A1E3=12?02", false, 0},
    {"placeholder value", "7E0DBF??", false, MarkPlaceholder},
    {"letter O for a zero", "7E0DBEO9", false, MarkUnreadable},
    {"below 8000 of a LoRom bank", "306000:01", false, MarkNoGameGenie},
    {"register", "002100:0F", false, MarkNoGameGenie},
    {"one placeholder among two codes", "3C6D-7DDD+7E1090??", false, MarkPlaceholder},
    {"ROM past the end of the open ROM", "D00000:EA", true, MarkOutsideRom},
    {"ROM inside the open ROM", "3C6D-7DDD", true, 0},
    {"past the end is not marked without a ROM", "D00000:EA", false, 0},
};

class Marks : public ::testing::TestWithParam<MarkRow> {};

TEST_P(Marks, SayWhatToLookAtWithAReasonEach)
{
    const MarkRow& row = GetParam();
    const OpenedRom rom = hiRom();
    const CheatRow read =
        readCheatRow(entry(row.codes), row.withRom ? romContext(rom) : CheatContext{});
    EXPECT_EQ(read.marks, row.marks);
    std::size_t reasons = 0;
    ASSERT_EQ(read.facts.size(), read.codes.size());
    for (std::size_t i = 0; i < read.codes.size(); ++i) {
        const CodeFacts& code = read.facts[i];
        reasons += code.reasons.size();
        EXPECT_EQ(code.reasons.size(), static_cast<std::size_t>(std::popcount(code.marks)))
            << read.codes[i].text;
    }
    EXPECT_EQ(reasons == 0, row.marks == 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, Marks, ::testing::ValuesIn(kMarkRows), RowName());

TEST(Marks, RankByWhatTheyMeanForTheCode)
{
    // A work RAM code is fine in an emulator; a placeholder is no code at all.
    EXPECT_EQ(markLevel(0), MarkLevel::None);
    EXPECT_EQ(markLevel(MarkNoGameGenie), MarkLevel::Note);
    EXPECT_EQ(markLevel(MarkAmbiguous | MarkNoGameGenie), MarkLevel::Warning);
    EXPECT_EQ(markLevel(MarkOutsideRom), MarkLevel::Warning);
    EXPECT_EQ(markLevel(MarkPlaceholder | MarkNoGameGenie), MarkLevel::Unusable);
    EXPECT_EQ(markLevel(MarkUnreadable), MarkLevel::Unusable);
}

struct CellRow {
    const char* name;
    CheatColumn column;
    const char* text;
};

// One row of an Action Replay work RAM code and a Game Genie ROM code, no
// mapping given and no ROM.
const CellRow kCellRows[] = {
    {"on", CheatColumn::Enabled, "on"},
    {"description as written", CheatColumn::Description, "Lives and intro"},
    {"code line as written", CheatColumn::Code, "7E0DBE09+3C6D-7DDD"},
    {"forms", CheatColumn::Form, "Action Replay+Game Genie"},
    {"bus addresses", CheatColumn::Address, "7E0DBE+C08000"},
    {"regions", CheatColumn::Region, "work RAM+cartridge ROM"},
    {"ROM offset of the ROM code only", CheatColumn::RomOffset, "\xE2\x80\x94+8000"},
    {"no original byte without a ROM", CheatColumn::Original, ""},
    {"Game Genie of the ROM code only", CheatColumn::GameGenie, "\xE2\x80\x94+3C6D-7DDD"},
    {"Action Replay of both", CheatColumn::ActionReplay, "7E0DBE09+C08000EA"},
    {"raw of both", CheatColumn::Raw, "7E0DBE=09+C08000=EA"},
    {"notes named by their code", CheatColumn::Note,
     "7E0DBE09: as Game Genie 7E0D-BE09: 71460D=3F; no Game Genie code: work RAM, not ROM"},
};

class Cells : public ::testing::TestWithParam<CellRow> {};

TEST_P(Cells, ShowEachCodesPartJoinedAsTheCodeLine)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09+3C6D-7DDD", "Lives and intro")});
    EXPECT_EQ(table.cell(0, GetParam().column), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Columns, Cells, ::testing::ValuesIn(kCellRows), RowName());

TEST(Cells, OfACodeThatDoesNotReadAreItsReasonAlone)
{
    CheatTable table;
    table.insert(0, {entry("7E1090??", "Coins", false)});
    EXPECT_EQ(table.cell(0, CheatColumn::Enabled), "off");
    EXPECT_EQ(table.cell(0, CheatColumn::Form), "not a code");
    EXPECT_EQ(table.cell(0, CheatColumn::Address), "");
    EXPECT_EQ(table.cell(0, CheatColumn::GameGenie), "");
    EXPECT_EQ(table.cell(0, CheatColumn::Note), describe(parseCode("7E1090??").error));
    EXPECT_EQ(table.toolTip(0), "7E1090??: " + describe(parseCode("7E1090??").error));
}

TEST(Cells, AFormAndARegionEveryCodeSharesAreSaidOnce)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09+7E0DBF09")});
    EXPECT_EQ(table.cell(0, CheatColumn::Form), "Action Replay");
    EXPECT_EQ(table.cell(0, CheatColumn::Region), "work RAM");
    EXPECT_EQ(table.cell(0, CheatColumn::Address), "7E0DBE+7E0DBF");
    EXPECT_EQ(table.cell(0, CheatColumn::GameGenie), "");
}

TEST(Cells, TheMappingGivenDecidesTheRomOffset)
{
    CheatContext context;
    context.mapping = Mapping::LoRom;
    CheatTable table(context);
    table.insert(0, {entry("C08000:EA")});
    EXPECT_EQ(table.cell(0, CheatColumn::RomOffset), "200000");
    context.mapping = Mapping::HiRom;
    table.setContext(context);
    EXPECT_EQ(table.cell(0, CheatColumn::RomOffset), "8000");
}

TEST(Cells, TheColumnTitlesStandInTheirOrder)
{
    EXPECT_EQ(columnTitle(CheatColumn::Enabled), "On");
    EXPECT_EQ(columnTitle(CheatColumn::Original), "Original");
    EXPECT_EQ(columnTitle(CheatColumn::Note), "Note");
    EXPECT_EQ(report::cheatListFields().size(), kCheatColumnCount) << "a field for every column";
}

TEST(WithARom, TheOriginalByteAndWhatTheCodeDoesShow)
{
    const OpenedRom rom = hiRom();
    CheatTable table;
    table.insert(0, {entry("3C6D-7DDD", "Skip the first instruction"), entry("7E0DBE09")});
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "");
    EXPECT_EQ(table.toolTip(0), "3C6D-7DDD: HiRom (guessed from the address): ROM address 8200, "
                                "SNESAdvance 8000=EA, mirror 408000 (3C6D-FDDD)");

    table.setContext(romContext(rom));
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "AD");
    EXPECT_EQ(table.cell(0, CheatColumn::RomOffset), "8000");
    EXPECT_EQ(table.toolTip(0),
              "3C6D-7DDD: HiRom: ROM address 8200, SNESAdvance 8000=EA, mirror 408000 (3C6D-FDDD)\n"
              "3C6D-7DDD: At file offset 8000: AD, LDA Absolute; this code changes it to EA");
    // With the image's code traced: the instruction the code changes.
    OpenedRom traced = hiRom();
    traced.code = std::make_shared<const disasm::CodeMap>(
        disasm::traceCode(disasm::romBytes(traced.image.rom()), Mapping::HiRom));
    table.setContext(romContext(traced));
    const std::string withCode = table.toolTip(0);
    EXPECT_NE(withCode.find("\n3C6D-7DDD: Opcode of LDA $"), std::string::npos) << withCode;
    EXPECT_NE(withCode.find("(traced, M 8, X 8); the code makes it NOP, 1 byte for 3"),
              std::string::npos)
        << withCode;
    // The listing the cheat list shows under it: the code as it is and as
    // the code makes it; nothing for a work RAM code, nor without a trace.
    const std::string listing = table.disassembly(0);
    EXPECT_TRUE(listing.starts_with("3C6D-7DDD: Opcode of LDA $")) << listing;
    EXPECT_NE(listing.find("\n> C08000  AD "), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n+ C08000  EA           NOP\n"), std::string::npos) << listing;
    EXPECT_EQ(table.disassembly(1), "");
    table.setContext(romContext(rom));
    EXPECT_EQ(table.disassembly(0), "");
    // A work RAM code: why it is marked, once.
    const std::string tip = table.toolTip(1);
    EXPECT_NE(tip.find("7E0DBE09: eight hex digits, read as Action Replay"), std::string::npos)
        << tip;
    EXPECT_NE(tip.find("with a dash, 7E0D-BE09 would be a Game Genie code setting 71460D to 3F"),
              std::string::npos)
        << tip;
    EXPECT_NE(tip.find("7E0DBE09: no Game Genie code: work RAM, not ROM"), std::string::npos)
        << tip;
    EXPECT_EQ(tip.find("The code reaches"), std::string::npos) << tip;
}

TEST(WithARom, ACodePastTheEndSaysWhere)
{
    const OpenedRom rom = hiRom();
    CheatTable table(romContext(rom));
    table.insert(0, {entry("D00000:EA")});
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "");
    EXPECT_TRUE(table.toolTip(0).starts_with("D00000:EA: The code reaches ROM offset 0x100000"))
        << table.toolTip(0);
    EXPECT_EQ(table.toolTip(0).find("At file offset"), std::string::npos) << table.toolTip(0);
}

TEST(Edits, ReReadTheRowTheyChange)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09", "Lives")});
    ASSERT_EQ(table.row(0).marks, MarkAmbiguous | MarkNoGameGenie);
    table.setEntry(0, entry("3C6D-7DDD", "Lives"));
    EXPECT_EQ(table.row(0).marks, 0U);
    EXPECT_EQ(table.cell(0, CheatColumn::GameGenie), "3C6D-7DDD");
    table.setEntry(5, entry("7E1090??"));
    EXPECT_EQ(table.size(), 1U) << "an index past the end is ignored";
}

std::vector<std::string> descriptions(const CheatTable& table)
{
    std::vector<std::string> out;
    for (const CheatEntry& e : table.list().entries) {
        out.push_back(e.description);
    }
    return out;
}

TEST(Edits, InsertRemoveAndMoveKeepTheOrder)
{
    CheatTable table;
    table.insert(0, {entry("3C6D-7DDD", "a"), entry("3C6D-7DDD", "d")});
    table.insert(1, {entry("3C6D-7DDD", "b"), entry("3C6D-7DDD", "c")});
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"a", "b", "c", "d"}));
    table.move(0, 2);
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"b", "c", "a", "d"}));
    table.move(3, 0);
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "b", "c", "a"}));
    const std::vector<CheatEntry> taken = table.remove(1, 2);
    ASSERT_EQ(taken.size(), 2U);
    EXPECT_EQ(taken[0].description, "b");
    EXPECT_EQ(taken[1].description, "c");
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "a"}));
    EXPECT_TRUE(table.remove(2, 1).empty());
    table.insert(99, {entry("3C6D-7DDD", "e")});
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "a", "e"}));
}

TEST(Assign, KeepsTheFilesCheatsAndFormat)
{
    const CheatReadResult read = readCheatFile(testing::kRetroArchFile, "game.cht");
    ASSERT_TRUE(read.usable);
    CheatTable table;
    table.assign(read.list);
    EXPECT_EQ(table.format(), CheatFormat::RetroArch);
    ASSERT_EQ(table.size(), 4U);
    EXPECT_EQ(table.list().entries, read.list.entries);
    EXPECT_EQ(table.row(0).marks, MarkAmbiguous | MarkNoGameGenie);
    EXPECT_EQ(table.row(1).marks, 0U);
    EXPECT_EQ(table.row(3).marks, MarkPlaceholder);
}

struct PasteRow {
    const char* name;
    const char* text;
    std::vector<CheatEntry> cheats;
};

const PasteRow kPasteRows[] = {
    {"lines of codes and descriptions",
     "7E0DBE09 Infinite lives\n3C6D-7DDD+C08001:EA Skip intro\n",
     {entry("7E0DBE09", "Infinite lives"), entry("3C6D-7DDD+C08001:EA", "Skip intro")}},
    {"codes alone", "7E0DBE09\r\n3C6D-7DDD", {entry("7E0DBE09"), entry("3C6D-7DDD")}},
    {"a commented line is a cheat turned off",
     "# 7E0DBE09 Infinite lives",
     {entry("7E0DBE09", "Infinite lives", false)}},
    {"prose passed over", "Codes for my game:\n7E0DBE09 Lives\n", {entry("7E0DBE09", "Lives")}},
    {"nothing", "", {}},
    {"a picture", "\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x01\x02\x03\x04\x05\x06\x07", {}},
};

class Paste : public ::testing::TestWithParam<PasteRow> {};

TEST_P(Paste, MakesACheatOfEachLineOfCodes)
{
    EXPECT_EQ(pastedCheats(GetParam().text), GetParam().cheats);
}

INSTANTIATE_TEST_SUITE_P(Texts, Paste, ::testing::ValuesIn(kPasteRows), RowName());

TEST(Paste, ACheatFileGivesItsCheats)
{
    const std::vector<CheatEntry> cheats = pastedCheats(testing::kRetroArchFile);
    ASSERT_EQ(cheats.size(), 4U);
    EXPECT_EQ(cheats[1].description, "Start on world 8");
    EXPECT_EQ(cheats[1].line, 0U) << "a pasted cheat comes from no file line";
}

} // namespace
} // namespace codeforge
