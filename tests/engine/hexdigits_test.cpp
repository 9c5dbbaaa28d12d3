/*
 * Pins the engine's conversions between text and numbers to fixed rows of expected results. It
 * covers hex text to a signed 32-bit number and back, hex text to bit text and back, and the
 * pairing of hex digits with Game Genie code characters. Each parameterised suite reads one row
 * struct per case through GetParam and hands rowName to gtest as the name generator. The rows
 * settle empty text, mixed case, overflow past eight digits, negative numbers, and bytes that are
 * no hex digit, NUL and bytes above 0x7F among them.
 */
#include "engine/hexdigits.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/named_rows.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

using testing::rowName;

// ---- hex2int ---------------------------------------------------------------

struct Hex2IntRow {
    const char* name;
    // Rows that must hold a NUL byte build it with the s suffix, as "1\0"s, because a plain
    // literal would end the string at the NUL.
    std::string text;
    // Held as int32, so any eight-digit text from 80000000 up expects a negative number.
    std::int32_t expected;
};

class Hex2Int : public ::testing::TestWithParam<Hex2IntRow> {};

TEST_P(Hex2Int, GivesNumber)
{
    // Only ASCII a to z are upper-cased before counting, so byte 0xE4 keeps its code and counts
    // 0xE4 - 0x100 = -28.
    EXPECT_EQ(hex2int(GetParam().text), GetParam().expected);
}

// Each digit weighs 16 to the power of its distance from the end, summed modulo 2^32: "1F" is 16 +
// 15 = 31. A non-digit counts its upper-cased character code, read as a signed byte: "XX" is 88 *
// 16 + 88 = 1496, "$10" is 36 * 256 + 16 = 9232, and byte 0x80 followed by "0" is -128 * 16 =
// -2048. A ninth digit from the end weighs 16^8 = 2^32, which wraps to zero, so "123456789" gives
// 0x23456789. Ten X's likewise keep only eight, each 88 = 8 * 11, hence 0x88888888 * 11.
INSTANTIATE_TEST_SUITE_P(
    Rows, Hex2Int,
    ::testing::Values(
        Hex2IntRow{"empty text is zero", "", 0}, Hex2IntRow{"upper case", "1F", 31},
        Hex2IntRow{"lower case", "1f", 31}, Hex2IntRow{"all bits set is minus one", "FFFFFFFF", -1},
        Hex2IntRow{"largest positive", "7FFFFFFF", 2147483647},
        Hex2IntRow{"smallest negative", "80000000", -2147483647 - 1},
        Hex2IntRow{"ninth digit drops out", "100000000", 0},
        Hex2IntRow{"only the last eight characters count", "123456789", 591751049},
        Hex2IntRow{"non-digit counts its character code", "XX", 1496},
        Hex2IntRow{"lower-case non-digit is upper-cased first", "xx", 1496},
        Hex2IntRow{"G counts 71", "G", 71}, Hex2IntRow{"dollar prefix counts 36", "$10", 9232},
        Hex2IntRow{"blank counts 32", " ", 32}, Hex2IntRow{"minus sign counts 45", "-", 45},
        Hex2IntRow{"NUL byte counts zero", "1\0"s, 16},
        Hex2IntRow{"byte 0x80 counts as signed -128", "\x80", -128},
        Hex2IntRow{"byte 0xFF counts as signed -1", "\xFF", -1},
        Hex2IntRow{"high byte is weighted like a digit", "\x80"s + "0", -2048},
        Hex2IntRow{"byte 0xE4 is not upper-cased", "\xE4", -28},
        Hex2IntRow{"non-digits wrap modulo 2^32", "XXXXXXXXXX",
                   static_cast<std::int32_t>(0x88888888U * 11U)}),
    rowName<Hex2IntRow>);

// ---- int2hex ---------------------------------------------------------------

struct Int2HexRow {
    const char* name;
    std::int32_t number;
    std::string expected;
};

class Int2Hex : public ::testing::TestWithParam<Int2HexRow> {};

