// The cheat list's rows: what marks a code, the texts of every column for
// one and several codes, the byte a ROM holds, edits re-reading their row,
// and pasted text turned into cheats.

#include "cheattable/cheattable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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
using testing::RowName;

// Builds a CheatEntry from codes, description and the on state only, leaving its other fields at
// their defaults. The paste rows depend on this, because they compare whole entries.
CheatEntry entry(std::string codes, std::string description = {}, bool enabled = true)
{
    CheatEntry made;
    made.codes = std::move(codes);
    made.description = std::move(description);
    made.enabled = enabled;
    return made;
}

workspace::RomWorkspace hiRom()
{
    // Opens the HiRom test image made by hiRomWithLda as a fresh workspace on each call.
    return testing::openedRom(hiRomWithLda());
}

CheatContext romContext(const workspace::RomWorkspace& rom)
{
    // The context holds the workspace by address, so the caller's workspace must outlive the
    // context and any table given it.
    CheatContext context;
    context.rom = &rom;
    context.lookup = bundledLookup();
    return context;
}

struct MarkRow {
    const char* name;
    const char* codes;
    bool withRom;
    // The marks expected on the row, as an OR of Mark flags.
    unsigned marks;
};

// Rows with withRom false read the code alone, with no ROM and no mapping. "D00000:EA" is marked
// MarkOutsideRom only when the open ROM is given, as the last two rows show.
const MarkRow kMarkRows[] = {
    {"ambiguous work RAM Action Replay", "7E0DBE09", false, MarkAmbiguous | MarkNoGameGenie},
    // As Game Genie 7E00-0001 would set 11:4941, which is no ROM.
    {"eight digits whose Game Genie reading is no ROM", "7E000001", false, MarkNoGameGenie},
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
    const workspace::RomWorkspace rom = hiRom();
    // A default CheatContext has no ROM, so the check against the ROM's size is skipped.
    const CheatRow read =
        readCheatRow(entry(row.codes), row.withRom ? romContext(rom) : CheatContext{});
    EXPECT_EQ(read.marks, row.marks);
    std::size_t reasons = 0;
    // Facts run parallel to codes, one CodeFacts per code.
    ASSERT_EQ(read.facts.size(), read.codes.size());
    for (std::size_t i = 0; i < read.codes.size(); ++i) {
        const CodeFacts& code = read.facts[i];
        reasons += code.reasons.size();
        // Each code carries one reason per mark bit it sets, so the number of reasons must equal
        // the popcount of its marks.
        EXPECT_EQ(code.reasons.size(), static_cast<std::size_t>(std::popcount(code.marks)))
            << read.codes[i].text;
    }
    // A row with no marks has no reasons at all, and a marked row has at least one.
    EXPECT_EQ(reasons == 0, row.marks == 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, Marks, ::testing::ValuesIn(kMarkRows), RowName());

TEST(Marks, RankByWhatTheyMeanForTheCode)
{
    // A work RAM code is fine in an emulator; a placeholder is no code at all.
    EXPECT_EQ(markLevel(0), MarkLevel::None);
    // MarkNoGameGenie alone is only a note; adding MarkAmbiguous raises it to a warning. A
    // placeholder or an unreadable code is unusable, whatever else is set.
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

// Each column joins its per-code texts with "+". When only some codes have a value, the fixed
// marker string from the rows above stands in for the ones that lack it. A column no code has a
// value for, such as Original without a ROM, is empty.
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
    // A placeholder code does not parse, so Form says "not a code", the address and Game Genie
    // columns are empty, and Note holds the parse error from describe.
    table.insert(0, {entry("7E1090??", "Coins", false)});
    EXPECT_EQ(table.cell(0, CheatColumn::Enabled), "off");
    EXPECT_EQ(table.cell(0, CheatColumn::Form), "not a code");
    EXPECT_EQ(table.cell(0, CheatColumn::Address), "");
    EXPECT_EQ(table.cell(0, CheatColumn::GameGenie), "");
    EXPECT_EQ(table.cell(0, CheatColumn::Note), describe(parseCode("7E1090??").error));
    // The tool tip puts the code text before the same error.
    EXPECT_EQ(table.toolTip(0), "7E1090??: " + describe(parseCode("7E1090??").error));
}

TEST(Cells, AFormAndARegionEveryCodeSharesAreSaidOnce)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09+7E0DBF09")});
    // Both codes are Action Replay in work RAM, so Form and Region say it once instead of "A+A".
    // The address still lists both, and neither has a Game Genie form, so that column is empty.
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
    // The same bus address C08000 is ROM offset 200000 under LoRom and 8000 under HiRom.
    // setContext rereads the row, so the cell follows the new mapping.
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
    // report::cheatListFields must have one field for each of kCheatColumnCount columns.
    EXPECT_EQ(report::cheatListFields().size(), kCheatColumnCount) << "a field for every column";
}

