// The fast engine against the step-by-step text algorithms of
// tests/engine/reference.cpp, over many random inputs.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"
#include "tests/engine/reference.h"

namespace codeforge {
namespace {

// Rounds per random test; each ASSERT ends its test at the first mismatch and prints the input.
constexpr int kRounds = 100000;

/// Random text in the engine's interesting shapes: mostly short, made of hex
/// digits of either case, separators, near-miss letters and arbitrary bytes
/// (NUL and 0x80-0xFF among them), sometimes longer than a line.
class RandomText {
public:
    // A fixed seed replays the same inputs on every run; each test passes its own seed.
    explicit RandomText(std::uint32_t seed) : random_(seed) {}

    std::string text()
    {
        // One text in ten is up to 119 bytes long and the rest up to 19; zero length is possible.
        const std::size_t length = pick(10) == 0 ? pick(120) : pick(20);
        std::string result;
        for (std::size_t i = 0; i < length; ++i) {
            result += byte();
        }
        return result;
    }

    /// An eight-character code, now and then with a character too few or too
    /// many, with random separators and case.
    std::string code()
    {
        // The 16 code characters, then some of them again in lower case to exercise upper-casing.
        static constexpr std::string_view kAlphabet = "DF4709156BC8A23Edfbca";
        std::size_t letters = 8;
        // One code in eight gets seven or nine letters, so the length checks see both sides of
        // eight.
        if (pick(8) == 0) {
            letters = pick(2) == 0 ? 7 : 9;
        }
        std::string result;
        for (std::size_t i = 0; i < letters; ++i) {
            // One time in six a random byte slips in before a letter, and half the time a dash
            // comes before the fifth letter.
            if (pick(6) == 0) {
                result += byte();
            }
            if (i == 4 && pick(2) == 0) {
                result += '-';
            }
            result += kAlphabet[pick(kAlphabet.size())];
        }
        return result;
    }

    /// A ROM address text: near the interesting bounds, anywhere in 32 bits,
    /// with leading zeros or lower case, or junk.
    std::string address()
    {
        // 0x1FF and 0x200 straddle the 0x200 limit of address2patch, 0x4001FF and 0x400200
        // straddle the upper HiRom limit of address2gg, and 0x80000000 is the sign bit.
        static constexpr std::uint32_t kBounds[] = {0x0,      0x1FF,    0x200,      0x201,
                                                    0x2001FF, 0x200200, 0x4001FE,   0x4001FF,
                                                    0x400200, 0x7FFFFF, 0x80000000, 0xFFFFFFFF};
        std::uint32_t number = 0;
        switch (pick(5)) {
        case 0:
            // Adds -2 to +2 with unsigned wrap, so 0x0 can become 0xFFFFFFFE and 0xFFFFFFFF can
            // become 0x1.
            number = kBounds[pick(std::size(kBounds))] + static_cast<std::uint32_t>(pick(5)) - 2U;
            break;
        case 1:
            number = static_cast<std::uint32_t>(random_());
            break;
        case 2:
            // Junk text one time in five; the other branches write hex digits.
            return text();
        default:
            number = static_cast<std::uint32_t>(pick(0x800000));
            break;
        }
        // Room for eight hex digits of any 32-bit value plus the terminating NUL; from here on the
        // array hides the member text().
        char text[9];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(number));
        std::string digits = text;
        // One address in four gets a leading zero and one in three is lower-cased, and the engine
        // must accept both.
        if (pick(4) == 0) {
            digits = "0" + digits;
        }
        if (pick(3) == 0) {
            for (char& c : digits) {
                c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
            }
        }
        return digits;
    }

    /// A value text: mostly two hex digits, otherwise any short text.
    std::string value()
    {
        static constexpr std::string_view kHex = "0123456789ABCDEFabcdef";
        // One value in four is zero to three arbitrary bytes, so empty and over-long values occur.
        if (pick(4) == 0) {
            std::string result;
            for (std::size_t i = pick(4); i > 0; --i) {
                result += byte();
            }
            return result;
        }
        return {kHex[pick(kHex.size())], kHex[pick(kHex.size())]};
    }

    /// A number for a mapping or a speed: mostly 0 or 1.
    std::int32_t flag()
    {
        // Mostly 0 or 1, but also -1, 2 and any 32-bit number, so both sides must agree on values
        // outside 0 and 1. The reference treats every non-zero mapping and speed alike.
        switch (pick(6)) {
        case 0:
            return static_cast<std::int32_t>(random_());
        case 1:
            return -1;
        case 2:
            return 2;
        default:
            return static_cast<std::int32_t>(pick(2));
        }
    }

    /// A patch line: offset, "=", value, with now and then junk between.
    std::string patch()
    {
        // One offset in three is junk, one line in five has no =, and one value in three is junk.
        std::string line = pick(3) == 0 ? text() : address();
        if (pick(5) != 0) {
            line += '=';
        }
        line += pick(3) == 0 ? text() : value();
        return line;
    }

