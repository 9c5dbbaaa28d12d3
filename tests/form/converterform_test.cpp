// The converter form's four commands: each runs its fixed chain of
// conversions, an error text stored in a field feeds the later steps, and the
// two session integers travel between commands as the window's would.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/converterform.h"
#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

// The form's rom-type field holds 0 for HiRom and 1 for LoRom; a new form starts at 0, as
// StartsEmptyHiRomSlowRom checks.
constexpr std::int32_t kHiRom = 0;
constexpr std::int32_t kLoRom = 1;
// Values of the speed field. A new form holds kSlowRom, and Decode sets the shared speed to
// SlowRom without touching this field.
constexpr std::int32_t kFastRom = 0;
constexpr std::int32_t kSlowRom = 1;

/// A Details lookup that needs no files and remembers what it was asked.
struct FakeDetails {
    // Every value handed to the lookup, in call order, so a test can check that a command asked
    // exactly once and with which value.
    std::vector<std::string> asked;

    // The callable captures this, so the FakeDetails must outlive the form holding it; each test
    // declares it before the form, which destroys the form first.
    ConverterForm::DetailsLookup lookup()
    {
        // The answer "details of " plus the value lets a test see which value reached the details
        // field, even a fixed text such as "XX".
        return [this](std::string value) {
            asked.push_back(value);
            return "details of " + value;
        };
    }
};

/// The eight fields, for comparing whole forms.
struct Fields {
    // Member order matches fieldsOf and every Fields{...} literal below: rom type, code, address,
    // value, patch, details, decimal, speed.
    std::int32_t romType;
    std::string code, address, value, patch, details;
    std::int32_t decimal;
    std::int32_t romSpeed;
    // The defaulted comparison goes member by member, so one whole-form EXPECT_EQ fails on any
    // single differing field.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this PrintTo by argument-dependent lookup and prints both sides of a failed
// comparison with it, field by field.
void PrintTo(const Fields& f, std::ostream* out)
{
    *out << "{rom_type " << f.romType << ", code \"" << f.code << "\", address \"" << f.address
         << "\", value \"" << f.value << "\", patch \"" << f.patch << "\", details \"" << f.details
         << "\", decimal " << f.decimal << ", rom_speed " << f.romSpeed << "}";
}

// Reads the form's public members in Fields order; a new member must be added in both places in
// the same position.
Fields fieldsOf(const ConverterForm& f)
{
    return {f.m_nRomType, f.m_strCode,    f.m_strAddress, f.m_strValue,
            f.m_strPatch, f.m_strDetails, f.m_nDecimal,   f.m_nRomSpeed};
}

// ---------------------------------------------------------------------------
// Decode

struct DecodeRow {
    // Printed by PrintTo and used by testing::RowName to name each instance of the suite.
    const char* name;
    const char* code;
    const char* address;
    const char* value;
    const char* patch;
    std::int32_t romType;
    // The value read as hex, e.g. "EA" gives 234 and "A9" gives 169.
    std::int32_t decimal;
};

void PrintTo(const DecodeRow& row, std::ostream* out)
{
    *out << row.name;
}

class DecodeTest : public ::testing::TestWithParam<DecodeRow> {};

// Each row starts from a fresh form with only the code set, so rom type and speed begin as HiRom
// and SlowRom.
TEST_P(DecodeTest, FillsEveryFieldFromTheCode)
{
    const DecodeRow& row = GetParam();
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strCode = row.code;

    form.Decode();

    EXPECT_EQ(form.m_strCode, row.code);
    EXPECT_EQ(form.m_strAddress, row.address);
    EXPECT_EQ(form.m_strValue, row.value);
    EXPECT_EQ(form.m_strPatch, row.patch);
    // The details field is whatever the lookup returned for the value field, including for a fixed
    // text.
    EXPECT_EQ(form.m_strDetails, std::string("details of ") + row.value);
    EXPECT_EQ(form.m_nDecimal, row.decimal);
    EXPECT_EQ(form.m_nRomType, row.romType);
    EXPECT_EQ(form.m_nRomSpeed, kSlowRom);
    // Exactly one lookup per decode, with the value field's final text.
    EXPECT_EQ(details.asked, std::vector<std::string>{row.value});
}

// The patch offset is the address less 0x200, e.g. 8200 gives 8000 and 4001FE gives 3FFFFE; an
// address under 200, such as 1FF, yields "Can't Patch". Unreadable parts show as X characters.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeTest,
    ::testing::Values(
        DecodeRow{"walk-through 3C6D-7DDD", "3C6D-7DDD", "8200", "EA", "8000=EA", kHiRom, 234},
        DecodeRow{"lowest HiRom address", "CBDD-7D0D", "201", "A9", "1=A9", kHiRom, 169},
        DecodeRow{"highest HiRom address", "1DEE-EE8E", "4001FE", "60", "3FFFFE=60", kHiRom, 96},
        DecodeRow{"HiRom lower end reads as LoRom", "F4DD-7DDD", "200200", "12", "200000=12",
                  kLoRom, 18},
        DecodeRow{"HiRom upper end reads as LoRom", "70EE-EEEE", "4001FF", "34", "3FFFFF=34",
                  kLoRom, 52},
        DecodeRow{"address inside the copier header", "8AEE-2EEE", "1FF", "BC", "Can't Patch=BC",
                  kLoRom, 188},
        DecodeRow{"first ROM byte", "DD6D-DDDD", "200", "00", "0=00", kLoRom, 0},
        DecodeRow{"middle HiRom banks", "D4DD-FA76", "3E0200", "02", "3E0000=02", kHiRom, 2},
        DecodeRow{"lower case code", "dd62-3b1d", "1405D5", "00", "1403D5=00", kLoRom, 0},
        DecodeRow{"seven alphabet characters", "DD62-3B1", "XXXX", "XX", "Invalid character=XX",
                  kHiRom, 1496},
        DecodeRow{"empty code", "", "XXXX", "XX", "Invalid character=XX", kHiRom, 1496},
        DecodeRow{"value unreadable, address readable", "DXD62-3B1D", "1405D5", "XX", "1403D5=XX",
                  kLoRom, 1496}),
    testing::RowName{});

