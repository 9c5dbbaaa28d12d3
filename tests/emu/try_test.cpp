// try and search over the counter game (tests/emu/counter.s) in Debian's
// bsnes-mercury core: the counter at 7E0100 starts at 5 and falls by one
// each time A is pressed; 7E0110 and 7E0111 copy the ROM byte at 00:9000
// and at its mirror 80:9000.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../cli/clirun.h"
#include "codes/codewriter.h"
#include "emu/run.h"
#include "emu/trial.h"
#include "tests/emu/countergame.h"

namespace codeforge {
namespace {

using testing::runCli;

const std::string& kGame = testing::kCounterGame;

std::uint32_t label(const std::string& name)
{
    return testing::counterLabel(name);
}

// Formats a bus address and value as a Game Genie code, with the third field left empty;
// `formatCode`'s result is dereferenced, so the pair given must be one it can format.
std::string gameGenie(std::uint32_t address, std::uint8_t value)
{
    return std::string(formatCode({address, value, std::nullopt}, CodeStyle::GameGenie)->view());
}

// Fixture for the tests that run the installed core: each one is skipped, not failed, when
// `emu::installedCore()` finds none, so these tests pass without a core on the machine.
class EmuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::installedCore()) {
            GTEST_SKIP() << "libretro-bsnes-mercury-performance is not installed";
        }
    }
};

