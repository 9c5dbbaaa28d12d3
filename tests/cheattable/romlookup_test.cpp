// The ROM opened beside the code tools as the windows open it (a
// workspace): opening it, the byte a code replaces as a person reads it,
// the converter's code, the header's facts, and what a dropped file is
// taken for.

#include "cheattable/cheatdocument.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "codes/codeparser.h"
#include "report/headerreport.h"
#include "tests/cheattable/romfile.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

using testing::bundledLookup;
using testing::hiRomWithLda;
using testing::ImageSpec;
using testing::makeImage;
using testing::RowName;
using testing::ScratchFolder;

using workspace::RomWorkspace;

// Tests how a RomWorkspace built from a synthetic image tells the byte a cheat replaces. It also
// covers how opcode details shrink to a mnemonic and mode, and how a loose Game Genie field is
// read. Further tests cover how opening and placing choose the mapping, which header rows are
// shown, and how a dropped file is classed. Most cases are tables of rows fed to TestWithParam
// suites named by RowName, so a new case is one more row. Images come from makeImage, mostly in
// the hiRomWithLda shape. They are either opened straight from bytes or written to a ScratchFolder
// and opened by path.
RomWorkspace opened(const ImageSpec& shape)
{
    return testing::openedRom(shape);
}

/// The byte `cheat` replaces, told as the windows tell it before the code
/// is traced.
report::ReplacedByte replacedByte(const RomWorkspace& rom, const Cheat& cheat,
                                  const report::OpcodeLookup& lookup)
{
    return rom.lookUp(cheat, lookup, false);
}

/// Opened as the cheat list opens a ROM: an image without a header read by
/// `fallbackMapping` and `fallbackSpeed`.
Result<RomWorkspace> openRom(const std::filesystem::path& path, Mapping fallbackMapping,
                             Speed fallbackSpeed)
{
    // The fallbacks apply only when no header can be read; the OpenRom tests show that a readable
    // header wins over both.
    workspace::Placement how;
    how.fallbackMapping = fallbackMapping;
    how.fallbackSpeed = fallbackSpeed;
    return RomWorkspace::open(path, how);
}

Cheat cheatOf(std::string_view code)
{
    const ParseResult parsed = parseCode(code);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void. A bad code still returns whatever the failed parse holds.
    EXPECT_TRUE(parsed) << code;
    return parsed.code.cheat;
}

// copierHeader adds a 512-byte header in front of the image. prefixOnly compares only the start of
// the text. changes and pastEnd are the flags the lookup must report.
struct ReplacedRow {
    const char* name;
    const char* code;
    bool copierHeader;
    const char* text; ///< the whole line, or its start when `prefixOnly`
    bool prefixOnly;
    bool changes;
    bool pastEnd;
};

// Without a copier header, C0:8000 is file offset 8000, while the converter's ROM address counts
// one: 0x8000 + 0x200 = 0x8200. D0:0000 reaches ROM offset 0x100000, past the 0x80000-byte image,
// so only that text's start is fixed.
const ReplacedRow kReplacedRows[] = {
    // The converter's ROM address counts a copier header this image lacks:
    // both numbers in one sentence.
    {"a code that changes the byte", "3C6D-7DDD", false,
     "ROM address 8200 counts a 512-byte copier header; this image has none, so the byte is at "
     "file offset 8000: AD, LDA Absolute; this code changes it to EA",
     false, true, false},
    {"the copier header counted in the file offset", "3C6D-7DDD", true,
     "At file offset 8200: AD, LDA Absolute; this code changes it to EA", false, true, false},
    {"a code that writes the byte already there", "C08000:AD", false,
     "ROM address 8200 counts a 512-byte copier header; this image has none, so the byte is at "
     "file offset 8000: AD, LDA Absolute; this code writes the same byte",
     false, false, false},
    {"a compare byte that does not match", "C08000=12?EA", false,
     "ROM address 8200 counts a 512-byte copier header; this image has none, so the byte is at "
     "file offset 8000: AD, LDA Absolute; not the compare byte 12, so this code does nothing",
     false, false, false},
    {"a compare byte that matches", "C08000=AD?EA", false,
     "ROM address 8200 counts a 512-byte copier header; this image has none, so the byte is at "
     "file offset 8000: AD, LDA Absolute; this code changes it to EA",
     false, true, false},
    {"a work RAM code", "7E0DBE:09", false, "The code reaches work RAM, not cartridge ROM", false,
     false, false},
    {"ROM beyond the end of the file", "D00000:EA", false, "The code reaches ROM offset 0x100000",
     true, false, true},
};

class Replaced : public ::testing::TestWithParam<ReplacedRow> {};