// Every field is seeded with something Decode would not produce, so the test proves Decode
// overwrites all but the code and the speed.
TEST(ConverterFormDecode, ReplacesEveryFieldButCodeAndSpeed)
{
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_nRomType = kLoRom;
    form.m_strCode = "3C6D-7DDD";
    form.m_strAddress = "old address";
    form.m_strValue = "old value";
    form.m_strPatch = "old patch";
    form.m_strDetails = "old details";
    form.m_nDecimal = -5;
    form.m_nRomSpeed = kFastRom;

    form.Decode();

    EXPECT_EQ(fieldsOf(form), (Fields{kHiRom, "3C6D-7DDD", "8200", "EA", "8000=EA", "details of EA",
                                      234, kFastRom}));
}

// On a form with no earlier good code, a bad code sets the field to HiRom over the user's LoRom,
// and the shared detected type agrees.
TEST(ConverterFormDecode, BadCodeAtStartShowsHiRom)
{
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_nRomType = kLoRom; // checked by the user
    form.m_strCode = "DD62-3B1";
    form.Decode();
    EXPECT_EQ(form.m_nRomType, kHiRom);
    EXPECT_EQ(form.state().g_detectedRomType, kHiRom);
}

// After a good code detected LoRom, a later bad code restores that LoRom rather than the user's
// choice; the next good code detects afresh.
TEST(ConverterFormDecode, BadCodeKeepsTheMappingOfTheLastGoodOne)
{
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strCode = "DD62-3B1D";
    form.Decode();
    ASSERT_EQ(form.m_nRomType, kLoRom);

    form.m_nRomType = kHiRom; // the user checks HiRom in between
    form.m_strCode = "DD62-3B1";
    form.Decode();
    EXPECT_EQ(form.m_nRomType, kLoRom);

    form.m_strCode = "3C6D-7DDD";
    form.Decode();
    EXPECT_EQ(form.m_nRomType, kHiRom);
}

