// The conversions that tell which fixed text they gave: the text is the
// plain conversion's, byte for byte, and the kind names the fixed text.

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/alphabet.h"
#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"
#include "engine/transposition.h"
#include "tests/engine/reference.h"
#include "tests/named_rows.h"

namespace codeforge {
namespace {

// Mapping numbers as address2gg takes them and as g_detectedRomType stores them.
constexpr std::int32_t kHiRom = 0;
constexpr std::int32_t kLoRom = 1;

// One expectation. function picks the checked/plain pair to compare. second and romType are read
// only for address2gg. text must match both the checked and the plain result, and failure names
// which fixed text it is.
struct ConvertedRow {
    const char* name;
    const char* function; ///< which conversion
    const char* first;    ///< the code, or the address
    const char* second;   ///< the value of address2gg
    std::int32_t romType;
    const char* text;
    TextFailure failure;
};

// Rows with two faults show which kind wins. In "neither", for example, a missing value is
// reported as NoValue over the missing address.
const ConvertedRow kRows[] = {
    {"a code decodes", "gg2address", "3C6D-7DDD", "", kHiRom, "8200", TextFailure::None},
    {"seven characters are no code", "gg2address", "3C6D-7DD", "", kHiRom, "XXXX",
     TextFailure::NotACode},
    {"a value decodes", "gg2value", "3C6D-7DDD", "", kHiRom, "EA", TextFailure::None},
    {"a foreign letter leaves no value", "gg2value", "3C6Z-7DDD", "", kHiRom, "XX",
     TextFailure::NoValue},
    {"an address and value encode", "address2gg", "8200", "EA", kLoRom, "3C6D-DDD0",
     TextFailure::None},
    {"a value of one digit", "address2gg", "8200", "E", kLoRom, "XX6D-DDD0", TextFailure::NoValue},
    {"no address", "address2gg", "", "EA", kLoRom, "3CXX-XXXX", TextFailure::NoAddress},
    {"neither", "address2gg", "", "", kLoRom, "XXXX-XXXX", TextFailure::NoValue},
    {"a HiRom offset past 4 MiB", "address2gg", "400200", "EA", kHiRom, "3CXX-XXXX",
     TextFailure::NoAddress},
    {"a first value digit that is no hex", "address2gg", "8200", "GA", kLoRom,
     "ERROR IN MODIFIER 1! G", TextFailure::ModifierError},
    {"a second value digit that is no hex", "address2gg", "8200", "Ez", kLoRom,
     "ERROR IN MODIFIER 2! Z", TextFailure::ModifierError},
    {"an address patches", "address2patch", "8200", "", kHiRom, "8000", TextFailure::None},
    {"an empty address", "address2patch", "", "", kHiRom, "XXXX", TextFailure::NoAddress},
    {"a failed decode's address", "address2patch", "XXXX", "", kHiRom, "Invalid character",
     TextFailure::InvalidCharacter},
    {"inside the copier header", "address2patch", "1FF", "", kHiRom, "Can't Patch",
     TextFailure::InsideHeader},
};

// Runs TellTheFixedTextTheConversionGave once per row of kRows.
class ConvertedKinds : public ::testing::TestWithParam<ConvertedRow> {};

TEST_P(ConvertedKinds, TellTheFixedTextTheConversionGave)
{
    const ConvertedRow& row = GetParam();
    const std::string function = row.function;
    // The checked call uses state and the plain call uses plainState. Both start at the default,
    // so any difference in the detected mapping comes from the call itself.
    SessionState state;
    Converted converted;
    std::string plain;
    if (function == "gg2address") {
        SessionState plainState;
        converted = checked::gg2address(row.first, state);
        plain = gg2address(row.first, plainState);
        EXPECT_EQ(state.g_detectedRomType, plainState.g_detectedRomType);
    } else if (function == "gg2value") {
        converted = checked::gg2value(row.first);
        plain = gg2value(row.first);
    } else if (function == "address2gg") {
        converted = checked::address2gg(row.first, row.second, row.romType, state);
        plain = address2gg(row.first, row.second, row.romType, state);
    } else {
        converted = checked::address2patch(row.first);
        plain = address2patch(row.first);
    }
    EXPECT_EQ(converted.text, row.text);
    EXPECT_EQ(converted.text, plain);
    EXPECT_EQ(converted.failure, row.failure);
}

// RowName builds each test's name from the row's name field.
INSTANTIATE_TEST_SUITE_P(Rows, ConvertedKinds, ::testing::ValuesIn(kRows), testing::RowName());

/// Whether a text is one of the fixed texts, told from the text alone: the
/// check that the command line once made on every field.
bool looksFixed(const std::string& text)
{
    // A fixed text either contains "XX", starts with the modifier error, or is one of the two
    // whole messages. Any other text counts as a real result.
    return text.find("XX") != std::string::npos || text.starts_with("ERROR IN MODIFIER") ||
           text == "Invalid character" || text == "Can't Patch";
}

TEST(ConvertedKinds, AFailureIsToldExactlyWhenTheTextIsAFixedOne)
{
    // A fixed seed makes the 20000 random cases the same on every run.
    std::mt19937 random(20261213);
    // Mixes code characters with lower case, x, X, G, the separator, a blank and a colon, so that
    // every failure kind can occur.
    const std::string alphabet = "DF4709156BC8A23Eabcdefx-XG :";
    const auto text = [&](std::size_t most) {
        // The length is drawn from 0 to most, so empty texts are among the cases.
        std::string made(random() % (most + 1), ' ');
        for (char& c : made) {
            c = alphabet[random() % alphabet.size()];
        }
        return made;
    };
    // One state is shared by all iterations, so each decode starts from whatever mapping the last
    // one left.
    SessionState state;
    for (int i = 0; i < 20000; ++i) {
        const std::string first = text(10);
        const std::string second = text(3);
        const auto romType = static_cast<std::int32_t>(random() % 2);
        for (const Converted& converted :
             {checked::gg2address(first, state), checked::gg2value(first),
              checked::address2gg(first, second, romType, state), checked::address2patch(first)}) {
            // failed() must be true exactly when the text is a fixed one, in both directions.
            EXPECT_EQ(converted.failed(), looksFixed(converted.text))
                << "\"" << first << "\", \"" << second << "\" gave \"" << converted.text << "\"";
        }
    }
}

/// The code that carries `snesAddress` and value 00, typed as XXXX-XXXX.
std::string typedCode(std::uint32_t snesAddress, bool lowerCase)
{
    // Gives the six code digits for the address. "DD" in front stands for value 00, as the earlier
    // rows show "DD…" codes decoding to value 00.
    const std::uint32_t digits = detail::codeFromSnesAddress(snesAddress);
    std::string code = "DD";
    for (int shift = 20; shift >= 0; shift -= 4) {
        char c = detail::kGameGenieAlphabet[(digits >> shift) & 0xFU];
        code += lowerCase ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
        // After "DD" plus two address characters the code is four long, so the hyphen lands
        // between the two halves: DDxx-xxxx.
        if (code.size() == 4) {
            code += '-';
        }
    }
    return code;
}

// DECODE's four fields from one reading of the code are the four
// conversions' own, text and failure, whichever way the code is typed.
TEST(ConvertedKinds, DecodeGivesWhatTheFourConversionsGive)
{
    // Hand-picked spellings come first: case, separators, lengths of seven and nine, a foreign
    // letter, empty text, and SNES addresses at mapping edges.
    std::vector<std::string> codes = {
        "3C6D-7DDD", "3c6d-7ddd", "3C6D7DDD", "3C6D 7DDD", "3C6D_7DDD", " 3C6D-7DDD", "3C6D-7DD",
        "3C6D-7DDDD", "3C6G-7DDD", "", "XXXX-XXXX", "-3C6D7DDD",
        // LoRom 7F:FFFF lands on ROM address 1FF, inside the copier header.
        typedCode(0x7FFFFF, false), typedCode(0x7FFFFF, true), typedCode(0xFFFFFF, false),
        typedCode(0xC00000, false), typedCode(0x400000, true), typedCode(0x808000, false)};
    std::mt19937 random(20261214);
    // The first 22 characters are all code characters in either case. Odd iterations also draw e,
    // '-', x and blank.
    const std::string alphabet = "DF4709156BC8A23Edf4bcae-x ";
    for (int i = 0; i < 20000; ++i) {
        // Nine characters. Three runs in four get a hyphen at index 4. The fourth keeps nine
        // random ones, which may be nine code characters and so fail.
        std::string code(9, 'D');
        for (char& c : code) {
            c = alphabet[random() % (i % 2 == 0 ? 22 : alphabet.size())];
        }
        if (i % 4 != 3) {
            code[4] = '-';
        }
        codes.push_back(code);
    }
    for (const std::string& code : codes) {
        // fused goes to decode and apart to the separate calls, so neither call sees the mapping
        // the other set.
        SessionState fused;
        SessionState apart;
        const checked::Decoded decoded = checked::decode(code, fused);
        const Converted address = checked::gg2address(code, apart);
        const Converted value = checked::gg2value(code);
        // The patch is taken from the address text alone, as a separate command would do.
        const Converted patch = checked::address2patch(address.text);
        SessionState reference;
        EXPECT_EQ(decoded.address.text, reference::gg2address(code, reference)) << code;
        EXPECT_EQ(decoded.value.text, reference::gg2value(code)) << code;
        EXPECT_EQ(decoded.patch.text, reference::address2patch(address.text)) << code;
        // decimal must equal the reference hex2int of the value text, including when the value
        // failed.
        EXPECT_EQ(decoded.decimal, reference::hex2int(value.text)) << code;
        EXPECT_EQ(decoded.address.failure, address.failure) << code;
        EXPECT_EQ(decoded.value.failure, value.failure) << code;
        EXPECT_EQ(decoded.patch.failure, patch.failure) << code;
        EXPECT_EQ(fused.g_detectedRomType, reference.g_detectedRomType) << code;
    }
}

} // namespace
} // namespace codeforge
