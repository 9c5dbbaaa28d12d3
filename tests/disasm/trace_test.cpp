// The trace of a small hand-assembled routine in a 32 KiB LoRom image, byte
// by byte, and the listing read from it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/context.h"
#include "disasm/trace.h"
#include "tests/disasm/loromimage.h"
#include "tests/named_rows.h"

namespace codeforge::disasm {
namespace {

using codeforge::testing::rowName;

// Reset at 8000: into native mode, 16-bit registers, the accumulator back
// to 8 bits, a subroutine, a long one that saves and restores the flags
// around a 16-bit AND and reads a byte of the ROM, a branch, an endless
// loop and a jump table. Data after the RTS is not reached.
const std::map<std::uint32_t, std::vector<std::uint8_t>> kRoutine = {
    {0x8000, {0x78}},                   // SEI
    {0x8001, {0x18}},                   // CLC
    {0x8002, {0xFB}},                   // XCE
    {0x8003, {0xC2, 0x30}},             // REP #$30
    {0x8005, {0xA9, 0x34, 0x12}},       // LDA #$1234
    {0x8008, {0xA2, 0x00, 0x00}},       // LDX #$0000
    {0x800B, {0xE2, 0x20}},             // SEP #$20
    {0x800D, {0xA9, 0x03}},             // LDA #$03
    {0x800F, {0x20, 0x20, 0x80}},       // JSR $8020
    {0x8012, {0x22, 0x30, 0x80, 0x00}}, // JSL $008030
    {0x8016, {0xF0, 0x02}},             // BEQ $801A
    {0x8018, {0x80, 0xFE}},             // BRA $8018
    {0x801A, {0x7C, 0x50, 0x80}},       // JMP ($8050,X)
    {0x8020, {0xCE, 0xBE, 0x0D}},       // DEC $0DBE
    {0x8023, {0x60}},                   // RTS
    {0x8024, {0x12, 0x34, 0x56}},       // data
    {0x8030, {0x08}},                   // PHP
    {0x8031, {0xC2, 0x20}},             // REP #$20
    {0x8033, {0xAD, 0x00, 0x00}},       // LDA $0000
    {0x8036, {0x29, 0xFF, 0x00}},       // AND #$00FF
    {0x8039, {0x28}},                   // PLP
    {0x803A, {0xA9, 0x01}},             // LDA #$01
    {0x803C, {0xAF, 0x00, 0x90, 0x00}}, // LDA $009000
    {0x8040, {0x6B}},                   // RTL
    {0x8050, {0x60, 0x80, 0x70, 0x80}}, // the jump table
};

TEST(Trace, MarksEveryByteOfAHandAssembledRoutine)
{
    const std::vector<std::uint8_t> rom = image(kRoutine, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    std::vector<ByteUse> expected(kImageSize, ByteUse::Unreached);
    for (const auto& [address, bytes] : kRoutine) {
        if (address == 0x8024 || address == 0x8050) {
            continue;
        }
        expected[address - 0x8000] = ByteUse::Opcode;
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            expected[address - 0x8000 + i] = ByteUse::Operand;
        }
    }
    expected[0x1000] = ByteUse::Data;                // LDA $009000, 8 bits
    expected[0x50] = expected[0x51] = ByteUse::Data; // the table's first entry
    for (std::uint32_t offset = 0; offset < kImageSize; ++offset) {
        EXPECT_EQ(static_cast<int>(map.use(offset)), static_cast<int>(expected[offset]))
            << "offset 0x" << std::hex << offset;
    }
    // The widths each instruction runs with.
    const std::vector<std::pair<std::uint32_t, std::pair<Width, Width>>> widths = {
        {0x8003, {Width::Bits8, Width::Bits8}},   {0x8005, {Width::Bits16, Width::Bits16}},
        {0x800D, {Width::Bits8, Width::Bits16}},  {0x8020, {Width::Bits8, Width::Bits16}},
        {0x8036, {Width::Bits16, Width::Bits16}}, {0x803A, {Width::Bits8, Width::Bits16}},
    };
    for (const auto& [address, mx] : widths) {
        EXPECT_EQ(map.m(address - 0x8000), mx.first) << std::hex << address;
        EXPECT_EQ(map.x(address - 0x8000), mx.second) << std::hex << address;
        EXPECT_TRUE(map.sure(address - 0x8000)) << std::hex << address;
    }
    const TraceCounts& counts = map.counts();
    EXPECT_EQ(counts.vectors, 1U);
    EXPECT_EQ(counts.instructions, 23U);
    EXPECT_EQ(counts.indirectJumps, 1U);
    EXPECT_EQ(counts.leftImage, 0U);
    EXPECT_EQ(counts.widthGuesses, 0U);
    EXPECT_EQ(counts.clashes, 0U);
    EXPECT_EQ(counts.dataBytes, 3U);
    EXPECT_EQ(counts.opcodeBytes + counts.operandBytes + counts.dataBytes + counts.unreachedBytes,
              kImageSize);
    EXPECT_EQ(resetAddress(map), 0x8000U);
    EXPECT_EQ(map.instructionStart(0x14), 0x12U);
    EXPECT_EQ(map.instructionStart(0x24), std::nullopt);
}

TEST(Trace, EveryMappingReadsThroughTheMemoryMap)
{
    // The same routine at HiRom C0:8000 (offset 8000), reset through 00:8000's mirror.
    std::vector<std::uint8_t> rom(0x10000, 0xFF);
    const std::vector<std::uint8_t> code = {0xC2, 0x20, 0xA9, 0x34, 0x12, 0x80, 0xFE};
    std::copy(code.begin(), code.end(), rom.begin() + 0x8000);
    rom[0xFFFC] = 0x00;
    rom[0xFFFD] = 0x80;
    const CodeMap map = traceCode(rom, Mapping::HiRom);
    EXPECT_EQ(map.use(0x8000), ByteUse::Opcode);
    EXPECT_EQ(map.use(0x8002), ByteUse::Opcode);
    // REP in emulation mode leaves the accumulator 8 bits wide.
    EXPECT_EQ(map.use(0x8004), ByteUse::Opcode);
    EXPECT_EQ(map.use(0x8005), ByteUse::Operand);
}

TEST(Trace, AWidthNobodyKnowsIsGuessedAndSaidSo)
{
    // A native NMI handler starts with the widths it interrupted.
    const std::vector<std::uint8_t> rom =
        image({{0x8000, {0x80, 0xFE}}, {0x9000, {0xA9, 0x01, 0x40}}},
              {{0xFFFC, 0x8000}, {0xFFEA, 0x9000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    EXPECT_EQ(map.counts().widthGuesses, 1U);
    EXPECT_FALSE(map.sure(0x1000));
    const std::vector<ListedInstruction> lines = listAround(map, rom, 0x9000, 0, 1);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(assemblyText(lines[0].instruction), "LDA #$01");
    EXPECT_EQ(lines[0].how, ListedInstruction::How::Guessed);
    EXPECT_EQ(howName(lines[0].how), "guessed");
}

TEST(Trace, PathsThatMeetInsideAnInstructionClash)
{
    // BRA into the operand of the LDA before it.
    const std::vector<std::uint8_t> rom =
        image({{0x8000, {0xA9, 0xEA, 0x80, 0xFD}}}, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    EXPECT_EQ(map.counts().clashes, 1U);
}

TEST(Listing, ReadsAroundAnAddressWithTheTracedWidths)
{
    const std::vector<std::uint8_t> rom = image(kRoutine, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    // From an operand byte: the instruction that holds it, two before, two after.
    const std::vector<ListedInstruction> lines = listAround(map, rom, 0x800E, 2, 2);
    std::vector<std::string> texts;
    for (const ListedInstruction& line : lines) {
        texts.push_back(assemblyText(line.instruction));
        EXPECT_EQ(line.how, ListedInstruction::How::Traced);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"LDX #$0000", "SEP #$20", "LDA #$03", "JSR $8020",
                                               "JSL $008030"}));
    EXPECT_EQ(lines[2].offset, 0xDU);
    EXPECT_EQ(lines[2].m, Width::Bits8);
    EXPECT_EQ(lines[2].x, Width::Bits16);

    // Not reached: read in a line, and said so.
    const std::vector<ListedInstruction> data = listAround(map, rom, 0x8024, 0, 0);
    ASSERT_EQ(data.size(), 1U);
    EXPECT_EQ(data[0].how, ListedInstruction::How::NotReached);
    EXPECT_EQ(assemblyText(data[0].instruction), "ORA ($34)");

    // Unreached bytes read in a line stop where a traced instruction starts
    // (FF FF 08 C2 would read as SBC $C208FF,X over the traced PHP at 8030),
    // and the listing goes on with the traced one.
    const std::vector<ListedInstruction> before = listAround(map, rom, 0x802E, 0, 2);
    std::vector<std::string> lineTexts;
    lineTexts.reserve(before.size());
    for (const ListedInstruction& line : before) {
        lineTexts.push_back(assemblyText(line.instruction));
    }
    EXPECT_EQ(lineTexts, (std::vector<std::string>{"SBC ...", "PHP", "REP #$20"}));
    ASSERT_EQ(before.size(), 3U);
    EXPECT_EQ(before[1].how, ListedInstruction::How::Traced);

    // Off the image: nothing.
    EXPECT_TRUE(listAround(map, rom, 0x7E0000, 2, 2).empty());
}

TEST(Listing, GoesBackAsFarAsAskedThroughBytesNoInstructionEndsAt)
{
    // No instruction read from the four bytes before the STP ends at it
    // (20 is three bytes long, 22 four): the byte before is listed as the
    // start of one it cannot finish, and the listing goes on back from it.
    const std::vector<std::uint8_t> rom =
        image({{0x8000, {0x80, 0x04}}, {0x8002, {0x20, 0x22, 0x22, 0x22}}, {0x8006, {0xDB}}},
              {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    std::vector<std::string> texts;
    for (const ListedInstruction& line : listAround(map, rom, 0x8006, 3, 0)) {
        texts.push_back(assemblyText(line.instruction));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"BRA $8006", "JSR $2222", "JSL ...", "STP"}));
}

struct ContextRow {
    const char* name;
    std::uint32_t address;
    std::uint8_t value;
    ByteUse use;
    std::size_t byteIndex;
    std::string text;
};

class Context : public ::testing::TestWithParam<ContextRow> {};

TEST_P(Context, SaysWhatTheCodeChanges)
{
    const ContextRow& row = GetParam();
    const std::vector<std::uint8_t> rom = image(kRoutine, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    const std::optional<CodeContext> context = codeContext(map, rom, row.address, row.value);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->use, row.use);
    EXPECT_EQ(context->byteIndex, row.byteIndex);
    EXPECT_EQ(contextText(*context), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Context,
    ::testing::Values(
        ContextRow{"a DEC turned into a read", 0x8020, 0xAD, ByteUse::Opcode, 0,
                   "Opcode of DEC $0DBE (traced, M 8, X 16); the code makes it LDA $0DBE"},
        ContextRow{"an immediate operand", 0x800E, 0x09, ByteUse::Operand, 1,
                   "Operand byte 1 of LDA #$03 (traced, M 8, X 16); the code makes it LDA #$09"},
        ContextRow{"the second byte of an address", 0x8022, 0x0E, ByteUse::Operand, 2,
                   "Operand byte 2 of DEC $0DBE (traced, M 8, X 16); the code makes it DEC $0EBE"},
        ContextRow{"the same byte again", 0x8020, 0xCE, ByteUse::Opcode, 0,
                   "Opcode of DEC $0DBE (traced, M 8, X 16); the code leaves it as it is"},
        ContextRow{"a longer opcode swallows what follows", 0x800D, 0x22, ByteUse::Opcode, 0,
                   "Opcode of LDA #$03 (traced, M 8, X 16); the code makes it JSL $202003, 4 "
                   "bytes for 2: the bytes after it are read differently (BRA $8035; BMI $7F95; "
                   "BRK #$F0)"},
        ContextRow{"a shorter opcode leaves its operand to run", 0x8005, 0xEA, ByteUse::Opcode, 0,
                   "Opcode of LDA #$1234 (traced, M 16, X 16); the code makes it NOP, 1 byte "
                   "for 3: the bytes after it are read differently (BIT $12,X; LDX #$0000; "
                   "SEP #$20)"},
        ContextRow{"data", 0x8050, 0x00, ByteUse::Data, 0,
                   "Data the game's code reads (a long operand's address or a jump table), not "
                   "an instruction; read as one it is RTS"},
        ContextRow{"after an RTS", 0x8024, 0xEA, ByteUse::Unreached, 0,
                   "Not reached from the vectors (data, or code reached only through a "
                   "pointer); read as code it is ORA ($34), and the code makes it NOP"}),
    rowName<ContextRow>);

struct EnteredRow {
    const char* name;
    std::uint32_t address;
    std::uint8_t value;
    std::vector<BytePatch> others; ///< the codes entered with it
    std::size_t after;
    std::string text;
};

class ContextWithOthers : public ::testing::TestWithParam<EnteredRow> {};

// Codes entered together (a line's "+"-joined codes) are judged together:
// the NOPs that blank an instruction read as NOPs, not as the first NOP
// swallowing the bytes after it.
TEST_P(ContextWithOthers, ReadsTheInstructionWithThemOn)
{
    const EnteredRow& row = GetParam();
    const std::vector<std::uint8_t> rom = image(kRoutine, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    const std::optional<CodeContext> context = codeContext(
        map, rom, row.address, row.value, 3, row.after, InstructionSet::bundled(), row.others);
    ASSERT_TRUE(context);
    EXPECT_EQ(contextText(*context), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ContextWithOthers,
    ::testing::Values(
        EnteredRow{"the opcode of a NOP pair",
                   0x800D,
                   0xEA,
                   {{0x800E, 0xEA}},
                   3,
                   "Opcode of LDA #$03 (traced, M 8, X 16); the codes entered with it make it "
                   "NOP; NOP, and what follows is read as before"},
        EnteredRow{"the operand of a NOP pair, through a mirror",
                   0x800E,
                   0xEA,
                   {{0x80800D, 0xEA}},
                   3,
                   "Operand byte 1 of LDA #$03 (traced, M 8, X 16); the codes entered with it "
                   "make it NOP; NOP, and what follows is read as before"},
        EnteredRow{"three NOPs over a DEC",
                   0x8021,
                   0xEA,
                   {{0x8020, 0xEA}, {0x8022, 0xEA}},
                   3,
                   "Operand byte 1 of DEC $0DBE (traced, M 8, X 16); the codes entered with it "
                   "make it NOP; NOP; NOP, and what follows is read as before"},
        EnteredRow{"both bytes of an address",
                   0x8021,
                   0x00,
                   {{0x8022, 0x7E}},
                   3,
                   "Operand byte 1 of DEC $0DBE (traced, M 8, X 16); the codes entered with it "
                   "make it DEC $7E00"},
        EnteredRow{"codes that leave it as it is",
                   0x8021,
                   0xBE,
                   {{0x8022, 0x0D}},
                   3,
                   "Operand byte 1 of DEC $0DBE (traced, M 8, X 16); the codes entered with it "
                   "leave it as it is"},
        EnteredRow{"another code further on changes nothing here",
                   0x8020,
                   0xAD,
                   {{0x8005, 0xEA}},
                   3,
                   "Opcode of DEC $0DBE (traced, M 8, X 16); the code makes it LDA $0DBE"},
        EnteredRow{"NOPs that do not line up again",
                   0x8005,
                   0xEA,
                   {{0x8006, 0xEA}},
                   1,
                   "Opcode of LDA #$1234 (traced, M 16, X 16); the codes entered with it make it "
                   "NOP; NOP: the bytes after it are read differently"},
        EnteredRow{"bytes not reached",
                   0x8024,
                   0xEA,
                   {{0x8025, 0xEA}},
                   3,
                   "Not reached from the vectors (data, or code reached only through a "
                   "pointer); read as code it is ORA ($34), and the codes entered with it make "
                   "it NOP; NOP, and what follows is read as before"}),
    rowName<EnteredRow>);

TEST(Context, CarriesTheInstructionsAroundIt)
{
    const std::vector<std::uint8_t> rom = image(kRoutine, {{0xFFFC, 0x8000}});
    const CodeMap map = traceCode(rom, Mapping::LoRom);
    const std::optional<CodeContext> context = codeContext(map, rom, 0x800E, 0x09, 2, 2);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->before.size(), 2U);
    ASSERT_EQ(context->after.size(), 2U);
    EXPECT_EQ(listingLine(context->before[0].instruction), "008008  A2 00 00  LDX #$0000");
    EXPECT_EQ(listingLine(context->instruction.instruction), "00800D  A9 03  LDA #$03");
    EXPECT_EQ(listingLine(context->patched), "00800D  A9 09  LDA #$09");
    EXPECT_EQ(listingLine(context->after[1].instruction), "008012  22 30 80 00  JSL $008030");
    EXPECT_FALSE(codeContext(map, rom, 0x7E0DBE, 0x09));
}

} // namespace
} // namespace codeforge::disasm