// Decode sets the shared speed to SlowRom yet leaves the speed field FastRom, so the two differ
// until the next encode.
TEST(ConverterFormDecode, LeavesTheEncoderSpeedAlone)
{
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_nRomSpeed = kFastRom;
    form.m_strCode = "3C6D-7DDD";
    form.Decode();
    EXPECT_EQ(form.state().g_romSpeed, kSlowRom);
    EXPECT_EQ(form.m_nRomSpeed, kFastRom);

    // The next encode copies FastRom in before it encodes (8200 LoRom).
    form.m_nRomType = kLoRom;
    form.EncodeFromAddress();
    EXPECT_EQ(form.state().g_romSpeed, kFastRom);
    // The FastRom result; the same address with SlowRom gives "3C6D-DDD0" in the encode rows.
    EXPECT_EQ(form.m_strCode, "3C6D-4DD0");
}

// ---------------------------------------------------------------------------
// EncodeFromAddress

struct EncodeRow {
    const char* name;
    const char* address;
    const char* value;
    std::int32_t romType;
    std::int32_t romSpeed;
    const char* code;
    const char* patch;
    std::int32_t decimal;
};

void PrintTo(const EncodeRow& row, std::ostream* out)
{
    *out << row.name;
}

class EncodeFromAddressTest : public ::testing::TestWithParam<EncodeRow> {};

// Encoding leaves the four inputs as typed and fills only the code, patch, details and decimal
// fields.
TEST_P(EncodeFromAddressTest, FillsCodePatchDetailsAndDecimal)
{
    const EncodeRow& row = GetParam();
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strAddress = row.address;
    form.m_strValue = row.value;
    form.m_nRomType = row.romType;
    form.m_nRomSpeed = row.romSpeed;

    form.EncodeFromAddress();

    EXPECT_EQ(fieldsOf(form),
              (Fields{row.romType, row.code, row.address, row.value, row.patch,
                      std::string("details of ") + row.value, row.decimal, row.romSpeed}));
    // The speed field is copied into the shared state before encoding.
    EXPECT_EQ(form.state().g_romSpeed, row.romSpeed);
    // Encoding never changes the detected type, so it keeps the HiRom a new form starts with.
    EXPECT_EQ(form.state().g_detectedRomType, kHiRom);
}

// A value too long or with a non-hex digit puts X characters or "ERROR IN MODIFIER n!" with the
// digit in upper case into the code; "123" is still read as 0x123, giving 291.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EncodeFromAddressTest,
    ::testing::Values(
        EncodeRow{"first ROM byte LoRom", "200", "EA", kLoRom, kSlowRom, "3C6D-DDDD", "0=EA", 234},
        EncodeRow{"first ROM byte LoRom FastRom", "200", "EA", kLoRom, kFastRom, "3C6D-4DDD",
                  "0=EA", 234},
        EncodeRow{"LoRom", "8200", "EA", kLoRom, kSlowRom, "3C6D-DDD0", "8000=EA", 234},
        EncodeRow{"lower-case value stays as typed", "8200", "ea", kLoRom, kFastRom, "3C6D-4DD0",
                  "8000=ea", 234},
        EncodeRow{"walk-through in reverse", "8200", "EA", kHiRom, kSlowRom, "3C6D-7DDD", "8000=EA",
                  234},
        EncodeRow{"value A9", "8200", "A9", kHiRom, kSlowRom, "CB6D-7DDD", "8000=A9", 169},
        EncodeRow{"lowest HiRom offset", "201", "00", kHiRom, kSlowRom, "DDDD-7D0D", "1=00", 0},
        EncodeRow{"highest HiRom offset", "4001FE", "FF", kHiRom, kSlowRom, "EEEE-EE8E",
                  "3FFFFE=FF", 255},
        EncodeRow{"LoRom 7F:FFFF", "4001FF", "00", kLoRom, kSlowRom, "DDEE-2EEE", "3FFFFF=00", 0},
        EncodeRow{"LoRom FF:FFFF", "4001FF", "00", kLoRom, kFastRom, "DDEE-EEEE", "3FFFFF=00", 0},
        EncodeRow{"LoRom bank 80", "400200", "00", kLoRom, kSlowRom, "DD6D-4DDD", "400000=00", 0},
        EncodeRow{"LoRom 12345", "12345", "AD", kLoRom, kSlowRom, "C2C0-0F06", "12145=AD", 173},
        EncodeRow{"HiRom 12345", "12345", "AD", kHiRom, kSlowRom, "C240-5F00", "12145=AD", 173},
        EncodeRow{"address inside the copier header", "0", "00", kLoRom, kSlowRom, "DDED-8A7E",
                  "Can't Patch=00", 0},
        EncodeRow{"empty address", "", "EA", kLoRom, kSlowRom, "3CXX-XXXX", "XXXX=EA", 234},
        EncodeRow{"empty address and value", "", "", kHiRom, kSlowRom, "XXXX-XXXX", "XXXX=", 0},
        EncodeRow{"empty value", "8200", "", kLoRom, kSlowRom, "XX6D-DDD0", "8000=", 0},
        EncodeRow{"three-digit value", "8200", "123", kLoRom, kSlowRom, "XX6D-DDD0", "8000=123",
                  291},
        EncodeRow{"bad first value digit", "8200", "G1", kHiRom, kSlowRom, "ERROR IN MODIFIER 1! G",
                  "8000=G1", 1137},
        EncodeRow{"bad second value digit", "8200", "1g", kHiRom, kSlowRom,
                  "ERROR IN MODIFIER 2! G", "8000=1g", 87}),
    testing::RowName{});