TEST_P(Replaced, TellsTheByteAndWhatTheCodeDoesToIt)
{
    const ReplacedRow& row = GetParam();
    ImageSpec shape = hiRomWithLda();
    shape.copierHeader = row.copierHeader;
    const report::ReplacedByte found =
        replacedByte(opened(shape), cheatOf(row.code), bundledLookup());
    if (row.prefixOnly) {
        EXPECT_TRUE(found.text.starts_with(row.text)) << found.text;
    } else {
        EXPECT_EQ(found.text, row.text);
    }
    EXPECT_EQ(found.changes, row.changes);
    EXPECT_EQ(found.pastEnd, row.pastEnd);
    // The original byte and its file offset are found together or not at all; the work RAM and
    // past-the-end rows have neither.
    EXPECT_EQ(found.original.has_value(), found.fileOffset.has_value());
}

INSTANTIATE_TEST_SUITE_P(Codes, Replaced, ::testing::ValuesIn(kReplacedRows), RowName());

TEST(ReplacedByte, WithoutALookupShowsTheByteAlone)
{
    const report::ReplacedByte found =
        replacedByte(opened(hiRomWithLda()), cheatOf("3C6D-7DDD"), {});
    EXPECT_EQ(found.text, "ROM address 8200 counts a 512-byte copier header; this image has "
                          "none, so the byte is at file offset 8000: AD; this code changes it to "
                          "EA");
    EXPECT_EQ(found.original, 0xAD);
    EXPECT_EQ(found.fileOffset, 0x8000U);
}

TEST(ReplacedByte, ACartridgeWhoseChipMovesRomSaysSoInstead)
{
    // An SA-1 cartridge type with its header where HiRom keeps it, where no
    // SA-1 cartridge does: no map is sure.
    ImageSpec shape;
    shape.mapping = Mapping::HiRom;
    shape.mapMode = 0x21;
    shape.cartridgeType = 0x35;
    const RomWorkspace rom = opened(shape);
    // The lookup gives the image report's own reason in place of a byte, and reads no original.
    ASSERT_FALSE(rom.image().report().addressesCovered);
    const report::ReplacedByte found = replacedByte(rom, cheatOf("008000:EA"), bundledLookup());
    EXPECT_EQ(found.text, rom.image().report().notCoveredReason);
    EXPECT_NE(found.text.find("SA-1"), std::string::npos) << found.text;
    EXPECT_FALSE(found.original);
}

// details is a lookup result in CRLF-separated lines: opcode, mnemonic, mode, length, then an
// optional description.
struct SummaryRow {
    const char* name;
    const char* details;
    const char* summary;
};

// Only the mnemonic and mode lines are kept. An all-Error record, a failed table open and a
// two-line reply each give an empty summary.
const SummaryRow kSummaryRows[] = {
    {"mnemonic and mode", "AD\r\nLDA\r\nAbsolute\r\n3\r\nLoads the accumulator.", "LDA Absolute"},
    {"no description", "EA\r\nNOP\r\nImplied\r\n1", "NOP Implied"},
    {"no record", "Error\r\nError\r\nError\r\nError\r\nError", ""},
    {"no table", "Error opening ops.txt", ""},
    {"two lines only", "AD\r\nLDA", ""},
};

class OpcodeSummary : public ::testing::TestWithParam<SummaryRow> {};

TEST_P(OpcodeSummary, IsTheMnemonicAndModeOrNothing)
{
    EXPECT_EQ(report::opcodeSummary(GetParam().details), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Details, OpcodeSummary, ::testing::ValuesIn(kSummaryRows), RowName());

TEST(OpcodeSummary, OfTheBundledTable)
{
    // AD is the first instruction of the synthetic image, so this is the text the replaced-byte
    // lines show.
    EXPECT_EQ(report::opcodeSummary(bundledLookup()("AD")), "LDA Absolute");
}

struct ConverterCodeRow {
    const char* name;
    const char* code;
    std::optional<Cheat> cheat;
};

// The dash is optional and case is ignored. Eight plain hex digits read as a Game Genie code, as
// the dashed form does, not as address and value. The placeholder, seven digits and empty text
// give no cheat.
const ConverterCodeRow kConverterCodeRows[] = {
    {"a Game Genie code", "3C6D-7DDD", Cheat{0xC08000, 0xEA, {}}},
    {"lower case without the dash", "3c6d7ddd", Cheat{0xC08000, 0xEA, {}}},
    {"eight hex digits are a Game Genie code here", "7E0DBE09", parseCode("7E0D-BE09").code.cheat},
    {"the form's placeholder", "XXXX", std::nullopt},
    {"seven digits", "3C6D-7DD", std::nullopt},
    {"empty", "", std::nullopt},
};

class ConverterCode : public ::testing::TestWithParam<ConverterCodeRow> {};

TEST_P(ConverterCode, IsReadAsDecodeReadsIt)
{
    EXPECT_EQ(readLooseGameGenie(GetParam().code), GetParam().cheat);
}

INSTANTIATE_TEST_SUITE_P(Fields, ConverterCode, ::testing::ValuesIn(kConverterCodeRows), RowName());

// The header's HiRom and FastRom override the LoRom and SlowRom fallbacks, so nothing is warned.
TEST(OpenRom, TakesMappingAndSpeedFromTheHeader)
{
    const ScratchFolder folder;
    ImageSpec shape = hiRomWithLda();
    shape.fastRom = true;
    const Result<RomWorkspace> result =
        openRom(folder.put("game.sfc", makeImage(shape)), Mapping::LoRom, Speed::SlowRom);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->mapping(), Mapping::HiRom);
    EXPECT_EQ(result->speed(), Speed::FastRom);
    EXPECT_EQ(result->title(), "CHEAT TABLE TEST");
    EXPECT_TRUE(result->warnings().empty());
}

