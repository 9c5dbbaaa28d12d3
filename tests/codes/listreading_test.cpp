// Which way an eight-digit code is read: what the code alone tells, what a
// list's codes that read one way only tell, and how the two make a reading.

#include "codes/listreading.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "codes/memorymap.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::RowName;

ParsedCode code(std::string_view text)
{
    const ParseResult result = parseCode(text);
    EXPECT_TRUE(result) << text;
    return result.code;
}

struct LeanRow {
    const char* name;
    const char* code;
    std::optional<Mapping> mapping;
    CodeLean lean;
};

const LeanRow kLeanRows[] = {
    {"Game Genie with its dash", "C2C1-4A9C", std::nullopt, CodeLean::GameGenie},
    {"raw address and value", "C08000:EA", std::nullopt, CodeLean::ActionReplay},
    {"raw with a compare byte", "00A1E3=12?02", std::nullopt, CodeLean::ActionReplay},
    // As Game Genie 7E0D-BE09 sets 71:460D: HiRom ROM, guessed from bank 71.
    {"work RAM, a ROM code as Game Genie", "7E0DBE09", std::nullopt, CodeLean::ActionReplay},
    // ...but cartridge SRAM when the game is LoRom.
    {"the same under LoRom", "7E0DBE09", Mapping::LoRom, CodeLean::OnlyActionReplay},
    // As Game Genie 7E00-0001 sets 11:4941, below 8000 of a LoRom bank.
    {"Game Genie reading below 8000 of a LoRom bank", "7E000001", std::nullopt,
     CodeLean::OnlyActionReplay},
    // As Game Genie 0081-23EA sets 7F:B36B.
    {"Game Genie reading in work RAM", "008123EA", std::nullopt, CodeLean::OnlyActionReplay},
    // 3C:6D7D is open bus; as Game Genie 3C6D-7DDD sets C0:8000.
    {"a Game Genie code without its dash", "3C6D7DDD", std::nullopt, CodeLean::GameGenie},
    // C0:8000 as Action Replay, 1F:B143 as Game Genie: ROM both ways.
    {"ROM either way", "C08000EA", std::nullopt, CodeLean::Either},
};

class Lean : public ::testing::TestWithParam<LeanRow> {};

TEST_P(Lean, IsWhatTheCodeAloneTells)
{
    EXPECT_EQ(leanOf(code(GetParam().code), GetParam().mapping), GetParam().lean);
}

INSTANTIATE_TEST_SUITE_P(Codes, Lean, ::testing::ValuesIn(kLeanRows), RowName());

ListLean counted(std::initializer_list<CodeLean> leans)
{
    ListLean list;
    for (const CodeLean lean : leans) {
        list.add(lean);
    }
    return list;
}

constexpr CodeLean kEither = CodeLean::Either;
constexpr CodeLean kAr = CodeLean::ActionReplay;
constexpr CodeLean kOnlyAr = CodeLean::OnlyActionReplay;
constexpr CodeLean kGg = CodeLean::GameGenie;

TEST(List, CountsTheCodesThatLeanAndWeighsOneByTheOthers)
{
    const ListLean list = counted({kEither, kAr, kOnlyAr, kGg, kEither});
    EXPECT_EQ(list.actionReplay, 2U);
    EXPECT_EQ(list.gameGenie, 1U);
    EXPECT_EQ(list.without(kOnlyAr), counted({kAr, kGg}));
    EXPECT_EQ(list.without(kGg), counted({kAr, kAr}));
    EXPECT_EQ(list.without(kEither), list);
    EXPECT_EQ(ListLean{}.without(kAr), ListLean{}) << "nothing to take";
}

struct ReadingRow {
    const char* name;
    const char* code;                 ///< leaning as leanOf says, guessed
    std::vector<CodeLean> otherCodes; ///< the rest of its list
    ListReading reading;
};

const ReadingRow kReadingRows[] = {
    {"a dashed code is read one way", "C2C1-4A9C", {kAr, kAr}, ListReading::OneWay},
    {"a raw code is read one way", "7E0DBE:09", {kGg}, ListReading::OneWay},
    {"work RAM alone", "7E0DBE09", {}, ListReading::Ambiguous},
    {"work RAM among Game Genie codes", "7E0DBE09", {kGg, kGg, kAr}, ListReading::Ambiguous},
    {"work RAM, as many either way", "7E0DBE09", {kGg, kAr, kEither}, ListReading::Ambiguous},
    {"work RAM among Action Replay codes",
     "7E0DBE09",
     {kAr, kOnlyAr, kGg},
     ListReading::ActionReplayByList},
    {"ROM either way among Action Replay codes",
     "C08000EA",
     {kAr},
     ListReading::ActionReplayByList},
    {"no Game Genie reading, in any list", "7E000001", {kGg, kGg}, ListReading::ActionReplayAlone},
    {"leaning Game Genie, even among Action Replay codes",
     "3C6D7DDD",
     {kAr, kAr},
     ListReading::Ambiguous},
};

class Reading : public ::testing::TestWithParam<ReadingRow> {};

TEST_P(Reading, WeighsTheCodeByTheRestOfItsList)
{
    const ParsedCode parsed = code(GetParam().code);
    const CodeLean own = leanOf(parsed, std::nullopt);
    ListLean list;
    list.add(own);
    for (const CodeLean lean : GetParam().otherCodes) {
        list.add(lean);
    }
    EXPECT_EQ(readingIn(parsed, own, list), GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Codes, Reading, ::testing::ValuesIn(kReadingRows), RowName());

} // namespace
} // namespace codeforge
