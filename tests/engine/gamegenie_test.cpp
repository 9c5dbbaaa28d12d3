/*
 * Tests for the Game Genie conversions. gg2address and gg2value decode a typed code into a ROM
 * offset and a value, and address2gg encodes them back. Each parameter table is a list of named
 * rows, and rowName turns each row into its test name. A SessionState carries two things between
 * calls: the mapping that gg2address last detected, and the speed that address2gg reads. The final
 * tests encode every offset in each mapping's defined range and decode it back, expecting the
 * offset, the value and the mapping to survive unchanged.
 */
#include "engine/gamegenie.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/hexdigits.h"
#include "engine/session.h"
#include "tests/named_rows.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

using testing::rowName;

// Speed 0 is FastRom and 1 is SlowRom. The Encode rows show that any mapping other than 0 counts
// as LoRom and any speed other than 0 counts as SlowRom.
constexpr std::int32_t kHiRom = 0;
constexpr std::int32_t kLoRom = 1;
constexpr std::int32_t kFastRom = 0;
constexpr std::int32_t kSlowRom = 1;

// ---- decoding: addresses, mappings and values ------------------------------

struct DecodeRow {
    const char* name;
    std::string code;
    std::string address;
    std::int32_t romType;
    std::string value;
};

// Runs GivesAddressMappingAndValue once per DecodeRow.
class Decode : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(Decode, GivesAddressMappingAndValue)
{
    const DecodeRow& row = GetParam();
    SessionState state;
    // Starting from the opposite mapping proves that gg2address writes the mapping, not just
    // leaves the default.
    state.g_detectedRomType = 1 - row.romType; // must be overwritten
    EXPECT_EQ(gg2address(row.code, state), row.address);
    EXPECT_EQ(state.g_detectedRomType, row.romType);
    EXPECT_EQ(gg2value(row.code), row.value);
}

// HiRom offsets run from 201 to 4001FE. Bank-edge addresses such as C0:0000, FF:FFFF and 40:0000
// are read as LoRom instead, and 7F:FFFF wraps to 1FF.
INSTANTIATE_TEST_SUITE_P(
    Rows, Decode,
    ::testing::Values(
        DecodeRow{"HiRom bank C0", "3C6D-7DDD", "8200", kHiRom, "EA"},
        DecodeRow{"HiRom lowest upper bank address", "CBDD-7D0D", "201", kHiRom, "A9"},
        DecodeRow{"HiRom highest upper bank address", "1DEE-EE8E", "4001FE", kHiRom, "60"},
        DecodeRow{"C0 0000 itself reads as LoRom", "F4DD-7DDD", "200200", kLoRom, "12"},
        DecodeRow{"FF FFFF itself reads as LoRom", "70EE-EEEE", "4001FF", kLoRom, "34"},
        DecodeRow{"HiRom lowest middle bank address", "91DD-FD0D", "201", kHiRom, "56"},
        DecodeRow{"HiRom highest middle bank address", "56EE-2E8E", "4001FE", kHiRom, "78"},
        DecodeRow{"40 0000 itself reads as LoRom", "BCDD-FDDD", "200200", kLoRom, "9A"},
        DecodeRow{"7F FFFF reads as LoRom and wraps below the header", "8AEE-2EEE", "1FF", kLoRom,
                  "BC"},
        DecodeRow{"bank 7E lies in the middle HiRom banks", "D4DD-FA76", "3E0200", kHiRom, "02"},
        DecodeRow{"LoRom first ROM byte", "DD6D-DDDD", "200", kLoRom, "00"},
        DecodeRow{"LoRom bank 01", "ED6D-DDD0", "8200", kLoRom, "F0"},
        DecodeRow{"LoRom bank 3F", "DF6D-DA7A", "1F8200", kLoRom, "01"},
        DecodeRow{"LoRom FastRom bank 80", "236D-4DDD", "200", kLoRom, "DE"},
        DecodeRow{"LoRom FastRom bank A8", "DD62-3B1D", "1405D5", kLoRom, "00"}),
    rowName<DecodeRow>);

// ---- decoding: what the text may hold around the code ------------------------

