// Texts far from what a user types: megabytes, NUL bytes, bytes above 0x7F.
// Every conversion returns its defined text for them.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

// One mebibyte, 1,048,576 bytes. Every text here is sized in these units so that it is far longer
// than any code a user types.
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

/// Every byte value in turn, n times over.
std::string everyByte(std::size_t repeats)
{
    // Holds 256 × repeats bytes, counting from 0 to 255 and starting over, so it includes NUL and
    // every byte above 0x7F.
    std::string text;
    for (std::size_t r = 0; r < repeats; ++r) {
        for (int b = 0; b < 256; ++b) {
            text += static_cast<char>(b);
        }
    }
    return text;
}

TEST(HugeText, Hex2IntKeepsTheLastEightCharacters)
{
    // Only the last eight characters count. Here they are FFFFFFFF, which is -1 as a signed 32-bit
    // number.
    EXPECT_EQ(hex2int(std::string(4 * kMiB, 'F')), -1);
    EXPECT_EQ(hex2int(std::string(kMiB, 'X') + "00008200"), 0x8200);
    const std::string junk = everyByte(4096);
    // The last eight bytes of junk are 248 to 255. Whatever they give, the full text must give the
    // same.
    EXPECT_EQ(hex2int(junk), hex2int(junk.substr(junk.size() - 8)));
}

TEST(HugeText, Hex2BinAndBin2HexGoBothWays)
{
    // Each 'a' expands to "1010", so 1 MiB of hex becomes exactly 4 MiB of bits. Converting back
    // gives upper-case 'A'.
    const std::string hex(kMiB, 'a');
    std::string bits;
    bits.reserve(4 * kMiB);
    for (std::size_t i = 0; i < kMiB; ++i) {
        bits += "1010";
    }
    EXPECT_EQ(hex2bin(hex), bits);
    EXPECT_EQ(bin2hex(bits), std::string(kMiB, 'A'));
    EXPECT_EQ(hex2bin(hex + "G"), "Error");
    EXPECT_EQ(bin2hex(bits + "1"), "Error");
    // Dropping four bits and appending a NUL plus "000" keeps the length a multiple of four, but
    // the NUL is not a bit, so the result is "Error".
    EXPECT_EQ(bin2hex(bits.substr(4) + "\0"s
                                       "000"),
              "Error");
}

TEST(HugeText, DecodingCountsEveryCharacter)
{
    SessionState state;
    const std::string junk(2 * kMiB, 'X');
    // The X padding is not code characters, so only the eight in the middle count. The test also
    // checks that they set the LoRom mapping.
    EXPECT_EQ(gg2address(junk + "DD62-3B1D" + junk, state), "1405D5");
    EXPECT_EQ(state.g_detectedRomType, 1);
    EXPECT_EQ(gg2address(junk + "DD62-3B1D" + junk + "D", state), "XXXX");
    // Four mebibytes of D is far more than eight code characters, so decoding fails and the LoRom
    // mapping from the earlier call stays.
    EXPECT_EQ(gg2address(std::string(4 * kMiB, 'D'), state), "XXXX");
    EXPECT_EQ(state.g_detectedRomType, 1);
    EXPECT_EQ(gg2value("3C6D-7DDD" + junk), "EA");
    EXPECT_EQ(gg2value(std::string(kMiB, '-') + "3C6D-7DDD"), "EA");
    EXPECT_EQ(gg2value(std::string(kMiB, '-')), "XX");
}

TEST(HugeText, EveryByteValueOnce)
{
    // Of the 256 bytes, the 16 hex digits and the 6 lower-case ones are code
    // characters: too many for one code.
    const std::string junk = everyByte(1);
    SessionState state;
    EXPECT_EQ(gg2address(junk, state), "XXXX");
    EXPECT_EQ(gg2value(junk), "XX");
    EXPECT_EQ(address2patch(junk), "Invalid character");
    EXPECT_EQ(patch2address(junk), "23456989"); // "0123456789" before the "="
    // The byte order puts the digits before '=' and the letters A–F and a–f after it. The letters
    // come back upper-cased.
    EXPECT_EQ(patch2value(junk), "ABCDEFABCDEF");
}

TEST(HugeText, EncodingReadsTheLastEightAddressCharacters)
{
    const SessionState state;
    // Of 1 MiB of zeros plus "8200", only the last eight characters, "00008200", are read.
    EXPECT_EQ(address2gg(std::string(kMiB, '0') + "8200", "EA", 1, state), "3C6D-DDD0");
    EXPECT_EQ(address2gg(std::string(kMiB, 'X') + "00008200", "EA", 0, state), "3C6D-7DDD");
    // An oversized value turns only the value half of the code into XX. The address half still
    // encodes.
    EXPECT_EQ(address2gg("8200", std::string(kMiB, 'E'), 1, state), "XX6D-DDD0");
}

TEST(HugeText, PatchLines)
{
    const std::string digits(2 * kMiB, '1');
    // Only the last eight of the 2 MiB of digits count.
    EXPECT_EQ(address2patch(digits), "11110F11");
    EXPECT_EQ(address2patch(digits + " "), "Invalid character");
    EXPECT_EQ(patch2address(digits + "=" + digits), "11111311");
    EXPECT_EQ(patch2value("=" + digits), digits);
    // With nothing after any '=', the value is the empty text.
    EXPECT_EQ(patch2value(std::string(kMiB, '=')), "");
}

} // namespace
} // namespace codeforge
