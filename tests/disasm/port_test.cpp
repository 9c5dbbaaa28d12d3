// A code's place carried to another version of the image: bytes inserted
// and removed around it, an address operand relocated, the same bytes at
// two places, and bytes that are nowhere.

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
