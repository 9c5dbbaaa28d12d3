/*
 * Checks how the reader picks a cheat format from the bytes and an optional file name, and what it
 * does when a format is forced instead. Each DetectRow is run twice: detectCheatFormat must give
 * the expected format and a reason holding the given text, and readCheatFile must agree by being
 * usable exactly when a format was found. Rows with no format must also give one whole-file
 * problem and no entries. Further tests force formats with readCheatFileAs, push 100 KiB lines and
 * descriptions through reading and writing, put a NUL byte into a plain list, and check format
 * names and the format chosen for a save name.
 */
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/detect.h"
#include "tests/cheatfiles/diagnostics.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using namespace std::string_literals;
using testing::rowName;

/// Bytes from a fixed linear congruential sequence: random-looking, the
/// same on every run.
std::string noise(std::size_t size)
{
    // The state starts from the same value on every call, so equal sizes give equal bytes, and a
    // longer call begins with the same bytes as a shorter one.
    std::string out(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : out) {
        state = state * 1103515245U + 12345U;
        // Each byte is bits 16 to 23 of the state after one step.
        c = static_cast<char>((state >> 16) & 0xFFU);
    }
    return out;
}

// ---- the format from the content --------------------------------------------

struct DetectRow {
    const char* name;
    std::string bytes;
    std::string fileName;
    std::optional<CheatFormat> format; ///< none: not a cheat file
    std::string reason;                ///< a part of the reason when there is no format
};

class Detect : public ::testing::TestWithParam<DetectRow> {};

TEST_P(Detect, TellsTheFormatFromTheContent)
{
    const DetectRow& row = GetParam();
    const FormatGuess guess = detectCheatFormat(row.bytes, row.fileName);
    EXPECT_EQ(guess.format, row.format);
    // Rows whose reason is "" check only the format, because find of an empty string matches at
    // position 0.
    EXPECT_NE(guess.reason.find(row.reason), std::string::npos) << guess.reason;
    const CheatReadResult result = readCheatFile(row.bytes, row.fileName);
    // Detection and reading must agree: a file with a detected format is usable, and one without a
    // format is not.
    EXPECT_EQ(result.usable, row.format.has_value());
    if (!row.format) {
        ASSERT_EQ(result.problems.size(), 1U);
        EXPECT_EQ(result.problems[0].line, 0U);
        EXPECT_TRUE(result.list.entries.empty());
    }
}

// The file name changes the outcome only where the content leaves room. name: lines become bsnes
// in a .BML file, and an empty .cht file is RetroArch, but a plain list named .cht stays plain. A
// plain line starting with "cheats" is not taken for a RetroArch count line. The 2800-byte noise
// row is exactly 100 records of 28 bytes and is still refused. The 4096-byte row's reason names
// its size.
INSTANTIATE_TEST_SUITE_P(
    Rows, Detect,
    ::testing::Values(
        DetectRow{"RetroArch by its count", std::string(testing::kRetroArchFile), "",
                  CheatFormat::RetroArch, ""},
        DetectRow{"RetroArch by a cheat key alone", "\n# notes\ncheat3_code = \"7E0DBE09\"\n", "",
                  CheatFormat::RetroArch, ""},
        DetectRow{"snes9x by name:", std::string(testing::kSnes9xTextFile), "",
                  CheatFormat::Snes9xText, ""},
        DetectRow{"bsnes by description:", std::string(testing::kBsnesFile), "", CheatFormat::Bsnes,
                  ""},
        DetectRow{"name: in a .bml file is bsnes", std::string(testing::kSnes9xTextFile),
                  "cheats.BML", CheatFormat::Bsnes, ""},
        DetectRow{"plain list", std::string(testing::kPlainFile), "", CheatFormat::Plain, ""},
        DetectRow{"a .cht name does not outweigh the content", std::string(testing::kPlainFile),
                  "game.cht", CheatFormat::Plain, ""},
        DetectRow{"a plain line that starts with cheats", "7E0DBE09 cheats = fun\n", "",
                  CheatFormat::Plain, ""},
        DetectRow{"snes9x binary records", testing::snes9xBinaryFile(), "",
                  CheatFormat::Snes9xBinary, ""},
        DetectRow{"empty file named .cht", "", "game.cht", CheatFormat::RetroArch, ""},
        DetectRow{"empty file", "", "", CheatFormat::Plain, ""},
        DetectRow{"picture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0"s, "",
                  std::nullopt, "binary content that is no cheat file"},
        DetectRow{"random bytes", noise(4096), "", std::nullopt, "this holds 4096"},
        DetectRow{"random bytes in 28-byte steps", noise(std::size_t{28} * 100), "", std::nullopt,
                  "binary content that is no cheat file"},
        DetectRow{"UTF-16 text",
                  "\xFF\xFE"
                  "c\0h\0e\0a\0t\0s\0"s,
                  "", std::nullopt, "UTF-16"}),
    rowName<DetectRow>);

