/*
 * Tests CodeLineSplitter, which cuts one line of text into pieces and gives each piece's text and
 * the byte column where it starts. The joiners '+', ',' and ';' and the blanks (space, tab, CR,
 * LF) end a piece. Blanks next to a separator such as ':', '=', '?', '/' or '-' stay inside the
 * piece. Table rows compare whole piece lists, and expectWellFormed checks the general rules on
 * lines of about 100 KB. dashlessGameGenie is tested on its own at the end.
 */
#include "codes/codeline.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "tests/named_rows.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

using testing::rowName;

using Piece = std::pair<std::string, std::size_t>; // text, column

// Drains the splitter: next fills the reused CodePiece and returns false once the line is used up.
// Each text is copied into a std::string, so the vector compares by value with SplitRow::pieces.
std::vector<Piece> piecesOf(std::string_view line)
{
    std::vector<Piece> pieces;
    CodeLineSplitter splitter(line);
    for (CodePiece piece; splitter.next(piece);) {
        pieces.emplace_back(std::string(piece.text), piece.column);
    }
    return pieces;
}

// name is turned into the test's name by rowName. pieces lists the expected (text, column) pairs
// in line order, and an empty list means the line yields nothing.
struct SplitRow {
    const char* name;
    std::string line;
    std::vector<Piece> pieces;
};

class Split : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Split, GivesPiecesAndColumns)
{
    EXPECT_EQ(piecesOf(GetParam().line), GetParam().pieces);
}

// Columns are byte offsets into line. In "7E0DBE09 + 7E0DBF09" the second code starts at 11: eight
// digits, then a blank at 8, '+' at 9 and a blank at 10. In "A\tB\r\nC", C lands at 5 because CR
// and LF count one byte each. The NUL row uses s literals so the embedded '\0' is kept in both the
// line and the expected text.
INSTANTIATE_TEST_SUITE_P(
    Joiners, Split,
    ::testing::Values(
        SplitRow{"one code", "7E0DBE09", {{"7E0DBE09", 0}}},
        SplitRow{"plus", "7E0DBE09+7E0DBF09", {{"7E0DBE09", 0}, {"7E0DBF09", 9}}},
        SplitRow{"comma", "DD62-3B1D,3C6D-7DDD", {{"DD62-3B1D", 0}, {"3C6D-7DDD", 10}}},
        SplitRow{"semicolon", "7E0DBE:09;7E0DBF:09", {{"7E0DBE:09", 0}, {"7E0DBF:09", 10}}},
        SplitRow{"blank", "7E0DBE09 7E0DBF09", {{"7E0DBE09", 0}, {"7E0DBF09", 9}}},
        SplitRow{"tab CR and LF", "A\tB\r\nC", {{"A", 0}, {"B", 2}, {"C", 5}}},
        SplitRow{
            "plus with blanks around", "7E0DBE09 + 7E0DBF09", {{"7E0DBE09", 0}, {"7E0DBF09", 11}}},
        SplitRow{"three joiners in a row", "A+,;B", {{"A", 0}, {"B", 4}}},
        SplitRow{"blanks around the line", "  A  ", {{"A", 2}}},
        SplitRow{"joiners at both ends", "+A+", {{"A", 1}}}, SplitRow{"empty line", "", {}},
        SplitRow{"blanks only", " \t ", {}}, SplitRow{"joiners only", "+,;+ ", {}},
        SplitRow{
            "NUL bytes belong to the piece", "7E0D\0BE09+\0"s, {{"7E0D\0BE09"s, 0}, {"\0"s, 10}}},
        SplitRow{"bytes above 0x7F belong to the piece",
                 "\xC4\xE4 7E0DBE09",
                 {{"\xC4\xE4", 0}, {"7E0DBE09", 3}}}),
    rowName<SplitRow>);

// A blank between two hex digits splits the line, but a blank beside a separator does not. A
// joiner still ends a piece right after a separator: "7E0DBE:+09" gives "7E0DBE:" and "09" at 8.
// The trailing blank in "7E0DBE: " is dropped.
INSTANTIATE_TEST_SUITE_P(
    BlanksBesideSeparators, Split,
    ::testing::Values(
        SplitRow{"blanks on both sides of a colon",
                 "7E0DBE : 09+7E0DBF:09",
                 {{"7E0DBE : 09", 0}, {"7E0DBF:09", 12}}},
        SplitRow{
            "blank before a colon", "7E0DBE :09 7E0DBF:09", {{"7E0DBE :09", 0}, {"7E0DBF:09", 11}}},
        SplitRow{
            "blank after a colon", "7E0DBE: 09 7E0DBF:09", {{"7E0DBE: 09", 0}, {"7E0DBF:09", 11}}},
        SplitRow{
            "long blank run beside a separator", "7E0DBE \t  =   09", {{"7E0DBE \t  =   09", 0}}},
        SplitRow{"Game Genie dash with blanks",
                 "DD62 - 3B1D 3C6D-7DDD",
                 {{"DD62 - 3B1D", 0}, {"3C6D-7DDD", 12}}},
        SplitRow{"compare form with blanks",
                 "7E0DBE = 05 ? 09 7E0DBF=01",
                 {{"7E0DBE = 05 ? 09", 0}, {"7E0DBF=01", 17}}},
        SplitRow{"slashes with blanks", "7E0DBE / 05 / 09", {{"7E0DBE / 05 / 09", 0}}},
        SplitRow{"blank between digits splits", "7E0D BE09", {{"7E0D", 0}, {"BE09", 5}}},
        SplitRow{"separator then joiner", "7E0DBE:+09", {{"7E0DBE:", 0}, {"09", 8}}},
        SplitRow{"separator then blank then joiner", "7E0DBE: +09", {{"7E0DBE:", 0}, {"09", 9}}},
        SplitRow{"separator at the end", "7E0DBE: ", {{"7E0DBE:", 0}}},
        SplitRow{"separator at the start", " :09 A", {{":09", 1}, {"A", 5}}},
        SplitRow{"separator alone between blanks", "A - B", {{"A - B", 0}}}),
    rowName<SplitRow>);

