// codeforge-cli cheats in-process: a cheat file converted to each format, the
// codes chosen, what is kept and reported, and files written safely.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/clirun.h"

namespace codeforge {
namespace {

namespace fs = std::filesystem;
using testing::runCli;

const std::string kRetroArch = "cheats = 3\n"
                               "\n"
                               "cheat0_desc = \"Infinite lives\"\n"
                               "cheat0_code = \"7E0DBE09+7E0DBF09\"\n"
                               "cheat0_enable = true\n"
                               "\n"
                               "cheat1_desc = \"Start with NOP\"\n"
                               "cheat1_code = \"3C6D-7DDD\"\n"
                               "cheat1_enable = false\n"
                               "\n"
                               "cheat2_desc = \"Pick a level\"\n"
                               "cheat2_code = \"7E1090??\"\n"
                               "cheat2_enable = false\n";

// RetroArch quotes every value it writes.
const std::string kRetroArchAsWritten = "cheats = \"3\"\n"
                                        "\n"
                                        "cheat0_desc = \"Infinite lives\"\n"
                                        "cheat0_code = \"7E0DBE09+7E0DBF09\"\n"
                                        "cheat0_enable = \"true\"\n"
                                        "\n"
                                        "cheat1_desc = \"Start with NOP\"\n"
                                        "cheat1_code = \"3C6D-7DDD\"\n"
                                        "cheat1_enable = \"false\"\n"
                                        "\n"
                                        "cheat2_desc = \"Pick a level\"\n"
                                        "cheat2_code = \"7E1090??\"\n"
                                        "cheat2_enable = \"false\"\n";

// Gives each test its own folder under the system temp folder, named with the process id and the
// test name. Test processes running at once, and the tests of one run, therefore never share
// files. SetUp puts the sample file there as game.cht before every test.
class CheatsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("codeforge-cheats-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears a folder left by an earlier run that ended before TearDown, so no stale file can
        // change what a test sees.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        put("game.cht", kRetroArch);
    }
    // Removes the folder and everything a test wrote into it, whether the test passed or not.
    void TearDown() override { fs::remove_all(m_dir); }