TEST_P(Int2Hex, GivesText)
{
    EXPECT_EQ(int2hex(GetParam().number), GetParam().expected);
}

// Digits come out upper case without leading zeros: 512 is 2 * 256, written 200, and 33280 is 8 *
// 4096 + 2 * 256, written 8200. Zero still gives one digit, while every negative row expects empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Rows, Int2Hex,
    ::testing::Values(Int2HexRow{"zero is one digit", 0, "0"}, Int2HexRow{"one digit", 15, "F"},
                      Int2HexRow{"two digits", 16, "10"},
                      Int2HexRow{"copier header size", 512, "200"},
                      Int2HexRow{"ROM address", 33280, "8200"},
                      Int2HexRow{"largest positive", 2147483647, "7FFFFFFF"},
                      Int2HexRow{"minus one is empty", -1, ""},
                      Int2HexRow{"minus sixteen is empty", -16, ""},
                      Int2HexRow{"smallest negative is empty", -2147483647 - 1, ""}),
    rowName<Int2HexRow>);

// ---- hex2bin / bin2hex -----------------------------------------------------

struct TextRow {
    const char* name;
    std::string input;
    // Either the converted text or the literal word Error; no row expects a partial result.
    std::string expected;
};

class Hex2Bin : public ::testing::TestWithParam<TextRow> {};

TEST_P(Hex2Bin, GivesBits)
{
    EXPECT_EQ(hex2bin(GetParam().input), GetParam().expected);
}

// Each hex digit, upper-cased first, becomes its four bits with leading zeros kept, so a5 gives
// 1010 then 0101. One character outside 0-9 and A-F turns the whole answer into Error, even after
// valid digits. That holds for G, a colon, a NUL or a byte above 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Rows, Hex2Bin,
    ::testing::Values(TextRow{"empty text is empty", "", ""}, TextRow{"zero digit", "0", "0000"},
                      TextRow{"lower case", "a5", "10100101"},
                      TextRow{"upper case", "A5", "10100101"},
                      TextRow{"every digit", "0123456789ABCDEF",
                              "0000000100100011010001010110011110001001101010111100110111101111"},
                      TextRow{"G is no digit", "G", "Error"}, TextRow{"colon", ":", "Error"},
                      TextRow{"minus inside", "1-2", "Error"},
                      TextRow{"bad character at the end drops everything", "ABCDEFG", "Error"},
                      TextRow{"NUL byte", "1\0"s, "Error"},
                      TextRow{"byte above 0x7F", "1\xC1", "Error"}),
    rowName<TextRow>);

class Bin2Hex : public ::testing::TestWithParam<TextRow> {};

TEST_P(Bin2Hex, GivesDigits)
{
    EXPECT_EQ(bin2hex(GetParam().input), GetParam().expected);
}

// Bits are read in groups of four from the start, each group giving one digit, so leading zero
// groups stay as 0 digits. A length that is not a multiple of four leaves a short last group, as
// with 101 or the trailing 000 of seven bits. That group yields Error, like any group holding a
// character other than 0 or 1.
INSTANTIATE_TEST_SUITE_P(Rows, Bin2Hex,
                         ::testing::Values(TextRow{"empty text is empty", "", ""},
                                           TextRow{"one zero group", "0000", "0"},
                                           TextRow{"two groups", "10100101", "A5"},
                                           TextRow{"all ones", "1111", "F"},
                                           TextRow{"leading zero groups stay", "00000001", "01"},
                                           TextRow{"three bits", "101", "Error"},
                                           TextRow{"five bits", "00001", "Error"},
                                           TextRow{"seven bits", "1111000", "Error"},
                                           TextRow{"digit 2 in a group", "0002", "Error"},
                                           TextRow{"bad second group", "0000X000", "Error"},
                                           TextRow{"NUL in a group",
                                                   "00\0"s
                                                   "0",
                                                   "Error"},
                                           TextRow{"blank in a group", "0 00", "Error"}),
                         rowName<TextRow>);

