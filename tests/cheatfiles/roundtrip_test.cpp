// Every list written to every format and read back: the same codes,
// descriptions and switches, less what the target cannot hold, and that
// listed in `kept`.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "cheatfiles/textlines.h"
#include "codes/codeparser.h"
#include "tests/cheatfiles/diagnostics.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::anyKept;

// All five formats, binary included, so each source list is written once to each format.
constexpr std::array kTargets{CheatFormat::RetroArch, CheatFormat::Snes9xText,
                              CheatFormat::Snes9xBinary, CheatFormat::Bsnes, CheatFormat::Plain};

// Only spaces and tabs are removed, so other separators still take part in the comparison.
std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t') {
            out += c;
        }
    }
    return out;
}

/// Two codes are the same when both parse to the same cheat, or, when
/// either does not parse, when they read the same without blanks.
bool sameCode(std::string_view a, std::string_view b)
{
    const ParseResult first = parseCode(a);
    const ParseResult second = parseCode(b);
    if (first && second) {
        // Comparing parsed cheats lets two spellings of one cheat count as equal.
        return first.code.cheat == second.code.cheat;
    }
    // The fallback ignores blanks, so "7E0DBE : 09" matches "7E0DBE:09" even when neither parses.
    return withoutBlanks(a) == withoutBlanks(b);
}

bool holdsInRecord(std::string_view code)
{
    const ParseResult parsed = parseCode(code);
    // A binary record fits a code only when it parses and its cheat has no compare value.
    return parsed && !parsed.code.cheat.compare;
}

/// What of `entry` a target holds: its codes, or nothing when the target
/// has no room for the cheat at all.
std::optional<std::vector<std::string_view>> heldCodes(const CheatEntry& entry, CheatFormat target)
{
    std::vector<std::string_view> codes = codePieces(entry.codes);
    if (target == CheatFormat::Snes9xBinary) {
        // Pieces that cannot fit a record are dropped first, so a cheat left with no codes after
        // this has no room in a binary file at all.
        std::erase_if(codes, [](std::string_view code) { return !holdsInRecord(code); });
    }
    // Only RetroArch holds a cheat without codes (its memory and rumble entries).
    const bool needsCodes = target != CheatFormat::RetroArch;
    if (needsCodes && codes.empty()) {
        return std::nullopt;
    }
    return codes;
}

std::string expectedDescription(const CheatEntry& entry, CheatFormat target)
{
    std::string text(entry.description);
    switch (target) {
    case CheatFormat::RetroArch:
        // RetroArch writes double quotes in a name as single quotes, so Say "hi" comes back as Say
        // 'hi'.
        std::replace(text.begin(), text.end(), '"', '\'');
        return text;
    case CheatFormat::Snes9xBinary:
        // Binary names are cut to their first 19 characters; "Start on world 8" (16) survives
        // whole.
        return text.substr(0, 19);
    case CheatFormat::Snes9xText:
    case CheatFormat::Bsnes:
    case CheatFormat::Plain:
        break;
    }
    // The other formats are expected to give the name back with blanks trimmed from both ends by
    // trimBlanks.
    return std::string(trimBlanks(text));
}