    // Joins a name to the test folder. path("") names the folder itself, which one test passes as
    // an input that is no cheat file.
    [[nodiscard]] std::string path(const std::string& name) const
    {
        return (m_dir / name).string();
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        // Binary mode writes the bytes exactly as given, with no newline translation, so line
        // numbers and byte counts in the tests match the text.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    [[nodiscard]] std::string read(const std::string& name) const
    {
        std::ifstream file(path(name), std::ios::binary);
        // Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    fs::path m_dir;
};

// Without --codes, the Game Genie code comes out in its raw address=value form, and the '+' pair
// becomes one lower-case code per address. The placeholder cannot be converted, so it is kept as
// typed and reported once, which makes the status 1.
TEST_F(CheatsCommand, WritesBsnesWithRawLowerCaseCodesAndListsWhatItKept)
{
    const auto result = runCli({"cheats", path("game.cht"), "--to", "bsnes"});
    EXPECT_EQ(result.status, 1) << "the placeholder was kept";
    EXPECT_NE(result.out.find("  code: 7e0dbe=09+7e0dbf=09\n  enable\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("code: c08000=ea\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("7E1090??"), std::string::npos) << "kept unchanged";
    EXPECT_EQ(result.err.rfind(path("game.cht") + ":12: ", 0), 0U) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST_F(CheatsCommand, EveryFormatReadsBackToTheSameCheats)
{
    // Round trip: each format is written with codes kept, then read back and written as retroarch
    // to standard output. Every format must give back the same three cheats, with the same names
    // and enable flags.
    for (const std::string format : {"retroarch", "snes9x", "bsnes", "plain"}) {
        const auto to = runCli({"cheats", path("game.cht"), "--to", format, "--codes", "keep", "-o",
                                path("out." + format)});
        // snes9x cannot read the placeholder 7E1090??: kept, and listed.
        EXPECT_EQ(to.status, format == "snes9x" ? 1 : 0) << format << ": " << to.err;
        const auto back =
            runCli({"cheats", path("out." + format), "--to", "retroarch", "--codes", "keep"});
        // The comparison uses the quoted form, so every value, the count included, comes back
        // quoted whatever format it went through.
        EXPECT_EQ(back.out, kRetroArchAsWritten) << format;
    }
}

// With --codes gg, the RAM codes of cheat0 stay as written and are reported one each, and the
// placeholder is reported too, for three error lines. In plain output, the lines of the two
// disabled cheats start with "# ".
TEST_F(CheatsCommand, GameGenieCodesForRomCodesOnly)
{
    const auto result = runCli({"cheats", path("game.cht"), "--to", "plain", "--codes", "gg"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "7E0DBE09+7E0DBF09 Infinite lives\n"
                          "# 3C6D-7DDD Start with NOP\n"
                          "# 7E1090?? Pick a level\n");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3)
        << "two RAM codes and a placeholder: " << result.err;
}

// "-" reads the cheats from standard input, here one plain line. The binary format goes to
// standard output as a single 28-byte record.
TEST_F(CheatsCommand, ReadsStandardInputAndWritesBinaryRecords)
{
    const auto result =
        runCli({"cheats", "-", "--to", "snes9x-binary"}, "3C6D-7DDD Start with NOP\n");
    EXPECT_EQ(result.status, 0) << result.err;
    std::string record(28, '\0');
    // Only bytes 1 to 4, the two marks and the name are set; every other byte of the record stays
    // zero.
    record[1] = '\xEA';
    record[2] = '\x00';
    record[3] = '\x80';
    record[4] = '\xC0';
    record[6] = '\xFE'; // snes9x's own marks
    record[7] = '\xFC';
    // The 14-byte name fills offsets 8 to 21 and leaves the rest zero, so the record stays 28
    // bytes long.
    record.replace(8, 14, "Start with NOP");
    EXPECT_EQ(result.out, record);
}

// An output path equal to an input is refused with status 2 before anything is written, so
// game.cht keeps its bytes. An output inside a missing folder also gives status 2, with one error
// line that starts with the program name and the quoted path.
TEST_F(CheatsCommand, NeverWritesOverItsInputNorLeavesHalfAFile)
{
    const auto over = runCli({"cheats", path("game.cht"), "--to", "plain", "-o", path("game.cht")});
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("is an input file"), std::string::npos) << over.err;
    EXPECT_EQ(read("game.cht"), kRetroArch);

    const auto badFolder =
        runCli({"cheats", path("game.cht"), "--to", "plain", "-o", path("no/such/out.txt")});
    EXPECT_EQ(badFolder.status, 2);
    EXPECT_EQ(badFolder.err.find("codeforge-cli: \"" + path("no/such/out.txt") + "\": "), 0U)
        << badFolder.err;
    EXPECT_EQ(std::count(badFolder.err.begin(), badFolder.err.end(), '\n'), 1) << badFolder.err;
}

// Three inputs that hold no cheats: bytes that open like a PNG picture followed by zeros, a file
// that does not exist, and the test folder itself. Each must end with status 2, nothing on
// standard output, and exactly one error line.
TEST_F(CheatsCommand, RefusesWhatIsNoCheatFileWithOneLine)
{
    std::string picture = "\x89PNG\r\n\x1A\n";
    picture += std::string(1000, '\0');
    put("picture.png", picture);
    for (const std::string& file : {path("picture.png"), path("missing.cht"), path("")}) {
        const auto result = runCli({"cheats", file, "--to", "plain"});
        EXPECT_EQ(result.status, 2) << file;
        EXPECT_EQ(result.out, "") << file;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(CheatsCommand, ReportsBrokenLinesAndConvertsTheRest)
{
    put("broken.cht", "cheats = 3\n"
                      "cheat0_desc = \"Lives\"\n"
                      "cheat0_code = \"7E0DBE09\"\n"
                      "this is no key\n"
                      "cheat1_code = \"3C6D-7DDD\"\n");
    const auto result = runCli({"cheats", path("broken.cht"), "--to", "plain"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("7E0DBE09"), std::string::npos);
    EXPECT_NE(result.out.find("3C6D-7DDD"), std::string::npos);
    EXPECT_NE(result.err.find(path("broken.cht") + ":4: "), std::string::npos) << result.err;
}

} // namespace
} // namespace codeforge
