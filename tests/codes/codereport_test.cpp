/*
 * Tests reportCode, which takes a Cheat and an optional Mapping and returns a CodeReport. The
 * report holds the mapping used (and whether it was guessed or matters at all), the BusTarget
 * region and offset, any mirror address, and the code written in GameGenie, ActionReplay and raw
 * form, with a reason when the GameGenie form is refused. It also tests rewriteCode, which writes
 * one style in a given LetterCase or gives a reason, and romAddressText and snesAdvanceText.
 * Cheats are often built by parsing text, so the tests also check that the mirror codes parse back
 * to the same target.
 */
#include "codes/codereport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "codes/memorymap.h"
#include "tests/codes/printers.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::rowName;

// An absent text becomes "(none)", so a present text and an absent one can be checked against a
// single string column.
std::string textOf(const std::optional<CodeText>& text)
{
    return text ? std::string(text->view()) : std::string("(none)");
}

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assert cannot be used in a function that
// returns a value. A parse failure is recorded and the cheat is still returned.
Cheat parsed(std::string_view code)
{
    const ParseResult result = parseCode(code);
    EXPECT_TRUE(result) << code;
    return result.code.cheat;
}

// ---- the worked examples ---------------------------------------------------------------

TEST(WorkedExample, HiRomCodeInBankC0)
{
    // No mapping is given, so HiRom is guessed for bank C0, and the offset is address minus
    // 0xC00000: 0xC08000 becomes 0x8000. romAddressText writes offset plus 0x200 ("8200"), while
    // snesAdvanceText writes the bare offset with the value ("8000=EA"). The mirror is the same
    // address with the top bit cleared, 0x408000.
    const CodeReport report = reportCode(parsed("3C6D-7DDD"), std::nullopt);
    EXPECT_EQ(report.cheat, (Cheat{0xC08000, 0xEA, std::nullopt}));
    EXPECT_EQ(report.mapping, Mapping::HiRom);
    EXPECT_TRUE(report.mappingGuessed);
    EXPECT_EQ(report.target, (BusTarget{Region::Rom, 0x8000}));
    EXPECT_EQ(romAddressText(report.target.offset), "8200");
    EXPECT_EQ(snesAdvanceText(report.target.offset, report.cheat.value), "8000=EA");
    EXPECT_EQ(textOf(report.gameGenie), "3C6D-7DDD");
    EXPECT_EQ(report.mirror, 0x408000U);
    EXPECT_EQ(textOf(report.mirrorGameGenie), "3C6D-FDDD");
    EXPECT_EQ(report.noGameGenie, "");
    EXPECT_EQ(textOf(report.actionReplay), "C08000EA");
    EXPECT_EQ(report.raw, "C08000=EA");
}

TEST(WorkedExample, LoRomFastRomCodeInBankA8)
{
    // LoRom is guessed for bank A8. The offset is (0xA8 & 0x7F) = 0x28, times 0x8000, plus 0x83D5
    // − 0x8000: 0x140000 + 0x3D5 = 0x1403D5. romAddressText again adds 0x200, giving "1405D5". The
    // mirror 0x2883D5 is the address with its top bit cleared.
    const CodeReport report = reportCode(parsed("DD62-3B1D"), std::nullopt);
    EXPECT_EQ(report.cheat, (Cheat{0xA883D5, 0x00, std::nullopt}));
    EXPECT_EQ(report.mapping, Mapping::LoRom);
    EXPECT_TRUE(report.mappingGuessed);
    EXPECT_EQ(report.target, (BusTarget{Region::Rom, 0x1403D5}));
    EXPECT_EQ(romAddressText(report.target.offset), "1405D5");
    EXPECT_EQ(snesAdvanceText(report.target.offset, report.cheat.value), "1403D5=00");
    EXPECT_EQ(textOf(report.gameGenie), "DD62-3B1D");
    EXPECT_EQ(report.mirror, 0x2883D5U);
    EXPECT_EQ(textOf(report.mirrorGameGenie), "DD62-AB1D");
    EXPECT_EQ(textOf(report.actionReplay), "A883D500");
    EXPECT_EQ(report.raw, "A883D5=00");
}

TEST(WorkedExample, TheMirrorCodeReportsTheSameRomByte)
{
    // Mirroring goes both ways. The mirror's report reaches the same ROM byte under the same
    // mapping, its mirror is the original address, and its mirror GameGenie code is the original
    // text.
    const CodeReport report = reportCode(parsed("DD62-3B1D"), std::nullopt);
    ASSERT_TRUE(report.mirrorGameGenie);
    const CodeReport mirrored = reportCode(parsed(*report.mirrorGameGenie), std::nullopt);
    EXPECT_EQ(mirrored.mapping, report.mapping);
    EXPECT_EQ(mirrored.target, report.target);
    EXPECT_EQ(mirrored.mirror, report.cheat.address);
    EXPECT_EQ(textOf(mirrored.mirrorGameGenie), "DD62-3B1D");
}

