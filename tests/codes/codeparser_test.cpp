/*
 * Tests parseCode, which reads one code text into a Cheat (address, value, optional compare byte),
 * a CodeStyle and an ambiguous flag, or else a ParseError made of a ParseFailure and a detail
 * number. describe turns a ParseError into a message that ends in "; accepted: " followed by
 * kAcceptedForms. Accepted and refused texts are kept in parameterized tables, one instantiation
 * per family of forms. Separate tests cover the ambiguity flag, the error wording and the list of
 * forms.
 */
#include "codes/codeparser.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "codes/cheat.h"
#include "tests/codes/printers.h"
#include "tests/named_rows.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

using testing::rowName;

// Short aliases keep each table row on one or two lines.
constexpr auto kGameGenie = CodeStyle::GameGenie;
constexpr auto kActionReplay = CodeStyle::ActionReplay;
constexpr auto kColon = CodeStyle::RawColon;
constexpr auto kEquals = CodeStyle::RawEquals;
constexpr auto kSlash = CodeStyle::RawSlash;

// ---- accepted forms ------------------------------------------------------------

struct AcceptRow {
    const char* name;
    std::string text;
    std::uint32_t address;
    std::uint8_t value;
    // nullopt for every form that carries no compare byte.
    std::optional<std::uint8_t> compare;
    CodeStyle style;
};

class Accept : public ::testing::TestWithParam<AcceptRow> {};

TEST_P(Accept, GivesCheatAndStyle)
{
    const AcceptRow& row = GetParam();
    const ParseResult result = parseCode(row.text);
    // A ParseResult converts to true on success. On failure, the described error is printed to
    // show why the row was refused.
    ASSERT_TRUE(result) << describe(result.error);
    EXPECT_EQ(result.code.cheat, (Cheat{row.address, row.value, row.compare}));
    EXPECT_EQ(result.code.style, row.style);
    // Only eight bare hex digits could also have been meant as another form.
    EXPECT_EQ(result.code.ambiguous, row.style == kActionReplay);
}

// A dash selects the GameGenie style even when the digits would also read as another form.
// "7E00-D2FF" decodes to 0x344444, not 0x7E00D2. Blanks may stand beside the dash. A blank in
// place of the dash is refused in the Refuse rows.
INSTANTIATE_TEST_SUITE_P(
    GameGenie, Accept,
    ::testing::Values(
        AcceptRow{"upper case", "DD62-3B1D", 0xA883D5, 0x00, std::nullopt, kGameGenie},
        AcceptRow{"lower case", "dd62-3b1d", 0xA883D5, 0x00, std::nullopt, kGameGenie},
        AcceptRow{"mixed case", "3c6D-7dDd", 0xC08000, 0xEA, std::nullopt, kGameGenie},
        AcceptRow{"blanks around", " \t3C6D-7DDD  ", 0xC08000, 0xEA, std::nullopt, kGameGenie},
        AcceptRow{"CRLF after", "3C6D-7DDD\r\n", 0xC08000, 0xEA, std::nullopt, kGameGenie},
        AcceptRow{"blanks beside the dash", "3C6D - 7DDD", 0xC08000, 0xEA, std::nullopt,
                  kGameGenie},
        AcceptRow{"blank before the dash", "3C6D -7DDD", 0xC08000, 0xEA, std::nullopt, kGameGenie},
        AcceptRow{"tab after the dash", "3C6D-\t7DDD", 0xC08000, 0xEA, std::nullopt, kGameGenie},
        AcceptRow{"value digits first", "EEDD-DDDD", 0x000000, 0xFF, std::nullopt, kGameGenie},
        AcceptRow{"Action Replay digits with a dash are a Game Genie code", "7E00-D2FF", 0x344444,
                  0x3F, std::nullopt, kGameGenie}),
    rowName<AcceptRow>);

// Eight bare hex digits split into six address digits and two value digits: "7E0DBE09" gives
// address 0x7E0DBE and value 0x09. These are the only rows flagged ambiguous.
INSTANTIATE_TEST_SUITE_P(
    ActionReplay, Accept,
    ::testing::Values(
        AcceptRow{"upper case", "7E0DBE09", 0x7E0DBE, 0x09, std::nullopt, kActionReplay},
        AcceptRow{"lower case", "7e0dbeff", 0x7E0DBE, 0xFF, std::nullopt, kActionReplay},
        AcceptRow{"blanks around", "\t7E0DBE09 ", 0x7E0DBE, 0x09, std::nullopt, kActionReplay},
        AcceptRow{"all zero", "00000000", 0x000000, 0x00, std::nullopt, kActionReplay},
        AcceptRow{"all F", "FFFFFFFF", 0xFFFFFF, 0xFF, std::nullopt, kActionReplay}),
    rowName<AcceptRow>);