TEST(WithARom, TheOriginalByteAndWhatTheCodeDoesShow)
{
    const workspace::RomWorkspace rom = hiRom();
    CheatTable table;
    table.insert(0, {entry("3C6D-7DDD", "Skip the first instruction"), entry("7E0DBE09")});
    // Without a ROM there is no original byte. The tool tip says the HiRom mapping was guessed
    // from the address.
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "");
    EXPECT_EQ(table.toolTip(0), "3C6D-7DDD: HiRom (guessed from the address): ROM address 8200, "
                                "SNESAdvance 8000=EA, mirror 408000 (3C6D-FDDD)");

    table.setContext(romContext(rom));
    // Once the ROM is in the context, the original byte AD shows. The tool tip drops "(guessed
    // from the address)" and adds a line explaining that ROM address 8200 counts a copier header
    // this image lacks, so the byte sits at file offset 8000.
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "AD");
    EXPECT_EQ(table.cell(0, CheatColumn::RomOffset), "8000");
    EXPECT_EQ(table.toolTip(0),
              "3C6D-7DDD: HiRom: ROM address 8200, SNESAdvance 8000=EA, mirror 408000 (3C6D-FDDD)\n"
              "3C6D-7DDD: ROM address 8200 counts a 512-byte copier header; this image has none, "
              "so the byte is at file offset 8000: AD, LDA Absolute; this code changes it to EA");
    // With the image's code traced: the instruction the code changes.
    workspace::RomWorkspace traced = hiRom();
    // The test requires the workspace's code trace to report HiRom before it relies on the traced
    // wording.
    ASSERT_EQ(traced.code().mapping(), Mapping::HiRom);
    table.setContext(romContext(traced));
    const std::string withCode = table.toolTip(0);
    EXPECT_NE(withCode.find("\n3C6D-7DDD: Opcode of LDA $"), std::string::npos) << withCode;
    // The tool tip names the traced register widths and what the code turns the instruction into.
    EXPECT_NE(withCode.find("(traced, M 8, X 8); the code makes it NOP, 1 byte for 3"),
              std::string::npos)
        << withCode;
    // The listing the cheat list shows under it: the code as it is and as
    // the code makes it; nothing for a work RAM code, nor without a trace.
    const std::string listing = table.disassembly(0);
    EXPECT_TRUE(listing.starts_with("3C6D-7DDD: Opcode of LDA $")) << listing;
    // In the listing, ">" marks the instruction as it is in the ROM and "+" marks it as the code
    // makes it.
    EXPECT_NE(listing.find("\n> C08000  AD "), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n+ C08000  EA           NOP\n"), std::string::npos) << listing;
    // A work RAM code has nothing in ROM to list.
    EXPECT_EQ(table.disassembly(1), "");
    // A cheat's codes are read together: NOPs over the whole LDA read as
    // NOPs, and nothing after them changes.
    table.insert(2, {entry("C08000:EA+C08001:EA+C08002:EA", "Three NOPs")});
    const std::string nops = table.disassembly(2);
    EXPECT_NE(nops.find("C08001:EA: Operand byte 1 of LDA $"), std::string::npos) << nops;
    EXPECT_NE(nops.find("the codes entered with it make it NOP; NOP; NOP, and what follows is "
                        "read as before"),
              std::string::npos)
        << nops;
    EXPECT_EQ(nops.find("read differently"), std::string::npos) << nops;
    // And so its tool tip.
    const std::string nopsTip = table.toolTip(2);
    EXPECT_NE(nopsTip.find("the codes entered with it make it NOP; NOP; NOP"), std::string::npos)
        << nopsTip;
    EXPECT_EQ(nopsTip.find("read differently"), std::string::npos) << nopsTip;
    table.setContext(romContext(rom));
    // With the first workspace back in the context, the listing for row 0 is empty again.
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
    const workspace::RomWorkspace rom = hiRom();
    CheatTable table(romContext(rom));
    // D00000 lies past the end of this HiRom image, so there is no original byte.
    table.insert(0, {entry("D00000:EA")});
    EXPECT_EQ(table.cell(0, CheatColumn::Original), "");
    EXPECT_TRUE(table.toolTip(0).starts_with("D00000:EA: The code reaches ROM offset 0x100000"))
        << table.toolTip(0);
    // The tool tip names only the ROM offset the code reaches, never a file offset.
    EXPECT_EQ(table.toolTip(0).find("At file offset"), std::string::npos) << table.toolTip(0);
}