// ---- the Game Genie alphabet -------------------------------------------------

struct AlphabetRow {
    // Upper-case hex digit, then the code character printed for it.
    char digit;
    char letter;
};

// The pairing of hex digits with code characters, as the code device prints it.
constexpr AlphabetRow kAlphabet[] = {
    {'0', 'D'}, {'1', 'F'}, {'2', '4'}, {'3', '7'}, {'4', '0'}, {'5', '9'}, {'6', '1'}, {'7', '5'},
    {'8', '6'}, {'9', 'B'}, {'A', 'C'}, {'B', '8'}, {'C', 'A'}, {'D', '2'}, {'E', '3'}, {'F', 'E'},
};

// Checks all 16 pairs in both directions; the third check feeds hex2gghex's answer straight back
// into gghex2hex.
TEST(GameGenieAlphabet, EveryPairBothWays)
{
    for (const AlphabetRow& row : kAlphabet) {
        EXPECT_EQ(gghex2hex(row.letter), row.digit) << "letter " << row.letter;
        EXPECT_EQ(hex2gghex(row.digit), row.letter) << "digit " << row.digit;
        EXPECT_EQ(gghex2hex(*hex2gghex(row.digit)), row.digit) << "round trip of " << row.digit;
    }
}

// Walks all 256 byte values and skips only upper-case 0-9 and A-F, so lower-case a to f must have
// no entry either; a miss from gghex2hex is the character z.
TEST(GameGenieAlphabet, EveryOtherByteHasNoEntry)
{
    for (int b = 0; b < 256; ++b) {
        // The cast lets b reach 0x80 to 0xFF as negative char values too.
        const char c = static_cast<char>(b);
        const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (!hexDigit) {
            EXPECT_EQ(gghex2hex(c), 'z') << "byte " << b;
            EXPECT_EQ(hex2gghex(c), std::nullopt) << "byte " << b;
        }
    }
}

struct CharRow {
    const char* name;
    char input;
    std::optional<char> expected;
};

class GgHex2Hex : public ::testing::TestWithParam<CharRow> {};

TEST_P(GgHex2Hex, GivesDigit)
{
    // Dereferences expected unchecked, so every row of this suite gives one.
    EXPECT_EQ(gghex2hex(GetParam().input), *GetParam().expected);
}

// The code alphabet uses the same 16 characters as hex but pairs them differently: D means 0,
// while the character 0 means 4. Only upper case is matched, and the miss marker z also comes back
// for z itself.
INSTANTIATE_TEST_SUITE_P(Rows, GgHex2Hex,
                         ::testing::Values(CharRow{"D stands for 0", 'D', '0'},
                                           CharRow{"E stands for F", 'E', 'F'},
                                           CharRow{"0 stands for 4", '0', '4'},
                                           CharRow{"lower-case d is outside", 'd', 'z'},
                                           CharRow{"G is outside", 'G', 'z'},
                                           CharRow{"z is outside", 'z', 'z'},
                                           CharRow{"NUL is outside", '\0', 'z'}),
                         rowName<CharRow>);

class Hex2GgHex : public ::testing::TestWithParam<CharRow> {};

TEST_P(Hex2GgHex, GivesLetter)
{
    EXPECT_EQ(hex2gghex(GetParam().input), GetParam().expected);
}

// The reverse lookup signals a miss with nullopt rather than a marker character; lower-case a is a
// miss too.
INSTANTIATE_TEST_SUITE_P(Rows, Hex2GgHex,
                         ::testing::Values(CharRow{"0 is written D", '0', 'D'},
                                           CharRow{"F is written E", 'F', 'E'},
                                           CharRow{"4 is written 0", '4', '0'},
                                           CharRow{"lower-case a has no entry", 'a', std::nullopt},
                                           CharRow{"G has no entry", 'G', std::nullopt},
                                           CharRow{"blank has no entry", ' ', std::nullopt}),
                         rowName<CharRow>);

} // namespace
} // namespace codeforge