TEST(OpenRom, WithoutAHeaderTakesTheMappingGivenAndSaysSo)
{
    const ScratchFolder folder;
    // 64 KiB of zeros has no header. The fallbacks are taken, the title falls back to the file
    // name, and the last warning names the mapping used.
    const Result<RomWorkspace> result = openRom(
        folder.put("blank.sfc", std::vector<char>(0x10000, '\0')), Mapping::HiRom, Speed::FastRom);
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(result->mapping(), Mapping::HiRom);
    EXPECT_EQ(result->speed(), Speed::FastRom);
    EXPECT_EQ(result->title(), "blank.sfc");
    ASSERT_FALSE(result->warnings().empty());
    EXPECT_NE(result->warnings().back().find("HiRom"), std::string::npos);
}

TEST(OpenRom, RefusesWhatIsNoImageWithTheLoadersReason)
{
    const ScratchFolder folder;
    const std::filesystem::path small = folder.put("small.sfc", std::vector<char>(100, 'x'));
    const Result<RomWorkspace> result = openRom(small, Mapping::HiRom, Speed::SlowRom);
    EXPECT_FALSE(result);
    // The workspace passes on the loader's refusal word for word; a missing file is refused too.
    EXPECT_EQ(result.message(), loadRomImage(small).message());
    EXPECT_NE(result.message().find("not a ROM image"), std::string::npos) << result.message();
    EXPECT_FALSE(openRom(folder.file("missing.sfc"), Mapping::HiRom, Speed::SlowRom));
}

TEST(PlaceRom, ANamedMappingWinsAndTheDisagreementIsTold)
{
    const ScratchFolder folder;
    Result<RomWorkspace> result =
        openRom(folder.put("game.sfc", makeImage(hiRomWithLda())), Mapping::LoRom, Speed::SlowRom);
    ASSERT_TRUE(result) << result.message();
    RomWorkspace& rom = *result;
    // Opening reads the header only; the code is traced by whoever opened it.
    EXPECT_FALSE(rom.traced());
    // traceJob returns a job that is run at once here and whose result is handed back to
    // adoptTrace.
    const auto trace = [&rom] { rom.adoptTrace(rom.traceJob()()); };
    trace();
    // The same mapping named again keeps the trace; another drops it.
    ASSERT_TRUE(rom.place(Mapping::HiRom));
    EXPECT_TRUE(rom.traced());
    const Result<void> named = rom.place(Mapping::LoRom);
    ASSERT_TRUE(named) << named.message();
    EXPECT_EQ(rom.mapping(), Mapping::LoRom);
    EXPECT_FALSE(rom.traced());
    ASSERT_EQ(rom.warnings().size(), 1U);
    EXPECT_EQ(rom.warnings()[0], "LoRom named, but the header says HiRom");
    // C0:8000 in LoRom is ROM offset 200000, past this 512 KiB image.
    EXPECT_TRUE(replacedByte(rom, cheatOf("3C6D-7DDD"), {}).pastEnd);

    // nullopt returns to the header's HiRom and clears the warning. The trace stays dropped, so
    // the context is empty until trace runs again.
    const Result<void> byHeader = rom.place(std::nullopt);
    ASSERT_TRUE(byHeader) << byHeader.message();
    EXPECT_EQ(rom.mapping(), Mapping::HiRom);
    EXPECT_TRUE(rom.warnings().empty());
    EXPECT_EQ(replacedByte(rom, cheatOf("3C6D-7DDD"), {}).context, "");
    trace();
    EXPECT_NE(replacedByte(rom, cheatOf("3C6D-7DDD"), {}).context.find("Opcode of LDA"),
              std::string::npos);
}