TEST(Edits, ReReadTheRowTheyChange)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09", "Lives")});
    ASSERT_EQ(table.row(0).marks, MarkAmbiguous | MarkNoGameGenie);
    // setEntry rereads the changed row: the marks of the eight-digit code give way to those of a
    // Game Genie code in ROM.
    table.setEntry(0, entry("3C6D-7DDD", "Lives"));
    EXPECT_EQ(table.row(0).marks, 0U);
    EXPECT_EQ(table.cell(0, CheatColumn::GameGenie), "3C6D-7DDD");
    // Index 5 is past the end, so the call changes nothing and adds no row.
    table.setEntry(5, entry("7E1090??"));
    EXPECT_EQ(table.size(), 1U) << "an index past the end is ignored";
}

std::vector<std::string> descriptions(const CheatTable& table)
{
    std::vector<std::string> out;
    // Reads through list(), so the order checked is the stored entry order.
    for (const CheatEntry& e : table.list().entries) {
        out.push_back(e.description);
    }
    return out;
}

TEST(Edits, InsertRemoveAndMoveKeepTheOrder)
{
    CheatTable table;
    // The first insert gives a,d; inserting at 1 gives a,b,c,d.
    table.insert(0, {entry("3C6D-7DDD", "a"), entry("3C6D-7DDD", "d")});
    table.insert(1, {entry("3C6D-7DDD", "b"), entry("3C6D-7DDD", "c")});
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"a", "b", "c", "d"}));
    // move(0,2) lifts a and drops it at index 2: b,c,a,d. Then move(3,0) brings d to the front:
    // d,b,c,a.
    table.move(0, 2);
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"b", "c", "a", "d"}));
    table.move(3, 0);
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "b", "c", "a"}));
    // remove(1,2) takes b and c out, returns them in order, and leaves d,a.
    const std::vector<CheatEntry> taken = table.remove(1, 2);
    ASSERT_EQ(taken.size(), 2U);
    EXPECT_EQ(taken[0].description, "b");
    EXPECT_EQ(taken[1].description, "c");
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "a"}));
    // Removing from index 2 of a two-row table returns nothing. An insert at 99 appends at the
    // end.
    EXPECT_TRUE(table.remove(2, 1).empty());
    table.insert(99, {entry("3C6D-7DDD", "e")});
    EXPECT_EQ(descriptions(table), (std::vector<std::string>{"d", "a", "e"}));
}