struct DecodeTextRow {
    const char* name;
    std::string code;
    std::string address;
    std::string value;
};

// Runs GivesAddressAndValue once per DecodeTextRow.
class DecodeText : public ::testing::TestWithParam<DecodeTextRow> {};

TEST_P(DecodeText, GivesAddressAndValue)
{
    const DecodeTextRow& row = GetParam();
    SessionState state;
    EXPECT_EQ(gg2address(row.code, state), row.address);
    EXPECT_EQ(gg2value(row.code), row.value);
}

// The address needs exactly eight alphabet characters anywhere in the text. The value survives
// extra alphabet characters and text after the code, but not a foreign byte inside it, as the NUL
// and 0xC4 rows show.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecodeText,
    ::testing::Values(
        DecodeTextRow{"lower case", "dd62-3b1d", "1405D5", "00"},
        DecodeTextRow{"lower-case value letters", "3c6d-7ddd", "8200", "EA"},
        DecodeTextRow{"blank as separator", "DD62 3B1D", "1405D5", "00"},
        DecodeTextRow{"no separator", "DD623B1D", "1405D5", "00"},
        DecodeTextRow{"separator between every character", "D-D-6-2-3-B-1-D", "1405D5", "00"},
        DecodeTextRow{"leading and trailing blanks", "  DD62-3B1D  ", "1405D5", "00"},
        DecodeTextRow{"seven alphabet characters", "DD62-3B1", "XXXX", "XX"},
        DecodeTextRow{"nine alphabet characters", "DD62-3B1DD", "XXXX", "00"},
        DecodeTextRow{"non-alphabet letters after the code", "DD62-3B1D-XYZ", "1405D5", "00"},
        DecodeTextRow{"non-alphabet letter inside the code", "DXD62-3B1D", "1405D5", "XX"},
        DecodeTextRow{"empty text", "", "XXXX", "XX"},
        DecodeTextRow{"separators only", "- - -", "XXXX", "XX"},
        DecodeTextRow{"NUL byte inside the code",
                      "DD62\0"s
                      "3B1D",
                      "1405D5", "XX"},
        DecodeTextRow{"byte above 0x7F inside the code",
                      "DD62\xC4"
                      "3B1D",
                      "1405D5", "XX"},
        DecodeTextRow{"several hundred characters around one code",
                      "DD62-3B1D" + std::string(500, 'X'), "1405D5", "00"},
        DecodeTextRow{"several hundred alphabet characters", std::string(500, 'D'), "XXXX", "00"}),
    rowName<DecodeTextRow>);

// ---- the detected mapping between commands ------------------------------------

TEST(DetectedRomType, StartsAtHiRomAndSlowRom)
{
    // A fresh state is HiRom and SlowRom, which is what encoding uses before any decode.
    const SessionState state;
    EXPECT_EQ(state.g_detectedRomType, kHiRom);
    EXPECT_EQ(state.g_romSpeed, kSlowRom);
}

TEST(DetectedRomType, FailedDecodeKeepsTheLastMapping)
{
    SessionState state;
    EXPECT_EQ(gg2address("DD62-3B1D", state), "1405D5");
    EXPECT_EQ(state.g_detectedRomType, kLoRom);
    // Seven code characters fail, and the LoRom mapping from the previous call is kept rather than
    // reset.
    EXPECT_EQ(gg2address("DD62-3B1", state), "XXXX");
    EXPECT_EQ(state.g_detectedRomType, kLoRom);
    EXPECT_EQ(gg2address("3C6D-7DDD", state), "8200");
    EXPECT_EQ(state.g_detectedRomType, kHiRom);
}

TEST(DetectedRomType, FailedFirstDecodeLeavesHiRom)
{
    SessionState state;
    // A failed first decode leaves the default mapping and speed untouched.
    EXPECT_EQ(gg2address("", state), "XXXX");
    EXPECT_EQ(state.g_detectedRomType, kHiRom);
    EXPECT_EQ(state.g_romSpeed, kSlowRom);
}

// ---- encoding ------------------------------------------------------------------

struct EncodeRow {
    const char* name;
    std::string address;
    std::string value;
    std::int32_t romType;
    std::int32_t romSpeed;
    std::string expected;
};

