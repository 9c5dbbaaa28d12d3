// codeforge-cli with ROM images, in-process: the rom report, --rom on the
// converter's commands and convert, and apply writing a patched copy, IPS or
// BPS. Images are synthetic, built in the test code.

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "disasm/codelog.h"
#include "tests/cli/clirun.h"
#include "tests/rom/patchformats.h"
#include "tests/rom/testimage.h"

namespace codeforge {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ImageSpec;
using testing::makeImage;
using testing::runCli;

/// An image of a mapping and size, with a copier header and the FastRom bit
/// as asked, everything else as makeImage's defaults.
ImageSpec shape(Mapping mapping, std::size_t romSize, bool copierHeader = false,
                bool fastRom = false)
{
    // Only these four fields are set; every other ImageSpec field keeps the default that makeImage
    // is given, which is where the reports below get their title and a valid checksum.
    ImageSpec made;
    made.mapping = mapping;
    made.romSize = romSize;
    made.copierHeader = copierHeader;
    made.fastRom = fastRom;
    return made;
}

// Counts '\n' characters only, so a last line without one is not counted; used for output records
// and for error lines.
std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each test gets its own empty directory under the system temp path for the ROMs, cheat files and
// outputs that the commands read and write by real paths.
class RomCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel processes and different tests apart.
        // remove_all before create clears what an interrupted earlier run left behind.
        m_dir = fs::temp_directory_path() /
                ("codeforge-romcli-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    // Runs after each test whether it passed or failed, so written outputs never reach the next
    // test.
    void TearDown() override { fs::remove_all(m_dir); }

    [[nodiscard]] std::string path(const std::string& name) const
    {
        return (m_dir / name).string();
    }
    void write(const std::string& name, const std::vector<char>& bytes) const
    {
        // Binary mode keeps every byte as given, and an existing file of the same name is
        // truncated.
        std::ofstream(path(name), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    /// Writes the file and returns its path.
    [[nodiscard]] std::string put(const std::string& name, const std::vector<char>& bytes) const
    {
        write(name, bytes);
        return path(name);
    }
    [[nodiscard]] std::vector<char> read(const std::string& name) const
    {
        // A missing file reads as an empty vector: the stream does not open and the two iterators
        // meet at once.
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] bool exists(const std::string& name) const { return fs::exists(path(name)); }

private:
    fs::path m_dir;
};

// ---------------------------------------------------------------------------
// rom

TEST_F(RomCommands, ReportsTheHeaderOfEachMapping)
{
    struct Case {
        const char* name;
        ImageSpec shape;
        std::string mapping;
        std::string headerOffset;
    };
    // header_offset is where the internal header sits in the file. LoRom keeps it at 7FC0, and the
    // 200-hex copier header moves it to 81C0. HiRom keeps it at FFC0, and ExHiRom at 40FFC0, 4 MiB
    // further on.
    const std::vector<Case> cases{
        {"LoRom with copier header", shape(Mapping::LoRom, 0x80000, true), "lorom", "81C0"},
        {"HiRom FastRom", shape(Mapping::HiRom, 0x100000, false, true), "hirom", "FFC0"},
        {"ExHiRom", shape(Mapping::ExHiRom, 0x600000), "exhirom", "40FFC0"},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for each case.
        const std::string file = put("game.sfc", makeImage(c.shape));
        const auto result = runCli({"rom", file, "--format", "json"});
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        // The rom report is one JSON object over the whole output, not one record per line.
        const json report = json::parse(result.out);
        EXPECT_EQ(report["title"], "CODEFORGE TEST") << c.name;
        EXPECT_EQ(report["mapping"], c.mapping) << c.name;
        EXPECT_EQ(report["fastrom"], c.shape.fastRom) << c.name;
        EXPECT_EQ(report["copier_header"], c.shape.copierHeader) << c.name;
        EXPECT_EQ(report["header_offset"], c.headerOffset) << c.name;
        EXPECT_EQ(report["rom_size"], c.shape.romSize) << c.name;
        EXPECT_EQ(report["checksum_valid"], true) << c.name;
        EXPECT_EQ(report["checksum"], report["checksum_computed"]) << c.name;
        EXPECT_EQ(report["addresses_covered"], true) << c.name;
        EXPECT_EQ(report["chips"], json::array()) << c.name;
        // Only presence is checked for these keys; their values come from makeImage's defaults.
        for (const char* key : {"sram_size", "region", "version", "score", "runner_up"}) {
            EXPECT_TRUE(report.contains(key)) << c.name << ": " << key;
        }
    }
}

TEST_F(RomCommands, SaysWhenAChipMovesTheRom)
{
    // A SuperFX cartridge type with its header where HiRom keeps it, where
    // no SuperFX cartridge does: no map is sure.
    ImageSpec superFx = shape(Mapping::HiRom, 0x100000);
    superFx.cartridgeType = 0x15; // SuperFX + RAM + battery
    superFx.mapMode = 0x21;
    // The status is not checked here; the report must still name the chip and deny that the
    // addresses are covered.
    const auto result = runCli({"rom", put("fx.sfc", makeImage(superFx)), "--format", "json"});
    const json report = json::parse(result.out);
    EXPECT_EQ(report["addresses_covered"], false);
    EXPECT_EQ(report["chips"], json::array({"SuperFX"}));
    EXPECT_NE(result.err, "") << "the warning says why offsets are not given";
}

TEST_F(RomCommands, RefusesWhatIsNoRomWithOneLine)
{
    // A directory, an empty file, 1000 bytes (fewer than the smallest image holds) and a path
    // never written: each is refused with status 2, no report and one line.
    fs::create_directories(path("folder"));
    write("empty.sfc", {});
    write("short.sfc", std::vector<char>(1000, 'x'));
    for (const std::string& file :
         {path("folder"), path("empty.sfc"), path("short.sfc"), path("missing.sfc")}) {
        const auto result = runCli({"rom", file});
        EXPECT_EQ(result.status, 2) << file;
        EXPECT_EQ(result.out, "") << file;
        EXPECT_EQ(lineCount(result.err), 1U) << result.err;
    }
    // 256 KiB from a fixed linear congruential sequence, taking the top byte of each step, so the
    // content is the same on every run yet holds no plausible header.
    std::vector<char> junk(0x40000);
    std::generate(junk.begin(), junk.end(), [n = 1U]() mutable {
        n = n * 1103515245U + 12345U;
        return static_cast<char>(n >> 24);
    });
    const auto noHeader = runCli({"rom", put("junk.sfc", junk)});
    EXPECT_EQ(noHeader.status, 1) << "sizes and scores still shown";
    EXPECT_NE(noHeader.out.find("Header Places"), std::string::npos);
    // A missing header is a warning beside a printed report, not a refusal: status 1 instead of 2.
    EXPECT_NE(noHeader.err.find("no plausible SNES header"), std::string::npos) << noHeader.err;
}

// ---------------------------------------------------------------------------
// --rom

TEST_F(RomCommands, DecodeShowsTheByteOfAHeaderlessHiRomImage)
{
    const std::vector<char> image = makeImage(shape(Mapping::HiRom, 0x100000));
    const std::string file = put("game.sfc", image);
    // The same Game Genie code is decoded with and without --rom, so the two records can be
    // compared field by field.
    const auto with = runCli({"decode", "3C6D-7DDD", "--rom", file, "--format", "json"});
    const auto without = runCli({"decode", "3C6D-7DDD", "--format", "json"});
    ASSERT_EQ(with.status, 0) << with.err;
    const json a = json::parse(with.out);
    const json b = json::parse(without.out);
    // Every field of the run without a ROM must appear unchanged in the run with it.
    for (const auto& [key, value] : b.items()) {
        EXPECT_EQ(a[key], value) << "the ROM adds fields, it changes none: " << key;
    }
    // C0:8000 is ROM offset 8000, the file's own offset as it has no header.
    EXPECT_EQ(a["file_offset"], "8000");
    // Three chars hold the two hex digits and the terminating NUL.
    char original[3];
    std::snprintf(original, sizeof original, "%02X", static_cast<unsigned char>(image[0x8000]));
    EXPECT_EQ(a["original"], original);
    EXPECT_EQ(a["changes"], true);
    // original_details starts with the same two hex digits as original.
    EXPECT_EQ(a["original_details"].get<std::string>().substr(0, 2), original);
}

TEST_F(RomCommands, TheRomSetsMappingAndSpeedUnlessTheCommandLineDoes)
{
    const std::string file =
        put("game.smc", makeImage(shape(Mapping::LoRom, 0x80000, true, true))); // FastRom, header
    // Worked through: 8200 in encode's address form counts the copier header, so it is ROM offset
    // 8000. Under LoRom that is bank 01 at 8000, and the header's FastRom bit moves it to 81:8000.
    const auto fromRom = runCli({"encode", "8200", "EA", "--rom", file, "--format", "json"});
    EXPECT_EQ(fromRom.err, "");
    const json a = json::parse(fromRom.out);
    EXPECT_EQ(a["mapping"], "LoRom");
    EXPECT_EQ(a["speed"], "FastRom");
    EXPECT_EQ(a["code"], "3C6D-4DD0") << "81:8000, as encode --lorom --fastrom gives";
    EXPECT_EQ(a["file_offset"], "8200") << "the copier header is in this file";

    // --hirom overrides the header. The run still completes, and standard error says that the two
    // disagree.
    const auto given =
        runCli({"encode", "8200", "EA", "--rom", file, "--hirom", "--format", "json"});
    EXPECT_EQ(json::parse(given.out)["mapping"], "HiRom");
    EXPECT_NE(given.err.find("HiRom named, but the header says LoRom"), std::string::npos)
        << given.err;
}

TEST_F(RomCommands, ConvertAddsTheFileBytesAndSaysWhyThereIsNone)
{
    const std::string file = put("game.smc", makeImage(shape(Mapping::LoRom, 0x80000, true)));
    // Three codes: a LoRom ROM byte, a work RAM byte, and a bank beyond the image.
    const auto result = runCli(
        {"convert", "008000:EA", "7E0DBE09", "FF8000:EA", "--rom", file, "--format", "json"});
    // The same line-by-line parse as listing(), inlined; every output line must be one JSON
    // record.
    std::vector<json> records;
    std::size_t start = 0;
    while (start < result.out.size()) {
        const std::size_t end = result.out.find('\n', start);
        records.push_back(json::parse(result.out.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(records.size(), 3U) << result.out;
    // Under LoRom, 00:8000 is ROM offset 0; the 200-hex copier header puts it at file offset 200.
    EXPECT_EQ(records[0]["file_offset"], "200");
    EXPECT_EQ(records[0]["mapping"], "lorom");
    EXPECT_EQ(records[1]["file_offset"], nullptr);
    EXPECT_NE(records[1]["rom_note"].get<std::string>().find("work RAM"), std::string::npos);
    // Worked through: bank FF mirrors 7F, and LoRom bank 7F at 8000 is ROM offset 3F8000, far past
    // the 80000 bytes of this image.
    EXPECT_EQ(records[2]["original"], nullptr) << "FF:8000 lies past the end of a 512 KiB ROM";
    EXPECT_NE(records[2]["rom_note"], nullptr);
}

TEST_F(RomCommands, ARomWithoutHeaderNeedsAMapping)
{
    // All zeros give no plausible header, so the mapping cannot come from the image itself.
    std::vector<char> zeros(0x40000, '\0');
    const std::string file = put("zeros.sfc", zeros);
    const auto refused = runCli({"convert", "008000:EA", "--rom", file});
    // Refused as a usage error with one line until a mapping is named.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lineCount(refused.err), 1U) << refused.err;
    const auto named =
        runCli({"convert", "008000:EA", "--rom", file, "--lorom", "--format", "json"});
    EXPECT_EQ(named.status, 0);
    // Every byte is zero, so with --lorom the byte under 00:8000 reads 00.
    EXPECT_EQ(json::parse(named.out)["original"], "00");
}

TEST_F(RomCommands, TellsTheImagesOwnWarningsWhereTheyMatter)
{
    // A 512 KiB HiRom header on 1 MiB: C8:0000 and past lie beyond the size
    // the header declares.
    std::vector<char> overdump = makeImage(shape(Mapping::HiRom, 0x80000));
    // Zeros pad the file to 1 MiB after a header that declares 512 KiB, so HiRom offsets 80000 and
    // above lie past the declared size.
    overdump.resize(0x100000, '\0');
    const std::string file = put("game.sfc", overdump);
    // The exact warning with the path quoted. It is counted, not merely found, to show how many
    // times it is told.
    const std::string told = "codeforge-cli: warning: \"" + file +
                             "\": the header gives 512 KiB of ROM, the file holds 1 MiB: an "
                             "overdump or a wrong header\n";
    // Told whenever a named mapping contradicts the header, whatever the addresses.
    const std::string named =
        "codeforge-cli: warning: \"" + file + "\": LoRom named, but the header says HiRom\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::size_t times; ///< how often the image's own warning is told
        bool placed;       ///< the mapping named against the header is told
    };
    // rom and apply tell the size warning once about the image itself. The other commands tell it
    // only when an address reaches past 512 KiB, and then once per run however many codes do:
    // C80000 and C90000 are offsets 80000 and 90000, both past. encode 80200 minus the 200 header
    // is offset 80000, the first byte past, while 10200 gives 10000, inside.
    const std::vector<Case> cases{
        {"rom: about the image", {"rom", file}, "", 1, false},
        {"apply: a copy of it", {"apply", file, "C00000:EA", "-o", path("out.sfc")}, "", 1, false},
        {"a code inside", {"convert", "C00000:EA", "--rom", file}, "", 0, false},
        {"codes past the size, told once",
         {"convert", "C80000:EA", "C90000:EA", "--rom", file},
         "",
         1,
         false},
        {"a batch, told once",
         {"convert", "-", "--rom", file},
         "C00000:EA\nC80000:EA\nC90000:EA\n",
         1,
         false},
        // The form's address counts a copier header: C1:0000, C8:0000.
        {"encode inside", {"encode", "10200", "EA", "--rom", file}, "", 0, false},
        {"encode past", {"encode", "80200", "EA", "--rom", file}, "", 1, false},
        {"decode's batch past, told once",
         {"decode", "-", "--rom", file},
         "3CDD-7D4D\n3CDD-7D40\n",
         1,
         false},
        {"disasm inside", {"disasm", file, "C00000", "--count", "1"}, "", 0, false},
        {"disasm past", {"disasm", file, "C80000", "--count", "1"}, "", 1, false},
        {"find: work RAM lands in no ROM", {"find", file, "--writes", "7E0DBE"}, "", 0, false},
        {"port inside", {"port", "C00000:EA", "--from", file, "--to", file}, "", 0, false},
        {"a mapping named: always said",
         {"convert", "008000:EA", "--rom", file, "--lorom"},
         "",
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runCli(c.args, c.input);
        std::size_t times = 0;
        // Each search starts one past the last hit, so every occurrence is counted.
        for (std::size_t at = result.err.find(told); at != std::string::npos;
             at = result.err.find(told, at + 1)) {
            ++times;
        }
        EXPECT_EQ(times, c.times) << result.err;
        EXPECT_EQ(result.err.find(named) != std::string::npos, c.placed) << result.err;
    }
}

// ---------------------------------------------------------------------------
// apply

TEST_F(RomCommands, ApplyWritesTheCopyAndPatchesThatMakeIt)
{
    // LoRom with a copier header, so ROM offset 0 sits at file offset 200.
    const std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000, true));
    const std::string file = put("game.smc", image);
    // Four codes in three arguments: a '+' pair on 00:8000 and 00:8001, a work RAM code, and a raw
    // code in the AAAAAA=CC?VV form that writes AD at 01:8000 only if the byte there is 00.
    const std::vector<std::string> codes{"008000:EA+008001:EA", "7E0DBE09", "018000=00?AD"};

    // A lambda called in place builds the argument list: the ROM, the codes, then -o.
    const auto copy = runCli([&] {
        std::vector<std::string> args{"apply", file};
        args.insert(args.end(), codes.begin(), codes.end());
        args.insert(args.end(), {"-o", path("out.smc")});
        return args;
    }());
    EXPECT_EQ(copy.status, 1) << "a RAM code and a compare that fails were skipped";
    // One summary line per code, the skipped ones included: two for the pair, plus one each for
    // the other two codes.
    EXPECT_EQ(lineCount(copy.out), 4U) << copy.out;
    EXPECT_NE(copy.out.find("not ROM"), std::string::npos) << copy.out;
    EXPECT_NE(copy.out.find("compare mismatch"), std::string::npos) << copy.out;
    // Only the pair lands: 00:8000 and 00:8001 are file offsets 200 and 201.
    std::vector<char> wanted = image;
    wanted[0x200] = '\xEA';
    wanted[0x201] = '\xEA';
    EXPECT_EQ(read("out.smc"), wanted);

    // The same codes written as IPS and as BPS. Applied to the unchanged image by the helpers,
    // each patch must yield exactly the copy above, so its offsets count the copier header too.
    for (const std::string kind : {"--ips", "--bps"}) {
        std::vector<std::string> args{"apply", file};
        args.insert(args.end(), codes.begin(), codes.end());
        // The option doubles as the file suffix, giving patch--ips and patch--bps.
        args.insert(args.end(), {kind, path("patch" + kind)});
        EXPECT_EQ(runCli(args).status, 1);
        const std::vector<char> patch = read("patch" + kind);
        const std::vector<char> patched = kind == "--ips" ? testing::applyIps(image, patch).output
                                                          : testing::applyBps(image, patch).output;
        EXPECT_EQ(patched, wanted) << kind;
    }
    EXPECT_EQ(read("game.smc"), image) << "the ROM is never changed";
}

TEST_F(RomCommands, ApplyTakesTheEnabledCheatsOfACheatFile)
{
    const std::vector<char> image = makeImage(shape(Mapping::HiRom, 0x100000));
    const std::string file = put("game.sfc", image);
    // Two cheats in the key = value form: the count first, then desc, code and enable for each
    // index.
    const std::string text = "cheats = 2\n"
                             "cheat0_desc = \"On\"\ncheat0_code = \"C08000:EA\"\n"
                             "cheat0_enable = true\n"
                             "cheat1_desc = \"Off\"\ncheat1_code = \"C08001:EA\"\n"
                             "cheat1_enable = false\n";
    write("game.cht", std::vector<char>(text.begin(), text.end()));
    // The checksum option makes the copy's checksum agree with its changed contents; the rom
    // report below checks this.
    const auto result = runCli({"apply", file, "--cheats", path("game.cht"), "--fix-checksum", "-o",
                                path("out.sfc"), "--format", "json"});
    EXPECT_EQ(result.status, 0) << result.err;
    // cheat1 is off, so it gets no summary line at all, not even as skipped.
    EXPECT_EQ(lineCount(result.out), 1U) << "the cheat that is off is not applied";
    const std::vector<char> out = read("out.sfc");
    EXPECT_EQ(out[0x8000], '\xEA');
    // HiRom C0:8001 is offset 8001 with no copier header; it keeps the image's byte.
    EXPECT_EQ(out[0x8001], image[0x8001]);
    const auto report = runCli({"rom", path("out.sfc"), "--format", "json"});
    EXPECT_EQ(json::parse(report.out)["checksum_valid"], true) << "--fix-checksum";
}

TEST_F(RomCommands, ApplyTellsTheFirstTenCodesOnAByteAnotherSetAndCountsTheRest)
{
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    struct Case {
        std::size_t codes; ///< on one byte, in one cheat of a plain list
        std::string last;  ///< the last line on standard error
    };
    // Code i sets C0:8000 to i, so n codes give n - 1 overlaps. 11 codes give 10, all told, the
    // last pairing 09 with 0A. 12 give 11: ten are told and one is counted. 500 give 499: ten are
    // told and 489 are counted.
    const std::vector<Case> cases{
        {11, "codeforge-cli: warning: C08000:09 and C08000:0A both change file offset 0x8000; "
             "the later, C08000:0A, wins\n"},
        {12, "codeforge-cli: warning: 1 more code repeats an earlier one.\n"},
        {500, "codeforge-cli: warning: 489 more codes repeat an earlier one.\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (std::size_t i = 0; i < c.codes; ++i) {
            std::array<char, 16> code{};
            // Every code but the first gets a leading '+', so all join one cheat. i & 0xFF keeps
            // the value one byte, so values repeat from 256 on. 16 chars hold "+C08000:FF" and its
            // NUL.
            std::snprintf(code.data(), code.size(), "%sC08000:%02X", i == 0 ? "" : "+",
                          static_cast<unsigned>(i & 0xFF));
            line += code.data();
        }
        // A plain cheat list line: the codes, a space, then the description.
        line += " Many on one byte\n";
        write("many.txt", std::vector<char>(line.begin(), line.end()));
        const auto result =
            runCli({"apply", file, "--cheats", path("many.txt"), "--ips", path("p.ips")});
        // Overlaps are warnings only, so the status stays 0 and the patch is written.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(lineCount(result.out), c.codes) << "a summary line for every code";
        // At most ten told overlaps, plus one counting line when more remain.
        EXPECT_EQ(lineCount(result.err),
                  std::min<std::size_t>(c.codes - 1, 10) + (c.codes - 1 > 10 ? 1 : 0))
            << result.err;
        ASSERT_GE(result.err.size(), c.last.size());
        EXPECT_EQ(result.err.substr(result.err.size() - c.last.size()), c.last) << c.codes;
    }
}

TEST_F(RomCommands, ApplyWritesNothingWhenItFails)
{
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Each is refused before anything is written: an output naming the input file, a missing ROM,
    // no output option, no codes, and two outputs at once.
    const std::vector<Case> cases{
        {{"apply", file, "C08000:EA", "-o", file}, 2},                       // over its input
        {{"apply", path("missing.sfc"), "C08000:EA", "-o", path("out")}, 2}, // no ROM
        {{"apply", file, "C08000:EA"}, 2},                                   // no output named
        {{"apply", file, "-o", path("out")}, 2},                             // no codes
        {{"apply", file, "C08000:EA", "-o", path("out"), "--ips", path("p")}, 2},
    };
    for (const Case& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back() << ": " << result.err;
        EXPECT_EQ(lineCount(result.err), 1U) << result.err;
        // Neither output name exists afterwards, so no partial file is left behind.
        EXPECT_FALSE(exists("out"));
        EXPECT_FALSE(exists("p"));
    }
}

TEST_F(RomCommands, ApplyWritesNothingWhenItsSummaryCannotBeWritten)
{
    // The summary goes out first; a file whose summary was lost is not
    // written, so a failed command leaves nothing behind.
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    for (const std::string option : {"-o", "--ips", "--bps"}) {
        std::istringstream in;
        std::ostringstream out;
        // badbit makes every write to standard output fail from the start.
        out.setstate(std::ios::badbit);
        std::ostringstream err;
        // run() is called directly, not through runCli, so that this stream keeps its bad state;
        // each output option must then leave no file behind.
        const int status =
            cli::run({"apply", file, "C08000:EA", option, path("out")}, in, out, err);
        EXPECT_EQ(status, 2) << option;
        EXPECT_EQ(err.str(), "codeforge-cli: standard output cannot be written\n") << option;
        EXPECT_FALSE(exists("out")) << option;
    }
}

TEST_F(RomCommands, ApplyWritesNothingWhenNoCodeApplies)
{
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    // Every cheat off, as in every file of the public collection.
    const std::string text = "cheats = 2\n"
                             "cheat0_desc = \"A\"\ncheat0_code = \"C08000:EA\"\n"
                             "cheat0_enable = false\n"
                             "cheat1_desc = \"B\"\ncheat1_code = \"7E0DBE09\"\n"
                             "cheat1_enable = false\n";
    write("off.cht", std::vector<char>(text.begin(), text.end()));

    // With every cheat off: status 2, a message naming the file and --all, and no patch.
    const auto off = runCli({"apply", file, "--cheats", path("off.cht"), "--ips", path("p")});
    EXPECT_EQ(off.status, 2);
    EXPECT_EQ(off.err, "codeforge-cli: " + path("off.cht") +
                           ": no cheat is switched on; nothing written (--all applies every cheat "
                           "of the file)\n");
    EXPECT_FALSE(exists("p"));

    // --all takes them whatever their switch: one applies, the RAM code is skipped.
    const auto all =
        runCli({"apply", file, "--cheats", path("off.cht"), "--all", "--ips", path("p")});
    // --all applies both cheats: C0:8000 is written and the work RAM code is skipped, so status 1,
    // two summary lines and a patch.
    EXPECT_EQ(all.status, 1) << all.err;
    EXPECT_EQ(lineCount(all.out), 2U);
    EXPECT_TRUE(exists("p"));

    // No code that applies: the summary says why, nothing is written.
    const auto none = runCli({"apply", file, "7E0DBE09", "ZZZZ", "-o", path("out")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(lineCount(none.out), 1U) << "the RAM code's line: " << none.out;
    EXPECT_NE(none.err.find("no code could be applied; nothing written"), std::string::npos)
        << none.err;
    EXPECT_FALSE(exists("out"));

    // --all without --cheats is a usage error.
    EXPECT_EQ(runCli({"apply", file, "--all", "-o", path("out")}).status, 2)
        << "--all needs --cheats";
}

// ---------------------------------------------------------------------------
// disasm

/// The json objects of a disasm run's output, one per line.
std::vector<json> listing(const std::string& out)
{
    // getline also takes a last line with no '\n', and an empty output gives an empty vector;
    // every line must be valid JSON or parse throws.
    std::vector<json> lines;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(json::parse(line));
    }
    return lines;
}

TEST_F(RomCommands, DisasmListsFromTheResetVectorWithTheTracedWidths)
{
    // SEI, CLC, XCE, REP #$30, LDA #$1234, BRA to itself: the copier header
    // is counted in the file offsets.
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000, true));
    // From 8000 on: SEI at 8000, CLC at 8001, XCE at 8002, REP at 8003-8004, LDA at 8005-8007, and
    // BRA at 8008, whose FE offset leads back to 8008.
    const std::vector<unsigned char> code = {0x78, 0x18, 0xFB, 0xC2, 0x30,
                                             0xA9, 0x34, 0x12, 0x80, 0xFE};
    // 512 skips the copier header, so the code starts at the ROM's reset address.
    const std::size_t at = 512 + testing::resetOffset(Mapping::LoRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string file = put("game.smc", image);

    const auto result = runCli({"disasm", file, "--count", "6", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> lines = listing(result.out);
    ASSERT_EQ(lines.size(), 6U);
    const std::vector<std::string> texts = {"SEI",      "CLC",        "XCE",
                                            "REP #$30", "LDA #$1234", "BRA $8008"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["instruction"], texts[i]);
        // Every line was reached from the reset vector; input stays null because no address was
        // asked for.
        EXPECT_EQ(lines[i]["how"], "traced");
        EXPECT_EQ(lines[i]["input"], nullptr);
    }
    EXPECT_EQ(lines[0]["address"], "008000");
    EXPECT_EQ(lines[0]["file_offset"], "200");
    EXPECT_EQ(lines[0]["here"], true);
    EXPECT_EQ(lines[4]["bytes"], "A9 34 12");
    // m is the accumulator width in force at each instruction: 8 at REP itself and 16 from LDA on,
    // which is why LDA takes a 2-byte operand.
    EXPECT_EQ(lines[4]["m"], "16");
    EXPECT_EQ(lines[3]["m"], "8");

    // From a code's address inside an instruction, with two before it.
    const auto around =
        runCli({"disasm", file, "00:8006", "--before", "2", "--count", "2", "--format", "json"});
    // 8006 falls inside LDA at 8005, so the listing starts at that instruction. The two before it
    // are XCE and REP, then come LDA and BRA: four lines.
    ASSERT_EQ(around.status, 0) << around.err;
    const std::vector<json> near = listing(around.out);
    ASSERT_EQ(near.size(), 4U);
    EXPECT_EQ(near[0]["instruction"], "XCE");
    EXPECT_EQ(near[2]["instruction"], "LDA #$1234");
    EXPECT_EQ(near[2]["here"], true);
    EXPECT_EQ(near[1]["here"], false);
    // Only the line holding the asked address echoes the input, as written.
    EXPECT_EQ(near[2]["input"], "00:8006");

    // A text line per instruction.
    const auto text = runCli({"disasm", file, "008005", "--count", "1"});
    // The text columns: bus address, file offset (8005 - 8000 + 200 = 205), bytes, instruction,
    // the M and X widths (both 16 after REP #$30), and how the bytes were read.
    EXPECT_EQ(text.out, "008005  205  A9 34 12  LDA #$1234  16  16  traced\n");
}

TEST_F(RomCommands, ACodeLogOfTheImageIsTakenAndOneOfAnotherGameRefused)
{
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000, true));
    const std::string file = put("game.smc", image);
    // A log as Mesen writes it: the mark, the CRC-32 of the ROM without its
    // copier header, low byte first, and a flag byte per ROM byte.
    const std::span<const std::uint8_t> rom =
        disasm::romBytes(std::span<const char>(image).subspan(512));
    // Builds a log: the five-byte mark, the CRC byte by byte from shift 0 up to 24, then size zero
    // flag bytes.
    const auto logOf = [](std::uint32_t crc, std::size_t size) {
        std::vector<char> log = {'C', 'D', 'L', 'v', '2'};
        for (unsigned shift = 0; shift < 32; shift += 8) {
            log.push_back(static_cast<char>((crc >> shift) & 0xFFU));
        }
        log.resize(log.size() + size, 0);
        return log;
    };
    // rom is the image past its 512-byte copier header, so the CRC covers the ROM alone.
    const std::uint32_t crc = disasm::crc32(rom);
    // Eight upper-case hex digits, the form the refusal message uses for CRC values.
    const auto hex8 = [](std::uint32_t value) {
        std::array<char, 9> text{};
        std::snprintf(text.data(), text.size(), "%08X", value);
        return std::string(text.data());
    };
    const std::string good = put("game.cdl", logOf(crc, rom.size()));
    // Flipping the lowest bit keeps the mark and the size right; only the CRC is wrong.
    const std::string other = put("other.cdl", logOf(crc ^ 1U, rom.size()));
    // The right CRC but 40000 flag bytes: 262144 against the 524288 of this 512 KiB image.
    const std::string small = put("small.cdl", logOf(crc, 0x40000));

    for (const std::string command : {"disasm", "find"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, file, "--cdl", good};
        if (command == "find") {
            // find needs a search, so --writes is added after the four shared arguments.
            args.insert(args.end(), {"--writes", "7E0DBE"});
        }
        const auto taken = runCli(args);
        // A matching log leads to no message naming --cdl.
        EXPECT_EQ(taken.err.find("--cdl"), std::string::npos) << taken.err;
        // args[3] is the --cdl path in both commands' argument lists.
        args[3] = other;
        const auto refused = runCli(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "codeforge-cli: --cdl: \"" + other +
                                   "\": the log was made for a ROM whose CRC-32 is " +
                                   hex8(crc ^ 1U) + ", and this image's is " + hex8(crc) +
                                   ": another game, or another version or dump of it\n");
        args[3] = small;
        EXPECT_NE(runCli(args).err.find("the log covers 262144 bytes of ROM and this image has "
                                        "524288: it was made for another game"),
                  std::string::npos);
    }
    // port and convert also refuse a log made for another ROM.
    EXPECT_EQ(runCli({"port", "7E0DBE09", "--from", file, "--to", file, "--cdl", other}).status, 2);
    EXPECT_EQ(runCli({"convert", "7E0DBE09", "--rom", file, "--cdl", other}).status, 2);
}

TEST_F(RomCommands, ConvertTellsTheInstructionACodeChanges)
{
    // DEC $0DBE at the reset address; a code that makes it a read.
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000));
    // No copier header. SEI is at 8000 and DEC $0DBE (CE BE 0D) at 8001-8003. The BRA at 8004 has
    // offset FB, so it goes back to 8006 - 5 = 8001.
    const std::vector<unsigned char> code = {0x78, 0xCE, 0xBE, 0x0D, 0x80, 0xFB};
    const std::size_t at = testing::resetOffset(Mapping::LoRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string file = put("game.sfc", image);

    // 008001:AD replaces the opcode and gives LDA $0DBE; 008003:0E replaces the operand's high
    // byte and gives DEC $0EBE.
    const auto result =
        runCli({"convert", "008001:AD", "008003:0E", "--rom", file, "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> records = listing(result.out);
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0]["context"],
              "Opcode of DEC $0DBE (traced, M 8, X 8); the code makes it LDA $0DBE");
    EXPECT_EQ(records[0]["instruction"], "DEC $0DBE");
    EXPECT_EQ(records[0]["becomes"], "LDA $0DBE");
    // The listing shows the bytes as the ROM holds them, not as the code leaves them.
    EXPECT_EQ(records[0]["listing"][1], "008001  CE BE 0D  DEC $0DBE");
    EXPECT_EQ(records[1]["becomes"], "DEC $0EBE");

    // The block shows it under its label; a code off the ROM has none.
    const auto block = runCli({"convert", "008001:AD", "--rom", file});
    // The block layout prints the same context under a Context label.
    EXPECT_NE(block.out.find("Context   "), std::string::npos) << block.out;
    const auto ram = runCli({"convert", "7E0DBE09", "--rom", file, "--format", "json"});
    // A work RAM code reaches no ROM instruction, so its context is null.
    EXPECT_EQ(listing(ram.out)[0]["context"], nullptr);
}

TEST_F(RomCommands, ConvertJudgesALinesCodesTogetherAndNamesHeaderBytes)
{
    // STA $0DBE at the reset address, blanked by three NOPs on one line.
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000));
    // STA $0DBE is 8D BE 0D at 8001-8003, and the BRA at 8004 goes back to 8001.
    const std::vector<unsigned char> code = {0x78, 0x8D, 0xBE, 0x0D, 0x80, 0xFB};
    const std::size_t at = testing::resetOffset(Mapping::LoRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string file = put("game.sfc", image);

    // Three NOPs cover exactly STA's three bytes. Judged together, they turn it into NOP; NOP; NOP
    // ending where STA ended, so the instruction after it reads as before.
    const auto nops =
        runCli({"convert", "008001:EA+008002:EA+008003:EA", "--rom", file, "--format", "json"});
    ASSERT_EQ(nops.status, 0) << nops.err;
    const std::vector<json> records = listing(nops.out);
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0]["context"],
              "Opcode of STA $0DBE (traced, M 8, X 8); the codes entered with it make it NOP; "
              "NOP; NOP, and what follows is read as before");
    EXPECT_EQ(records[2]["context"],
              "Operand byte 2 of STA $0DBE (traced, M 8, X 8); the codes entered with it make "
              "it NOP; NOP; NOP, and what follows is read as before");
    // The same codes on lines of their own are judged one by one.
    const auto apart =
        runCli({"convert", "008001:EA", "008002:EA", "--rom", file, "--format", "json"});
    // Given on separate arguments, each code is judged alone: a NOP at 8001 leaves STA's operand
    // bytes to be read as new instructions.
    EXPECT_NE(listing(apart.out)[0]["context"].get<std::string>().find("read differently"),
              std::string::npos);

    struct Row {
        const char* code;
        const char* context;
    };
    // Each code lands in the internal header. The vector rows trace one byte into a 16-bit value
    // stored low byte first: 00 into the low byte of 8000 leaves 8000, 90 into the high byte makes
    // 9000, and 00 into the low byte of 1219 makes 1200. The title starts at FFC0, so FFC1 is its
    // 2nd character.
    const std::vector<Row> rows = {
        {"00FFFC:00", "The reset vector's low byte, in the internal header, not code; the vector "
                      "holds 8000, and the code leaves it so"},
        {"00FFFD:90", "The reset vector's high byte, in the internal header, not code; the vector "
                      "holds 8000, and the code makes it 9000"},
        {"80FFEA:00", "The native-mode NMI vector's low byte, in the internal header, not code; "
                      "the vector holds 1219, and the code makes it 1200"},
        {"00FFC1:58", "The title's 2nd character, in the internal header, not code; the code "
                      "makes it 58"},
        {"00FFDE:00", "The checksum's low byte, in the internal header, not code; the code makes "
                      "it 00"},
    };
    for (const Row& row : rows) {
        const auto named = runCli({"convert", row.code, "--rom", file, "--format", "json"});
        ASSERT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(listing(named.out)[0]["context"], row.context) << row.code;
    }
}