// The separator alone picks the style: ':' gives RawColon, '=' RawEquals and '/' RawSlash. Runs of
// blanks, tab, CR or LF on either side of it are accepted. The address is always six digits and
// the value two.
INSTANTIATE_TEST_SUITE_P(
    Raw, Accept,
    ::testing::Values(
        AcceptRow{"colon", "7E0DBE:09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon lower case", "7e0dbe:ff", 0x7E0DBE, 0xFF, std::nullopt, kColon},
        AcceptRow{"colon blanks beside", "7E0DBE : 09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon blank after only", "7E0DBE: 09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon blank before only", "7E0DBE :09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon newline beside", "7E0DBE:\n09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon CR beside", "7E0DBE\r:09", 0x7E0DBE, 0x09, std::nullopt, kColon},
        AcceptRow{"colon long blank runs", "7E0DBE  \t  :   09", 0x7E0DBE, 0x09, std::nullopt,
                  kColon},
        AcceptRow{"equals", "7E0DBE=09", 0x7E0DBE, 0x09, std::nullopt, kEquals},
        AcceptRow{"equals blanks beside", "7e0dbe = 09", 0x7E0DBE, 0x09, std::nullopt, kEquals},
        AcceptRow{"slash", "7E0DBE/09", 0x7E0DBE, 0x09, std::nullopt, kSlash},
        AcceptRow{"slash blanks beside", " 7E0DBE / 09 ", 0x7E0DBE, 0x09, std::nullopt, kSlash},
        AcceptRow{"highest address", "FFFFFF:FF", 0xFFFFFF, 0xFF, std::nullopt, kColon},
        AcceptRow{"lowest address", "000000=00", 0x000000, 0x00, std::nullopt, kEquals}),
    rowName<AcceptRow>);

// The compare byte is the middle group and the value the last, whatever the separators:
// "7E0DBE?05:09" gives compare 0x05 and value 0x09. "=…?" counts as RawEquals, "?…:" as RawColon
// and "/…/" as RawSlash.
INSTANTIATE_TEST_SUITE_P(
    Compare, Accept,
    ::testing::Values(
        AcceptRow{"equals then question mark", "7E0DBE=05?09", 0x7E0DBE, 0x09, 0x05, kEquals},
        AcceptRow{"question mark then colon", "7E0DBE?05:09", 0x7E0DBE, 0x09, 0x05, kColon},
        AcceptRow{"two slashes", "7E0DBE/05/09", 0x7E0DBE, 0x09, 0x05, kSlash},
        AcceptRow{"lower case", "c0ffee=ab?cd", 0xC0FFEE, 0xCD, 0xAB, kEquals},
        AcceptRow{"equals blanks beside", "7E0DBE = 05 ? 09", 0x7E0DBE, 0x09, 0x05, kEquals},
        AcceptRow{"colon blanks beside", " 7e0dbe ? 05 : 09 ", 0x7E0DBE, 0x09, 0x05, kColon},
        AcceptRow{"slash blanks beside", "7E0DBE / 05 / 09", 0x7E0DBE, 0x09, 0x05, kSlash},
        AcceptRow{"compare and value equal", "008000=EA?EA", 0x008000, 0xEA, 0xEA, kEquals}),
    rowName<AcceptRow>);

// The same eight characters read two ways. Bare, they give address 0xDD623B and value 0x1D and are
// flagged ambiguous. With a dash, they decode as the GameGenie style to 0xA883D5 and value 0x00.
TEST(Ambiguity, EightDigitsReadAsActionReplayThoughADashWouldMakeAGameGenieCode)
{
    const ParseResult bare = parseCode("DD623B1D");
    const ParseResult dashed = parseCode("DD62-3B1D");
    ASSERT_TRUE(bare);
    ASSERT_TRUE(dashed);
    EXPECT_TRUE(bare.code.ambiguous);
    EXPECT_EQ(bare.code.style, kActionReplay);
    EXPECT_EQ(bare.code.cheat, (Cheat{0xDD623B, 0x1D, std::nullopt}));
    EXPECT_FALSE(dashed.code.ambiguous);
    EXPECT_EQ(dashed.code.cheat, (Cheat{0xA883D5, 0x00, std::nullopt}));
}

TEST(Ambiguity, NoOtherFormIsFlagged)
{
    // One text for each non-bare form, compare forms included. None of them may be flagged.
    for (const char* text : {"DD62-3B1D", "7E0DBE:09", "7E0DBE=09", "7E0DBE/09", "7E0DBE=05?09",
                             "7E0DBE?05:09", "7E0DBE/05/09"}) {
        const ParseResult result = parseCode(text);
        ASSERT_TRUE(result) << text;
        EXPECT_FALSE(result.code.ambiguous) << text;
    }
}