// A default-constructed form uses the real lookup, which answers "Error in Op" for an empty value.
TEST(ConverterFormEncodeFromAddress, EmptyFormWithTheRealLookup)
{
    ConverterForm form; // op2details opens no file for an empty value
    form.EncodeFromAddress();
    EXPECT_EQ(fieldsOf(form),
              (Fields{kHiRom, "XXXX-XXXX", "", "", "XXXX=", "Error in Op", 0, kSlowRom}));
}

// ---------------------------------------------------------------------------
// EncodeFromPatch

struct PatchRow {
    const char* name;
    const char* patch;
    std::int32_t romType;
    const char* address;
    const char* value;
    const char* code;
    std::int32_t decimal;
};

void PrintTo(const PatchRow& row, std::ostream* out)
{
    *out << row.name;
}

class EncodeFromPatchTest : public ::testing::TestWithParam<PatchRow> {};

// The patch field keeps the line as typed, while address and value get their normalised forms.
TEST_P(EncodeFromPatchTest, FillsEverythingButThePatch)
{
    const PatchRow& row = GetParam();
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strPatch = row.patch;
    form.m_nRomType = row.romType;

    form.EncodeFromPatch();

    EXPECT_EQ(fieldsOf(form),
              (Fields{row.romType, row.code, row.address, row.value, row.patch,
                      std::string("details of ") + row.value, row.decimal, kSlowRom}));
}

// Blanks are dropped and the value is upper-cased, so " 80 00 = ea " gives 8200 and EA; a missing
// offset counts as 0, giving address 200.
INSTANTIATE_TEST_SUITE_P(
    Lines, EncodeFromPatchTest,
    ::testing::Values(
        PatchRow{"plain line HiRom", "8000=EA", kHiRom, "8200", "EA", "3C6D-7DDD", 234},
        PatchRow{"plain line LoRom", "8000=EA", kLoRom, "8200", "EA", "3C6D-DDD0", 234},
        PatchRow{"blanks and lower case stay in the field", " 80 00 = ea ", kLoRom, "8200", "EA",
                 "3C6D-DDD0", 234},
        PatchRow{"no offset", "=EA", kLoRom, "200", "EA", "3C6D-DDDD", 234},
        PatchRow{"empty line", "", kLoRom, "200", "", "XX6D-DDDD", 0},
        PatchRow{"no equals sign", "8000:EA", kLoRom, "8002EA", "", "XX63-D46D", 0}),
    testing::RowName{});

// As with EncodeFromAddress, the speed is copied into the shared state before encoding, and the
// patch keeps its lower case.
TEST(ConverterFormEncodeFromPatch, CopiesTheSpeedFirst)
{
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strPatch = "8000=ea";
    form.m_nRomType = kLoRom;
    form.m_nRomSpeed = kFastRom;
    form.EncodeFromPatch();
    EXPECT_EQ(form.state().g_romSpeed, kFastRom);
    EXPECT_EQ(form.m_strCode, "3C6D-4DD0");
    EXPECT_EQ(form.m_strPatch, "8000=ea");
}

// ---------------------------------------------------------------------------
// ResetAll, repetition, round trips