// ---- what a code reaches, and its Game Genie form -------------------------------------

struct ReportRow {
    const char* name;
    Cheat cheat;
    // The mapping handed to reportCode; nullopt lets the report guess one.
    std::optional<Mapping> mapping;
    // The mapping the report is expected to name, whether given or guessed.
    Mapping used;
    BusTarget target;
    // nullopt when the target byte has no second address.
    std::optional<std::uint32_t> mirror;
    std::string gameGenie;   ///< "(none)" when there is none
    std::string noGameGenie; ///< part of the reason, "" when there is a code
    std::string actionReplay;
    std::string raw;
};

class Report : public ::testing::TestWithParam<ReportRow> {};

TEST_P(Report, SaysWhatTheCodeDoes)
{
    const ReportRow& row = GetParam();
    const CodeReport report = reportCode(row.cheat, row.mapping);
    EXPECT_EQ(report.mapping, row.used);
    // The console's own addresses read the same under every mapping: none is
    // guessed for them.
    const bool console = row.target.region == Region::Wram || row.target.region == Region::Io ||
                         (row.target.region == Region::None && isConsoleArea(row.cheat.address));
    // mappingMatters is false only for console regions. mappingGuessed is true only when no
    // mapping was given and the mapping matters.
    EXPECT_EQ(report.mappingMatters, !console);
    EXPECT_EQ(report.mappingGuessed, !row.mapping.has_value() && !console);
    EXPECT_EQ(report.target, row.target);
    EXPECT_EQ(report.inRom(), row.target.region == Region::Rom);
    EXPECT_EQ(report.mirror, row.mirror);
    EXPECT_EQ(textOf(report.gameGenie), row.gameGenie);
    // A mirror GameGenie code exists exactly when both the GameGenie form and a mirror exist. A
    // compare byte that blocks the first also blocks the second.
    EXPECT_EQ(report.mirrorGameGenie.has_value(),
              report.gameGenie.has_value() && row.mirror.has_value());
    // The reason is matched as a substring, so the rows pin down only the part that names the
    // cause.
    if (row.noGameGenie.empty()) {
        EXPECT_EQ(report.noGameGenie, "");
    } else {
        EXPECT_NE(report.noGameGenie.find(row.noGameGenie), std::string_view::npos)
            << report.noGameGenie;
    }
    EXPECT_EQ(textOf(report.actionReplay), row.actionReplay);
    EXPECT_EQ(report.raw, row.raw);
}

// kNone and kGuess are both nullopt. kGuess names the mapping column, so a row reads as "guess the
// mapping".
constexpr std::nullopt_t kNone = std::nullopt;
constexpr std::optional<Mapping> kGuess = std::nullopt;

