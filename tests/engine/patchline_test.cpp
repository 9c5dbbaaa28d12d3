/*
 * Pins how the engine turns a ROM address into the offset part of a patch line, and how it reads
 * address and value back out of a line of the form offset=value. address2patch checks its input
 * strictly and subtracts 0x200. patch2address and patch2value pick the hex digits out of either
 * side of the first = and drop everything else, and patch2address adds the 0x200 back. A
 * randomised round trip then checks that the two directions agree.
 */
#include "engine/patchline.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/hexdigits.h"
#include "tests/named_rows.h"

using namespace std::string_literals;

namespace codeforge {
namespace {

using testing::rowName;

struct AddressRow {
    const char* name;
    std::string address;
    // An offset in hex digits, or one of the texts XXXX, Invalid character or Can't Patch.
    std::string expected;
};

class Address2Patch : public ::testing::TestWithParam<AddressRow> {};

TEST_P(Address2Patch, GivesOffset)
{
    EXPECT_EQ(address2patch(GetParam().address), GetParam().expected);
}

// Every character must be a hex digit after upper-casing, and then 0x200 is taken off: 8200 gives
// 8000, and C08000 gives C07E00. Below 0x200 the answer is Can't Patch, and so it is from 80000000
// up, where the number reads negative. Only the last eight of nine digits count, so 100000200
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, Address2Patch,
    ::testing::Values(AddressRow{"ROM address", "8200", "8000"},
                      AddressRow{"first ROM byte", "200", "0"},
                      AddressRow{"second ROM byte", "201", "1"},
                      AddressRow{"last header byte", "1FF", "Can't Patch"},
                      AddressRow{"zero", "0", "Can't Patch"}, AddressRow{"empty", "", "XXXX"},
                      AddressRow{"lower case", "abcd", "A9CD"},
                      AddressRow{"SNES-looking address", "C08000", "C07E00"},
                      AddressRow{"leading zeros dropped", "08200", "8000"},
                      AddressRow{"inner blank", "82 00", "Invalid character"},
                      AddressRow{"letter outside hex", "8G00", "Invalid character"},
                      AddressRow{"dollar prefix", "$8200", "Invalid character"},
                      AddressRow{"NUL byte",
                                 "82\0"s
                                 "00",
                                 "Invalid character"},
                      AddressRow{"byte above 0x7F", "82\xC1", "Invalid character"},
                      AddressRow{"largest positive", "7FFFFFFF", "7FFFFDFF"},
                      AddressRow{"negative number", "80000000", "Can't Patch"},
                      AddressRow{"all bits set is minus one", "FFFFFFFF", "Can't Patch"},
                      AddressRow{"nine digits keep their last eight", "100000200", "0"}),
    rowName<AddressRow>);

struct PatchRow {
    const char* name;
    std::string patch;
    std::string address;
    std::string value;
};

class ReadPatch : public ::testing::TestWithParam<PatchRow> {};

TEST_P(ReadPatch, GivesAddressAndValue)
{
    EXPECT_EQ(patch2address(GetParam().patch), GetParam().address);
    EXPECT_EQ(patch2value(GetParam().patch), GetParam().value);
}

// The offset is every hex digit before the first =, with 0x200 added modulo 2^32 and written out
// unsigned. So abcd gives ADCD, FFFFFFFF wraps to 1FF, and Can't Patch keeps C, A, A, C for CCAC.
// The value is every hex digit after the first =, with later = signs skipped, so EA=FF gives EAFF.
// With no = at all, a colon is simply junk, and 8000EA becomes 8002EA.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadPatch,
    ::testing::Values(
        PatchRow{"plain line", "8000=EA", "8200", "EA"},
        PatchRow{"lower-case value", "8000=ea", "8200", "EA"},
        PatchRow{"blanks everywhere", " 80 00 = ea ", "8200", "EA"},
        PatchRow{"no offset", "=EA", "200", "EA"}, PatchRow{"empty", "", "200", ""},
        PatchRow{"no separator", "8000", "8200", ""},
        PatchRow{"second separator is skipped", "8000=EA=FF", "8200", "EAFF"},
        PatchRow{"value without hex digits", "8000=XY", "8200", ""},
        PatchRow{"dollar prefixes", "$8000=$EA", "8200", "EA"},
        PatchRow{"colon instead of separator", "8000:EA", "8002EA", ""},
        PatchRow{"line left by a failed address2patch", "Can't Patch=EA", "CCAC", "EA"},
        PatchRow{"lower-case offset", "abcd=1", "ADCD", "1"},
        PatchRow{"NUL and high bytes are skipped",
                 "80\0"s
                 "\xC1"
                 "00=\xE4"
                 "e\0a"s,
                 "8200", "EA"},
        PatchRow{"nine-digit offset keeps its last eight", "100008000=00", "8200", "00"},
        PatchRow{"minus one wraps to the last header byte", "FFFFFFFF=00", "1FF", "00"},
        PatchRow{"address past 31 bits is still written", "7FFFFE00=00", "80000000", "00"},
        PatchRow{"largest offset", "FFFFFDFF=00", "FFFFFFFF", "00"}),
    rowName<PatchRow>);

// Every address of at most seven digits from 0x200 up comes back from the line
// written for it, upper case and without leading zeros; the value comes back
// upper-cased with its non-digits dropped.
TEST(PatchLine, WrittenLineReadsBack)
{
    // A fixed seed, so every run checks the same addresses.
    std::mt19937 random(2);
    // The upper bound keeps each number to at most seven digits and positive as an int32, so
    // int2hex always writes digits for it.
    std::uniform_int_distribution<std::uint32_t> addresses(0x200, 0xFFFFFFF);
    for (int i = 0; i < 20000; ++i) {
        // The first 10000 rounds take every address from 0x200 up in turn; the rest are random.
        const std::uint32_t number =
            i < 10000 ? 0x200U + static_cast<std::uint32_t>(i) : addresses(random);
        const std::string address = int2hex(static_cast<std::int32_t>(number));
        std::string typed = address;
        if (i % 3 == 0) {
            typed.insert(0, "0"); // a leading zero the user typed
        }
        if (i % 2 == 0) {
            for (char& c : typed) {
                if (c >= 'A' && c <= 'F') {
                    c = static_cast<char>(c - 'A' + 'a');
                }
            }
        }
        // The value e$a upper-cases to E$A and loses the dollar, leaving EA.
        const std::string line = address2patch(typed) + "=" + "e$a";
        // ASSERT stops at the first failing line instead of reporting thousands.
        ASSERT_EQ(patch2address(line), address) << "line " << line;
        ASSERT_EQ(patch2value(line), "EA") << "line " << line;
    }
}

} // namespace
} // namespace codeforge