TEST(ConverterFormResetAll, EmptiesTheTextsAndKeepsBothGroups)
{
    // Decode sets LoRom and FastRom goes into the shared state, so the later reset is seen to keep
    // both groups rather than restore the start values.
    FakeDetails details;
    ConverterForm form(details.lookup());
    form.m_strCode = "DD62-3B1D";
    form.Decode();
    form.m_nRomSpeed = kFastRom;
    form.EncodeFromAddress();

    form.ResetAll();

    // The five texts and the decimal are emptied; rom type and speed stay as they were, and the
    // shared state matches both.
    EXPECT_EQ(fieldsOf(form), (Fields{kLoRom, "", "", "", "", "", 0, kFastRom}));
    EXPECT_EQ(form.state().g_romSpeed, kFastRom);
    EXPECT_EQ(form.state().g_detectedRomType, kLoRom);
}

// The form is const, so state() and the field reads must be callable on a const form.
TEST(ConverterForm, StartsEmptyHiRomSlowRom)
{
    const ConverterForm form;
    EXPECT_EQ(fieldsOf(form), (Fields{kHiRom, "", "", "", "", "", 0, kSlowRom}));
    EXPECT_EQ(form.state().g_romSpeed, 1);
    EXPECT_EQ(form.state().g_detectedRomType, 0);
}

// All four text fields hold input, so each command has something to read; running it twice must
// not feed its own output back into a different result.
TEST(ConverterForm, SameCommandTwiceGivesTheSameForm)
{
    using Command = void (ConverterForm::*)();
    // Pointers to members, called below through .* on each fresh form.
    const Command commands[] = {&ConverterForm::Decode, &ConverterForm::EncodeFromAddress,
                                &ConverterForm::EncodeFromPatch, &ConverterForm::ResetAll};
    for (const Command command : commands) {
        FakeDetails details;
        ConverterForm form(details.lookup());
        form.m_strCode = "DD62-3B1D";
        form.m_strAddress = "8200";
        form.m_strValue = "A9";
        form.m_strPatch = "8000=EA";
        (form.*command)();
        const Fields once = fieldsOf(form);
        (form.*command)();
        EXPECT_EQ(fieldsOf(form), once);
    }
}

// Round trip: each encoded code must decode back to its address, value, mapping and patch.
TEST(ConverterForm, EncodedCodesDecodeBackToAddressValueAndMapping)
{
    struct Case {
        const char* address;
        const char* value;
        std::int32_t romType;
    };
    for (const Case c :
         {Case{"201", "00", kHiRom}, Case{"8200", "EA", kHiRom}, Case{"4001FE", "FF", kHiRom},
          Case{"200", "A9", kLoRom}, Case{"1FFFFF", "5C", kLoRom}}) {
        SCOPED_TRACE(c.address);
        FakeDetails details;
        ConverterForm form(details.lookup());
        form.m_strAddress = c.address;
        form.m_strValue = c.value;
        form.m_nRomType = c.romType;
        form.EncodeFromAddress();
        const std::string patch = form.m_strPatch;

        // 1 - type swaps 0 and 1, so a correct mapping after Decode shows Decode found it by
        // itself.
        form.m_nRomType = 1 - c.romType; // decoding must find the mapping by itself
        form.Decode();
        EXPECT_EQ(form.m_strAddress, c.address);
        EXPECT_EQ(form.m_strValue, c.value);
        EXPECT_EQ(form.m_nRomType, c.romType);
        EXPECT_EQ(form.m_strPatch, patch);
    }
}

// ---------------------------------------------------------------------------
// With the bundled ops.txt and mnems.txt

const std::filesystem::path kDataDir = CODEFORGE_SOURCE_DIR "/data";

TEST(ConverterFormWithBundledData, DecodeWalkThrough)
{
    // The real op2details reads the bundled data folder, whose details begin with the value, CRLF,
    // the mnemonic, CRLF.
    ConverterForm form([](std::string value) { return op2details(std::move(value), kDataDir); });
    form.m_strCode = "3C6D-7DDD";
    form.Decode();
    EXPECT_EQ(form.m_strAddress, "8200");
    EXPECT_EQ(form.m_strValue, "EA");
    EXPECT_EQ(form.m_strPatch, "8000=EA");
    EXPECT_EQ(form.m_nDecimal, 234);
    EXPECT_EQ(form.m_nRomType, kHiRom);
    EXPECT_EQ(form.m_strDetails.rfind("EA\r\nNOP\r\n", 0), 0U) << form.m_strDetails;
    EXPECT_EQ(form.m_strDetails, op2details("EA", kDataDir));
}