// Runs each code through `try` with the same presses and reads the three watched bytes at frame
// 60, each reported as the value without the codes, a bar, then the value with them.
TEST_F(EmuTest, TryTellsWhetherACodeHoldsTheCounter)
{
    // DEC $0100 made LDA $0100: the counter is never written.
    const std::string neverWrites = gameGenie(label("lose"), 0xAD);
    // The four expected strings follow that without|with form, so `c.counter.substr(0, 2)` is the
    // run without codes and `substr(3)` the run with them.
    struct Case {
        std::string code;
        std::string counter; ///< 7E0100 without|with at frame 60
        bool holds;
        std::string direct; ///< 7E0110, the byte read at 00:9000
        std::string mirror; ///< 7E0111, the same byte read at 80:9000
    };
    // Without codes the counter falls from 05 to 02: one each for the press at 10, the press held
    // over frames 20-25 and the press at 40, so a held range counts as a single press. The last
    // case patches only 00:9000, so 7E0110 reads 77 while 7E0111, read through 80:9000, keeps 42
    // and the counter is not held.
    const std::vector<Case> cases = {
        {neverWrites, "02|05", true, "42|42", "42|42"},
        {"7E010005", "02|05", true, "42|42", "42|42"},
        {"7E0100:04", "02|04", true, "42|42", "42|42"},
        // A Game Genie code patches its own bus address, not the mirror.
        {gameGenie(label("sample"), 0x77), "02|02", false, "42|77", "42|42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const testing::CliResult result =
            runCli({"try",     kGame,     c.code,    "--frames", "60",      "--press",  "A@10",
                    "--press", "A@20-25", "--press", "A@40",     "--watch", "7E0100",   "--watch",
                    "000110",  "--watch", "7E:0111", "--at",     "60",      "--format", "json"});
        // `--format json` makes `try` print one JSON object, parsed whole here, whose "watched"
        // array lists the three `--watch` addresses in the order given.
        ASSERT_EQ(result.status, 0) << result.err;
        const nlohmann::json record = nlohmann::json::parse(result.out);
        const auto watched = record["watched"].get<std::vector<std::string>>();
        ASSERT_EQ(watched.size(), 3U);
        EXPECT_NE(watched[0].find(c.counter + " on frame 60"), std::string::npos) << watched[0];
        EXPECT_EQ(watched[0].find("holds with the codes") != std::string::npos, c.holds)
            << watched[0];
        EXPECT_NE(watched[1].find(c.direct + " on frame 60"), std::string::npos) << watched[1];
        EXPECT_NE(watched[2].find(c.mirror + " on frame 60"), std::string::npos) << watched[2];
        // The picture is expected to differ exactly when the counter does; for "02|05" that
        // compares "02" with "05".
        EXPECT_EQ(record["picture_differs"], c.counter.substr(0, 2) != c.counter.substr(3));
    }
}

// `--shot` writes one PNG that holds the picture without codes and the picture with them side by
// side.
TEST_F(EmuTest, TryWithoutCodesFallsAndTheShotHoldsBothPictures)
{
    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "emu_shot.png";
    const testing::CliResult result =
        runCli({"try", kGame, gameGenie(label("lose"), 0xAD), "--frames", "30", "--press", "A@10",
                "--watch", "7E0100", "--shot", shot.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The press is read in the frame's own NMI.
    EXPECT_NE(result.out.find("00|00 on frame 0, 04|05 on frame 10, 04|05 on frame 11, 04|05 on "
                              "frame 30; parts on frame 10; holds with the codes"),
              std::string::npos)
        << result.out;
    std::ifstream file(shot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GT(bytes.size(), 24U);
    // A PNG file starts with the byte 0x89 and then "PNG", so bytes 1 to 3 are checked.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // IHDR: two 256-pixel pictures and a gap of 4.
    EXPECT_EQ(static_cast<unsigned char>(bytes[18]) * 256 + static_cast<unsigned char>(bytes[19]),
              516);
    std::filesystem::remove(shot);
}

// Saves three states of the same 60-frame run with two, three and four presses, which leave the
// counter at 3, 2 and 1, then searches across them.
TEST_F(EmuTest, SearchOverStatesFindsTheCounterAndHandsItToFind)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "emu_states";
    std::filesystem::create_directories(dir);
    // Counts 3, 2 and 1 at the same frame: two, three and four presses.
    std::vector<std::string> states;
    // The presses fall on frames 10, 20, 30 and 40, all before frame 60, so every press is counted
    // by the time the state is saved.
    for (const int presses : {2, 3, 4}) {
        std::vector<std::string> args = {"try", kGame, "--frames", "60"};
        for (int i = 0; i < presses; ++i) {
            args.emplace_back("--press");
            args.push_back("A@" + std::to_string(10 + 10 * i));
        }
        states.push_back((dir / ("count" + std::to_string(5 - presses) + ".state")).string());
        args.emplace_back("--save-state");
        args.push_back(states.back());
        const testing::CliResult made = runCli(args);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    const testing::CliResult search =
        runCli({"search", states[0], states[1], states[2], "--decreased"});
    EXPECT_EQ(search.status, 0) << search.err;
    // Only 7E0100 falls across all three states, so `--decreased` lists that one address with its
    // three values.
    EXPECT_EQ(search.out, "7E0100  03 02 01\n");
    const testing::CliResult by =
        runCli({"search", states[0], states[1], states[2], "--by", "-1", "--format", "tsv"});
    EXPECT_EQ(by.out, "address\tvalues\n7E0100\t03 02 01\n");
    const testing::CliResult equals = runCli({"search", states[2], "--equals", "1"});
    EXPECT_EQ(equals.status, 0);
    // `--equals 1` over a single state can match other bytes as well, so the output is only
    // searched for the counter's line.
    EXPECT_NE(equals.out.find("7E0100  01\n"), std::string::npos);

    // `--then-find` passes the addresses it finds to `find` over the game, which reports the DEC
    // at the `lose` label as the instruction that writes the counter.
    const testing::CliResult found =
        runCli({"search", states[0], states[1], states[2], "--decreased", "--then-find", kGame,
                "--format", "json"});
    EXPECT_EQ(found.status, 0) << found.err;
    const std::string lose = std::string(busAddressText(label("lose")).view());
    EXPECT_NE(found.out.find("\"address\":\"" + lose + "\""), std::string::npos) << found.out;
    std::filesystem::remove_all(dir);
}

// Words may be split by commas, semicolons or spaces; "A+RIGHT" ORs the two button bits and "1-5"
// gives `from` 1 and `to` 5. A line with a bad word is refused with the same message `readPress`
// gives for that word alone.
TEST(Presses, ALineOfPressesIsReadWordByWordOrRefusedWithTheFirstBadOne)
{
    const Result<std::vector<emu::Press>> line = emu::readPressLine(" A@10, START@1-5;A+RIGHT@30 ");
    ASSERT_TRUE(line) << line.message();
    ASSERT_EQ(line->size(), 3U);
    EXPECT_EQ((*line)[1].from, 1U);
    EXPECT_EQ((*line)[1].to, 5U);
    EXPECT_EQ((*line)[2].buttons, *emu::buttonBit("A") | *emu::buttonBit("RIGHT"));
    EXPECT_TRUE(emu::readPressLine("")->empty());
    const Result<std::vector<emu::Press>> bad = emu::readPressLine("A@10 Q@3 B@4");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.message(), emu::readPress("Q@3").message());
}

// Each case gives one watched byte per frame, first without a code and then with it, and the
// optional value the code is meant to keep.
TEST(Holding, JudgesAWatchedSeriesWithoutAndWithACode)
{
    using Series = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        Series without;
        Series with;
        std::optional<std::uint8_t> value;
        emu::Holding holding;
    };
    // Frame 0 is the start; the game sets the counter up on frame 1.
    const std::vector<Case> cases = {
        {"kept from the press on", {0, 5, 5, 4, 4, 3}, {0, 5, 5, 5, 5, 5}, {}, emu::Holding::Holds},
        {"set up otherwise, then kept", {0, 5, 5, 4, 4}, {0, 0, 0, 0, 0}, {}, emu::Holding::Holds},
        {"still falls", {0, 5, 5, 4, 4, 3}, {0, 5, 5, 5, 4, 4}, {}, emu::Holding::DoesNotHold},
        {"falls faster", {0, 5, 5, 4, 4}, {0, 5, 5, 3, 3}, {}, emu::Holding::DoesNotHold},
        {"the same runs", {0, 5, 4, 3}, {0, 5, 4, 3}, {}, emu::Holding::SameRuns},
        {"set up only", {0, 5, 5, 5}, {0, 9, 9, 9}, {}, emu::Holding::Unchanged},
        {"keeps the value", {0, 5, 5, 4}, {0, 9, 9, 9}, 9, emu::Holding::Holds},
        {"another value", {0, 5, 5, 4}, {0, 9, 9, 8}, 9, emu::Holding::DoesNotHold},
        {"the value, the same runs", {0, 9, 9}, {0, 9, 9}, 9, emu::Holding::SameRuns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(emu::holding(c.without, c.with, c.value), c.holding);
    }
}

// Runs `find --writes --try` and checks the mark that each tried code gets, grouped by the bus
// address of the instruction the codes patch.
TEST_F(EmuTest, FindTryMarksTheCodesThatHoldTheCounter)
{
    const std::string lose = std::string(busAddressText(label("lose")).view());
    struct Case {
        std::string target;
        std::vector<std::string> presses;
        /// Per instruction's bus address, its codes' marks in order.
        std::map<std::string, std::vector<std::string>> marks;
    };
    // In the first case the DEC at `lose` and the STA at 008015 each get two codes. In the third
    // case only the STA gets a third code, the one that stores 09.
    const std::vector<Case> cases = {
        // The never-write codes of DEC hold the counter; those of the
        // STA that sets it up at power-on change another instruction.
        {"7E0100",
         {"A@10", "A@30"},
         {{lose, {"holds", "holds"}},
          {"008015",
           {"does not hold: 7E0100 still changes", "does not hold: 7E0100 still changes"}}}},
        // Without a press the counter never falls: nothing to hold.
        {"7E0100",
         {},
         {{lose, {"cannot tell", "cannot tell"}}, {"008015", {"cannot tell", "cannot tell"}}}},
        // A value: only the load that stores it keeps the counter at 09.
        {"7E010009",
         {},
         {{lose, {"does not hold: 7E0100 is the same", "does not hold: 7E0100 is the same"}},
          {"008015", {"does not hold 09", "does not hold 09", "holds 09"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + std::to_string(c.presses.size()));
        std::vector<std::string> args = {"find",     kGame, "--writes", c.target, "--try",
                                         "--frames", "60",  "--format", "json"};
        for (const std::string& press : c.presses) {
            args.emplace_back("--press");
            args.push_back(press);
        }
        const testing::CliResult result = runCli(args);
        ASSERT_EQ(result.status, 0) << result.err;
        // The json output here is one object per line, one per instruction found.
        std::istringstream lines(result.out);
        std::string line;
        std::size_t records = 0;
        while (std::getline(lines, line)) {
            const nlohmann::json record = nlohmann::json::parse(line);
            const auto address = record["address"].get<std::string>();
            const auto codes = record["codes"].get<std::vector<std::string>>();
            const auto tried = record["tried"].get<std::vector<std::string>>();
            // Every reported address must be an expected one, and the record count checked after
            // the loop makes sure that none is missing either.
            ASSERT_TRUE(c.marks.contains(address)) << address;
            const std::vector<std::string>& marks = c.marks.at(address);
            ASSERT_EQ(tried.size(), marks.size()) << line;
            for (std::size_t i = 0; i < marks.size(); ++i) {
                // Each mark names its code, as the codes list does.
                const std::string code = codes[i].substr(0, codes[i].find(':'));
                EXPECT_EQ(tried[i].rfind(code + ": " + marks[i], 0), 0U) << tried[i];
            }
            ++records;
        }
        EXPECT_EQ(records, c.marks.size()) << result.out;
    }
}

TEST_F(EmuTest, FindTryGivesItsMarksAColumnAndNeedsACore)
{
    // The tsv header ends with a "tried" column, which appears only because `--try` was given.
    const testing::CliResult tsv = runCli({"find", kGame, "--writes", "7E0100", "--try", "--frames",
                                           "30", "--press", "A@10", "--format", "tsv"});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\n')),
              "input\taddress\tfile_offset\tbytes\tinstruction\thow\treach\twhy\tbefore\ttried");
    // With the fake core built to crash, `find` ends with status 1, nothing on stdout and a single
    // line on stderr.
    const testing::CliResult crash =
        runCli({"find", kGame, "--writes", "7E0100", "--try", "--core", CODEFORGE_CRASH_CORE});
    EXPECT_EQ(crash.status, 1);
    EXPECT_EQ(crash.out, "");
    EXPECT_NE(crash.err.find("the core crashed"), std::string::npos) << crash.err;
    EXPECT_EQ(std::count(crash.err.begin(), crash.err.end(), '\n'), 1) << crash.err;
    // Without --try, the options of the runs are refused, not ignored.
    EXPECT_EQ(runCli({"find", kGame, "--writes", "7E0100", "--frames", "30"}).status, 2);
}

// `--timeout 1` makes the hanging core end through the watchdog. Crashing and hanging cores both
// give status 1, while a core path that does not exist gives status 2; each case leaves stdout
// empty and writes one line to stderr.
TEST_F(EmuTest, ACoreThatCrashesHangsOrIsMissingEndsTheRunWithOneLine)
{
    struct Case {
        std::string core;
        int status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {CODEFORGE_CRASH_CORE, 1, "the core crashed"},
        {CODEFORGE_HANG_CORE, 1, "watchdog"},
        {"/nonexistent/core.so", 2, "no SNES core at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core);
        const testing::CliResult result =
            runCli({"try", kGame, "7E010005", "--core", c.core, "--timeout", "1"});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

} // namespace
} // namespace codeforge