TEST(PlaceRom, AnImageWithoutAHeaderNeedsAMappingNamed)
{
    const ScratchFolder folder;
    Result<RomWorkspace> result = openRom(folder.put("blank.sfc", std::vector<char>(0x10000, '\0')),
                                          Mapping::HiRom, Speed::SlowRom);
    ASSERT_TRUE(result) << result.message();
    // With no header there is nothing to fall back on, so placing by header fails and leaves the
    // mapping unchanged. Naming ExLoRom still works.
    const Result<void> byHeader = result->place(std::nullopt);
    EXPECT_FALSE(byHeader);
    EXPECT_NE(byHeader.message().find("no plausible SNES header"), std::string::npos)
        << byHeader.message();
    EXPECT_EQ(result->mapping(), Mapping::HiRom) << "kept as it was";
    EXPECT_TRUE(result->place(Mapping::ExLoRom));
    EXPECT_EQ(result->mapping(), Mapping::ExLoRom);
}

/// The rows ROM Information shows of an image's header.
std::vector<std::pair<std::string, std::string>> headerRows(const RomReport& report)
{
    // screenRows pairs each label from headerFields with the record's value in the same position.
    const report::HeaderRecord record(report);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [label, value] : report::screenRows(report::headerFields(), record.values())) {
        rows.emplace_back(label, value);
    }
    return rows;
}

TEST(HeaderRows, NameTheHeadersFieldsInTheCommandsOrder)
{
    const std::vector<std::pair<std::string, std::string>> facts =
        headerRows(opened(hiRomWithLda()).image().report());
    ASSERT_GE(facts.size(), 4U);
    EXPECT_EQ(facts[0], (std::pair<std::string, std::string>{"Title", "CHEAT TABLE TEST"}));
    EXPECT_EQ(facts[1], (std::pair<std::string, std::string>{"Mapping", "HiRom"}));
    EXPECT_EQ(facts[2], (std::pair<std::string, std::string>{"Speed", "SlowRom"}));
    // ROM Size is found by its label, so rows between the first three and it may change without
    // breaking the test; 0x80000 bytes is 524288, or 512 KiB.
    const auto size = std::ranges::find(facts, std::string("ROM Size"),
                                        &std::pair<std::string, std::string>::first);
    ASSERT_NE(size, facts.end());
    EXPECT_EQ(size->second, "524288 bytes (512 KiB)");
}

TEST(HeaderRows, WithoutAHeaderSayThatAndTheScores)
{
    // Read from bytes, with no file or workspace. The rows open with Header and end with the
    // scores of each place a header was looked for, such as LoRom 7FC0.
    const RomLoadResult loaded = romImageFromBytes(std::vector<char>(0x10000, '\0'));
    ASSERT_TRUE(loaded);
    const auto facts = headerRows(loaded->report());
    ASSERT_FALSE(facts.empty());
    EXPECT_EQ(facts.front().first, "Header");
    EXPECT_EQ(facts.back().first, "Header Places");
    EXPECT_NE(facts.back().second.find("LoRom 7FC0: "), std::string::npos) << facts.back().second;
}

struct KindRow {
    const char* name;
    const char* path;
    std::uintmax_t size;
    FileKind kind;
};

// Known extensions decide, in any case, whatever the size: cht, bml and txt are cheats, sfc and
// smc are ROMs, and CDL is a code log. Any other name goes by size: 0x7FFF bytes is cheats and
// 0x8000 is a ROM.
const KindRow kKindRows[] = {
    {"RetroArch or snes9x cheats", "game.cht", 1 << 20, FileKind::Cheats},
    {"bsnes cheats", "cheats.bml", 200, FileKind::Cheats},
    {"a plain list", "codes.TXT", 200, FileKind::Cheats},
    {"an sfc image", "game.sfc", 0x80000, FileKind::Rom},
    {"an smc image in capitals", "GAME.SMC", 0x80200, FileKind::Rom},
    {"a small file of another name", "game.bin", 0x7FFF, FileKind::Cheats},
    {"a large file of another name", "game.bin", 0x8000, FileKind::Rom},
    {"an emulator's code and data log", "game.CDL", 0x80009, FileKind::CodeLog},
};

class KindOfFile : public ::testing::TestWithParam<KindRow> {};

TEST_P(KindOfFile, GoesByTheNameThenTheSize)
{
    EXPECT_EQ(kindOfFile(GetParam().path, GetParam().size), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Files, KindOfFile, ::testing::ValuesIn(kKindRows), RowName());

} // namespace
} // namespace codeforge