/// Writes `source` in `target` with the default code forms, reads it back
/// and checks each cheat against what the target holds.
void expectRoundTrip(const CheatList& source, CheatFormat target)
{
    SCOPED_TRACE(std::string("to ") + std::string(cheatFormatName(target)));
    const CheatWriteResult written = writeCheatFile(source, target, CodeChoice::Default);
    const CheatReadResult back = readCheatFile(written.bytes);
    ASSERT_TRUE(back.usable);
    EXPECT_TRUE(back.problems.empty())
        << back.problems.front().line << ": " << back.problems.front().message;
    // An empty write reads back as Plain, so the format is checked only when bytes were written.
    if (!written.bytes.empty()) {
        EXPECT_EQ(back.list.format, target);
    }
    // The index into the read entries advances only for source cheats the target holds. A cheat
    // the target drops must instead appear in kept as "left out" for its line.
    std::size_t at = 0;
    for (const CheatEntry& entry : source.entries) {
        SCOPED_TRACE("cheat of line " + std::to_string(entry.line));
        const auto codes = heldCodes(entry, target);
        if (!codes) {
            EXPECT_TRUE(anyKept(written, entry.line, "left out"));
            continue;
        }
        // The ASSERT stops the test before it indexes past the read entries.
        ASSERT_LT(at, back.list.entries.size());
        const CheatEntry& read = back.list.entries[at++];
        EXPECT_EQ(read.enabled, entry.enabled);
        const std::vector<std::string_view> readCodes = codePieces(read.codes);
        // The codes are compared piece by piece, in order, after joining and splitting.
        ASSERT_EQ(readCodes.size(), codes->size()) << read.codes;
        for (std::size_t i = 0; i < readCodes.size(); ++i) {
            EXPECT_TRUE(sameCode(readCodes[i], (*codes)[i]))
                << readCodes[i] << " vs " << (*codes)[i];
        }
        const std::string description = expectedDescription(entry, target);
        if (read.description != description) {
            // Only a name the binary format had to tell apart differs, and says so.
            EXPECT_TRUE(
                anyKept(written, entry.line, "name written as " + quotedText(read.description)))
                << read.description << " vs " << description;
        }
        // Only RetroArch carries the extra keys; every other target must drop them.
        if (target == CheatFormat::RetroArch) {
            EXPECT_EQ(read.extra, entry.extra);
        } else {
            EXPECT_TRUE(read.extra.empty());
        }
        if (target == CheatFormat::Snes9xBinary) {
            // Each code dropped from a binary record must be listed in kept by its quoted text,
            // against the source line.
            for (const std::string_view code : codePieces(entry.codes)) {
                if (!holdsInRecord(code)) {
                    EXPECT_TRUE(
                        anyKept(written, entry.line, "code " + quotedText(code) + " left out"));
                }
            }
        }
    }
    // No surplus entries: the read count equals the number of source cheats the target held.
    EXPECT_EQ(at, back.list.entries.size());
}

// ---- our own files ----------------------------------------------------------

struct FixtureRow {
    const char* name;
    std::string bytes;
};

class RoundTrip : public ::testing::TestWithParam<FixtureRow> {};

TEST_P(RoundTrip, ToEveryFormatAndBack)
{
    // Each fixture is first read with detection, then written to every target and read back.
    const CheatReadResult source = readCheatFile(GetParam().bytes);
    ASSERT_TRUE(source.usable);
    ASSERT_FALSE(source.list.entries.empty());
    for (const CheatFormat target : kTargets) {
        expectRoundTrip(source.list, target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RoundTrip,
    ::testing::Values(FixtureRow{"RetroArch", std::string(testing::kRetroArchFile)},
                      FixtureRow{"snes9x text", std::string(testing::kSnes9xTextFile)},
                      FixtureRow{"bsnes", std::string(testing::kBsnesFile)},
                      FixtureRow{"plain", std::string(testing::kPlainFile)},
                      FixtureRow{"snes9x binary", testing::snes9xBinaryFile()},
                      FixtureRow{"RetroArch with extras and no codes",
                                 "cheats = 2\ncheat0_desc = \"Rumble\"\ncheat0_code = \"\"\n"
                                 "cheat0_enable = true\ncheat0_handler = 1\ncheat1_desc = \"\"\n"
                                 "cheat1_code = \"7E0DBE09\"\ncheat1_enable = false\n"},
                      FixtureRow{"quotes and blanks in names",
                                 "cheat\n  name: Say \"hi\"  \n  code: 7E0DBE09\n  enable\n\n"
                                 "cheat\n  name:\n  code: 7E0DBE : 09,C2C1-4A9C\n"}),
    testing::rowName<FixtureRow>);

// ---- the real files of ../shared/corpus/cht ---------------------------------

TEST(CorpusRoundTrip, EveryFileToEveryFormatAndBack)
{
    const std::filesystem::path folder = std::filesystem::path(CODEFORGE_CORPUS_DIR) / "cht";
    // When the cht folder under CODEFORGE_CORPUS_DIR is missing, the test is skipped rather than
    // failed.
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no cheat files at " << folder.string()
                     << " (../shared/corpus is not part of a clone)";
    }
    std::size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        // Only .cht files are read, and each must be detected as RetroArch.
        if (file.path().extension() != ".cht") {
            continue;
        }
        SCOPED_TRACE(file.path().filename().string());
        // Binary mode passes the bytes on unchanged, including any CR line ends.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The file name is passed along so detection can take its .cht extension into account.
        const CheatReadResult source = readCheatFile(bytes.str(), file.path().filename().string());
        ASSERT_TRUE(source.usable);
        EXPECT_EQ(source.list.format, CheatFormat::RetroArch);
        for (const CheatFormat target : kTargets) {
            expectRoundTrip(source.list, target);
        }
        ++files;
    }
    // At least one file must have been read, so a folder with no .cht files fails the test.
    EXPECT_GT(files, 0U);
}

} // namespace
} // namespace codeforge
