/*
 * Checks formatCode against fixed texts for each code style and letter case, then checks that
 * every code it writes reads back through parseCode as the same cheat, and finally pins the report
 * helpers romAddressText, snesAdvanceText, busAddressText and byteText. The Write rows drive a
 * parameterised test, and sampleCheats feeds both round-trip tests with bank edges and seeded
 * random cheats, so each run checks the same cheats. Game Genie and Action Replay text must refuse
 * a cheat with a compare byte, while the three raw styles write it between address and value.
 */
#include "codes/codewriter.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "tests/codes/printers.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::rowName;

// These are the styles both round-trip tests walk, so a style left out of this list is never
// round-tripped.
constexpr CodeStyle kStyles[] = {CodeStyle::GameGenie, CodeStyle::ActionReplay, CodeStyle::RawColon,
                                 CodeStyle::RawEquals, CodeStyle::RawSlash};

// ---- texts written -------------------------------------------------------------------

struct WriteRow {
    const char* name;
    Cheat cheat;
    CodeStyle style;
    LetterCase letters;
    // Empty when formatCode must refuse the cheat, as for a compare byte in a style with no room
    // for it.
    std::optional<std::string> text;
};

class Write : public ::testing::TestWithParam<WriteRow> {};

TEST_P(Write, GivesText)
{
    const WriteRow& row = GetParam();
    const std::optional<CodeText> text = formatCode(row.cheat, row.style, row.letters);
    // Checking presence first means the dereference of row.text below only runs when a text was
    // expected.
    ASSERT_EQ(text.has_value(), row.text.has_value());
    if (text) {
        EXPECT_EQ(text->view(), *row.text);
    }
}

constexpr auto kUpper = LetterCase::Upper;
constexpr auto kLower = LetterCase::Lower;
constexpr std::nullopt_t kNone = std::nullopt;

// The last two rows set bits above the 24-bit bus, 0xFF7E0DBE and 0x01C08000, and expect the same
// text as 0x7E0DBE and 0xC08000, so formatCode reads only the low 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, Write,
    ::testing::Values(
        WriteRow{"Game Genie HiRom C0 8000",
                 {0xC08000, 0xEA, kNone},
                 CodeStyle::GameGenie,
                 kUpper,
                 "3C6D-7DDD"},
        WriteRow{"Game Genie LoRom A8 83D5",
                 {0xA883D5, 0x00, kNone},
                 CodeStyle::GameGenie,
                 kUpper,
                 "DD62-3B1D"},
        WriteRow{"Game Genie lower case",
                 {0xC08000, 0xEA, kNone},
                 CodeStyle::GameGenie,
                 kLower,
                 "3c6d-7ddd"},
        WriteRow{"Game Genie digits stay digits in lower case",
                 {0xA883D5, 0x00, kNone},
                 CodeStyle::GameGenie,
                 kLower,
                 "dd62-3b1d"},
        WriteRow{"Game Genie refuses a compare byte",
                 {0xC08000, 0xEA, 0x12},
                 CodeStyle::GameGenie,
                 kUpper,
                 kNone},
        WriteRow{
            "Action Replay", {0x7E0DBE, 0x09, kNone}, CodeStyle::ActionReplay, kUpper, "7E0DBE09"},
        WriteRow{"Action Replay lower case",
                 {0x7E0DBE, 0xAF, kNone},
                 CodeStyle::ActionReplay,
                 kLower,
                 "7e0dbeaf"},
        WriteRow{"Action Replay leading zeros",
                 {0x000001, 0x02, kNone},
                 CodeStyle::ActionReplay,
                 kUpper,
                 "00000102"},
        WriteRow{"Action Replay refuses a compare byte",
                 {0x7E0DBE, 0x09, 0x05},
                 CodeStyle::ActionReplay,
                 kUpper,
                 kNone},
        WriteRow{"colon", {0x7E0DBE, 0x09, kNone}, CodeStyle::RawColon, kUpper, "7E0DBE:09"},
        WriteRow{"colon with compare",
                 {0x7E0DBE, 0x09, 0x05},
                 CodeStyle::RawColon,
                 kUpper,
                 "7E0DBE?05:09"},
        WriteRow{"equals", {0x7E0DBE, 0x09, kNone}, CodeStyle::RawEquals, kUpper, "7E0DBE=09"},
        WriteRow{"equals with compare",
                 {0x7E0DBE, 0x09, 0x05},
                 CodeStyle::RawEquals,
                 kUpper,
                 "7E0DBE=05?09"},
        WriteRow{"slash", {0x7E0DBE, 0x09, kNone}, CodeStyle::RawSlash, kUpper, "7E0DBE/09"},
        WriteRow{"slash with compare",
                 {0x7E0DBE, 0x09, 0x05},
                 CodeStyle::RawSlash,
                 kUpper,
                 "7E0DBE/05/09"},
        WriteRow{"compare lower case",
                 {0xC0FFEE, 0xCD, 0xAB},
                 CodeStyle::RawEquals,
                 kLower,
                 "c0ffee=ab?cd"},
        WriteRow{"bits above 24 dropped",
                 {0xFF7E0DBE, 0x09, kNone},
                 CodeStyle::RawColon,
                 kUpper,
                 "7E0DBE:09"},
        WriteRow{"Game Genie bits above 24 dropped",
                 {0x01C08000, 0xEA, kNone},
                 CodeStyle::GameGenie,
                 kUpper,
                 "3C6D-7DDD"}),
    rowName<WriteRow>);