// ---- a format forced on the bytes -------------------------------------------

TEST(ReadAs, BinaryGivenWhereTextIsExpectedIsNotUsable)
{
    // readCheatFileAs skips detection. Records handed in where RetroArch text is expected are
    // refused with one whole-file problem rather than read as text lines.
    const CheatReadResult result =
        readCheatFileAs(testing::snes9xBinaryFile(), CheatFormat::RetroArch);
    EXPECT_FALSE(result.usable);
    const std::vector<CheatDiagnostic> expected{
        {0, "binary content where a retroarch text file was expected"}};
    EXPECT_EQ(result.problems, expected);
}

TEST(ReadAs, TextGivenWhereRecordsAreExpectedIsNotUsable)
{
    // Text forced into the binary record format is refused, and no entry is made from it.
    const CheatReadResult result =
        readCheatFileAs(testing::kRetroArchFile, CheatFormat::Snes9xBinary);
    EXPECT_FALSE(result.usable);
    EXPECT_TRUE(result.list.entries.empty());
}

TEST(ReadAs, ReadsTheGivenFormatWhateverTheContentSuggests)
{
    // Content that detection would call RetroArch is read as a plain list when Plain is forced,
    // and the result still counts as usable.
    const CheatReadResult result = readCheatFileAs(testing::kRetroArchFile, CheatFormat::Plain);
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.list.format, CheatFormat::Plain);
}

// ---- large and odd input ----------------------------------------------------

TEST(LargeInput, AHundredKilobyteLineOfCodesIsOneCheat)
{
    // Each "7E0DBE09+" is 9 characters and the final code is 8, so n codes take 9n - 1 characters;
    // n is (size + 1) / 9.
    std::string codes;
    while (codes.size() < std::size_t{100} * 1024) {
        codes += "7E0DBE09+";
    }
    codes += "7E0DBF09";
    // One plain line: every joined piece is a code, and the words after the space are the
    // description.
    const CheatReadResult plain = readCheatFile(codes + " Many codes\n");
    ASSERT_EQ(plain.list.entries.size(), 1U);
    EXPECT_EQ(plain.list.entries[0].codes, codes);
    EXPECT_EQ(plain.list.entries[0].description, "Many codes");

    const CheatWriteResult written =
        writeCheatFile(plain.list, CheatFormat::RetroArch, CodeChoice::Raw);
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_EQ(back.list.entries.size(), 1U);
    // Each code comes back one character longer once written as RetroArch with raw codes: n codes
    // and n - 1 joiners take 10n - 1 characters. For example, 3 codes take 26 characters in and 29
    // out.
    EXPECT_EQ(back.list.entries[0].codes.size(), (codes.size() + 1) / 9 * 10 - 1);
}

