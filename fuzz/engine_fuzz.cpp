// Every engine conversion on fuzzed text, with the invariants that must hold
// whatever the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"

namespace {

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool isUpperHexText(const std::string& s)
{
    return !s.empty() && std::ranges::all_of(s, isUpperHex);
}

std::string asciiUpper(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace codeforge;
    FuzzedDataProvider in(data, size);
    const auto romType = in.ConsumeIntegral<std::int32_t>();
    const auto romSpeed = in.ConsumeIntegral<std::int32_t>();
    std::string first = in.ConsumeRandomLengthString(64);
    std::string second = in.ConsumeRandomLengthString(64);
    std::string rest = in.ConsumeRemainingBytesAsString();

    for (const std::string* text : {&first, &second, &rest}) {
        // Primitives: every text gives a defined result.
        const std::int32_t n = hex2int(*text);
        const std::string hex = int2hex(n);
        check(n < 0 ? hex.empty() : (isUpperHexText(hex) && hex2int(hex) == n));
        const std::string bits = hex2bin(*text);
        check(bits == "Error" || bits.size() == 4 * text->size());
        if (bits != "Error") {
            check(bin2hex(bits) == asciiUpper(*text));
        }
        const std::string back = bin2hex(*text);
        check(back == "Error" || back.size() * 4 == text->size());

        // Decoding: hex or "XXXX"; two hex digits or "XX"; the mapping changes
        // only on success and is always HiRom or LoRom.
        SessionState state;
        state.g_detectedRomType = 7;
        const std::string address = gg2address(*text, state);
        if (address == "XXXX") {
            check(state.g_detectedRomType == 7);
        } else {
            check(isUpperHexText(address));
            check(state.g_detectedRomType == 0 || state.g_detectedRomType == 1);
        }
        const std::string value = gg2value(*text);
        check(value == "XX" || (value.size() == 2 && isUpperHexText(value)));
    }

    // Game Genie alphabet: each direction undoes the other.
    for (char c : first) {
        if (const auto gg = hex2gghex(c)) {
            check(gghex2hex(*gg) == c);
        }
        const char digit = gghex2hex(c);
        if (digit != 'z') {
            check(hex2gghex(digit) == c);
        }
    }

    // Encoding: a good value always decodes back from the code.
    SessionState state;
    state.g_romSpeed = romSpeed;
    const std::string code = address2gg(first, second, romType, state);
    const std::string value = asciiUpper(second);
    const bool goodValue = value.size() == 2 && isUpperHex(value[0]) && isUpperHex(value[1]);
    if (goodValue && code.size() == 9 && code.substr(2) != "XX-XXXX") {
        check(gg2value(code) == value);
        check(gg2address(code, state) != "XXXX");
    }

    // Patch lines: an address of 0x200 or more within seven digits comes back.
    const std::string address = asciiUpper(first);
    if (isUpperHexText(address) && address.size() <= 7 && hex2int(address) >= 0x200) {
        const std::string line = address2patch(address) + "=" + second;
        check(patch2address(line) == int2hex(hex2int(address)));
    }
    const std::string patchValue = patch2value(rest);
    check(patchValue.empty() || isUpperHexText(patchValue));
    check(isUpperHexText(patch2address(rest)));
    const std::string offset = address2patch(rest);
    check(offset == "XXXX" || offset == "Invalid character" || offset == "Can't Patch" ||
          isUpperHexText(offset));

    // The conversions that tell their failure give the same texts, and a
    // failure exactly where the text is a fixed one.
    const Converted checkedOffset = checked::address2patch(rest);
    check(checkedOffset.text == offset && checkedOffset.failed() == !isUpperHexText(offset));
    SessionState checkedState;
    checkedState.g_romSpeed = romSpeed;
    const Converted checkedCode = checked::address2gg(first, second, romType, checkedState);
    check(checkedCode.text == code &&
          checkedCode.failed() == (code.find('X') != std::string::npos || code.size() != 9));
    return 0;
}