/// Checks the pieces of a line as a reader of them relies on: each is the
/// text at its column, non-empty, without joiners or blanks at its ends, in
/// order; every byte outside them is a joiner or a blank.
void expectWellFormed(std::string_view line, std::size_t expectedPieces)
{
    CodeLineSplitter splitter(line);
    // Everything before covered has been matched either to an earlier piece or to joiner and blank
    // bytes, so the next piece may not start before it.
    std::size_t covered = 0; // bytes before this are accounted for
    std::size_t count = 0;
    for (CodePiece piece; splitter.next(piece);) {
        ASSERT_FALSE(piece.text.empty());
        // Pieces must come in order and must not overlap the previous one.
        ASSERT_GE(piece.column, covered);
        ASSERT_EQ(line.substr(piece.column, piece.text.size()), piece.text);
        ASSERT_EQ(piece.text.find_first_of("+,;"), std::string_view::npos);
        // Each byte in the gap between the previous piece and this one must be a joiner or a
        // blank. The index is streamed so a failure shows where it happened.
        for (std::size_t i = covered; i < piece.column; ++i) {
            ASSERT_NE(std::string_view("+,; \t\r\n").find(line[i]), std::string_view::npos) << i;
        }
        covered = piece.column + piece.text.size();
        ++count;
    }
    // The tail after the last piece must also be only joiners and blanks. Together with the gap
    // loop, this means no byte of the line is lost.
    for (std::size_t i = covered; i < line.size(); ++i) {
        ASSERT_NE(std::string_view("+,; \t\r\n").find(line[i]), std::string_view::npos) << i;
    }
    EXPECT_EQ(count, expectedPieces);
}

// Joiners cycle through "+", ", ", " ; " and " " with i % 4, and every third code is the colon
// form with blanks inside. So a blank joiner next to "7E0DBE : 09" must still leave that code
// whole. The size assert makes sure the line really passes 100 KB, and each piece must then parse.
TEST(LongLine, TenThousandCodesInOneHundredKilobytes)
{
    std::string line;
    const char* joiners[] = {"+", ", ", " ; ", " "};
    for (int i = 0; i < 10000; ++i) {
        if (i > 0) {
            line += joiners[i % 4];
        }
        line += i % 3 == 0 ? "7E0DBE : 09" : "DD62-3B1D";
    }
    ASSERT_GT(line.size(), 100000U);
    expectWellFormed(line, 10000);
    CodeLineSplitter splitter(line);
    for (CodePiece piece; splitter.next(piece);) {
        ASSERT_TRUE(parseCode(piece.text)) << piece.column;
    }
}

TEST(LongLine, OneHundredKilobytesOfBlanksAroundOneCode)
{
    // 50000 blanks on each side put the single code at column 50000.
    const std::string blanks(50000, ' ');
    const std::string line = blanks + "7E0DBE09" + blanks;
    EXPECT_EQ(piecesOf(line), (std::vector<Piece>{{"7E0DBE09", 50000}}));
}

TEST(LongLine, OneHundredKilobytesWithoutJoinerIsOnePiece)
{
    const std::string line(100000, '7');
    const std::vector<Piece> pieces = piecesOf(line);
    ASSERT_EQ(pieces.size(), 1U);
    EXPECT_EQ(pieces[0].first.size(), 100000U);
    // A 100000-digit piece is handed over whole, and the parser, not the splitter, refuses it for
    // its length.
    EXPECT_EQ(parseCode(pieces[0].first).error.failure, ParseFailure::WrongLength);
}

TEST(LongLine, SeparatorsAndBlanksAlternatingStayOnePiece)
{
    std::string line;
    // The line is "- " repeated, then "A". Every blank sits beside a '-' separator, so the whole
    // line stays one piece.
    for (int i = 0; i < 25000; ++i) {
        line += "- ";
    }
    line += "A";
    expectWellFormed(line, 1);
}

TEST(LongLine, OneHundredKilobytesOfJoinersAndNulBytes)
{
    std::string line;
    for (int i = 0; i < 25000; ++i) {
        // The s suffix keeps the NUL byte. NUL is neither a joiner nor a blank, so each of the
        // 25000 groups yields exactly one one-byte piece.
        line += "+\0; "s;
    }
    expectWellFormed(line, 25000);
}

TEST(DashlessGameGenie, TwoHalvesOfFourHexDigitsWithBlanksBetween)
{
    // A result is given only for two four-hex-digit halves with blanks between them. The blanks
    // around the line, CR included, are trimmed, and the letter case is kept. Eight unbroken
    // digits, an existing dash, a third group, a 3-and-5 split, a non-hex 'G' and an empty line
    // all give nullopt.
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> rows{
        {"DD62 3B1D", "DD62-3B1D"},       {"  dd62\t3b1d \r", "dd62-3b1d"},
        {"DD623B1D", std::nullopt},  // an Action Replay code
        {"DD62-3B1D", std::nullopt}, // has its dash
        {"DD62 3B1D 7E0D", std::nullopt}, {"DD6 23B1D", std::nullopt},
        {"DG62 3B1D", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [line, code] : rows) {
        EXPECT_EQ(dashlessGameGenie(line), code) << line;
    }
}

} // namespace
} // namespace codeforge