// Runs GivesCode once per EncodeRow, with the speed set on the state first.
class Encode : public ::testing::TestWithParam<EncodeRow> {};

TEST_P(Encode, GivesCode)
{
    const EncodeRow& row = GetParam();
    SessionState state;
    state.g_romSpeed = row.romSpeed;
    EXPECT_EQ(address2gg(row.address, row.value, row.romType, state), row.expected);
}

// HiRom rows ignore speed. Only the last eight address digits count. A non-digit is read as its
// character code, so "G" and "47" give the same code, DDE0-82EE. When the address is missing, the
// address half becomes XXXX-XX.
INSTANTIATE_TEST_SUITE_P(
    Rows, Encode,
    ::testing::Values(
        EncodeRow{"LoRom first ROM byte", "200", "EA", kLoRom, kSlowRom, "3C6D-DDDD"},
        EncodeRow{"LoRom FastRom first ROM byte", "200", "EA", kLoRom, kFastRom, "3C6D-4DDD"},
        EncodeRow{"LoRom bank 01", "8200", "EA", kLoRom, kSlowRom, "3C6D-DDD0"},
        EncodeRow{"lower-case value", "8200", "ea", kLoRom, kFastRom, "3C6D-4DD0"},
        EncodeRow{"HiRom bank C0", "8200", "EA", kHiRom, kSlowRom, "3C6D-7DDD"},
        EncodeRow{"HiRom lower bound", "201", "00", kHiRom, kSlowRom, "DDDD-7D0D"},
        EncodeRow{"HiRom upper bound", "4001FE", "FF", kHiRom, kSlowRom, "EEEE-EE8E"},
        EncodeRow{"LoRom last byte of 4 MiB", "4001FF", "00", kLoRom, kSlowRom, "DDEE-2EEE"},
        EncodeRow{"LoRom FastRom last byte of 4 MiB", "4001FF", "00", kLoRom, kFastRom,
                  "DDEE-EEEE"},
        EncodeRow{"LoRom past 4 MiB moves to bank 80", "400200", "00", kLoRom, kSlowRom,
                  "DD6D-4DDD"},
        EncodeRow{"LoRom any address", "12345", "AD", kLoRom, kSlowRom, "C2C0-0F06"},
        EncodeRow{"HiRom any address", "12345", "AD", kHiRom, kSlowRom, "C240-5F00"},
        EncodeRow{"LoRom offset 0 wraps to bank FF", "0", "00", kLoRom, kSlowRom, "DDED-8A7E"},
        EncodeRow{"empty address", "", "EA", kLoRom, kSlowRom, "3CXX-XXXX"},
        EncodeRow{"empty address and value", "", "", kHiRom, kSlowRom, "XXXX-XXXX"},
        EncodeRow{"empty value", "8200", "", kLoRom, kSlowRom, "XX6D-DDD0"},
        EncodeRow{"three-character value", "8200", "123", kLoRom, kSlowRom, "XX6D-DDD0"},
        EncodeRow{"one-character value", "8200", "1", kLoRom, kSlowRom, "XX6D-DDD0"},
        EncodeRow{"three-character value and empty address", "", "123", kLoRom, kSlowRom,
                  "XXXX-XXXX"},
        // HiRom banks C0-FF hold all 4 MiB; everything else has no SNES address.
        EncodeRow{"HiRom first ROM byte", "200", "00", kHiRom, kSlowRom, "DDDD-7DDD"},
        EncodeRow{"HiRom last byte of 4 MiB", "4001FF", "00", kHiRom, kSlowRom, "DDEE-EEEE"},
        EncodeRow{"HiRom copier header has no address", "1FF", "EA", kHiRom, kSlowRom, "3CXX-XXXX"},
        EncodeRow{"HiRom offset 0 has no address", "0", "EA", kHiRom, kSlowRom, "3CXX-XXXX"},
        EncodeRow{"HiRom past 4 MiB has no address", "400200", "EA", kHiRom, kSlowRom, "3CXX-XXXX"},
        EncodeRow{"HiRom negative offset has no address", "FFFFFFFF", "EA", kHiRom, kSlowRom,
                  "3CXX-XXXX"},
        EncodeRow{"HiRom smallest negative offset has no address", "80000000", "EA", kHiRom,
                  kSlowRom, "3CXX-XXXX"},
        EncodeRow{"HiRom no address and no value", "1FF", "", kHiRom, kSlowRom, "XXXX-XXXX"},
        EncodeRow{"HiRom FastRom gives the SlowRom code", "8200", "EA", kHiRom, kFastRom,
                  "3C6D-7DDD"},
        EncodeRow{"HiRom FastRom upper bound", "4001FF", "00", kHiRom, kFastRom, "DDEE-EEEE"},
        EncodeRow{"LoRom FastRom past 4 MiB stays in bank 80", "400200", "00", kLoRom, kFastRom,
                  "DD6D-4DDD"},
        EncodeRow{"LoRom largest offset drops its high bits", "7FFFFFFF", "00", kLoRom, kSlowRom,
                  "DDEE-5EEE"},
        EncodeRow{"LoRom smallest negative offset", "80000000", "00", kLoRom, kSlowRom,
                  "DDED-8A7E"},
        EncodeRow{"mapping 2 counts as LoRom", "8200", "EA", 2, kSlowRom, "3C6D-DDD0"},
        EncodeRow{"mapping -1 counts as LoRom", "8200", "EA", -1, kSlowRom, "3C6D-DDD0"},
        EncodeRow{"speed 2 counts as SlowRom", "8200", "EA", kLoRom, 2, "3C6D-DDD0"},
        EncodeRow{"speed -1 counts as SlowRom", "8200", "EA", kLoRom, -1, "3C6D-DDD0"},
        EncodeRow{"lower-case address", "c08000", "EA", kLoRom, kSlowRom, "3CED-CDD7"},
        EncodeRow{"upper-case address", "C08000", "EA", kLoRom, kSlowRom, "3CED-CDD7"},
        EncodeRow{"nine-digit address keeps its last eight", "100008200", "EA", kLoRom, kSlowRom,
                  "3C6D-DDD0"},
        EncodeRow{"non-digit address counts its character code", "G", "00", kLoRom, kSlowRom,
                  "DDE0-82EE"},
        EncodeRow{"hex digits of the code of G", "47", "00", kLoRom, kSlowRom, "DDE0-82EE"}),
    rowName<EncodeRow>);