// Work RAM banks 7E and 7F are contiguous: 0x7F1234 reaches offset 0x10000 + 0x1234. 0x000DBE
// reaches the same work RAM byte as 0x7E0DBE. HiRom SRAM 0x306000 is at (0x30 − 0x20) × 0x2000 =
// 0x20000. A compare byte rules out the GameGenie and ActionReplay forms and the raw text becomes
// "=CC?VV", but a work RAM target is still named as the reason. LoRom FE reaches 0x7E × 0x8000 =
// 0x3F0000 with no mirror. Bits above 24 are dropped before anything else.
INSTANTIATE_TEST_SUITE_P(Rows, Report,
                         ::testing::Values(ReportRow{"work RAM code",
                                                     {0x7E0DBE, 0x09, kNone},
                                                     kGuess,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Wram, 0x0DBE},
                                                     kNone,
                                                     "(none)",
                                                     "work RAM",
                                                     "7E0DBE09",
                                                     "7E0DBE=09"},
                                           ReportRow{"work RAM second bank",
                                                     {0x7F1234, 0x01, kNone},
                                                     Mapping::LoRom,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Wram, 0x11234},
                                                     kNone,
                                                     "(none)",
                                                     "work RAM",
                                                     "7F123401",
                                                     "7F1234=01"},
                                           ReportRow{"low work RAM mirror",
                                                     {0x000DBE, 0x09, kNone},
                                                     kGuess,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Wram, 0x0DBE},
                                                     kNone,
                                                     "(none)",
                                                     "work RAM",
                                                     "000DBE09",
                                                     "000DBE=09"},
                                           ReportRow{"LoRom SRAM",
                                                     {0x700010, 0x63, kNone},
                                                     Mapping::LoRom,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Sram, 0x10},
                                                     kNone,
                                                     "(none)",
                                                     "cartridge SRAM",
                                                     "70001063",
                                                     "700010=63"},
                                           ReportRow{"HiRom SRAM",
                                                     {0x306000, 0x63, kNone},
                                                     Mapping::HiRom,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Sram, 0x20000},
                                                     kNone,
                                                     "(none)",
                                                     "cartridge SRAM",
                                                     "30600063",
                                                     "306000=63"},
                                           ReportRow{"PPU register",
                                                     {0x002100, 0x0F, kNone},
                                                     kGuess,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Io, 0x2100},
                                                     kNone,
                                                     "(none)",
                                                     "an I/O register",
                                                     "0021000F",
                                                     "002100=0F"},
                                           ReportRow{"open bus",
                                                     {0x005000, 0x00, kNone},
                                                     kGuess,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::None, 0},
                                                     kNone,
                                                     "(none)",
                                                     "nothing answers",
                                                     "00500000",
                                                     "005000=00"},
                                           ReportRow{"ROM with a compare byte",
                                                     {0xC08000, 0xEA, 0x20},
                                                     kGuess,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Rom, 0x8000},
                                                     0x408000,
                                                     "(none)",
                                                     "compare byte",
                                                     "(none)",
                                                     "C08000=20?EA"},
                                           ReportRow{
                                               "work RAM with a compare byte names the region",
                                               {0x7E0DBE, 0x09, 0x05},
                                               kGuess,
                                               Mapping::HiRom,
                                               BusTarget{Region::Wram, 0x0DBE},
                                               kNone,
                                               "(none)",
                                               "work RAM",
                                               "(none)",
                                               "7E0DBE=05?09"},
                                           ReportRow{"LoRom bank 00 and its FastRom mirror",
                                                     {0x008000, 0x00, kNone},
                                                     kGuess,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Rom, 0},
                                                     0x808000,
                                                     "DD6D-DDDD",
                                                     "",
                                                     "00800000",
                                                     "008000=00"},
                                           ReportRow{"LoRom FE has no mirror",
                                                     {0xFE8000, 0x00, kNone},
                                                     Mapping::LoRom,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Rom, 0x3F0000},
                                                     kNone,
                                                     "DD6D-7A76",
                                                     "",
                                                     "FE800000",
                                                     "FE8000=00"},
                                           ReportRow{"bank 40 guessed HiRom",
                                                     {0x408000, 0xEA, kNone},
                                                     kGuess,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Rom, 0x8000},
                                                     0xC08000,
                                                     "3C6D-FDDD",
                                                     "",
                                                     "408000EA",
                                                     "408000=EA"},
                                           ReportRow{"bank 40 given LoRom",
                                                     {0x408000, 0xEA, kNone},
                                                     Mapping::LoRom,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::Rom, 0x200000},
                                                     0xC08000,
                                                     "3C6D-FDDD",
                                                     "",
                                                     "408000EA",
                                                     "408000=EA"},
                                           ReportRow{"40 0000 given LoRom reaches nothing",
                                                     {0x400000, 0xEA, kNone},
                                                     Mapping::LoRom,
                                                     Mapping::LoRom,
                                                     BusTarget{Region::None, 0},
                                                     kNone,
                                                     "(none)",
                                                     "nothing answers",
                                                     "400000EA",
                                                     "400000=EA"},
                                           ReportRow{"40 0000 guessed HiRom like its whole bank",
                                                     {0x400000, 0xEA, kNone},
                                                     kGuess,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Rom, 0},
                                                     0xC00000,
                                                     "3CDD-FDDD",
                                                     "",
                                                     "400000EA",
                                                     "400000=EA"},
                                           ReportRow{"ExHiRom has no mirror",
                                                     {0x400000, 0xEA, kNone},
                                                     Mapping::ExHiRom,
                                                     Mapping::ExHiRom,
                                                     BusTarget{Region::Rom, 0x400000},
                                                     kNone,
                                                     "3CDD-FDDD",
                                                     "",
                                                     "400000EA",
                                                     "400000=EA"},
                                           ReportRow{"bits above 24 dropped",
                                                     {0xFF7E0DBE, 0x09, kNone},
                                                     kGuess,
                                                     Mapping::HiRom,
                                                     BusTarget{Region::Wram, 0x0DBE},
                                                     kNone,
                                                     "(none)",
                                                     "work RAM",
                                                     "7E0DBE09",
                                                     "7E0DBE=09"}),
                         rowName<ReportRow>);