// The table is loaded once and captured by reference; it is declared first, so it outlives the
// form.
TEST(ConverterFormWithBundledData, EncodeShowsTheOpcodeOfTheValue)
{
    const OpcodeTable table = OpcodeTable::load(kDataDir);
    ConverterForm form([&table](std::string value) { return table.details(std::move(value)); });
    form.m_strAddress = "8200";
    form.m_strValue = "a9";
    form.EncodeFromAddress();
    EXPECT_EQ(form.m_strDetails.rfind("A9\r\nLDA\r\n", 0), 0U) << form.m_strDetails;
    // The lookup receives the value as typed, lower case included, and the table's answer equals
    // op2details on the same text.
    EXPECT_EQ(form.m_strDetails, op2details("a9", kDataDir));
    EXPECT_EQ(form.m_nDecimal, 169);
    EXPECT_EQ(form.m_strPatch, "8000=a9");
}

/// Which fixed text each field holds after a command, as the form tells it.
struct FailureRow {
    const char* name;
    char command;      ///< 'D' decode, 'A' encode from the address, 'P' from the patch line
    const char* input; ///< the code, the address or the patch line
    const char* value; ///< the value beside the address
    // The four braces in each row assume Failures lists code, address, value and patch in that
    // order, the order the assertions below read them.
    ConverterForm::Failures failures;
};

constexpr TextFailure kNone = TextFailure::None;

// In the row without a code, the code field keeps its input while address, value and patch each
// hold a fixed error text.
const FailureRow kFailureRows[] = {
    {"a good code", 'D', "3C6D-7DDD", "", {kNone, kNone, kNone, kNone}},
    {"no code: every result is a fixed text",
     'D',
     "3C6D-7DD",
     "",
     {kNone, TextFailure::NotACode, TextFailure::NoValue, TextFailure::InvalidCharacter}},
    {"a code reaching the copier header",
     'D',
     "DDEE-2EEE",
     "",
     {kNone, kNone, kNone, TextFailure::InsideHeader}},
    {"an address and value", 'A', "8200", "EA", {kNone, kNone, kNone, kNone}},
    {"an address in the copier header",
     'A',
     "100",
     "EA",
     {kNone, kNone, kNone, TextFailure::InsideHeader}},
    {"a bad value digit", 'A', "8200", "EG", {TextFailure::ModifierError, kNone, kNone, kNone}},
    {"a patch line", 'P', "8000=EA", "", {kNone, kNone, kNone, kNone}},
    {"a patch line without its value",
     'P',
     "8000=",
     "",
     {TextFailure::NoValue, kNone, kNone, kNone}},
};

class FormFailures : public ::testing::TestWithParam<FailureRow> {};

TEST_P(FormFailures, NameTheFixedTextOfEachResult)
{
    const FailureRow& row = GetParam();
    FakeDetails details;
    ConverterForm form(details.lookup());
    // Every row starts from LoRom, so the header rows do not depend on the start mapping.
    form.m_nRomType = kLoRom;
    switch (row.command) {
    case 'D':
        form.m_strCode = row.input;
        form.Decode();
        break;
    case 'A':
        form.m_strAddress = row.input;
        form.m_strValue = row.value;
        form.EncodeFromAddress();
        break;
    // Handles 'P' and any other letter alike.
    default:
        form.m_strPatch = row.input;
        form.EncodeFromPatch();
        break;
    }
    EXPECT_EQ(form.failures().code, row.failures.code) << form.m_strCode;
    EXPECT_EQ(form.failures().address, row.failures.address) << form.m_strAddress;
    EXPECT_EQ(form.failures().value, row.failures.value) << form.m_strValue;
    EXPECT_EQ(form.failures().patch, row.failures.patch) << form.m_strPatch;
    form.ResetAll();
    // Only the patch failure is checked after ResetAll, the one set in the most rows.
    EXPECT_EQ(form.failures().patch, kNone) << "reset clears them";
}

// ValuesIn runs one instance per array element, named by RowName from each row's name.
INSTANTIATE_TEST_SUITE_P(Rows, FormFailures, ::testing::ValuesIn(kFailureRows), testing::RowName());

} // namespace
} // namespace codeforge