struct EncodeErrorRow {
    const char* name;
    std::string address;
    std::string value;
    std::int32_t romType;
    std::string expected;
};

// Runs GivesMessageAlone once per EncodeErrorRow.
class EncodeError : public ::testing::TestWithParam<EncodeErrorRow> {};

TEST_P(EncodeError, GivesMessageAlone)
{
    const EncodeErrorRow& row = GetParam();
    // A const state is enough, because address2gg only reads the speed.
    const SessionState state;
    EXPECT_EQ(address2gg(row.address, row.value, row.romType, state), row.expected);
}

// The value is checked before the address. The first bad character is reported, upper-cased, and
// the error replaces the whole code.
INSTANTIATE_TEST_SUITE_P(
    Rows, EncodeError,
    ::testing::Values(
        EncodeErrorRow{"bad first value character", "8200", "G1", kLoRom, "ERROR IN MODIFIER 1! G"},
        EncodeErrorRow{"bad second value character", "8200", "1G", kLoRom,
                       "ERROR IN MODIFIER 2! G"},
        EncodeErrorRow{"two bad characters report the first", "8200", "GH", kLoRom,
                       "ERROR IN MODIFIER 1! G"},
        EncodeErrorRow{"blank first character", "8200", " 1", kLoRom, "ERROR IN MODIFIER 1!  "},
        EncodeErrorRow{"bad character is shown upper-cased", "8200", "g1", kLoRom,
                       "ERROR IN MODIFIER 1! G"},
        EncodeErrorRow{"value left by a failed decode", "8200", "XX", kLoRom,
                       "ERROR IN MODIFIER 1! X"},
        EncodeErrorRow{"NUL first character", "8200",
                       "\0"s
                       "1",
                       kLoRom, "ERROR IN MODIFIER 1! \0"s},
        EncodeErrorRow{"byte above 0x7F as second character", "8200", "1\xE4", kLoRom,
                       "ERROR IN MODIFIER 2! \xE4"},
        EncodeErrorRow{"value error wins over an empty address", "", "G1", kLoRom,
                       "ERROR IN MODIFIER 1! G"},
        EncodeErrorRow{"value error wins over HiRom without address", "1FF", "1G", kHiRom,
                       "ERROR IN MODIFIER 2! G"}),
    rowName<EncodeErrorRow>);