TEST(Report, TheMirrorGameGenieCodeReadsAsTheMirror)
{
    // Each address has a mirror under the mapping guessed for it, 0x7DFFFF included as the last
    // HiRom bank below work RAM. Parsing the mirror GameGenie code must give the mirror address
    // with the same value, and busTarget on the mirror must reach the same byte.
    for (const std::uint32_t address : {0x008000U, 0x808000U, 0xA883D5U, 0xC01234U, 0x7DFFFFU}) {
        const CodeReport report = reportCode({address, 0x42, std::nullopt}, std::nullopt);
        ASSERT_TRUE(report.mirror);
        ASSERT_TRUE(report.mirrorGameGenie);
        const ParseResult back = parseCode(*report.mirrorGameGenie);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.code.cheat, (Cheat{*report.mirror, 0x42, std::nullopt}));
        EXPECT_EQ(busTarget(report.mapping, *report.mirror), report.target);
    }
}

// ---- rewriting in another style ----------------------------------------------------------

struct RewriteRow {
    const char* name;
    Cheat cheat;
    CodeStyle style;
    std::optional<Mapping> mapping;
    // "(none)" when rewriteCode refuses the style.
    std::string text;   ///< "(none)" when refused
    // The part of the reason the row expects; "" when the code is written.
    std::string reason; ///< part of the reason, "" when written
};

class Rewriting : public ::testing::TestWithParam<RewriteRow> {};

TEST_P(Rewriting, GivesTextOrReason)
{
    const RewriteRow& row = GetParam();
    // Upper case is fixed here so that the expected texts are exact. Lower case is tested on its
    // own below.
    const Rewrite rewrite = rewriteCode(row.cheat, row.style, LetterCase::Upper, row.mapping);
    EXPECT_EQ(textOf(rewrite.text), row.text);
    if (row.reason.empty()) {
        EXPECT_EQ(rewrite.reason, "");
    } else {
        EXPECT_NE(rewrite.reason.find(row.reason), std::string_view::npos) << rewrite.reason;
    }
}

// The GameGenie style is written only for ROM targets, and a compare byte blocks it. An
// ActionReplay rewrite refuses a compare byte, while RawSlash keeps it as "/CC/VV". The given or
// guessed mapping decides whether 0x400000 reaches anything. Bits above 24 are dropped, so
// 0xFFC08000 writes like 0xC08000.
INSTANTIATE_TEST_SUITE_P(Rows, Rewriting,
                         ::testing::Values(RewriteRow{"ROM to Game Genie",
                                                      {0xC08000, 0xEA, kNone},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "3C6D-7DDD",
                                                      ""},
                                           RewriteRow{"work RAM to Game Genie",
                                                      {0x7E0DBE, 0x09, kNone},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "(none)",
                                                      "work RAM"},
                                           RewriteRow{"work RAM to Action Replay",
                                                      {0x7E0DBE, 0x09, kNone},
                                                      CodeStyle::ActionReplay,
                                                      kGuess,
                                                      "7E0DBE09",
                                                      ""},
                                           RewriteRow{"SRAM to Game Genie",
                                                      {0x700000, 0x09, kNone},
                                                      CodeStyle::GameGenie,
                                                      Mapping::LoRom,
                                                      "(none)",
                                                      "cartridge SRAM"},
                                           RewriteRow{"register to Game Genie",
                                                      {0x004200, 0x09, kNone},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "(none)",
                                                      "I/O register"},
                                           RewriteRow{"40 0000 given LoRom to Game Genie",
                                                      {0x400000, 0xEA, kNone},
                                                      CodeStyle::GameGenie,
                                                      Mapping::LoRom,
                                                      "(none)",
                                                      "nothing answers"},
                                           RewriteRow{"40 0000 guessed HiRom to Game Genie",
                                                      {0x400000, 0xEA, kNone},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "3CDD-FDDD",
                                                      ""},
                                           RewriteRow{"compare to Game Genie",
                                                      {0xC08000, 0xEA, 0x20},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "(none)",
                                                      "compare byte"},
                                           RewriteRow{"compare to Action Replay",
                                                      {0x7E0DBE, 0x09, 0x05},
                                                      CodeStyle::ActionReplay,
                                                      kGuess,
                                                      "(none)",
                                                      "compare byte"},
                                           RewriteRow{"compare to slashes",
                                                      {0x7E0DBE, 0x09, 0x05},
                                                      CodeStyle::RawSlash,
                                                      kGuess,
                                                      "7E0DBE/05/09",
                                                      ""},
                                           RewriteRow{"Game Genie bits above 24 dropped",
                                                      {0xFFC08000, 0xEA, kNone},
                                                      CodeStyle::GameGenie,
                                                      kGuess,
                                                      "3C6D-7DDD",
                                                      ""}),
                         rowName<RewriteRow>);

TEST(Rewriting, LowerCaseIsKept)
{
    const Rewrite rewrite =
        rewriteCode({0xC08000, 0xEA, std::nullopt}, CodeStyle::GameGenie, LetterCase::Lower, {});
    EXPECT_EQ(textOf(rewrite.text), "3c6d-7ddd");
}

} // namespace
} // namespace codeforge
