#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "tests/cheatfiles/diagnostics.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::rowName;

// ---- what is wrong in a file, by line; the rest still read -----------------

struct ProblemRow {
    const char* name;
    std::string bytes;
    // Compared as one vector, so order, line numbers and message text must all match.
    std::vector<CheatDiagnostic> problems;
    std::size_t entries; ///< still read
};

class Problems : public ::testing::TestWithParam<ProblemRow> {};

TEST_P(Problems, AreReportedByLineAndTheRestIsRead)
{
    const ProblemRow& row = GetParam();
    const CheatReadResult result = readCheatFile(row.bytes);
    // In every row the problems leave the file usable; none of them makes the reader give up.
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.problems, row.problems);
    EXPECT_EQ(result.list.entries.size(), row.entries);
}

const std::string kOneCheat = "cheat0_desc = \"A\"\ncheat0_code = \"7E0DBE09\"\n"
                              "cheat0_enable = false\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, Problems,
    ::testing::Values(
        ProblemRow{"RetroArch count larger than the cheats",
                   "cheats = 3\n" + kOneCheat,
                   {{1, "cheats = 3, but the file holds 1 cheat"}},
                   1},
        ProblemRow{"RetroArch cheat beyond the count",
                   "cheats = 1\n" + kOneCheat +
                       "cheat1_desc = \"B\"\ncheat1_code = \"\"\ncheat1_enable = false\n",
                   {{1, "cheats = 1, but the file holds 2 cheats"},
                    {5, "cheat1 lies beyond cheats = 1 (line 1): RetroArch does not read it"}},
                   2},
        ProblemRow{"RetroArch count after the cheats it counts",
                   kOneCheat + "cheat1_desc = \"B\"\ncheat1_code = \"\"\ncheat1_enable = false\n" +
                       "cheat2_desc = \"C\"\ncheat2_code = \"\"\ncheat2_enable = false\n" +
                       "cheats = 1\n",
                   {{4, "cheat1 lies beyond cheats = 1 (line 10): RetroArch does not read it"},
                    {7, "cheat2 lies beyond cheats = 1 (line 10): RetroArch does not read it"},
                    {10, "cheats = 1, but the file holds 3 cheats"}},
                   3},
        ProblemRow{"RetroArch without a count",
                   kOneCheat,
                   {{0, "no `cheats = N` line: RetroArch reads no cheat from this file"}},
                   1},
        ProblemRow{"RetroArch count that is no number",
                   "cheats = many\n" + kOneCheat,
                   {{1, "cheats = \"many\" is not a number"}},
                   1},
        ProblemRow{"RetroArch missing keys",
                   "cheats = 2\ncheat0_desc = \"A\"\ncheat1_code = \"7E0DBE09\"\n"
                   "cheat1_enable = true\ncheat0_enable = false\n",
                   {{2, "cheat0 has no cheat0_code"}, {3, "cheat1 has no cheat1_desc"}},
                   2},
        ProblemRow{"RetroArch line that is not key = value",
                   "cheats = 1\n" + kOneCheat + "cheat0_handler\n= 5\n",
                   {{5, "not a `key = value` line: \"cheat0_handler\""},
                    {6, "not a `key = value` line: \"= 5\""}},
                   1},
        ProblemRow{"RetroArch key given twice",
                   "cheats = 1\n" + kOneCheat + "cheat0_code = \"C2C1-4A9C\"\ncheats = 1\n",
                   {{5, "cheat0_code given again (first on line 3); the first is kept"},
                    {6, "cheats given again (first on line 1); the first is kept"}},
                   1},
        ProblemRow{"RetroArch value odd",
                   "cheats = 1\ncheat0_desc = Infinite lives\ncheat0_code = \"7E0DBE09\" x\n"
                   "cheat0_enable = yes\nfoo = 1\ncheat01_desc = \"B\"\n",
                   {{2, "cheat0_desc: a value with blanks is not quoted: RetroArch reads only "
                        "\"Infinite\""},
                    {3, "cheat0_code: text after the closing quote is ignored: \"x\""},
                    {4, "cheat0_enable = \"yes\" is neither true nor false; read as false"},
                    {5, "key \"foo\" belongs to no cheat; it is ignored"},
                    {6, "key \"cheat01_desc\" belongs to no cheat; it is ignored"}},
                   1},
        ProblemRow{"RetroArch quotes inside a value",
                   "cheats = 1\ncheat0_desc = \"Fewer \"HR\" Points\"\n"
                   "cheat0_code = \"7E0DBE09\"\ncheat0_enable = false\n",
                   {{2, "cheat0_desc: quotes inside the value: read up to the last quote of "
                        "the line, \"Fewer \"HR\" Points\" (RetroArch itself stops at the "
                        "second quote)"}},
                   1},
        ProblemRow{"RetroArch number given to two whole cheats",
                   "cheats = 2\n" + kOneCheat + kOneCheat +
                       "cheat1_desc = \"B\"\ncheat1_code = \"C2C1-4A9C\"\n"
                       "cheat1_enable = true\n",
                   {{1, "cheats = 2, but the file holds 3 cheats"},
                    {5, "cheat0_desc given again (first on line 2): a whole cheat of its own, "
                        "read as another cheat"}},
                   3},
        ProblemRow{"RetroArch quote never closed",
                   "cheats = 1\ncheat0_desc = \"A\ncheat0_code = \"7E0DBE09\"\n"
                   "cheat0_enable = false\n",
                   {{2, "cheat0_desc: no closing quote: the value runs to the end of the line"}},
                   1},
        ProblemRow{"RetroArch NUL byte in a description",
                   "cheats = 1\ncheat0_desc = \"A" + std::string(1, '\0') +
                       "B\"\ncheat0_code = \"7E0DBE09\"\ncheat0_enable = false\n",
                   {{2, "a NUL byte in this line (emulators stop reading a text there)"}},
                   1},
        ProblemRow{"cheat blocks: stray lines, unknown keys, no code",
                   "  name: orphan\ncheat\n  name: A\n  name: B\n  colour: red\n  enable: yes\n"
                   "cheat\n  name: C\nsomething\n",
                   {{1, "an indented line outside any `cheat` block is ignored: \"name: orphan\""},
                    {2, "cheat block has no code line"},
                    {4, "name differs from the name before it; the first is kept"},
                    {5, "unknown line in a cheat block is ignored: \"colour\""},
                    {6, "unknown line in a cheat block is ignored: \"enable\""},
                    {7, "cheat block has no code line"},
                    {9, "not a `cheat` block: \"something\" is ignored"}},
                   2},
        ProblemRow{"plain line whose first word is no code",
                   "Infinite lives 7E0DBE09\n7E0DBE09 fine\n",
                   {{1, "\"Infinite\" holds no code; the line is read as a cheat with it as "
                        "its code all the same"}},
                   2}),
    rowName<ProblemRow>);

TEST(ProblemsBinary, BytesPastTheLastWholeRecordAreLeftUnread)
{
    // 31 bytes make one 28-byte record of zeros plus 3 spare bytes. The record is read as one
    // cheat, and the 31 - 28 = 3 leftover bytes get a whole-file problem.
    const CheatReadResult result =
        readCheatFileAs(std::string(28, '\0') + "abc", CheatFormat::Snes9xBinary);
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.list.entries.size(), 1U);
    const std::vector<CheatDiagnostic> expected{
        {0, "3 bytes after the last whole 28-byte record are ignored"}};
    EXPECT_EQ(result.problems, expected);
}

} // namespace
} // namespace codeforge
