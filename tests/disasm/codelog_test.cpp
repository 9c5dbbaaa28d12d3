// An emulator's code/data log built here byte by byte as Mesen lays it out
// ("CDLv2", the ROM's CRC-32 low byte first, a flag byte per ROM byte), read
// against the image it was made for and refused for another, and the trace
// it feeds: what the log saw ran with the widths it ran with.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/codelog.h"
#include "disasm/trace.h"
#include "tests/disasm/loromimage.h"

namespace codeforge::disasm {
namespace {

/// The CRC-32 bit by bit, apart from the table the code under test uses.
std::uint32_t slowCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1U) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
        }
    }
    return ~crc;
}

/// A log file: the mark, `crc` low byte first, then `flags`.
std::vector<std::uint8_t> logFile(std::uint32_t crc, const std::vector<std::uint8_t>& flags)
{
    std::vector<std::uint8_t> file = {'C', 'D', 'L', 'v', '2'};
    for (int shift = 0; shift < 32; shift += 8) {
        file.push_back(static_cast<std::uint8_t>(crc >> static_cast<unsigned>(shift)));
    }
    file.insert(file.end(), flags.begin(), flags.end());
    return file;
}

constexpr std::uint8_t kCode = 0x01;
constexpr std::uint8_t kEight = 0x30; // both registers 8 bits wide
constexpr std::uint8_t kCalled = 0x08;

// Reset waits in a loop; the native NMI handler at 8100 runs with 16-bit
// registers, which nothing in the ROM tells: LDA #$1234 / STA $10 / LDX
// #$0010 / RTI. At 8200 a routine no path reaches: SEP #$30 / LDA #$01 /
// RTL.
const std::map<std::uint32_t, std::vector<std::uint8_t>> kInterrupted = {
    {0x8000, {0x18, 0xFB, 0x80, 0xFE}}, // CLC; XCE; BRA $8002
    {0x8100, {0xA9, 0x34, 0x12, 0x85, 0x10, 0xA2, 0x10, 0x00, 0x40}},
    {0x8200, {0xE2, 0x30, 0xA9, 0x01, 0x6B}},
};

class CodeLogTest : public ::testing::Test {
protected:
    std::vector<std::uint8_t> rom = image(kInterrupted, {{0xFFFC, 0x8000}, {0xFFEA, 0x8100}});

    /// What the emulator saw: the handler at 16 bits, the routine at 8 bits
    /// from its SEP on, and the reset loop.
    [[nodiscard]] std::vector<std::uint8_t> flags() const
    {
        std::vector<std::uint8_t> seen(rom.size(), 0);
        for (std::uint32_t i = 0; i < 4; ++i) {
            seen[i] = kCode | kEight;
        }
        for (std::uint32_t i = 0x100; i < 0x109; ++i) {
            seen[i] = kCode;
        }
        seen[0x200] = kCode | kCalled; // SEP ran before its own flags changed
        seen[0x201] = kCode;
        for (std::uint32_t i = 0x202; i < 0x205; ++i) {
            seen[i] = kCode | kEight;
        }
        return seen;
    }
};

TEST(Crc, IsTheZipOne)
{
    const std::string check = "123456789";
    const std::vector<std::uint8_t> bytes(check.begin(), check.end());
    EXPECT_EQ(crc32(bytes), 0xCBF43926U);
    EXPECT_EQ(crc32(bytes), slowCrc(bytes));
}

TEST_F(CodeLogTest, WidthsFromTheLogWinOverGuesses)
{
    // Without the log the handler's widths are guessed: 8 bits, LDA #$34.
    const CodeMap guessed = traceCode(rom, Mapping::LoRom);
    EXPECT_FALSE(guessed.sure(0x100));
    EXPECT_EQ(guessed.use(0x102), ByteUse::Opcode);

    const Result<CodeLog> log = readCodeLog(logFile(slowCrc(rom), flags()), rom);
    ASSERT_TRUE(log) << log.message();
    EXPECT_EQ(log->executedBytes(), 4U + 9U + 5U);
    const CodeMap map = traceCode(rom, Mapping::LoRom, InstructionSet::bundled(), &*log);
    const std::vector<ListedInstruction> lines = listAround(map, rom, 0x8100, 0, 3);
    ASSERT_EQ(lines.size(), 4U);
    const std::vector<std::string> expected = {"LDA #$1234", "STA $10", "LDX #$0010", "RTI"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(assemblyText(lines[i].instruction), expected[i]);
        EXPECT_EQ(lines[i].how, ListedInstruction::How::Traced) << expected[i];
    }
    EXPECT_EQ(map.m(0x100), Width::Bits16);
    EXPECT_EQ(map.x(0x105), Width::Bits16);

    // A routine only the log saw run is traced too, from its first byte.
    EXPECT_EQ(guessed.use(0x200), ByteUse::Unreached);
    EXPECT_EQ(map.use(0x200), ByteUse::Opcode);
    EXPECT_EQ(map.use(0x202), ByteUse::Opcode);
    EXPECT_EQ(map.m(0x202), Width::Bits8);
    EXPECT_EQ(map.use(0x204), ByteUse::Opcode);
}

TEST_F(CodeLogTest, AnImageOfAnOddSizeIsLoggedRoundedUpTo4KiB)
{
    std::vector<std::uint8_t> odd = rom;
    odd.resize(0x8300, 0xEA);
    std::vector<std::uint8_t> padded = odd;
    padded.resize(0x9000, 0);
    const Result<CodeLog> log =
        readCodeLog(logFile(slowCrc(padded), std::vector<std::uint8_t>(0x9000, 0)), odd);
    ASSERT_TRUE(log) << log.message();
    EXPECT_EQ(log->size(), 0x9000U);
    EXPECT_EQ(codeLogCrc(odd), slowCrc(padded));
}

struct Refusal {
    std::string name;
    std::vector<std::uint8_t> file;
    std::string says;
};

TEST_F(CodeLogTest, ALogOfAnotherGameIsRefusedSayingWhy)
{
    std::vector<std::uint8_t> other = rom;
    other[0x10] ^= 0xFF;
    const std::vector<Refusal> cases = {
        {"no mark", std::vector<std::uint8_t>(rom.size() + 9, 0x01),
         "not a code/data log of Mesen"},
        {"the header cut short", {'C', 'D', 'L', 'v', '2', 0x00}, "not a code/data log of Mesen"},
        {"another size", logFile(slowCrc(rom), std::vector<std::uint8_t>(0x10000, 0)),
         "the log covers 65536 bytes of ROM and this image has 32768: it was made for another "
         "game"},
        {"another CRC-32", logFile(slowCrc(other), flags()),
         "the log was made for a ROM whose CRC-32 is "},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const Result<CodeLog> log = readCodeLog(refusal.file, rom);
        ASSERT_FALSE(log);
        EXPECT_NE(log.message().find(refusal.says), std::string::npos) << log.message();
    }
}

} // namespace
} // namespace codeforge::disasm
