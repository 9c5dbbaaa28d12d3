/*
 * Checks that each supported format reads into entries in the expected order, with the right
 * description, on/off switch, codes and line, and with no problems reported. The ReadRow cases go
 * through readCheatFile with detection and cover line-end styles, key order, quoting, comments,
 * and the plain list's rules for where codes stop and the description starts. expectEntries
 * compares every field of every entry. Further tests cover RetroArch keys beyond desc, code and
 * enable, the 28-byte snes9x records, and readPlainLine on single lines.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/plainlist.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::rowName;

// The CheatEntry fields these tests compare. For text formats, line is the line holding the
// cheat's code: the cheatN_code key in RetroArch, the first code: line in a block. For snes9x
// binary it is the 1-based number of the cheat's first record.
struct Expected {
    std::string description;
    bool enabled;
    std::string codes;
    std::size_t line;
};

void expectEntries(const CheatReadResult& result, const std::vector<Expected>& expected)
{
    // The sizes are checked with ASSERT first, so the loop below never indexes past the entries
    // that were read.
    ASSERT_EQ(result.list.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const CheatEntry& entry = result.list.entries[i];
        EXPECT_EQ(entry.description, expected[i].description);
        EXPECT_EQ(entry.enabled, expected[i].enabled);
        EXPECT_EQ(entry.codes, expected[i].codes);
        EXPECT_EQ(entry.line, expected[i].line);
    }
}

// ---- each format read, with what each layout allows ------------------------

struct ReadRow {
    const char* name;
    std::string bytes;
    std::string fileName;
    CheatFormat format;
    std::vector<Expected> entries;
};

class Read : public ::testing::TestWithParam<ReadRow> {};

TEST_P(Read, GivesEntriesInFileOrderWithoutProblems)
{
    const ReadRow& row = GetParam();
    const CheatReadResult result = readCheatFile(row.bytes, row.fileName);
    ASSERT_TRUE(result.usable);
    EXPECT_EQ(result.list.format, row.format);
    // front() is read only inside the failure message, which GoogleTest builds only when the
    // expectation fails, so an empty problem list is never touched.
    EXPECT_TRUE(result.problems.empty())
        << result.problems.front().line << ": " << result.problems.front().message;
    expectEntries(result, row.entries);
}

// The fixture file has the count line and a blank line first, then four lines per cheat, so the
// code lines fall on 4, 8, 12 and 16.
const std::vector<Expected> kFixtureCheats{
    {"Infinite lives", true, "7E0DBE09+7E0DBF09", 4},
    {"Start on world 8", false, "C2C1-4A9C", 8},
    {"Moon jump", true, "00A1E3=12?02", 12},
    {"Pick your coins", false, "7E0DBF??", 16},
};

// Every "\n" is replaced by the given end. For example, "a\nb\n" with "\r\n" gives "a\r\nb\r\n".
// The CRLF and lone-CR rows must give the same entries and lines.
std::string withLineEnds(std::string_view text, std::string_view end)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

// Entries follow cheat numbers, not where their keys appear. Unquoted values, "true" and 1 turn a
// cheat on, and a trailing # comment is dropped. In plain lines, a later word joins the codes only
// when every piece of it parses, and a lone joiner joins codes on both sides. Blanks around : or =
// stay inside a code, and anything else begins the description. A code after # makes a cheat that
// is off, while a bare # or prose after it makes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, Read,
    ::testing::Values(
        ReadRow{"RetroArch", std::string(testing::kRetroArchFile), "", CheatFormat::RetroArch,
                kFixtureCheats},
        ReadRow{"RetroArch CRLF", withLineEnds(testing::kRetroArchFile, "\r\n"), "",
                CheatFormat::RetroArch, kFixtureCheats},
        ReadRow{"RetroArch CR", withLineEnds(testing::kRetroArchFile, "\r"), "",
                CheatFormat::RetroArch, kFixtureCheats},
        ReadRow{"RetroArch keys in any order and cheats ordered by number",
                "cheat1_enable = \"true\"\ncheat1_code = \"7E0DBE09\"\ncheat0_code = "
                "C2C1-4A9C\ncheat1_desc = \"Second\"\ncheat0_enable = false\ncheats = 2\n"
                "cheat0_desc = First # the first one\n",
                "",
                CheatFormat::RetroArch,
                {{"First", false, "C2C1-4A9C", 3}, {"Second", true, "7E0DBE09", 2}}},
        ReadRow{"RetroArch blanks kept inside quotes, comments passed over",
                "# made by hand\ncheats=1\n  cheat0_desc=\"  two  words \"  # note\n"
                "cheat0_code=\"7E0DBE09\"\ncheat0_enable=1\n",
                "",
                CheatFormat::RetroArch,
                {{"  two  words ", true, "7E0DBE09", 4}}},
        ReadRow{"snes9x text",
                std::string(testing::kSnes9xTextFile),
                "",
                CheatFormat::Snes9xText,
                {{"Infinite lives", true, "7e0dbe=09+7e0dbf=09", 3},
                 {"Start on world 8", false, "C2C1-4A9C", 8},
                 {"Moon jump", true, "00a1e3=12?02", 12},
                 {"Pick your coins", false, "7E0DBF??", 17}}},
        ReadRow{"snes9x text with CRLF",
                withLineEnds(testing::kSnes9xTextFile, "\r\n"),
                "",
                CheatFormat::Snes9xText,
                {{"Infinite lives", true, "7e0dbe=09+7e0dbf=09", 3},
                 {"Start on world 8", false, "C2C1-4A9C", 8},
                 {"Moon jump", true, "00a1e3=12?02", 12},
                 {"Pick your coins", false, "7E0DBF??", 17}}},
        ReadRow{"bsnes",
                std::string(testing::kBsnesFile),
                "",
                CheatFormat::Bsnes,
                {{"Infinite lives", true, "7e0dbe=09+7e0dbf=09", 3},
                 {"Start on world 8", false, "b6a861=ad", 8},
                 {"Moon jump", true, "00a1e3=12?02", 12},
                 {"Pick your coins", false, "7E0DBF??", 17}}},
        ReadRow{"bsnes v107 and later write name: in cheats.bml",
                "cheat\n  name: Infinite lives\n  code: 7e0dbe=09\n  enable\n\n",
                "cheats.bml",
                CheatFormat::Bsnes,
                {{"Infinite lives", true, "7e0dbe=09", 3}}},
        ReadRow{"old bsnes: enabled, and one code line after another",
                "cheat\n  description: Two codes\n  code: 7e0dbe=09\n  code: 7e0dbf=09\n"
                "  enabled\n",
                "",
                CheatFormat::Bsnes,
                {{"Two codes", true, "7e0dbe=09+7e0dbf=09", 3}}},
        ReadRow{"plain list",
                std::string(testing::kPlainFile),
                "",
                CheatFormat::Plain,
                {{"Infinite lives", true, "7E0DBE09+7E0DBF09", 2},
                 {"Start on world 8", false, "C2C1-4A9C", 3},
                 {"Moon jump", true, "00A1E3=12?02", 5},
                 {"Pick your coins", false, "7E0DBF??", 6}}},
        ReadRow{"plain list: further words are codes only when every piece parses",
                "7E0019:02 7E1490:FF, 7E0DBE09 Big Mario 7E0DBE09\n"
                "7E0DBE09 7E0DBF?? lives\n"
                "7E0DBE09;7E0DBF09\n",
                "",
                CheatFormat::Plain,
                {{"Big Mario 7E0DBE09", true, "7E0019:02 7E1490:FF, 7E0DBE09", 1},
                 {"7E0DBF?? lives", true, "7E0DBE09", 2},
                 {"", true, "7E0DBE09;7E0DBF09", 3}}},
        ReadRow{"plain list: a joiner standing alone between codes joins them",
                "7E0DBE09 + 7E0DBF09 Infinite lives\n"
                "7E0DBE09 , 7E0DBF09 ; 3C6D-7DDD\n"
                "7E0DBE09 + lives\n",
                "",
                CheatFormat::Plain,
                {{"Infinite lives", true, "7E0DBE09 + 7E0DBF09", 1},
                 {"", true, "7E0DBE09 , 7E0DBF09 ; 3C6D-7DDD", 2},
                 {"+ lives", true, "7E0DBE09", 3}}},
        ReadRow{"plain list: blanks beside a separator stay in a code that reads so",
                "7E0DBE : 09 Lives\n"
                "7E0DBE09 - Infinite lives\n"
                "C2C1-4A9C 7E0DBF = 09 Both\n",
                "",
                CheatFormat::Plain,
                {{"Lives", true, "7E0DBE : 09", 1},
                 {"- Infinite lives", true, "7E0DBE09", 2},
                 {"Both", true, "C2C1-4A9C 7E0DBF = 09", 3}}},
        ReadRow{"plain list: comments that are not codes, single-mark placeholders",
                "# Face off\n#\n# 7E1A390X Pick a level\n#XX68-C34D Lives\n",
                "",
                CheatFormat::Plain,
                {{"Pick a level", false, "7E1A390X", 3}, {"Lives", false, "XX68-C34D", 4}}},
        ReadRow{"snes9x binary: records of one name and flag make one cheat",
                testing::snes9xBinaryFile(),
                "",
                CheatFormat::Snes9xBinary,
                {{"Infinite lives", true, "7E0DBE=09+7E0DBF=09", 1},
                 {"Start on world 8", false, "B6A861=AD", 3}}},
        ReadRow{"empty file", "", "", CheatFormat::Plain, {}},
        ReadRow{"empty .bml file", "", "cheats.bml", CheatFormat::Bsnes, {}},
        ReadRow{"byte order mark and blank lines only",
                "\xEF\xBB\xBF\n\n  \n",
                "",
                CheatFormat::Plain,
                {}}),
    rowName<ReadRow>);

// ---- RetroArch keys that are not desc/code/enable ---------------------------

TEST(ReadRetroArch, KeepsOtherKeysOfEachCheatInInputOrder)
{
    // The count and enable values may be quoted. Keys other than desc, code and enable are kept on
    // their cheat without the cheat0_ prefix, in input order. An empty code is not reported.
    const CheatReadResult result =
        readCheatFile("cheats = \"1\"\ncheat0_address = \"3885\"\ncheat0_code = \"\"\n"
                      "cheat0_desc = \"Rumble\"\ncheat0_enable = \"false\"\n"
                      "cheat0_handler = \"1\"\ncheat0_big_endian = \"false\"\n");
    ASSERT_EQ(result.list.entries.size(), 1U);
    const std::vector<std::pair<std::string, std::string>> extra{
        {"address", "3885"}, {"handler", "1"}, {"big_endian", "false"}};
    EXPECT_EQ(result.list.entries[0].extra, extra);
    EXPECT_EQ(result.list.entries[0].codes, "");
    EXPECT_TRUE(result.problems.empty());
}

TEST(ReadBinary, NameRunsToTheFirstNulOfItsTwentyBytes)
{
    // All 20 name bytes after the 8 code bytes are filled, so no NUL ends the name early and it
    // runs the whole field. The zero code bytes read as address 000000 with value 00.
    std::string record(28, '\0');
    record.replace(8, 20, "Twenty bytes of name");
    const CheatReadResult result = readCheatFile(record);
    ASSERT_EQ(result.list.entries.size(), 1U);
    EXPECT_EQ(result.list.entries[0].description, "Twenty bytes of name");
    EXPECT_EQ(result.list.entries[0].codes, "000000=00");
    EXPECT_TRUE(result.list.entries[0].enabled);
}

TEST(ReadBinary, SavedByteFlagDoesNotPartCodesOfOneCheat)
{
    std::string file = testing::snes9xBinaryFile();
    // Offset 28 is the first byte of the second record. Changing it still lets that record merge
    // with the first, so both codes stay in one cheat.
    file[28] = '\x08'; // second record: a saved byte is present
    const CheatReadResult result = readCheatFile(file);
    ASSERT_EQ(result.list.entries.size(), 2U);
    EXPECT_EQ(result.list.entries[0].codes, "7E0DBE=09+7E0DBF=09");
}

struct PlainLineRow {
    const char* name;
    const char* line;
    bool cheat; ///< false: a blank line or a comment
    bool enabled;
    const char* codes;
    const char* description;
    // Whether the first word parses as a code. It is false for prose, whose first word is taken as
    // the code all the same.
    bool opensWithCode;
};

// A '#' right before a code turns the cheat off rather than making a comment. A first word that is
// no code still gives a cheat, with that word as its codes.
const PlainLineRow kPlainLineRows[] = {
    {"blanks", " \t ", false, true, "", "", false},
    {"a comment", "# Codes for the game", false, true, "", "", false},
    {"codes and a description", "  7E0DBE09+3C6D-7DDD  Infinite lives ", true, true,
     "7E0DBE09+3C6D-7DDD", "Infinite lives", true},
    {"a cheat turned off", "#7E0DBE05 Five lives", true, false, "7E0DBE05", "Five lives", true},
    {"a placeholder opens a cheat", "7E1090?? Pick a level", true, true, "7E1090??", "Pick a level",
     true},
    // What a paste passes over as text, and what it reads as a code past
    // reading: a first word of no code, with more after it or alone.
    {"prose", "Infinite lives: 7E0DBE09", true, true, "Infinite", "lives: 7E0DBE09", false},
    {"a word of no code alone", "N/A", true, true, "N/A", "", false},
};

class PlainLines : public ::testing::TestWithParam<PlainLineRow> {};

TEST_P(PlainLines, AreCheatsOnOrOffWithCodesThenADescription)
{
    const PlainLineRow& row = GetParam();
    // readPlainLine gives nothing for blank lines and comments, so has_value() is compared with
    // row.cheat.
    const std::optional<PlainListLine> read = readPlainLine(row.line);
    ASSERT_EQ(read.has_value(), row.cheat);
    if (!read) {
        return;
    }
    EXPECT_EQ(read->enabled, row.enabled);
    EXPECT_EQ(read->split.codes, row.codes);
    EXPECT_EQ(read->split.description, row.description);
    EXPECT_EQ(read->split.opensWithCode, row.opensWithCode);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlainLines, ::testing::ValuesIn(kPlainLineRows), testing::RowName{});

} // namespace
} // namespace codeforge