// ---------------------------------------------------------------------------
// An eight-digit code weighed by the rest of its list.

struct ListRow {
    const char* name;
    std::vector<std::string> cheats; ///< the code line of each cheat
    unsigned marks;                  ///< of the first cheat
};

// The first cheat's "7E0DBE09" gets MarkAmbiguous unless more of the list's other codes lean
// Action Replay or raw than Game Genie. A tie, one Game Genie against one raw, stays ambiguous,
// and codes that do not read are not counted. In the last row, "00600000" stays ambiguous among
// raw codes because, by its comment, its own Game Genie reading lands in ROM.
const ListRow kListRows[] = {
    {"among Action Replay and raw codes",
     {"7E0DBE09", "7E0DBF09", "C08000:EA", "00A1E3=12?02"},
     MarkNoGameGenie},
    {"among eight digits that can only be Action Replay",
     {"7E0DBE09", "7E000001", "7E100001"},
     MarkNoGameGenie},
    {"beside a raw code of its own row", {"7E0DBE09+C08000:EA"}, MarkNoGameGenie},
    {"among other work RAM codes", {"7E0DBE09", "7E0DBF09"}, MarkNoGameGenie},
    {"among Game Genie codes",
     {"7E0DBE09", "C2C1-4A9C", "3C6D-7DDD"},
     MarkAmbiguous | MarkNoGameGenie},
    {"as many Game Genie codes as raw",
     {"7E0DBE09", "C2C1-4A9C", "C08000:EA"},
     MarkAmbiguous | MarkNoGameGenie},
    {"beside codes that do not read",
     {"7E0DBE09", "7E0DBF??", "7E0DBEO9"},
     MarkAmbiguous | MarkNoGameGenie},
    // 00:6000 is open bus; as Game Genie 0060-0000 sets 11:8141, LoRom ROM.
    {"one that does nothing as Action Replay, among raw codes",
     {"00600000", "C08000:EA", "7E0DBE:09"},
     MarkAmbiguous | MarkNoGameGenie},
};

class InAList : public ::testing::TestWithParam<ListRow> {};