// ---- refused texts ---------------------------------------------------------------------

struct RefuseRow {
    const char* name;
    std::string text;
    ParseFailure failure;
    // The offending byte for BadCharacter, the number of hex digits for WrongLength, and 0 for
    // every other failure in these rows.
    std::uint32_t detail;
};

class Refuse : public ::testing::TestWithParam<RefuseRow> {};

TEST_P(Refuse, GivesFailureAndDetail)
{
    const RefuseRow& row = GetParam();
    const ParseResult result = parseCode(row.text);
    // If a row wrongly parses, the message shows the address it was read as.
    ASSERT_FALSE(result) << "read as address " << result.code.cheat.address;
    EXPECT_EQ(result.error.failure, row.failure);
    EXPECT_EQ(result.error.detail, row.detail);
}

constexpr auto kEmpty = ParseFailure::Empty;
constexpr auto kPlaceholder = ParseFailure::Placeholder;
constexpr auto kLetterO = ParseFailure::LetterO;
constexpr auto kBadCharacter = ParseFailure::BadCharacter;
constexpr auto kWrongLength = ParseFailure::WrongLength;
constexpr auto kBadShape = ParseFailure::BadShape;

// Placeholder wins over BadCharacter only when no other bad character is present: "7E0DBE:X9" is a
// Placeholder, but "7E0DBE:XG" reports 'G'. A tab is reported with detail ' ', the same as a
// space. The NUL literal is split so that "\0" is followed by "09" and not read as a longer octal
// escape. Texts joined with '+' are refused, so a line must go through CodeLineSplitter first.
// WrongLength counts hex digits, for example 9 in "7E0DBE091".
INSTANTIATE_TEST_SUITE_P(
    Rows, Refuse,
    ::testing::Values(RefuseRow{"empty text", "", kEmpty, 0},
                      RefuseRow{"blanks only", " \t\r\n ", kEmpty, 0},
                      RefuseRow{"question marks for the value", "7E0DBE:??", kPlaceholder, 0},
                      RefuseRow{"question marks without separator", "7E0DBE??", kPlaceholder, 0},
                      RefuseRow{"XX for the value", "7E0DBEXX", kPlaceholder, 0},
                      RefuseRow{"lower-case xx for the value", "7e0dbe:xx", kPlaceholder, 0},
                      RefuseRow{"hashes for the value", "7E0DBE##", kPlaceholder, 0},
                      RefuseRow{"one hash", "7E0DBE:#1", kPlaceholder, 0},
                      RefuseRow{"placeholder in a Game Genie code", "??62-3B1D", kPlaceholder, 0},
                      RefuseRow{"letter O for zero", "7E0DBEO9", kLetterO, 0},
                      RefuseRow{"lower-case o in a Game Genie code", "DD62-3BoD", kLetterO, 0},
                      RefuseRow{"letter G", "7E0DBE:0G", kBadCharacter, 'G'},
                      RefuseRow{"one X where a digit belongs", "7E0DBE:X9", kPlaceholder, 0},
                      RefuseRow{"one lower-case x at the end", "7E1F0D0x", kPlaceholder, 0},
                      RefuseRow{"an X among other letters", "7E0DBE:XG", kBadCharacter, 'G'},
                      RefuseRow{"not available", "N/A", kBadCharacter, 'N'},
                      RefuseRow{"blank between digits", "7E0D BE09", kBadCharacter, ' '},
                      RefuseRow{"blank in place of the dash", "DD62 3B1D", kBadCharacter, ' '},
                      RefuseRow{"tab between digits", "7E0D\tBE09", kBadCharacter, ' '},
                      RefuseRow{"NUL byte",
                                "7E0DBE\0"s
                                "09",
                                kBadCharacter, 0x00},
                      RefuseRow{"byte above 0x7F", "7E0DBE:0\xC4", kBadCharacter, 0xC4},
                      RefuseRow{"plus joining two codes", "7E0DBE09+7E0DBF09", kBadCharacter, '+'},
                      RefuseRow{"one digit", "1", kWrongLength, 1},
                      RefuseRow{"seven digits", "7E0DBE0", kWrongLength, 7},
                      RefuseRow{"nine digits", "7E0DBE091", kWrongLength, 9},
                      RefuseRow{"twelve digits", "7E0DBE05FF09", kWrongLength, 12},
                      RefuseRow{"a hundred digits", std::string(100, 'A'), kWrongLength, 100},
                      RefuseRow{"separator with no value", "7E0DBE:", kBadShape, 0},
                      RefuseRow{"dash after six digits", "7E0DBE-09", kBadShape, 0},
                      RefuseRow{"question mark without compare", "7E0DBE?09", kBadShape, 0},
                      RefuseRow{"colon after five digits", "7E0DB:E09", kBadShape, 0},
                      RefuseRow{"Game Genie dash after five", "DD623-B1D", kBadShape, 0},
                      RefuseRow{"two colons", "7E0DBE:05:09", kBadShape, 0},
                      RefuseRow{"mixed compare separators", "7E0DBE/05?09", kBadShape, 0},
                      RefuseRow{"compare without value", "7E0DBE=05?", kBadShape, 0},
                      RefuseRow{"three-digit value", "7E0DBE:009", kBadShape, 0},
                      RefuseRow{"Game Genie with three parts", "DD62-3B1D-0000", kBadShape, 0}),
    rowName<RefuseRow>);