// ---- every written code reads back ------------------------------------------------------

/// Cheats over the whole bus: every bank's edges, and random ones.
std::vector<Cheat> sampleCheats()
{
    // Each of the 256 banks gives four in-bank edges, each pushed once without and once with a
    // compare byte, so 2048 edge cheats come before the random ones.
    std::vector<Cheat> cheats;
    for (std::uint32_t bank = 0; bank < 0x100; ++bank) {
        for (const std::uint32_t inBank : {0x0000U, 0x7FFFU, 0x8000U, 0xFFFFU}) {
            // The value mixes bank and offset so it varies, for example bank 0x12 at 0x7FFF gives
            // 0x7FED, cut to 0xED, and the compare is its complement 0x12.
            const auto value = static_cast<std::uint8_t>(bank ^ inBank);
            cheats.push_back({(bank << 16) | inBank, value, std::nullopt});
            cheats.push_back({(bank << 16) | inBank, value, static_cast<std::uint8_t>(~value)});
        }
    }
    // A fixed seed makes the 20000 random cheats identical on every run, so a failure can be
    // reproduced.
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random());
        // One draw supplies both fields: the low 24 bits are the address and the top 8 bits the
        // value.
        Cheat cheat{bits & 0xFFFFFF, static_cast<std::uint8_t>(bits >> 24), std::nullopt};
        // Only even i get a compare byte, so half the random cheats exercise the refusal and
        // compare paths.
        if (i % 2 == 0) {
            cheat.compare = static_cast<std::uint8_t>(random());
        }
        cheats.push_back(cheat);
    }
    return cheats;
}

TEST(WriteThenRead, EveryStyleAndCaseGivesTheCheatBack)
{
    int failures = 0;
    int refusals = 0;
    for (const Cheat& cheat : sampleCheats()) {
        for (const CodeStyle style : kStyles) {
            for (const LetterCase letters : {kUpper, kLower}) {
                const std::optional<CodeText> text = formatCode(cheat, style, letters);
                // A compare byte fits only in the raw family; any other family must refuse the
                // cheat.
                const bool noRoom = cheat.compare && familyOf(style) != CodeFamily::Raw;
                if (noRoom) {
                    // Counting refusals lets the check at the end prove this branch ran at all.
                    refusals += text ? 0 : 1;
                    EXPECT_FALSE(text) << "compare byte written in a form without room";
                    continue;
                }
                ASSERT_TRUE(text);
                const ParseResult back = parseCode(*text);
                // The third field is true only for Action Replay text, which parseCode is expected
                // to flag that way.
                const ParsedCode expected{cheat, style, style == CodeStyle::ActionReplay};
                if (!back || back.code != expected) {
                    // The count keeps rising but only the first five failures are printed, to keep
                    // the output short.
                    if (failures++ < 5) {
                        ADD_FAILURE() << text->view() << " reads back as "
                                      << ::testing::PrintToString(back.code);
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(refusals, 0);
}

TEST(WriteThenRead, LowerCaseIsUpperCaseWithSmallLetters)
{
    for (const Cheat& cheat : sampleCheats()) {
        for (const CodeStyle style : kStyles) {
            const auto upper = formatCode(cheat, style, kUpper);
            const auto lower = formatCode(cheat, style, kLower);
            // Letter case must never change whether a cheat can be written.
            ASSERT_EQ(upper.has_value(), lower.has_value());
            if (!upper) {
                continue;
            }
            std::string lowered(upper->view());
            for (char& c : lowered) {
                // Only ASCII capitals are lowered; digits, dashes and the separators ':', '=',
                // '?', '/' stay as they are.
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
            ASSERT_EQ(lower->view(), lowered);
        }
    }
}

// ---- the texts a report shows ----------------------------------------------------------

TEST(ReportTexts, RomAddressCountsTheCopierHeader)
{
    // The result is the offset plus 0x200 with no leading zeros, for example 0x1403D5 gives
    // 1405D5, 0x7FFFFF gives 8001FF and zero gives 200.
    EXPECT_EQ(romAddressText(0x000000), "200");
    EXPECT_EQ(romAddressText(0x008000), "8200");
    EXPECT_EQ(romAddressText(0x1403D5), "1405D5");
    EXPECT_EQ(romAddressText(0x3FFFFF), "4001FF");
    EXPECT_EQ(romAddressText(0x7FFFFF), "8001FF");
}

TEST(ReportTexts, PatchLineHasTheOffsetWithoutHeader)
{
    // The offset is written without the header and without leading zeros, so zero becomes 0, while
    // the value always takes two digits.
    EXPECT_EQ(snesAdvanceText(0x008000, 0xEA), "8000=EA");
    EXPECT_EQ(snesAdvanceText(0x1403D5, 0x00), "1403D5=00");
    EXPECT_EQ(snesAdvanceText(0x000000, 0x0F), "0=0F");
}

TEST(ReportTexts, BusAddressAndByteHaveFixedWidth)
{
    EXPECT_EQ(busAddressText(0x7E0DBE), "7E0DBE");
    EXPECT_EQ(busAddressText(0x000012), "000012");
    // The address is cut to 24 bits and padded to six digits, so 0xFFC08000 gives C08000 and 0x12
    // gives 000012.
    EXPECT_EQ(busAddressText(0xFFC08000), "C08000");
    EXPECT_EQ(byteText(0x0A), "0A");
    EXPECT_EQ(byteText(0xFF), "FF");
}

} // namespace
} // namespace codeforge