TEST_P(InAList, AnEightDigitCodeIsMarkedUnlessTheListLeansActionReplay)
{
    CheatTable table;
    std::vector<CheatEntry> cheats;
    for (const std::string& codes : GetParam().cheats) {
        cheats.push_back(entry(codes));
    }
    // All cheats are inserted in one call, so each row is weighed against the full list.
    table.insert(0, cheats);
    EXPECT_EQ(table.row(0).marks, GetParam().marks);
    // Read from a file, the same.
    CheatTable assigned;
    // assign must weigh the list the same way insert does.
    assigned.assign(table.list());
    EXPECT_EQ(assigned.row(0).marks, GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(Lists, InAList, ::testing::ValuesIn(kListRows), RowName());

TEST(InAList, ACodeReadAsActionReplayTellsItsGameGenieReadingInTheToolTipOnly)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09"), entry("C08000:EA")});
    ASSERT_EQ(table.row(0).marks, static_cast<unsigned>(MarkNoGameGenie));
    // The Game Genie reading, with its address, appears only in the tool tip. The Note cell keeps
    // just the work RAM reason.
    EXPECT_EQ(table.toolTip(0),
              "7E0DBE09: no Game Genie code: work RAM, not ROM (a Game Genie patches cartridge ROM "
              "reads only)\n"
              "7E0DBE09: eight hex digits, read as Action Replay as most of this list's other "
              "codes are; with a dash, 7E0D-BE09 would be a Game Genie code setting 71460D to 3F");
    EXPECT_EQ(table.cell(0, CheatColumn::Note), "no Game Genie code: work RAM, not ROM");
    // Alone, its Game Genie reading is no ROM at all.
    table.insert(2, {entry("7E000001")});
    // Inserted as row 2, "7E000001" has a Game Genie reading that lands in no ROM, so the tool tip
    // says so instead of naming a code.
    EXPECT_NE(table.toolTip(2).find("7E000001: eight hex digits, read as Action Replay; with a "
                                    "dash, 7E00-0001 would set 114941, which is no ROM a Game "
                                    "Genie can patch"),
              std::string::npos)
        << table.toolTip(2);
}

TEST(InAList, AnEditThatTurnsTheListReReadsTheOtherRows)
{
    CheatTable table;
    table.insert(0, {entry("7E0DBE09", "Lives"), entry("C2C1-4A9C"), entry("C08000:EA")});
    // One Game Genie and one raw code: a tie, so "Lives" is ambiguous.
    ASSERT_EQ(table.row(0).marks, MarkAmbiguous | MarkNoGameGenie) << "as many either way";
    // Row 1 becomes a raw work RAM code, two raw against none, and the edit rereads row 0 as
    // Action Replay.
    table.setEntry(1, entry("7E0DBF:09"));
    EXPECT_EQ(table.row(0).marks, static_cast<unsigned>(MarkNoGameGenie));
    // Rows are now GG, GG, Lives, 7E0DBF:09, C08000:EA: two each way, a tie again.
    table.insert(0, {entry("3C6D-7DDD"), entry("3C6D-7DDF")});
    EXPECT_EQ(table.row(2).marks, MarkAmbiguous | MarkNoGameGenie) << "a tie again";
    // Removing one Game Genie code leaves one against two raw, and Lives, now row 1, loses
    // MarkAmbiguous.
    table.remove(0, 1);
    EXPECT_EQ(table.row(1).marks, static_cast<unsigned>(MarkNoGameGenie));
    // A mapping decides where a Game Genie reading lands: as LoRom, 7E0DBE09
    // would set cartridge SRAM, so it leans Action Replay itself.
    table.insert(0, {entry("3C6D-7DDD"), entry("3C6D-7DD4")});
    ASSERT_EQ(table.row(3).marks, MarkAmbiguous | MarkNoGameGenie);
    CheatContext loRom;
    loRom.mapping = Mapping::LoRom;
    table.setContext(loRom);
    EXPECT_EQ(table.row(3).marks, static_cast<unsigned>(MarkNoGameGenie));
    EXPECT_EQ(table.row(3).entry.description, "Lives");
}

TEST(InAList, NoPublishedFileHasItsActionReplayCodesMarked)
{
    // CODEFORGE_CORPUS_DIR comes from the build. The test skips when the "cht" folder is absent.
    const std::filesystem::path folder = std::filesystem::path(CODEFORGE_CORPUS_DIR) / "cht";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no cheat files at " << folder.string()
                     << " (../shared/corpus is not part of a clone)";
    }
    // Action Replay files, and Chrono Trigger's of 1,551 cheats, two thirds
    // of them Action Replay codes beside Game Genie ones: none writes a Game
    // Genie code without its dash.
    std::size_t eightDigits = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The file name is passed along with the bytes. Every file must read as usable.
        const CheatReadResult read = readCheatFile(bytes.str(), name);
        ASSERT_TRUE(read.usable);
        CheatTable table;
        table.assign(read.list);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const CheatRow& row = table.row(i);
            // No row in any file may carry MarkAmbiguous.
            EXPECT_EQ(row.marks & MarkAmbiguous, 0U) << row.entry.codes;
            // Counts the codes that were read as Action Replay because of their list.
            eightDigits += static_cast<std::size_t>(std::ranges::count(
                row.facts, ListReading::ActionReplayByList, &CodeFacts::reading));
        }
    }
    // More than 1000 such codes across all files shows the weighing actually ran rather than
    // passing on empty files.
    EXPECT_GT(eightDigits, 1000U) << "the files' eight-digit codes were weighed";
}

// ---------------------------------------------------------------------------
// A work RAM code's row says first how to find what writes it.