TEST(LargeInput, AHundredKilobyteDescriptionSurvivesEachTextFormat)
{
    CheatList list;
    // A 102400-character description with one code; each text format is written, detected on
    // reading and must return it unchanged.
    list.entries.push_back({std::string(std::size_t{100} * 1024, 'x'), true, "7E0DBE09", 1, {}});
    for (const CheatFormat target : {CheatFormat::RetroArch, CheatFormat::Snes9xText,
                                     CheatFormat::Bsnes, CheatFormat::Plain}) {
        const CheatReadResult back =
            readCheatFile(writeCheatFile(list, target, CodeChoice::Default).bytes);
        // The format name goes into the failure message, so a failing target can be told apart
        // inside the loop.
        ASSERT_EQ(back.list.entries.size(), 1U) << cheatFormatName(target);
        EXPECT_EQ(back.list.entries[0].description, list.entries[0].description);
    }
}

TEST(OddInput, NulBytesInAPlainListAreReadAsText)
{
    // The first line puts a NUL inside its description. The two copies of the plain fixture add 4
    // cheats each, hence 1 + 8 = 9 entries.
    const std::string text = "7E0DBE09 Lives" + std::string(1, '\0') + "x\n" +
                             std::string(testing::kPlainFile) + std::string(testing::kPlainFile);
    const CheatReadResult result = readCheatFile(text);
    ASSERT_TRUE(result.usable);
    EXPECT_EQ(result.list.format, CheatFormat::Plain);
    ASSERT_EQ(result.list.entries.size(), 9U);
    // The NUL and the text after it stay in the description rather than cutting it short.
    EXPECT_EQ(result.list.entries[0].description, "Lives"s + '\0' + "x");
    ASSERT_FALSE(result.problems.empty());
    EXPECT_EQ(result.problems[0].line, 1U);
}

// ---- format names ---------------------------------------------------------

TEST(FormatNames, EachNameGivesItsFormatBack)
{
    for (const CheatFormat format :
         {CheatFormat::RetroArch, CheatFormat::Snes9xText, CheatFormat::Snes9xBinary,
          CheatFormat::Bsnes, CheatFormat::Plain}) {
        // Every format's name leads back to that format.
        EXPECT_EQ(cheatFormatFromName(cheatFormatName(format)), format);
    }
    EXPECT_EQ(cheatFormatName(CheatFormat::Snes9xBinary), "snes9x-binary");
    // "RetroArch" as written here is not accepted as a name, and neither is the empty string.
    EXPECT_EQ(cheatFormatFromName("RetroArch"), std::nullopt);
    EXPECT_EQ(cheatFormatFromName(""), std::nullopt);
}

TEST(FormatForFileName, ATypedExtensionOfAnotherFormatWins)
{
    struct Row {
        const char* name;
        CheatFormat chosen;
        CheatFormat saved;
    };
    // The chosen format is kept unless the extension belongs to another format: .bml gives Bsnes,
    // .TXT gives Plain (the upper-case row shows case is ignored), and .cht gives RetroArch,
    // except that Snes9xBinary is itself kept for .cht. Names with no extension or an unknown one
    // keep the choice.
    const Row rows[] = {
        {"x.bml", CheatFormat::RetroArch, CheatFormat::Bsnes},
        {"x.TXT", CheatFormat::Snes9xText, CheatFormat::Plain},
        {"x.cht", CheatFormat::Plain, CheatFormat::RetroArch},
        {"x.cht", CheatFormat::Snes9xBinary, CheatFormat::Snes9xBinary}, // a .cht format
        {"x.bml", CheatFormat::Bsnes, CheatFormat::Bsnes},
        {"cheats", CheatFormat::Plain, CheatFormat::Plain},        // no extension
        {"my.cheats.dat", CheatFormat::Bsnes, CheatFormat::Bsnes}, // none known
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatForFileName(row.name, row.chosen), row.saved)
            << row.name << " picked as " << cheatFormatName(row.chosen);
    }
}

} // namespace
} // namespace codeforge
