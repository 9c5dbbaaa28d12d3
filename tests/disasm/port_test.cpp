// A code's place carried to another version of the image: bytes inserted
// and removed around it, an address operand relocated, a table's address
// loaded as a value relocated, the same bytes at two places, and bytes that
// are nowhere.

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "disasm/port.h"
#include "disasm/trace.h"
#include "tests/disasm/loromimage.h"

namespace codeforge::disasm {
namespace {

std::vector<std::uint8_t> noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

class PortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Noise, then at 8000: SEP #$30, LDA #$03, STA $0DBE, JSR $8040,
        // LDA $1234, BRA to itself; the reset vector at it.
        rom = noise(kImageSize, 1);
        const std::vector<std::uint8_t> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x20,
                                                0x40, 0x80, 0xAD, 0x34, 0x12, 0x80, 0xFE};
        std::copy(code.begin(), code.end(), rom.begin());
        rom[0x40] = 0x60; // RTS at 8040
        rom[0x7FFC] = 0x00;
        rom[0x7FFD] = 0x80;
        map = traceCode(rom, Mapping::LoRom);
    }

    std::vector<std::uint8_t> rom;
    CodeMap map;
    static constexpr std::uint32_t kStore = 4; // the STA's opcode
};

TEST_F(PortTest, BytesInsertedAndRemovedAroundTheCodeMoveItsPlace)
{
    std::vector<std::uint8_t> other = rom;
    const std::vector<std::uint8_t> inserted = noise(0x123, 2);
    other.insert(other.begin(), inserted.begin(), inserted.end());
    other.erase(other.begin() + 0x123 + 0x200, other.begin() + 0x123 + 0x240);
    const PortResult moved = portOffset(rom, map, other, kStore);
    ASSERT_TRUE(moved.match) << moved.reason;
    EXPECT_EQ(moved.match->to, kStore + 0x123);
    EXPECT_EQ(moved.match->kind, PortKind::Exact);
    EXPECT_EQ(moved.match->length, 32U);
    EXPECT_FALSE(moved.match->byteDiffers);
}

TEST_F(PortTest, AddressOperandsThatMovedAreSetAside)
{
    std::vector<std::uint8_t> other = noise(0x100, 3);
    other.insert(other.end(), rom.begin(), rom.end());
    other[0x100 + 9] = 0x81;  // JSR $8140
    other[0x100 + 12] = 0x13; // LDA $1334
    other[0x100 + 5] = 0xBF;  // STA $0DBF: the byte after the patched one differs too
    const PortResult moved = portOffset(rom, map, other, kStore);
    ASSERT_TRUE(moved.match) << moved.reason;
    EXPECT_EQ(moved.match->to, kStore + 0x100);
    EXPECT_EQ(moved.match->kind, PortKind::Operands);
    // A code on the operand that changed: the place is found, the byte differs.
    const PortResult operand = portOffset(rom, map, other, kStore + 1);
    ASSERT_TRUE(operand.match) << operand.reason;
    EXPECT_EQ(operand.match->to, kStore + 1 + 0x100);
    EXPECT_TRUE(operand.match->byteDiffers);
}

TEST(PortValues, AValueThatIsAnAddressOfRomMovesWithTheTableItNames)
{
    // At 00:8000: CLC, XCE, REP #$30, LDX #table, STA $0DBE, LDY #table2,
    // LDA #$0003, BRA to itself. The tables lie at offsets 1BF7 and 1C07:
    // 00:9BF7 in LoRom; C0:1BF7 in HiRom, whose banks C0-FF are ROM
    // throughout, so that there #$0003 is an address of ROM too.
    struct Case {
        const char* name;
        Mapping mapping;
        std::uint8_t tableHigh;     ///< the high byte of the tables' addresses
        std::uint32_t code;         ///< the offset 00:8000 reaches
        bool smallValueIsAnAddress; ///< C0:0003 is ROM; 00:0003 work RAM
    };
    for (const Case& c : {Case{"LoRom", Mapping::LoRom, 0x9B, 0x0000, false},
                          Case{"HiRom", Mapping::HiRom, 0x1B, 0x8000, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> rom = noise(0x10000, 5);
        const auto high = static_cast<std::uint8_t>(c.tableHigh + 1);
        const std::vector<std::uint8_t> code = {0x18,        0xFB, 0xC2, 0x30, 0xA2, 0xF7,
                                                c.tableHigh, 0x8D, 0xBE, 0x0D, 0xA0, 0x07,
                                                high,        0xA9, 0x03, 0x00, 0x80, 0xFE};
        std::copy(code.begin(), code.end(), rom.begin() + c.code);
        rom[c.code + 0x7FFC] = 0x00;
        rom[c.code + 0x7FFD] = 0x80;
        const CodeMap map = traceCode(rom, c.mapping);
        const std::uint32_t store = c.code + 7; // the STA's opcode

        // The next revision: 16 bytes inserted before the tables, so the
        // code loads #table+16 and #table2+16; every window around the
        // store holds a changed byte.
        std::vector<std::uint8_t> other = rom;
        const std::vector<std::uint8_t> inserted = noise(16, 6);
        other.insert(other.begin() + 0x1000, inserted.begin(), inserted.end());
        const std::uint32_t moved = c.code == 0 ? 0 : 16; // the code after the insert
        other[c.code + moved + 5] = 0x07;
        other[c.code + moved + 6] = high;
        other[c.code + moved + 11] = 0x17;
        const PortResult found = portOffset(rom, map, other, store);
        ASSERT_TRUE(found.match) << found.reason;
        EXPECT_EQ(found.match->to, store + moved);
        EXPECT_EQ(found.match->kind, PortKind::Operands);
        EXPECT_FALSE(found.match->byteDiffers);
        // A code on the value itself: the place, and that its byte differs.
        const PortResult operand = portOffset(rom, map, other, c.code + 5);
        ASSERT_TRUE(operand.match) << operand.reason;
        EXPECT_EQ(operand.match->to, c.code + moved + 5);
        EXPECT_TRUE(operand.match->byteDiffers);

        // A value that is no address of ROM stays part of the match: where
        // it differs, the code is not there.
        other[c.code + moved + 14] = 0x04;
        EXPECT_EQ(portOffset(rom, map, other, store).match.has_value(), c.smallValueIsAnAddress);
    }
}

TEST_F(PortTest, SaysWhenThePlaceIsNotTheOnlyOneOrNowhere)
{
    std::vector<std::uint8_t> twice = rom;
    twice.insert(twice.end(), rom.begin(), rom.end());
    const PortResult both = portOffset(rom, map, twice, kStore);
    EXPECT_FALSE(both.match);
    EXPECT_NE(both.reason.find("more than one place"), std::string::npos) << both.reason;

    const PortResult none = portOffset(rom, map, noise(kImageSize, 4), kStore);
    EXPECT_FALSE(none.match);
    EXPECT_EQ(none.reason, "the bytes around it are nowhere in the other image");
    EXPECT_FALSE(portOffset(rom, map, rom, kImageSize).match);
}

} // namespace
} // namespace codeforge::disasm