TEST(RamHint, ComesFirstInTheNoteAndTheToolTip)
{
    CheatContext context;
    // findKey is the key named in the hint. With no ROM in the context, the hint opens with "with
    // the game's ROM open".
    context.findKey = "Ctrl+F";
    CheatTable table(context);
    table.insert(0, {entry("7E0DBE09"), entry("3C6D-7DDD"), entry("3C6D-7DDD+7E0DBF:09")});
    // For a work RAM code, the hint is the first line of the tool tip and the start of the Note
    // cell, ahead of the eight-digit reading.
    EXPECT_TRUE(table.toolTip(0).starts_with(
        "7E0DBE09: with the game's ROM open, Ctrl+F finds the instructions that write this work "
        "RAM\n7E0DBE09: eight hex digits"))
        << table.toolTip(0);
    EXPECT_TRUE(table.cell(0, CheatColumn::Note)
                    .starts_with("with the game's ROM open, Ctrl+F finds the instructions that "
                                 "write this work RAM; as Game Genie 7E0D-BE09"))
        << table.cell(0, CheatColumn::Note);
    // A Game Genie code in ROM gets no hint and an empty note.
    EXPECT_EQ(table.toolTip(1).find("Ctrl+F"), std::string::npos) << "no work RAM code";
    EXPECT_EQ(table.cell(1, CheatColumn::Note), "");
    // Of several codes, the work RAM ones are named.
    EXPECT_TRUE(table.cell(2, CheatColumn::Note).starts_with("7E0DBF:09: with the game's ROM open"))
        << table.cell(2, CheatColumn::Note);
    EXPECT_TRUE(table.toolTip(2).starts_with("7E0DBF:09: with the game's ROM open"))
        << table.toolTip(2);

    const workspace::RomWorkspace rom = hiRom();
    context.rom = &rom;
    table.setContext(context);
    // Once the context has a ROM, the "with the game's ROM open" clause is dropped.
    EXPECT_TRUE(table.toolTip(0).starts_with(
        "7E0DBE09: Ctrl+F finds the instructions that write this work RAM\n"))
        << table.toolTip(0);
}

TEST(Assign, KeepsTheFilesCheatsAndFormat)
{
    // The file name is passed to readCheatFile together with the text.
    const CheatReadResult read = readCheatFile(testing::kRetroArchFile, "game.cht");
    ASSERT_TRUE(read.usable);
    CheatTable table;
    table.assign(read.list);
    // assign keeps the file's format as well as its entries.
    EXPECT_EQ(table.format(), CheatFormat::RetroArch);
    ASSERT_EQ(table.size(), 4U);
    EXPECT_EQ(table.list().entries, read.list.entries);
    // Work RAM codes beside a raw one and a Game Genie one: Action Replay.
    EXPECT_EQ(table.row(0).marks, static_cast<unsigned>(MarkNoGameGenie));
    EXPECT_EQ(table.row(1).marks, 0U);
    EXPECT_EQ(table.row(3).marks, MarkPlaceholder);
}

struct PasteRow {
    const char* name;
    const char* text;
    std::vector<CheatEntry> cheats;
};

// Each line that holds codes becomes a cheat; a "# " line becomes a cheat that is off. Prose,
// empty text and binary data give nothing. Line ends may be "\n" or "\r\n".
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
    // Whole entries are compared, so the description, codes and on state must all match what
    // entry() builds.
    EXPECT_EQ(pastedCheats(GetParam().text), GetParam().cheats);
}

INSTANTIATE_TEST_SUITE_P(Texts, Paste, ::testing::ValuesIn(kPasteRows), RowName());

TEST(Paste, ACheatFileGivesItsCheats)
{
    // Pasting a whole cheat file gives its four cheats.
    const std::vector<CheatEntry> cheats = pastedCheats(testing::kRetroArchFile);
    ASSERT_EQ(cheats.size(), 4U);
    EXPECT_EQ(cheats[1].description, "Start on world 8");
    EXPECT_EQ(cheats[1].line, 0U) << "a pasted cheat comes from no file line";
}

} // namespace
} // namespace codeforge
