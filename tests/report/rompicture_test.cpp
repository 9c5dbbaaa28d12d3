// The picture of a traced image: what each cell shows, where the codes are
// marked, and what a place of it tells.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/codelog.h"
#include "disasm/trace.h"
#include "report/rompicture.h"

namespace codeforge::report {
namespace {

// Two LoRom banks. Reset at 00:8000: SEI, CLC, XCE, LDA $018000 (a byte
// of bank 01 read as data), BRA to itself.
std::vector<std::uint8_t> twoBanks()
{
    std::vector<std::uint8_t> rom(0x10000, 0xFF);
    const std::vector<std::uint8_t> code = {0x78, 0x18, 0xFB, 0xAF, 0x00, 0x80, 0x01, 0x80, 0xFE};
    std::copy(code.begin(), code.end(), rom.begin());
    for (std::size_t place = 0x7FE4; place < 0x8000; place += 2) {
        rom[place] = 0x00;
        rom[place + 1] = 0x00;
    }
    rom[0x7FFC] = 0x00;
    rom[0x7FFD] = 0x80;
    return rom;
}

TEST(RomPicture, ColoursEachCellByWhatTheTraceFound)
{
    const std::vector<std::uint8_t> rom = twoBanks();
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    const RomPicture picture =
        romPicture(map, 0x7FC0, {{0x9000, "B"}, {0x0005, "A"}, {0x20000, "outside"}}, 4);

    EXPECT_EQ(picture.cellBytes, 0x4000U);
    ASSERT_EQ(picture.cells.size(), 4U);
    EXPECT_EQ(picture.cells[0].area, RomArea::Code);
    EXPECT_EQ(picture.cells[0].code, 9U);
    EXPECT_EQ(picture.cells[0].notReached, 0x4000U - 9U);
    EXPECT_EQ(picture.cells[1].area, RomArea::Header);
    EXPECT_EQ(picture.cells[2].area, RomArea::Data);
    EXPECT_EQ(picture.cells[2].data, 1U);
    EXPECT_EQ(picture.cells[3].area, RomArea::NotReached);

    // Marks sorted by offset; one past the image left out.
    ASSERT_EQ(picture.marks.size(), 2U);
    EXPECT_EQ(picture.marks[0].code, "A");
    EXPECT_EQ(picture.marksIn(0).size(), 1U);
    EXPECT_EQ(picture.marksIn(1).size(), 0U);
    EXPECT_EQ(picture.marksIn(2).front().code, "B");

    EXPECT_EQ(pictureJson(picture), R"({"rom_size":65536,"cell_bytes":16384,"cells":"chdn",)"
                                    R"("marks":[[0,5,"A"],[2,36864,"B"]]})");
    // ROM Information's line, rounded to whole percents.
    EXPECT_EQ(traceSummary(map, picture),
              "Traced from the header's vectors as LoRom: 5 instructions; 0% of the image is "
              "code, 0% data, 100% not reached. 4 cells of 16384 bytes.");
}

TEST(RomPicture, CodeAnEmulatorsLogSawRunIsConfirmed)
{
    // The log saw the reset code run (all 9 bytes) and a routine in bank 01
    // that no vector reaches: RTS at 01:8000.
    std::vector<std::uint8_t> rom = twoBanks();
    rom[0xC000] = 0x60;
    std::vector<std::uint8_t> flags(rom.size(), 0);
    for (std::size_t i = 0; i < 9; ++i) {
        flags[i] = 0x31;
    }
    flags[0xC000] = 0x31;
    const disasm::CodeLog log(flags, rom);
    const disasm::CodeMap map =
        disasm::traceCode(rom, Mapping::LoRom, disasm::InstructionSet::bundled(), &log);
    const RomPicture picture = romPicture(map, 0x7FC0, {}, 4, &log);
    ASSERT_EQ(picture.cells.size(), 4U);
    EXPECT_EQ(picture.cells[0].area, RomArea::Confirmed);
    EXPECT_EQ(picture.cells[0].confirmed, 9U);
    EXPECT_EQ(picture.cells[3].area, RomArea::Confirmed);
    EXPECT_EQ(pictureJson(picture),
              R"({"rom_size":65536,"cell_bytes":16384,"cells":"lhdl","marks":[]})");
    EXPECT_NE(describeCell(picture, map, rom, 0, Speed::SlowRom, 0)
                  .summary.find("; of the code, 9 seen run by the log"),
              std::string::npos);
    EXPECT_NE(traceSummary(map, picture).find("The emulator's log saw 100% of the code run."),
              std::string::npos);
    // Without the log, the same cells are only traced, or not reached.
    const RomPicture plain = romPicture(map, 0x7FC0, {}, 4);
    EXPECT_EQ(plain.cells[0].area, RomArea::Code);
    EXPECT_EQ(describeCell(plain, map, rom, 0, Speed::SlowRom, 0).summary.find("the log"),
              std::string::npos);
}

TEST(RomPicture, CodeReachedThroughATableAndCandidatesShowApart)
{
    // Reset: REP #$10; LDX #$C000 (an immediate naming 00:C000); SEP #$10;
    // LDX #$00; JMP ($9000,X). The table's one entry: A000, 64 NOPs and a
    // BRA to itself. At C000, three NOPs and an RTS no path reaches.
    std::vector<std::uint8_t> rom = twoBanks();
    const std::vector<std::uint8_t> reset = {0x78, 0x18, 0xFB, 0xC2, 0x10, 0xA2, 0x00, 0xC0,
                                             0xE2, 0x10, 0xA2, 0x00, 0x7C, 0x00, 0x90};
    std::copy(reset.begin(), reset.end(), rom.begin());
    rom[0x1000] = 0x00;
    rom[0x1001] = 0xA0;
    std::fill_n(rom.begin() + 0x2000, 64, 0xEA);
    rom[0x2040] = 0x80;
    rom[0x2041] = 0xFE;
    const std::vector<std::uint8_t> pointed = {0xEA, 0xEA, 0xEA, 0x60};
    std::copy(pointed.begin(), pointed.end(), rom.begin() + 0x4000);
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    ASSERT_EQ(map.candidates().size(), 1U);

    const RomPicture picture = romPicture(map, 0x7FC0, {}, 8);
    ASSERT_EQ(picture.cellBytes, 0x2000U);
    EXPECT_EQ(picture.cells[0].area, RomArea::Code);
    EXPECT_EQ(picture.cells[1].area, RomArea::ThroughTable);
    EXPECT_EQ(picture.cells[1].throughTable, 66U);
    EXPECT_EQ(picture.cells[2].area, RomArea::Candidate);
    EXPECT_EQ(picture.cells[2].code, 4U);
    EXPECT_EQ(picture.cells[2].candidate, 4U);
    EXPECT_EQ(picture.cells[2].notReached, 0x2000U - 4U);
    EXPECT_EQ(pictureJson(picture).substr(0, 62),
              R"({"rom_size":65536,"cell_bytes":8192,"cells":"ctphnnnn","marks")");
    EXPECT_NE(describeCell(picture, map, rom, 2, Speed::SlowRom, 0)
                  .summary.find("4 bytes of code, 0 of data, 8,188 not reached; of the code, 4 "
                                "candidates a pointer names"),
              std::string::npos)
        << describeCell(picture, map, rom, 2, Speed::SlowRom, 0).summary;
}

TEST(RomPicture, CellsArePowersOfTwoAndCoverAnOddSize)
{
    const std::vector<std::uint8_t> rom(0x30000 + 0x100, 0xEA);
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::HiRom);
    const RomPicture picture = romPicture(map, std::nullopt, {}, 100);
    EXPECT_EQ(picture.cellBytes, 0x800U); // 196,864 / 100 rounded up to a power of two
    EXPECT_EQ(picture.cells.size(), 97U); // the last holds 0x100 bytes
    EXPECT_EQ(picture.cells.back().notReached, 0x100U);
    EXPECT_FALSE(picture.headerPlace);
}

TEST(RomPicture, APlaceTellsItsAddressesItsBytesAndTheCodeThere)
{
    const std::vector<std::uint8_t> rom = twoBanks();
    const disasm::CodeMap map = disasm::traceCode(rom, Mapping::LoRom);
    const RomPicture picture = romPicture(map, 0x7FC0, {{0x0005, "A"}}, 4);

    const PictureCellReport first = describeCell(picture, map, rom, 0, Speed::SlowRom, 0x200, 5);
    EXPECT_EQ(first.summary, "00:8000-00:BFFF, file offset 000200-0041FF: 9 bytes of code, 0 of "
                             "data, 16,375 not reached; the code A at 000205");
    const std::vector<std::string> listing = {
        "  008000  78           SEI",       "  008001  18           CLC",
        "  008002  FB           XCE",       "  008003  AF 00 80 01  LDA $018000",
        "  008007  80 FE        BRA $8007",
    };
    EXPECT_EQ(first.listing, listing);

    const PictureCellReport header = describeCell(picture, map, rom, 1, Speed::SlowRom, 0);
    EXPECT_NE(header.summary.find("; the internal header at file offset 007FC0"), std::string::npos)
        << header.summary;
    // No instruction reached there: the listing reads from the cell's start
    // and says so.
    ASSERT_FALSE(header.listing.empty());
    EXPECT_EQ(header.listing.front().rfind("  00C000  FF"), 0U) << header.listing.front();
    EXPECT_NE(header.listing.front().find("; not reached"), std::string::npos);

    EXPECT_EQ(cellReportJson({"s", {"a", "b"}}), R"({"summary":"s","listing":["a","b"]})");
    EXPECT_TRUE(describeCell(picture, map, rom, 4, Speed::SlowRom, 0).summary.empty());
}

} // namespace
} // namespace codeforge::report