    char byte()
    {
        static constexpr std::string_view kCommon = "0123456789ABCDEFabcdef-= XxGgz$:";
        // One byte in three is any of the 256 values, NUL and 0x80 to 0xFF included.
        if (pick(3) == 0) {
            return static_cast<char>(static_cast<unsigned char>(pick(256)));
        }
        return kCommon[pick(kCommon.size())];
    }

    std::size_t pick(std::size_t count)
    {
        // Uniform over 0 to count - 1; count must be at least 1.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

private:
    std::mt19937 random_;
};

TEST(AgainstReference, CharacterConversionsForEveryByte)
{
    // Every byte value, both as one char and as a one-character text.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(gghex2hex(c), reference::gghex2hex(c)) << "byte " << b;
        EXPECT_EQ(hex2gghex(c), reference::hex2gghex(c)) << "byte " << b;
        const std::string one(1, c);
        EXPECT_EQ(hex2int(one), reference::hex2int(one)) << "byte " << b;
        EXPECT_EQ(hex2bin(one), reference::hex2bin(one)) << "byte " << b;
    }
}

TEST(AgainstReference, NumberTexts)
{
    RandomText random(1);
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = i % 2 == 0 ? random.text() : random.address();
        ASSERT_EQ(hex2int(text), reference::hex2int(text))
            << "text " << ::testing::PrintToString(text);
        ASSERT_EQ(hex2bin(text), reference::hex2bin(text))
            << "text " << ::testing::PrintToString(text);
        // pick covers 2^32 values, and subtracting 2^31 before the cast spans the whole int32
        // range, negatives included.
        const auto number = static_cast<std::int32_t>(random.pick(0x100000000ULL) - 0x80000000ULL);
        ASSERT_EQ(int2hex(number), reference::int2hex(number)) << "number " << number;
    }
}

TEST(AgainstReference, BitTexts)
{
    RandomText random(2);
    for (int i = 0; i < kRounds; ++i) {
        std::string bits;
        for (std::size_t length = random.pick(30); length > 0; --length) {
            // Mostly 0 and 1, with one junk byte in 40; lengths run from 0 to 29, many not a
            // multiple of four.
            bits += random.pick(40) == 0 ? random.byte() : static_cast<char>('0' + random.pick(2));
        }
        ASSERT_EQ(bin2hex(bits), reference::bin2hex(bits))
            << "bits " << ::testing::PrintToString(bits);
    }
}

TEST(AgainstReference, Decoding)
{
    RandomText random(3);
    for (int i = 0; i < kRounds; ++i) {
        // One code in four is free text, which mostly fails the eight-letter checks.
        const std::string code = i % 4 == 0 ? random.text() : random.code();
        SessionState fast;
        fast.g_detectedRomType = random.flag();
        // Both states start from the same random g_detectedRomType. Comparing them afterwards
        // checks that the two write the same mapping, or that both leave it alone.
        SessionState slow = fast;
        ASSERT_EQ(gg2address(code, fast), reference::gg2address(code, slow))
            << "code " << ::testing::PrintToString(code);
        ASSERT_EQ(fast.g_detectedRomType, slow.g_detectedRomType)
            << "code " << ::testing::PrintToString(code);
        ASSERT_EQ(gg2value(code), reference::gg2value(code))
            << "code " << ::testing::PrintToString(code);
    }
}

TEST(AgainstReference, Encoding)
{
    RandomText random(4);
    for (int i = 0; i < kRounds; ++i) {
        const std::string address = random.address();
        const std::string value = random.value();
        // Mapping and speed come from flag(), often outside 0 and 1.
        const std::int32_t romType = random.flag();
        SessionState state;
        state.g_romSpeed = random.flag();
        ASSERT_EQ(address2gg(address, value, romType, state),
                  reference::address2gg(address, value, romType, state))
            << "address " << ::testing::PrintToString(address) << " value "
            << ::testing::PrintToString(value) << " mapping " << romType << " speed "
            << state.g_romSpeed;
    }
}

TEST(AgainstReference, PatchLines)
{
    RandomText random(5);
    for (int i = 0; i < kRounds; ++i) {
        const std::string address = random.address();
        ASSERT_EQ(address2patch(address), reference::address2patch(address))
            << "address " << ::testing::PrintToString(address);
        // Patch lines are drawn separately from the address above.
        const std::string line = random.patch();
        ASSERT_EQ(patch2address(line), reference::patch2address(line))
            << "line " << ::testing::PrintToString(line);
        ASSERT_EQ(patch2value(line), reference::patch2value(line))
            << "line " << ::testing::PrintToString(line);
    }
}

} // namespace
} // namespace codeforge