// ---- error texts ----------------------------------------------------------------------------

struct DescribeRow {
    const char* name;
    ParseError error;
    // Only the part that depends on the error is given here. The test adds the fixed suffix.
    std::string text; ///< before "; accepted: ..."
};

class Describe : public ::testing::TestWithParam<DescribeRow> {};

TEST_P(Describe, SaysWhatIsWrongAndListsTheForms)
{
    const DescribeRow& row = GetParam();
    EXPECT_EQ(describe(row.error), row.text + "; accepted: " + std::string(kAcceptedForms));
}

// Printable bytes are quoted, as with 'G' and '~'. A blank gets its own wording. Tab, NUL, DEL
// (0x7F) and bytes above 0x7F are shown as "byte 0x" with two upper-case hex digits. '~' and 0x7F
// mark the border between the quoted form and the byte form. The WrongLength message states the
// digit count it found.
INSTANTIATE_TEST_SUITE_P(
    Rows, Describe,
    ::testing::Values(
        DescribeRow{"empty", {kEmpty, 0}, "no code"},
        DescribeRow{"placeholder",
                    {kPlaceholder, 0},
                    "a placeholder (??, XX or ##) stands where hex digits belong: put in the "
                    "value you want"},
        DescribeRow{"letter O",
                    {kLetterO, 0},
                    "the letter O stands where only hex digits belong (a zero?)"},
        DescribeRow{"printable character",
                    {kBadCharacter, 'G'},
                    "'G' is neither a hex digit nor a separator"},
        DescribeRow{"blank", {kBadCharacter, ' '}, "a blank inside the code"},
        DescribeRow{"tilde, last printable",
                    {kBadCharacter, '~'},
                    "'~' is neither a hex digit nor a separator"},
        DescribeRow{"NUL byte",
                    {kBadCharacter, 0x00},
                    "byte 0x00 is neither a hex digit nor a "
                    "separator"},
        DescribeRow{
            "tab", {kBadCharacter, '\t'}, "byte 0x09 is neither a hex digit nor a separator"},
        DescribeRow{
            "DEL", {kBadCharacter, 0x7F}, "byte 0x7F is neither a hex digit nor a separator"},
        DescribeRow{"byte above 0x7F",
                    {kBadCharacter, 0xC4},
                    "byte 0xC4 is neither a hex digit nor a separator"},
        DescribeRow{"seven digits",
                    {kWrongLength, 7},
                    "7 hex digits without a separator: an Action Replay code has 8"},
        DescribeRow{
            "bad shape", {kBadShape, 0}, "hex digits and separators in no accepted arrangement"}),
    rowName<DescribeRow>);

TEST(Describe, TheAcceptedFormsNameEveryForm)
{
    // One template for each arrangement in the Accept tables, the compare forms included. Each
    // must appear somewhere in kAcceptedForms.
    for (const char* form : {"XXXX-XXXX", "AAAAAAVV", "AAAAAA:VV", "AAAAAA=VV", "AAAAAA=CC?VV",
                             "AAAAAA?CC:VV", "AAAAAA/VV", "AAAAAA/CC/VV"}) {
        EXPECT_NE(kAcceptedForms.find(form), std::string_view::npos) << form;
    }
}

TEST(Describe, ARefusedTextTellsWhatIsWrongInIt)
{
    // These texts run from parseCode through describe, so the failure and its detail reach the
    // message. Only the start of each message is compared, because the suffix with the list of
    // forms is checked elsewhere.
    EXPECT_EQ(describe(parseCode("7E0DBE:0G").error).substr(0, 3), "'G'");
    EXPECT_EQ(describe(parseCode("DD62 3B1D").error).substr(0, 23), "a blank inside the code");
    EXPECT_EQ(describe(parseCode("7E0DBE0").error).substr(0, 13), "7 hex digits ");
}

} // namespace
} // namespace codeforge