TEST(Encode, LoRomPastTwoMiBReadsBackAsHiRom)
{
    // 20:0200 of a LoRom image sits at 40:8000, inside the HiRom mirror banks.
    const SessionState encoder;
    const std::string code = address2gg("200200", "00", kLoRom, encoder);
    SessionState decoder;
    // This is why LoRom round trips are only expected in the first 2 MiB.
    EXPECT_EQ(gg2address(code, decoder), "8200");
    EXPECT_EQ(decoder.g_detectedRomType, kHiRom);
}

// ---- round trips -----------------------------------------------------------------

std::string twoDigits(std::uint32_t value)
{
    char text[3];
    // Keeps the low byte only and prints it as two upper-case digits. For example, 0x1F5 gives
    // "F5". Three bytes leave room for the terminating NUL.
    std::snprintf(text, sizeof text, "%02X", value & 0xFFU);
    return text;
}

/// Encodes every offset of [first, last] with the mapping and speed given and
/// decodes it back; returns how many did not give back offset, value and
/// mapping, and records the first of them.
int roundTripFailures(std::uint32_t first, std::uint32_t last, std::int32_t romType,
                      std::int32_t romSpeed)
{
    SessionState encoder;
    encoder.g_romSpeed = romSpeed;
    SessionState decoder;
    int failures = 0;
    // Runs to last inclusive. No offset here reaches UINT32_MAX, so ++offset cannot wrap and loop
    // forever.
    for (std::uint32_t offset = first; offset <= last; ++offset) {
        // int2hex builds the expected address text, so its spelling must match what gg2address
        // returns.
        const std::string address = int2hex(static_cast<std::int32_t>(offset));
        // Because 7 is odd, offset × 7 passes through every one of the 256 byte values as the
        // offset runs.
        const std::string value = twoDigits(offset * 7U);
        const std::string code = address2gg(address, value, romType, encoder);
        // The decoder is reset to the wrong mapping before each decode, so a mapping left over
        // from the previous offset cannot pass.
        decoder.g_detectedRomType = 1 - romType;
        const std::string decoded = gg2address(code, decoder);
        if (decoded != address || decoder.g_detectedRomType != romType || gg2value(code) != value) {
            // Only the first mismatch is reported, to keep millions of cases from flooding the
            // output; the rest are only counted.
            if (failures++ == 0) {
                ADD_FAILURE() << "offset " << address << " value " << value << " gave " << code
                              << ", read back as " << decoded << " mapping "
                              << decoder.g_detectedRomType << " value " << gg2value(code);
            }
        }
    }
    return failures;
}

TEST(RoundTrip, EveryHiRomSlowRomOffset)
{
    // All 4,194,302 offsets from 201 to 4001FE, the HiRom range the Decode rows mark as bounds.
    EXPECT_EQ(roundTripFailures(0x201, 0x4001FE, kHiRom, kSlowRom), 0);
}

TEST(RoundTrip, EveryLoRomSlowRomOffsetOfTheFirstTwoMiB)
{
    // The first 2 MiB, 2,097,152 offsets, from 200 to 2001FF. Past this, a LoRom code reads back
    // as HiRom.
    EXPECT_EQ(roundTripFailures(0x200, 0x2001FF, kLoRom, kSlowRom), 0);
}

TEST(RoundTrip, EveryLoRomFastRomOffsetOfTheFirstTwoMiB)
{
    EXPECT_EQ(roundTripFailures(0x200, 0x2001FF, kLoRom, kFastRom), 0);
}

} // namespace
} // namespace codeforge