TEST_F(RomCommands, FindListsTheWritersOfARamCodeWithGameGenieCodes)
{
    // At the reset address: SEP #$30, LDA #$03, STA $0DBE, DEC $0DBE, BRA.
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000, true));
    // With the copier header: SEP at 8000, LDA #$03 at 8002-8003, STA $0DBE at 8004-8006, DEC
    // $0DBE at 8007-8009, and BRA at 800A back to itself.
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE,
                                             0x0D, 0xCE, 0xBE, 0x0D, 0x80, 0xFE};
    const std::size_t at = 512 + testing::resetOffset(Mapping::LoRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string file = put("game.smc", image);

    const auto result = runCli({"find", file, "--writes", "7E0DBE09", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> found = listing(result.out);
    ASSERT_GE(found.size(), 2U);
    EXPECT_EQ(found[0]["instruction"], "STA $0DBE");
    EXPECT_EQ(found[0]["address"], "008004");
    // 00:8004 is LoRom offset 4, plus the 200-hex header.
    EXPECT_EQ(found[0]["file_offset"], "204");
    EXPECT_EQ(found[0]["reach"], "sure");
    EXPECT_EQ(found[0]["before"], "LDA #$03");
    EXPECT_EQ(found[1]["instruction"], "DEC $0DBE");
    // Every code decodes back to the byte it is meant to write: BIT for the
    // store, NOPs, and 9 in place of 3 in the load before it.
    const std::vector<std::pair<std::string, std::string>> patches = {
        {"008004", "2C"}, {"008004", "EA"}, {"008005", "EA"}, {"008006", "EA"}, {"008003", "09"}};
    // Each codes entry reads "code+code...: description". The text before ':' is split at '+', so
    // the three NOPs of one entry count as three codes, five in all.
    std::vector<std::string> codes;
    for (const json& line : found[0]["codes"]) {
        const std::string text = line;
        const std::string joined = text.substr(0, text.find(':'));
        for (std::size_t start = 0; start < joined.size();) {
            const std::size_t plus = joined.find('+', start);
            codes.push_back(joined.substr(start, plus - start));
            // With no '+' left, find gives npos: substr takes the rest and start jumps to the end.
            start = plus == std::string::npos ? joined.size() : plus + 1;
        }
    }
    ASSERT_EQ(codes.size(), patches.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Each code is decoded by convert with no ROM, so every form it is given in must read back
        // to the byte it should write.
        const auto decoded = runCli({"convert", codes[i], "--format", "json"});
        const json record = listing(decoded.out).at(0);
        EXPECT_EQ(record["address"], patches[i].first) << codes[i];
        EXPECT_EQ(record["value"], patches[i].second) << codes[i];
    }
    EXPECT_NE(found[0]["codes"][2].get<std::string>().find(": store $09: LDA #$09 in place of "
                                                           "LDA #$03"),
              std::string::npos);

    // The block: one code a line under its label.
    const auto block = runCli({"find", file, "--writes", "7E:0DBE"});
    EXPECT_NE(block.out.find("Codes              "), std::string::npos) << block.out;
    // 7E:0DBE names no value, so no entry says what byte gets stored.
    EXPECT_EQ(block.out.find("store $"), std::string::npos) << "no value without a code";

    // Reads; nothing found; no RAM address; neither --writes nor --reads.
    // The image's filler, read in a line, may name the address by chance:
    // only as "not reached" and "sure".
    const auto reads = runCli({"find", file, "--reads", "000DBE", "--format", "json"});
    std::vector<json> traced;
    for (const json& line : listing(reads.out)) {
        if (line["how"] == "traced") {
            traced.push_back(line);
        } else {
            EXPECT_EQ(line["how"], "not reached");
            EXPECT_EQ(line["reach"], "sure");
        }
    }
    ASSERT_EQ(traced.size(), 1U) << reads.out;
    EXPECT_EQ(traced[0]["instruction"], "DEC $0DBE");
    // 7E1000 is RAM that no instruction touches: status 1 with a message. C08000 is ROM, so it is
    // a usage error (2), as are a missing search option and --dp XYZ.
    const auto none = runCli({"find", file, "--writes", "7E1000"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no instruction of"), std::string::npos) << none.err;
    EXPECT_EQ(runCli({"find", file, "--writes", "C08000"}).status, 2);
    EXPECT_EQ(runCli({"find", file}).status, 2);
    EXPECT_EQ(runCli({"find", file, "--writes", "7E0DBE", "--dp", "XYZ"}).status, 2);

    // A code with a placeholder for its value names its address all the
    // same, as cheat collections write them.
    for (const std::string placeholder : {"7E0DBE??", "7E0DBE:XX", "7E0DBE=##"}) {
        auto named = runCli({"find", file, "--writes", placeholder});
        EXPECT_EQ(named.status, 0) << placeholder << ": " << named.err;
        // The same instructions and codes; only the input echoed differs.
        for (std::size_t echo = named.out.find(placeholder); echo != std::string::npos;
             echo = named.out.find(placeholder, echo)) {
            // Each echoed placeholder becomes the bare address; the next search starts where the
            // shorter text now stands, which no longer matches.
            named.out.replace(echo, placeholder.size(), "7E0DBE");
        }
        EXPECT_EQ(named.out, runCli({"find", file, "--writes", "7E0DBE"}).out) << placeholder;
    }

    // A byte pattern: the instruction at each place, as disasm lists it.
    const auto bytes = runCli({"find", file, "--bytes", "?? BE 0D"});
    ASSERT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_EQ(bytes.out.substr(0, bytes.out.find('\n') + 1),
              "008004  204  8D BE 0D  STA $0DBE  8  8  traced\n");
    // More places than asked: the first ones, and a line that says so.
    const auto limited = runCli({"find", file, "--bytes", "??", "--limit", "2"});
    EXPECT_EQ(limited.status, 0) << limited.err;
    EXPECT_EQ(lineCount(limited.out), 2U) << limited.out;
    EXPECT_EQ(limited.err, "codeforge-cli: the bytes ?? stand at more than 2 places; the first 2 "
                           "are listed (--limit N lists more)\n");
    // 2 × 65537 hex digits make 65537 bytes, one over the longest pattern taken.
    const auto tooLong =
        runCli({"find", file, "--bytes", std::string(std::size_t{2} * 65537, 'A')});
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_EQ(
        tooLong.err,
        "codeforge-cli: --bytes: the pattern holds 65537 bytes; the longest taken is 65536\n");
    // A lone '?' is no byte, and --bytes with --writes asks for two searches at once; both are
    // usage errors.
    EXPECT_EQ(runCli({"find", file, "--bytes", "8D ?"}).status, 2);
    EXPECT_EQ(runCli({"find", file, "--bytes", "8D", "--writes", "7E0DBE"}).status, 2);
    // Options a byte search or a read search would not use are refused.
    EXPECT_EQ(runCli({"find", file, "--bytes", "8D", "--dp", "0D00"}).status, 2);
    EXPECT_EQ(runCli({"find", file, "--reads", "7E0DBE", "--value", "09"}).status, 2);
}

// One cheat of two codes, the LDA operand at 8003 and a work RAM byte, shared by the port and
// standard input tests.
constexpr std::string_view kLivesCheats = "cheats = 1\n\ncheat0_desc = \"Nine lives\"\n"
                                          "cheat0_code = \"008003:09+7E0DBE09\"\n"
                                          "cheat0_enable = true\n";

TEST_F(RomCommands, PortCarriesCodesToAnotherVersionOfTheImage)
{
    // The first version: noise, and at the reset address SEP #$30,
    // LDA #$03, STA $0DBE, BRA to itself.
    std::vector<char> first = makeImage(shape(Mapping::LoRom, 0x80000));
    const std::size_t reset = testing::resetOffset(Mapping::LoRom);
    // A fixed seed, so the noise is the same on every run.
    std::mt19937 random(9);
    // 4000 bytes of noise from the reset address on; the code is then copied over its start.
    for (std::size_t i = 0; i < 0x4000; ++i) {
        first[reset + i] = static_cast<char>(random());
    }
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE};
    std::copy(code.begin(), code.end(), first.begin() + static_cast<std::ptrdiff_t>(reset));
    // The other: 0x20 bytes more before the code, 0x20 fewer far after it,
    // the header where it was, and a copier header.
    std::vector<char> other(first);
    // Inserting 20 bytes before the code and erasing 20 at reset + 3000 keeps the image size and
    // the internal header's offset unchanged.
    other.insert(other.begin() + static_cast<std::ptrdiff_t>(reset), 0x20, '\x78'); // SEI
    other.erase(other.begin() + static_cast<std::ptrdiff_t>(reset + 0x3000),
                other.begin() + static_cast<std::ptrdiff_t>(reset + 0x3020));
    // The copier header shifts every file offset of the second image by 200.
    other.insert(other.begin(), 512, '\0');
    const std::string a = put("game (USA).sfc", first);
    const std::string b = put("game (Europe).smc", other);

    // LDA #$03 -> #$09 at 00:8003, a work RAM code, and a code in the noise
    // after the code, which moved with it.
    const auto result = runCli(
        {"port", "008003:09", "7E0DBE09", "0080F0:00", "--from", a, "--to", b, "--format", "json"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<json> ported = listing(result.out);
    ASSERT_EQ(ported.size(), 3U);
    // 00:8003 is offset 3 in the first image. In the second, the code sits 20 further on and
    // behind the 200 header: 3 + 20 + 200 = 223, bus address 8023.
    EXPECT_EQ(ported[0]["code"], "008023:09");
    EXPECT_EQ(ported[0]["from_offset"], "3");
    EXPECT_EQ(ported[0]["to_offset"], "223");
    EXPECT_EQ(ported[0]["kind"], "exact");
    EXPECT_EQ(ported[0]["note"], nullptr);
    EXPECT_EQ(ported[1]["code"], "7E0DBE09");
    EXPECT_NE(ported[1]["note"].get<std::string>().find("work RAM"), std::string::npos);
    // 80F0 lies before the stretch erased at 3000 from the reset address, so it moved 20 with the
    // code: 8110.
    EXPECT_EQ(ported[2]["code"], "008110:00");

    // A Game Genie code keeps its form.
    const auto gg = runCli({"port", "DB6D-DF0D", "--from", a, "--to", b, "--format", "json"});
    ASSERT_EQ(gg.status, 0) << gg.err;
    const json moved = listing(gg.out).at(0);
    // convert reads the carried code back, so the Game Genie form must stay decodable.
    const auto decoded = runCli({"convert", moved["code"].get<std::string>(), "--format", "json"});
    EXPECT_EQ(listing(decoded.out).at(0)["address"], "008025");

    // Bytes nowhere in the other image: listed, exit 1.
    std::vector<char> stranger = makeImage(shape(Mapping::LoRom, 0x80000));
    const auto none =
        runCli({"port", "008003:09", "--from", a, "--to", put("stranger.sfc", stranger)});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("nowhere in the other image"), std::string::npos) << none.err;
    // Without --to it is a usage error.
    EXPECT_EQ(runCli({"port", "008003:09", "--from", a}).status, 2);

    // A HiRom version: the same bytes at another offset, the code written
    // for HiRom's banks.
    std::vector<char> hiRom = makeImage(shape(Mapping::HiRom, 0x80000));
    // The first 4000 bytes go to offset 20000 of a HiRom image, and HiRom reads offset 20003 as
    // bank C2 at 0003.
    std::copy(first.begin(), first.begin() + 0x4000, hiRom.begin() + 0x20000);
    const auto hi = runCli({"port", "008003:09", "DB6D-DF0D", "--from", a, "--to",
                            put("game (Japan).sfc", hiRom), "--format", "json"});
    ASSERT_EQ(hi.status, 0) << hi.err;
    EXPECT_EQ(listing(hi.out).at(0)["code"], "C20003:09");
    EXPECT_EQ(listing(hi.out).at(0)["to_offset"], "20003");

    // A cheat file: every code carried, written in its own format.
    const std::string cheats =
        put("game.cht", std::vector<char>(kLivesCheats.begin(), kLivesCheats.end()));
    const auto file =
        runCli({"port", "--cheats", cheats, "--from", a, "--to", b, "-o", path("europe.cht")});
    ASSERT_EQ(file.status, 0) << file.err;
    // One summary line per code of the cheat.
    EXPECT_EQ(lineCount(file.out), 2U) << file.out;
    const std::vector<char> written = read("europe.cht");
    const std::string text(written.begin(), written.end());
    // The carried line keeps '+' between the moved code and the unchanged RAM code, and the
    // description stays as it was.
    EXPECT_NE(text.find("cheat0_code = \"008023:09+7E0DBE09\""), std::string::npos) << text;
    EXPECT_NE(text.find("cheat0_desc = \"Nine lives\""), std::string::npos) << text;
    // Never over an input; -o needs --cheats.
    // An output that cannot take the file is refused before any work: no
    // table, one line.
    std::filesystem::create_directories(path("folder"));
    // The cheat file itself, a directory, and a path under missing folders: each output is
    // refused, with status 2 and nothing on standard output.
    for (const std::string& output : {cheats, path("folder"), path("no/such/folder/x.cht")}) {
        const auto refused =
            runCli({"port", "--cheats", cheats, "--from", a, "--to", b, "-o", output});
        EXPECT_EQ(refused.status, 2) << output;
        EXPECT_EQ(refused.out, "") << output;
        EXPECT_EQ(lineCount(refused.err), 1U) << output << ": " << refused.err;
    }
    // -o with plain codes is a usage error.
    EXPECT_EQ(runCli({"port", "008003:09", "--from", a, "--to", b, "-o", path("x.cht")}).status, 2);
}

TEST_F(RomCommands, PortReadsEachImageByTheMappingNamedForIt)
{
    // Two versions without a header: at 00:8000 CLC, XCE, REP #$30,
    // LDX #$9BF7 (a table's address), STA $0DBE, LDY #$9C07, BRA to
    // itself; the reset vector at it. The second has 16 bytes more before
    // the tables (and 16 fewer after them), so its code loads #$9C07 and
    // #$9C17.
    std::vector<char> first(0x10000, '\0');
    // From offset 0: CLC, XCE, REP #$30 (C2 30), LDX #$9BF7 (A2 F7 9B) at 4-6, STA $0DBE (8D BE
    // 0D) at 7-9, LDY #$9C07 (A0 07 9C) at A-C, and BRA (80 FE) at D.
    const std::vector<unsigned char> code = {0x18, 0xFB, 0xC2, 0x30, 0xA2, 0xF7, 0x9B, 0x8D,
                                             0xBE, 0x0D, 0xA0, 0x07, 0x9C, 0x80, 0xFE};
    std::copy(code.begin(), code.end(), first.begin());
    // Under LoRom, offset 7FFD is the reset vector's high byte at 00:FFFD. With a zero low byte,
    // the vector reads 8000.
    first[0x7FFD] = '\x80';
    std::vector<char> second(first);
    // 16 bytes inserted at 1000 and 16 erased at 4000 keep the size, so 7FFD still holds the
    // vector.
    second.insert(second.begin() + 0x1000, 16, '\x55');
    second.erase(second.begin() + 0x4000, second.begin() + 0x4010);
    // These set LDX's operand to 9C07 and LDY's low byte to 17: each is 10 hex more than before,
    // as the tables moved 16 bytes.
    second[5] = '\x07';
    second[6] = '\x9C';
    second[11] = '\x17';
    const std::string a = put("first.sfc", first);
    const std::string b = put("second.sfc", second);
    // Status 1 from rom confirms the image has no header to read a mapping from.
    ASSERT_EQ(runCli({"rom", a}).status, 1) << "no header";

    // Without a mapping, each image names the option that gives it.
    const auto noFrom = runCli({"port", "008007:EA", "--from", a, "--to", b});
    EXPECT_EQ(noFrom.status, 2);
    EXPECT_EQ(noFrom.err,
              "codeforge-cli: \"" + a +
                  "\": no plausible SNES header: name its mapping with --from-mapping\n");
    const auto noTo =
        runCli({"port", "008007:EA", "--from", a, "--to", b, "--from-mapping", "lorom"});
    EXPECT_EQ(noTo.status, 2);
    EXPECT_EQ(noTo.err, "codeforge-cli: \"" + b +
                            "\": no plausible SNES header: name its mapping with --to-mapping\n");

    // Both named (in any case): the code on the store moved with its
    // instructions, the tables' addresses set aside.
    const auto carried = runCli({"port", "008007:EA", "--from", a, "--to", b, "--from-mapping",
                                 "LoRom", "--to-mapping", "lorom", "--format", "json"});
    ASSERT_EQ(carried.status, 0) << carried.err;
    const json moved = listing(carried.out).at(0);
    EXPECT_EQ(moved["code"], "008007:EA");
    // The STA at offset 7 did not move, so the code keeps 008007; kind is operands rather than
    // exact because the LDX and LDY operands around it differ.
    EXPECT_EQ(moved["kind"], "operands");
    EXPECT_EQ(carried.err.find("warning"), std::string::npos)
        << "a code inside the images: only where a named mapping disagrees\n"
        << carried.err;

    // A mapping named against a header wins, and is told; a name that is
    // no mapping is a usage error.
    std::vector<char> hiRom = makeImage(shape(Mapping::HiRom, 0x80000));
    // c's header says HiRom, while lorom is named for it below.
    std::copy(first.begin(), first.begin() + 0x20, hiRom.begin() + 0x20000);
    const std::string c = put("hirom.sfc", hiRom);
    const auto against = runCli({"port", "008007:EA", "--from", a, "--to", c, "--from-mapping",
                                 "lorom", "--to-mapping", "lorom", "--format", "json"});
    // Worked through: c is read as LoRom, and offset 20007 is bank 20000 / 8000 = 4 at 8000 + 7,
    // so 04:8007.
    EXPECT_EQ(listing(against.out).at(0)["code"], "048007:EA") << against.err;
    EXPECT_NE(against.err.find("\"" + c + "\": LoRom named, but the header says HiRom"),
              std::string::npos)
        << against.err;
    const auto unknown =
        runCli({"port", "008007:EA", "--from", a, "--to", b, "--from-mapping", "cx4"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("\"cx4\" names no mapping; give hirom, lorom, exhirom, exlorom, "
                               "sa1, superfx, sdd1 or spc7110"),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(lineCount(unknown.err), 1U) << unknown.err;
}

TEST_F(RomCommands, DisasmSaysWhichInputsItCannotList)
{
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    // A work RAM address, ZZ and C08000: only the last is listed, the other two each get a
    // message, so status 1.
    const auto result = runCli({"disasm", file, "7E0DBE", "ZZ", "C08000", "--count", "1"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(lineCount(result.out), 1U) << result.out;
    EXPECT_NE(result.err.find("\"7E0DBE\": bus address 7E0DBE reads no byte of the ROM image"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("\"ZZ\" is no bus address"), std::string::npos) << result.err;
    // A missing image is a usage error.
    EXPECT_EQ(runCli({"disasm", path("missing.sfc")}).status, 2);
}

TEST_F(RomCommands, DisasmSaysHowItReadAnAddressAndWhyItListedLess)
{
    // The reset vector leads to 00:8000 (HiRom's C0:8000 mirror).
    const std::string file = put("game.sfc", makeImage(shape(Mapping::HiRom, 0x100000)));
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string firstLine; ///< how standard output starts
        std::string err;
    };
    // A bare 8000 takes bank 00, the reset vector's bank. C0FFFE with a count of 5 stops after one
    // instruction because the program counter wraps within its bank; it says so and the status is
    // still 0.
    const std::vector<Case> cases{
        {"an address without a bank is in the reset vector's",
         {"8000", "--count", "1"},
         "008000",
         "codeforge-cli: \"8000\" has no bank: read as 008000, in the bank of the reset "
         "vector\n"},
        {"the bank's end stops the count, and says so",
         {"C0FFFE", "--count", "5"},
         "C0FFFE",
         "codeforge-cli: \"C0FFFE\": 1 of 5 instructions listed: the bank ends there (the "
         "program counter wraps within its bank)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"disasm", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = runCli(args);
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out.substr(0, c.firstLine.size()), c.firstLine) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
    }
}

// ---------------------------------------------------------------------------
// "-": the image (or a cheat file) from standard input

TEST_F(RomCommands, EachRomCommandReadsStandardInputAsItReadsTheFile)
{
    // SEP #$30, LDA #$03, STA $0DBE, BRA: a copier header found in the bytes.
    std::vector<char> image = makeImage(shape(Mapping::LoRom, 0x80000, true));
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE};
    const std::size_t at = 512 + testing::resetOffset(Mapping::LoRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string rom = put("game.smc", image);
    const std::string romBytes(image.begin(), image.end());
    const std::string cheats =
        put("game.cht", std::vector<char>(kLivesCheats.begin(), kLivesCheats.end()));
    const std::string cheatText(kLivesCheats);

    struct Case {
        const char* name;
        std::vector<std::string> fromFiles;
        std::vector<std::string> fromInput; ///< OUT is written in both; compared after
        std::string input;
        int status;
    };
    // Each pair runs one command twice: with paths, and with '-' in one place and those bytes on
    // standard input. OUT becomes a different output file for each run.
    const std::vector<Case> cases{
        {"rom", {"rom", rom, "--format", "json"}, {"rom", "-", "--format", "json"}, romBytes, 0},
        {"disasm", {"disasm", rom, "00:8002"}, {"disasm", "-", "00:8002"}, romBytes, 0},
        {"find --writes",
         {"find", rom, "--writes", "7E0DBE09"},
         {"find", "-", "--writes", "7E0DBE09"},
         romBytes,
         0},
        {"find --bytes",
         {"find", rom, "--bytes", "8D BE"},
         {"find", "-", "--bytes", "8D BE"},
         romBytes,
         0},
        {"apply",
         {"apply", rom, "008003:09", "--ips", "OUT"},
         {"apply", "-", "008003:09", "--ips", "OUT"},
         romBytes,
         0},
        {"apply --cheats -",
         {"apply", rom, "--cheats", cheats, "-o", "OUT"},
         {"apply", rom, "--cheats", "-", "-o", "OUT"},
         cheatText,
         1}, // the work RAM code is skipped
        {"port --from -",
         {"port", "008003:09", "--from", rom, "--to", rom},
         {"port", "008003:09", "--from", "-", "--to", rom},
         romBytes,
         0},
        {"port --to -",
         {"port", "008003:09", "--from", rom, "--to", rom},
         {"port", "008003:09", "--from", rom, "--to", "-"},
         romBytes,
         0},
        {"port --cheats -",
         {"port", "--cheats", cheats, "--from", rom, "--to", rom, "-o", "OUT"},
         {"port", "--cheats", "-", "--from", rom, "--to", rom, "-o", "OUT"},
         cheatText,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto named = [&](std::vector<std::string> args, const std::string& out) {
            // Every "OUT" argument becomes the run's own output path.
            std::replace(args.begin(), args.end(), std::string("OUT"), path(out));
            return args;
        };
        const auto fromFiles = runCli(named(c.fromFiles, "from-files"));
        const auto fromInput = runCli(named(c.fromInput, "from-input"), c.input);
        // Only the run with files is held to the expected status; the run from standard input must
        // then match it in output, messages, status and any file written.
        EXPECT_EQ(fromFiles.status, c.status) << fromFiles.err;
        EXPECT_FALSE(fromFiles.out.empty());
        EXPECT_EQ(fromInput.out, fromFiles.out);
        EXPECT_EQ(fromInput.err, fromFiles.err);
        EXPECT_EQ(fromInput.status, fromFiles.status);
        EXPECT_EQ(exists("from-input"), exists("from-files"));
        if (exists("from-files")) {
            EXPECT_EQ(read("from-input"), read("from-files"));
        }
        // Both outputs are removed, so the next case starts with neither file.
        fs::remove(path("from-files"));
        fs::remove(path("from-input"));
    }
    EXPECT_EQ(read("game.smc"), image) << "the ROM is never changed";
}

TEST_F(RomCommands, MessagesAboutStandardInputNameIt)
{
    const std::vector<char> image = makeImage(shape(Mapping::HiRom, 0x100000));
    const std::string rom = put("game.sfc", image);
    const std::string romBytes(image.begin(), image.end());
    // 16 << 20 = 16777216 bytes, the largest input that is read.
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    const std::string offCheats = "cheats = 1\ncheat0_desc = \"A\"\ncheat0_code = \"C08000:EA\"\n"
                                  "cheat0_enable = false\n";
    // The one line that every command taking two inputs from '-' must give.
    const std::string once = "codeforge-cli: \"-\" (read standard input) can stand for one input "
                             "only (see codeforge-cli --help)\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    };
    // Each message names standard input where a path would stand, and no case may write out.
    const std::vector<Case> cases{
        {"nothing", {"rom", "-"}, "", 2, "codeforge-cli: standard input is empty\n"},
        {"too few bytes",
         {"disasm", "-"},
         std::string(1000, 'x'),
         2,
         "codeforge-cli: standard input: not a ROM image: 1000 bytes, fewer than the smallest "
         "SNES ROM holds (32768 with its LoRom header at 7FC0)\n"},
        {"over the limit of a file",
         {"find", "-", "--writes", "7E0DBE"},
         std::string(kLimit + 1, '\0'),
         2,
         "codeforge-cli: standard input is larger than 16777216 bytes\n"},
        {"no header",
         {"disasm", "-"},
         std::string(0x40000, '\0'),
         2,
         "codeforge-cli: standard input: no plausible SNES header: name its mapping (HiRom, "
         "LoRom, ExHiRom or ExLoRom)\n"},
        {"bytes nowhere",
         {"find", "-", "--bytes", "12 34 56 78 9A BC DE F0"},
         romBytes,
         1,
         "codeforge-cli: the bytes 12 34 56 78 9A BC DE F0 are nowhere in standard input\n"},
        {"no cheat on",
         {"apply", rom, "--cheats", "-", "-o", path("out")},
         offCheats,
         2,
         "codeforge-cli: (standard input): no cheat is switched on; nothing written (--all "
         "applies every cheat of the file)\n"},
        {"apply with both from standard input",
         {"apply", "-", "--cheats", "-", "-o", path("out")},
         romBytes,
         2,
         once},
        {"port with both images from standard input",
         {"port", "C08000:EA", "--from", "-", "--to", "-"},
         romBytes,
         2,
         once},
        {"port with an image and the cheat file from standard input",
         {"port", "--cheats", "-", "--from", rom, "--to", "-"},
         romBytes,
         2,
         once},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = runCli(c.args, c.input);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(exists("out"));
    }
    // Exactly the limit is read, as from a file: the image has no header.
    const auto atLimit = runCli({"rom", "-"}, std::string(kLimit, '\0'));
    EXPECT_EQ(atLimit.status, 1) << atLimit.err;
    EXPECT_NE(atLimit.err.find("codeforge-cli: warning: standard input: no plausible SNES header"),
              std::string::npos)
        << atLimit.err;
}

// ---------------------------------------------------------------------------
// cartridges read by their chip's power-on map

struct ChipCase {
    // mapping and romSize build the image; address and romOffset pair a code's bus address with
    // the byte the chip's map reads for it.
    const char* name;
    Mapping mapping;
    std::size_t romSize;
    const char* address;   ///< a code's bus address
    std::size_t romOffset; ///< where the chip's map puts its byte
    const char* noteHolds; ///< a piece of the note every answer carries
};

// Each address lies where a plain LoRom or HiRom map would read another
// byte, or none.
const std::array kChipCases{
    ChipCase{"SA-1", Mapping::Sa1, 0x400000, "A08123", 0x300123, "SA-1's own processor"},
    ChipCase{"Super FX", Mapping::SuperFx, 0x100000, "C18000", 0x018000, "reads it as data"},
    ChipCase{"S-DD1", Mapping::Sdd1, 0x400000, "E01234", 0x201234, "switches banks"},
    ChipCase{"SPC7110", Mapping::Spc7110, 0x200000, "028123", 0x028123, "data ROM"},
};

TEST_F(RomCommands, AChipCartridgeIsReadByItsPowerOnMapInEveryCommand)
{
    for (const ChipCase& c : kChipCases) {
        ImageSpec made = shape(c.mapping, c.romSize);
        const std::vector<char> image = makeImage(made);
        const std::string file = put("chip.sfc", image);
        // The byte the chip's map reads, which convert's original must report.
        char original[3];
        std::snprintf(original, sizeof original, "%02X",
                      static_cast<unsigned char>(image[c.romOffset]));

        // rom: the chip's map by name, covered.
        const auto rom = runCli({"rom", file, "--format", "json"});
        ASSERT_EQ(rom.status, 0) << c.name << rom.err;
        const json report = json::parse(rom.out);
        // The report must name the chip's own map, and still count the addresses as covered.
        EXPECT_EQ(report["mapping"], std::string(mappingName(c.mapping))) << c.name;
        EXPECT_EQ(report["addresses_covered"], true) << c.name;

        // convert --rom: the file offset, the original byte, the note.
        const std::string code = std::string(c.address) + ":EA";
        const auto converted = runCli({"convert", code, "--rom", file, "--format", "json"});
        ASSERT_EQ(converted.status, 0) << c.name << converted.err;
        const json record = json::parse(converted.out);
        char offset[16];
        // %zX writes upper-case hex without leading zeros, the form the records use: 018000
        // becomes 18000.
        std::snprintf(offset, sizeof offset, "%zX", c.romOffset);
        EXPECT_EQ(record["file_offset"], offset) << c.name;
        EXPECT_EQ(record["original"], original) << c.name;
        EXPECT_NE(record["note"].get<std::string>().find(c.noteHolds), std::string::npos)
            << c.name << ": " << record["note"];
        // The choice of the chip's power-on map is told on standard error.
        EXPECT_NE(converted.err.find("power-on"), std::string::npos) << c.name << converted.err;

        // The same without the ROM, the cartridge named.
        const std::string flag = "--" + std::string(mappingName(c.mapping));
        const json named = json::parse(runCli({"convert", code, flag, "--format", "json"}).out);
        EXPECT_EQ(named["rom_offset"], offset) << c.name;

        // apply: the copy, IPS and BPS all put the byte where the chip reads it.
        std::vector<char> wanted = image;
        // The copy and both patches must all change exactly this byte.
        wanted[c.romOffset] = '\xEA';
        const auto copy = runCli({"apply", file, code, "-o", path("out.sfc")});
        EXPECT_EQ(copy.status, 0) << c.name << copy.err;
        EXPECT_EQ(read("out.sfc"), wanted) << c.name;
        for (const std::string kind : {"--ips", "--bps"}) {
            EXPECT_EQ(runCli({"apply", file, code, kind, path("patch" + kind)}).status, 0);
            const std::vector<char> patch = read("patch" + kind);
            const std::vector<char> patched = kind == "--ips"
                                                  ? testing::applyIps(image, patch).output
                                                  : testing::applyBps(image, patch).output;
            EXPECT_EQ(patched, wanted) << c.name << kind;
        }
        // A user's plain mapping still wins, and is told against the header.
        const auto plain = runCli({"convert", code, "--rom", file, "--lorom", "--format", "json"});
        // A plain --lorom wins over the chip header and is told against it.
        EXPECT_EQ(json::parse(plain.out)["mapping"], "lorom") << c.name;
        EXPECT_NE(plain.err.find("header says"), std::string::npos) << c.name << plain.err;
    }
}

TEST_F(RomCommands, SpcSevenTenDataRomHasNoByteAndSaysWhy)
{
    const std::string file = put("spc.sfc", makeImage(shape(Mapping::Spc7110, 0x200000)));
    const auto rom = runCli({"rom", file});
    // The rom report warns about the ROM offsets from 0x100000 on.
    EXPECT_NE(rom.err.find("ROM offsets 0x100000 on"), std::string::npos) << rom.err;
    const json record =
        json::parse(runCli({"convert", "D01234:EA", "--rom", file, "--format", "json"}).out);
    // D0:1234 on SPC7110 is banked: no fixed file byte to show, yet a Game Genie code is still
    // given.
    EXPECT_EQ(record["region"], "banked");
    EXPECT_EQ(record["original"], nullptr);
    EXPECT_NE(record["game_genie"], nullptr) << "a Game Genie still patches what the chip reads";
}

TEST_F(RomCommands, TheGuessSaysWhenAChipMapReadsTheAddressOtherwise)
{
    // No ROM: --chip-guess adds a note when a chip map would read the address another way than the
    // guessed mapping.
    const json guessed =
        json::parse(runCli({"convert", "808000:EA", "--chip-guess", "--format", "json"}).out);
    EXPECT_EQ(guessed["mapping"], "lorom");
    EXPECT_NE(guessed["note"].get<std::string>().find("SA-1 or SPC7110 cartridges read"),
              std::string::npos)
        << guessed["note"];
    const json agreed =
        json::parse(runCli({"convert", "C00000:EA", "--chip-guess", "--format", "json"}).out);
    EXPECT_EQ(agreed["note"], nullptr) << "every chip map reads C0:0000 as HiRom does";
}

TEST_F(RomCommands, DisasmTracesAnSaOneImageThroughItsBlocks)
{
    // SEI, CLC, XCE, JML A0:8000 -- block F, file offset 300000 (LoRom would
    // read 100000) -- then REP #$30, LDA #$1234, BRA to itself.
    std::vector<char> image = makeImage(shape(Mapping::Sa1, 0x400000));
    // SEI, CLC and XCE at offsets 0-2, then JML A0:8000 as 5C 00 80 A0, its operand low byte
    // first.
    const std::vector<unsigned char> reset = {0x78, 0x18, 0xFB, 0x5C, 0x00, 0x80, 0xA0};
    const std::vector<unsigned char> far = {0xC2, 0x30, 0xA9, 0x34, 0x12, 0x80, 0xFE};
    std::copy(reset.begin(), reset.end(), image.begin());
    // REP #$30 at 8000-8001, LDA #$1234 at 8002-8004, and BRA at 8005 back to itself.
    std::copy(far.begin(), far.end(), image.begin() + 0x300000);
    const std::string file = put("sa1.sfc", image);

    const auto result = runCli({"disasm", file, "A0:8000", "--count", "3", "--format", "json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<json> lines = listing(result.out);
    ASSERT_EQ(lines.size(), 3U) << result.out;
    const std::vector<std::string> texts = {"REP #$30", "LDA #$1234", "BRA $8005"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["instruction"], texts[i]);
        EXPECT_EQ(lines[i]["how"], "traced") << "reached from the reset vector";
    }
    EXPECT_EQ(lines[0]["file_offset"], "300000");
    // After REP #$30 the accumulator is 16 bits wide at the LDA.
    EXPECT_EQ(lines[1]["m"], "16");
}

} // namespace
} // namespace codeforge
