/*
 * Checks writeCheatFile for each target format, byte for byte, together with the `kept`
 * diagnostics it returns for whatever a format cannot hold; each diagnostic carries the source
 * line of its entry. Most tests build a CheatList by hand from description, enabled, codes, line
 * and extra keys, or they read the shared RetroArch fixture. They then write the list and either
 * compare the bytes or read them back with readCheatFile to see what survives. readEntryCodes is
 * checked on its own for Game Genie halves joined by "+". A parameterised suite at the end runs a
 * single cheat through each CodeChoice and checks the written code and the one reason kept.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "tests/cheatfiles/diagnostics.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::anyKept;
using testing::rowName;

CheatList fixtureList()
{
    const CheatReadResult result = readCheatFile(testing::kRetroArchFile);
    EXPECT_TRUE(result.problems.empty());
    return result.list;
}

// ---- each writer, byte for byte ---------------------------------------------

TEST(WriteRetroArch, QuotesEveryValueAndWritesExtrasAfterTheThreeKeys)
{
    CheatList list;
    list.entries.push_back({"Say \"hi\"", true, "7E0DBE09 , 7E0DBF09", 3, {{"handler", "1"}}});
    list.entries.push_back({"B", false, "C2C1-4A9C", 7, {}});
    // Under Keep each code stays as written, but the pieces are rejoined with "+": "7E0DBE09 ,
    // 7E0DBF09" becomes "7E0DBE09+7E0DBF09". The second cheat has no extras, so it gets only the
    // three keys.
    const CheatWriteResult written = writeCheatFile(list, CheatFormat::RetroArch, CodeChoice::Keep);
    EXPECT_EQ(written.bytes, "cheats = \"2\"\n"
                             "\n"
                             "cheat0_desc = \"Say 'hi'\"\n"
                             "cheat0_code = \"7E0DBE09+7E0DBF09\"\n"
                             "cheat0_enable = \"true\"\n"
                             "cheat0_handler = \"1\"\n"
                             "\n"
                             "cheat1_desc = \"B\"\n"
                             "cheat1_code = \"C2C1-4A9C\"\n"
                             "cheat1_enable = \"false\"\n");
    const std::vector<CheatDiagnostic> kept{
        {3, R"(description "Say "hi"": RetroArch cannot quote a '"'; written with ' instead)"}};
    EXPECT_EQ(written.kept, kept);
}

TEST(WriteSnes9xText, WritesBlocksAsSnes9xDoes)
{
    // In the expected text, only enabled cheats get an "enable" line, and every block, the last
    // one included, ends with a blank line.
    const CheatWriteResult written =
        writeCheatFile(fixtureList(), CheatFormat::Snes9xText, CodeChoice::Default);
    EXPECT_EQ(written.bytes,
              "cheat\n  name: Infinite lives\n  code: 7E0DBE09+7E0DBF09\n  enable\n\n"
              "cheat\n  name: Start on world 8\n  code: C2C1-4A9C\n\n"
              "cheat\n  name: Moon jump\n  code: 00A1E3=12?02\n  enable\n\n"
              "cheat\n  name: Pick your coins\n  code: 7E0DBF??\n\n");
    // snes9x cannot read the placeholder: kept, and listed.
    ASSERT_EQ(written.kept.size(), 1U);
    // The message is matched by substring, so only the placeholder reason is pinned and the rest
    // of the wording may change.
    EXPECT_NE(written.kept[0].message.find("\"7E0DBF??\" kept as written: a placeholder"),
              std::string::npos)
        << written.kept[0].message;
}

TEST(WriteSnes9xText, WritesEveryCodeInAFormSnes9xReads)
{
    // snes9x reads XXXX-XXXX, eight hex digits, a=v, a=c?v, a/v and a/c/v.
    CheatList list;
    // Six pieces in one cheat. The colon form and the "?" compare form have a snes9x spelling and
    // are rewritten with "="; "C08000:78:EA" has none and stays as is. The dash, eight-digit and
    // slash forms, lower case included, pass through unchanged.
    list.entries.push_back(
        {"Mixed", true, "7E0DBE:09+C2C1-4A9C+7E0DBF09+00A1E3?12:02+7e0dbe/09+C08000:78:EA", 6, {}});
    const CheatWriteResult written =
        writeCheatFile(list, CheatFormat::Snes9xText, CodeChoice::Keep);
    EXPECT_NE(written.bytes.find(
                  "  code: 7E0DBE=09+C2C1-4A9C+7E0DBF09+00A1E3=12?02+7e0dbe/09+C08000:78:EA\n"),
              std::string::npos)
        << written.bytes;
    EXPECT_TRUE(anyKept(written, 6,
                        "code \"7E0DBE:09\" written as \"7E0DBE=09\": snes9x does not read it "
                        "as written"));
    EXPECT_TRUE(anyKept(written, 6, "code \"00A1E3?12:02\" written as \"00A1E3=12?02\""));
    EXPECT_TRUE(
        anyKept(written, 6, "code \"C08000:78:EA\" kept as written: snes9x cannot read it"));
    // Exactly three notes, one for each rewritten or kept piece, so the forms snes9x reads as they
    // are raise nothing.
    EXPECT_EQ(written.kept.size(), 3U);
}

TEST(EntryCodes, HalvesJoinedByPlusAreGameGenieCodesWithANote)
{
    // One input line, the code texts readEntryCodes should produce, and how many of those codes
    // carry a non-empty note.
    struct Row {
        const char* line;
        std::vector<std::string> codes; ///< as read
        std::size_t notes;
    };
    // Two four-digit halves joined by "+" become one dashed Game Genie code with a note:
    // "EE30+0DD7" gives "EE30-0DD7". Four halves give two codes and two notes. A blank between the
    // halves, or a full code anywhere in the line, leaves each piece as it is, with no note.
    const std::vector<Row> rows{
        {"EE30+0DD7", {"EE30-0DD7"}, 1},
        {"FF3B+DDD3+EE3B+DD63", {"FF3B-DDD3", "EE3B-DD63"}, 2},
        {"EE30 0DD7", {"EE30", "0DD7"}, 0},                      // not a "+": no guess
        {"EE30+0DD7+7E0DBE09", {"EE30", "0DD7", "7E0DBE09"}, 0}, // a code alone
        {"C2C1-4A9C+7E0DBE09", {"C2C1-4A9C", "7E0DBE09"}, 0},
    };
    for (const Row& row : rows) {
        const std::vector<EntryCode> read = readEntryCodes(row.line);
        std::vector<std::string> texts;
        std::size_t notes = 0;
        for (const EntryCode& code : read) {
            texts.push_back(code.text);
            // A code counts as noted when its note text is non-empty. The count is per code, not
            // per note line.
            notes += code.note.empty() ? 0U : 1U;
        }
        EXPECT_EQ(texts, row.codes) << row.line;
        EXPECT_EQ(notes, row.notes) << row.line;
    }
    // A plain list reads such a line as a cheat, and a conversion says how.
    const CheatReadResult plain = readCheatFile("EE30+0DD7 Infinite lives\n");
    EXPECT_TRUE(plain.problems.empty());
    const CheatWriteResult written =
        writeCheatFile(plain.list, CheatFormat::RetroArch, CodeChoice::Keep);
    EXPECT_NE(written.bytes.find("cheat0_code = \"EE30-0DD7\""), std::string::npos);
    EXPECT_TRUE(anyKept(written, 1,
                        "code \"EE30+0DD7\" read as the Game Genie code \"EE30-0DD7\": a \"+\" "
                        "stands where its dash belongs"));
}

TEST(WriteBsnes, GivesRawLowerCaseCodesByDefaultAndBothNameKeys)
{
    // Under Default, bsnes gets raw "address=value" codes in lower case: the Game Genie code
    // C2C1-4A9C becomes b6a861=ad. Each cheat gets both a description and a name key with the same
    // text.
    const CheatWriteResult written =
        writeCheatFile(fixtureList(), CheatFormat::Bsnes, CodeChoice::Default);
    EXPECT_EQ(written.bytes,
              "cheat\n  description: Infinite lives\n  name: Infinite lives\n"
              "  code: 7e0dbe=09+7e0dbf=09\n  enable\n\n"
              "cheat\n  description: Start on world 8\n  name: Start on world 8\n"
              "  code: b6a861=ad\n\n"
              "cheat\n  description: Moon jump\n  name: Moon jump\n  code: 00a1e3=12?02\n"
              "  enable\n\n"
              "cheat\n  description: Pick your coins\n  name: Pick your coins\n"
              "  code: 7E0DBF??\n\n");
    ASSERT_EQ(written.kept.size(), 1U);
    EXPECT_TRUE(anyKept(written, 16, "code \"7E0DBF??\" kept as written: a placeholder"));
}

TEST(WritePlain, TurnedOffCheatsAreCommentedOut)
{
    // A plain list writes one "codes description" line per cheat and comments out cheats that are
    // off with "# ". Nothing is kept here, not even for the placeholder, because a commented
    // placeholder line still reads back as a cheat (see
    // APlaceholderCheatTurnedOffReadsBackAsACheat).
    const CheatWriteResult written =
        writeCheatFile(fixtureList(), CheatFormat::Plain, CodeChoice::Default);
    EXPECT_EQ(written.bytes, "7E0DBE09+7E0DBF09 Infinite lives\n"
                             "# C2C1-4A9C Start on world 8\n"
                             "00A1E3=12?02 Moon jump\n"
                             "# 7E0DBF?? Pick your coins\n");
    EXPECT_TRUE(written.kept.empty());
}

TEST(WriteBinary, MatchesRecordsMadeByHand)
{
    const CheatWriteResult written =
        writeCheatFile(fixtureList(), CheatFormat::Snes9xBinary, CodeChoice::Default);
    // The bytes must equal the records that testing::snes9xBinaryFile builds by hand from the same
    // fixture.
    EXPECT_EQ(written.bytes, testing::snes9xBinaryFile());
    // Moon jump has a compare byte, Pick your coins a placeholder: both
    // cheats are left out, each code and each cheat listed with its line.
    ASSERT_EQ(written.kept.size(), 4U);
    // A dropped cheat yields two notes on the same line: one for the code that cannot be stored
    // and one for the cheat as a whole.
    EXPECT_TRUE(anyKept(written, 12,
                        "code \"00A1E3=12?02\" left out: a snes9x binary record has "
                        "no room for a compare byte"));
    EXPECT_TRUE(anyKept(written, 12, "cheat \"Moon jump\" left out"));
    EXPECT_TRUE(anyKept(written, 16, "code \"7E0DBF??\" left out: a placeholder"));
    EXPECT_TRUE(anyKept(written, 16, "cheat \"Pick your coins\" left out"));
}

TEST(WriteBinary, CutsNamesToNineteenBytesNeverInsideACharacter)
{
    CheatList list;
    // The name is 18 'a' followed by a two-byte UTF-8 character, 20 bytes in all. Cutting at 19
    // would split the character, so the writer stops at 18 and pads the field with two zero bytes.
    // The record is then 8 bytes before the name plus 20 name bytes, 28 in total.
    list.entries.push_back({std::string(18, 'a') + "\xC3\xA9", true, "7E000001", 1, {}});
    const CheatWriteResult written =
        writeCheatFile(list, CheatFormat::Snes9xBinary, CodeChoice::Default);
    ASSERT_EQ(written.bytes.size(), 28U);
    EXPECT_EQ(written.bytes.substr(8), std::string(18, 'a') + std::string(2, '\0'));
    EXPECT_TRUE(anyKept(written, 1, "snes9x keeps 19 bytes of a name"));
}

TEST(WriteBinary, NumbersACheatThatWouldReadBackJoinedToTheOneBefore)
{
    CheatList list;
    list.entries.push_back({"Experience After Battle Modifier", true, "7E000001", 1, {}});
    list.entries.push_back({"Experience After Battle Bonus", true, "7E000102", 2, {}});
    list.entries.push_back({"Experience After Battle Bonus", false, "7E000203", 3, {}});
    const CheatWriteResult written =
        writeCheatFile(list, CheatFormat::Snes9xBinary, CodeChoice::Default);
    // The round trip through readCheatFile is what proves that three cheats come back and not two.
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_EQ(back.list.entries.size(), 3U);
    EXPECT_EQ(back.list.entries[0].description, "Experience After Ba");
    EXPECT_EQ(back.list.entries[1].description, "Experience After 2");
    EXPECT_EQ(back.list.entries[2].description, "Experience After Ba"); // turned off: apart
    EXPECT_TRUE(anyKept(written, 2, "name written as \"Experience After 2\""));
}

TEST(WriteExtras, GoOnlyToRetroArch)
{
    CheatList list;
    // A cheat with no codes and only an "address" extra key. Extras are written only for
    // RetroArch, so "3885" must appear in none of the other outputs.
    list.entries.push_back({"Rumble", false, "", 1, {{"address", "3885"}}});
    for (const CheatFormat target :
         {CheatFormat::Snes9xText, CheatFormat::Bsnes, CheatFormat::Plain}) {
        const CheatWriteResult written = writeCheatFile(list, target, CodeChoice::Default);
        EXPECT_EQ(written.bytes.find("3885"), std::string::npos) << cheatFormatName(target);
    }
    const CheatWriteResult plain = writeCheatFile(list, CheatFormat::Plain, CodeChoice::Default);
    EXPECT_EQ(plain.bytes, "");
    EXPECT_TRUE(anyKept(plain, 1, "a plain list has no line for a cheat without codes"));
}

TEST(WriteBlocks, LeaveOutACheatWithoutCodesAndSaySo)
{
    // A RetroArch memory entry and an empty heading: no block to write.
    CheatList list;
    // A codeless cheat with two extra keys, a codeless heading, and one real cheat. Only "Lives"
    // may reach a text block format.
    list.entries.push_back({"Rumble", false, "", 3, {{"address", "3885"}, {"handler", "1"}}});
    list.entries.push_back({"-- Items --", false, "", 9, {}});
    list.entries.push_back({"Lives", true, "7E0DBE09", 12, {}});
    for (const CheatFormat target : {CheatFormat::Snes9xText, CheatFormat::Bsnes}) {
        SCOPED_TRACE(std::string(cheatFormatName(target)));
        const CheatWriteResult written = writeCheatFile(list, target, CodeChoice::Default);
        EXPECT_EQ(written.bytes.find("Rumble"), std::string::npos);
        EXPECT_EQ(written.bytes.find("Items"), std::string::npos);
        EXPECT_NE(written.bytes.find("Lives"), std::string::npos);
        // The message names the target through cheatFormatName, so each format's note must say its
        // own name.
        EXPECT_TRUE(anyKept(written, 3,
                            "left out: a " + std::string(cheatFormatName(target)) +
                                " file has no cheat without codes (its other "
                                "RetroArch keys go with it)"));
        EXPECT_TRUE(anyKept(written, 9, "left out"));
        EXPECT_EQ(written.kept.size(), 2U);
    }
}

TEST(WriteText, BlanksAtTheEndsOfADescriptionAreListedWhereTheyAreLost)
{
    CheatList list;
    list.entries.push_back({"  Lives ", true, "7E0DBE09", 4, {}});
    for (const CheatFormat target :
         {CheatFormat::Snes9xText, CheatFormat::Bsnes, CheatFormat::Plain}) {
        const CheatWriteResult written = writeCheatFile(list, target, CodeChoice::Keep);
        EXPECT_TRUE(anyKept(written, 4, "blanks at its ends do not survive"))
            << cheatFormatName(target);
    }
    // RetroArch quotes the value and keeps them.
    const CheatWriteResult retroArch =
        writeCheatFile(list, CheatFormat::RetroArch, CodeChoice::Keep);
    // RetroArch writes the description inside quotes, so the blanks survive and nothing is kept.
    EXPECT_NE(retroArch.bytes.find("cheat0_desc = \"  Lives \""), std::string::npos);
    EXPECT_TRUE(retroArch.kept.empty());
}

TEST(WritePlain, APlaceholderCheatTurnedOffReadsBackAsACheat)
{
    // Placeholders are written ??, XX, ## and __ in the published files.
    CheatList list;
    // Both cheats are off and their values are placeholders. "__" is one of the spellings the
    // comment above lists.
    list.entries.push_back({"Year Modifier", false, "7E1090??", 2, {}});
    list.entries.push_back({"Level", false, "7E387A__", 5, {}});
    const CheatWriteResult written = writeCheatFile(list, CheatFormat::Plain, CodeChoice::Keep);
    EXPECT_EQ(written.bytes, "# 7E1090?? Year Modifier\n# 7E387A__ Level\n");
    EXPECT_TRUE(written.kept.empty());
    // Reading the output back checks that a commented line with a placeholder returns as a cheat
    // that is off, not as a comment. The "__" survives too.
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_EQ(back.list.entries.size(), 2U);
    EXPECT_EQ(back.list.entries[1].codes, "7E387A__");
    EXPECT_FALSE(back.list.entries[1].enabled);
}

TEST(WritePlain, ListsLinesThatWouldReadBackOtherwise)
{
    CheatList list;
    // Each line here would read back differently from what was written. A cheat that is off with
    // "N/A" codes reads back as a comment. A description opening with eight hex digits, or with "+
    // code", would join the codes. A line break in the description becomes a blank. The expected
    // bytes show that the code "7E0DBE : 09" loses its inner blanks.
    list.entries.push_back({"N/A codes", false, "N/A", 1, {}});
    list.entries.push_back({"DEADBEEF first", true, "7E000001", 2, {}});
    list.entries.push_back({"two\nlines", true, "7E0DBE : 09", 3, {}});
    list.entries.push_back({"+ 7E0DBF09 joined", true, "7E0DBE09", 4, {}});
    const CheatWriteResult written = writeCheatFile(list, CheatFormat::Plain, CodeChoice::Keep);
    EXPECT_EQ(written.bytes, "# N/A N/A codes\n7E000001 DEADBEEF first\n7E0DBE:09 two lines\n"
                             "7E0DBE09 + 7E0DBF09 joined\n");
    // The lines are written anyway; each risk is only listed against its entry's line.
    EXPECT_TRUE(anyKept(written, 1, "reads back as a comment"));
    EXPECT_TRUE(anyKept(written, 2, "its start reads back as codes"));
    EXPECT_TRUE(anyKept(written, 3, "line ends written as blanks"));
    EXPECT_TRUE(anyKept(written, 4, "its start reads back as codes"));
}

TEST(WritePlain, AByteOrderMarkOpeningTheCodesIsNotTakenForOne)
{
    CheatList list;
    // The codes themselves begin with the three byte-order-mark bytes. The reader must not strip
    // them as a mark at the start of the file.
    list.entries.push_back({"Lives",
                            true,
                            "\xEF\xBB\xBF"
                            "7E0DBE09",
                            1,
                            {}});
    const CheatWriteResult written = writeCheatFile(list, CheatFormat::Plain, CodeChoice::Keep);
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_EQ(back.list.entries.size(), 1U);
    // The codes that come back equal the original, mark bytes included.
    EXPECT_EQ(back.list.entries[0].codes, list.entries[0].codes);
}

// ---- the form of each code --------------------------------------------------

struct ChoiceRow {
    // name labels the row for rowName; target and choice select the writer; mapping, when set, is
    // passed to writeCheatFile.
    const char* name;
    CheatFormat target;
    CodeChoice choice;
    std::optional<Mapping> mapping;
    // codes is the code line of the single cheat; written is what readCheatFile finds in its codes
    // after the round trip.
    std::string codes;
    std::string written;
    std::string keptReason; ///< "" when every code is written as asked
};

class Choice : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(Choice, WritesEachCodeAsAskedOrKeepsItAndSaysWhy)
{
    const ChoiceRow& row = GetParam();
    CheatList list;
    list.entries.push_back({"Cheat", true, row.codes, 9, {}});
    const CheatWriteResult written = writeCheatFile(list, row.target, row.choice, row.mapping);
    // The check goes through readCheatFile rather than the raw bytes, so one expectation works for
    // RetroArch, snes9x and bsnes output alike.
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_EQ(back.list.entries.size(), 1U);
    EXPECT_EQ(back.list.entries[0].codes, row.written);
    if (row.keptReason.empty()) {
        EXPECT_TRUE(written.kept.empty()) << written.kept.front().message;
    } else {
        ASSERT_EQ(written.kept.size(), 1U);
        EXPECT_EQ(written.kept[0].line, 9U);
        EXPECT_NE(written.kept[0].message.find(row.keptReason), std::string::npos)
            << written.kept[0].message;
    }
}

// Action Replay "B6A861AD" in ROM converts to the Game Genie code "C2C1-4A9C", and the reverse row
// converts it back. With no mapping given, "401000AB" gets "C8FD-FDDD" from the mapping its
// address implies; with LoRom given, it is kept with "nothing answers". Work RAM, compare bytes
// and placeholders are kept with a reason. Under Keep, RetroArch keeps blanks inside a piece.
// Every bsnes choice except Keep gives lower case.
INSTANTIATE_TEST_SUITE_P(
    Rows, Choice,
    ::testing::Values(
        ChoiceRow{"Game Genie from Action Replay in ROM", CheatFormat::RetroArch,
                  CodeChoice::GameGenie, std::nullopt, "B6A861AD", "C2C1-4A9C", ""},
        ChoiceRow{"Game Genie: a work RAM code is kept", CheatFormat::RetroArch,
                  CodeChoice::GameGenie, std::nullopt, "7E0DBE09+B6A861AD", "7E0DBE09+C2C1-4A9C",
                  "work RAM"},
        ChoiceRow{"Game Genie under a given mapping", CheatFormat::RetroArch, CodeChoice::GameGenie,
                  Mapping::LoRom, "401000AB", "401000AB", "nothing answers"},
        ChoiceRow{"Game Genie under the mapping the address implies", CheatFormat::RetroArch,
                  CodeChoice::GameGenie, std::nullopt, "401000AB", "C8FD-FDDD", ""},
        ChoiceRow{"Action Replay from Game Genie", CheatFormat::RetroArch, CodeChoice::ActionReplay,
                  std::nullopt, "c2c1-4a9c", "B6A861AD", ""},
        ChoiceRow{"Action Replay: a compare byte is kept", CheatFormat::RetroArch,
                  CodeChoice::ActionReplay, std::nullopt, "00a1e3=12?02", "00a1e3=12?02",
                  "compare byte"},
        ChoiceRow{"raw from Game Genie", CheatFormat::Snes9xText, CodeChoice::Raw, std::nullopt,
                  "C2C1-4A9C", "B6A861=AD", ""},
        ChoiceRow{"raw keeps the compare byte", CheatFormat::RetroArch, CodeChoice::Raw,
                  std::nullopt, "00a1e3?12:02", "00A1E3=12?02", ""},
        ChoiceRow{"a placeholder is kept in every form", CheatFormat::RetroArch, CodeChoice::Raw,
                  std::nullopt, "7E0DBF??", "7E0DBF??", "placeholder"},
        ChoiceRow{"junk is kept", CheatFormat::Snes9xText, CodeChoice::ActionReplay, std::nullopt,
                  "N/A", "N/A", "neither a hex digit nor a separator"},
        ChoiceRow{"keep: pieces as given, joined with +", CheatFormat::RetroArch, CodeChoice::Keep,
                  std::nullopt, "7e0dbe09 , c2c1-4a9c;7E0DBE : 09",
                  "7e0dbe09+c2c1-4a9c+7E0DBE : 09", ""},
        ChoiceRow{"default keeps codes for RetroArch", CheatFormat::RetroArch, CodeChoice::Default,
                  std::nullopt, "c2c1-4a9c", "c2c1-4a9c", ""},
        ChoiceRow{"default gives bsnes raw lower case", CheatFormat::Bsnes, CodeChoice::Default,
                  std::nullopt, "7E0DBE09+C2C1-4A9C", "7e0dbe=09+b6a861=ad", ""},
        ChoiceRow{"bsnes gets lower case in any form", CheatFormat::Bsnes, CodeChoice::GameGenie,
                  std::nullopt, "B6A861AD", "c2c1-4a9c", ""},
        ChoiceRow{"bsnes keep leaves case alone", CheatFormat::Bsnes, CodeChoice::Keep,
                  std::nullopt, "C2C1-4A9C", "C2C1-4A9C", ""}),
    rowName<ChoiceRow>);

} // namespace
} // namespace codeforge
