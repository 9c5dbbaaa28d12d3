// parseCode on any bytes: a code it reads is written back in its own style
// and reads the same again; a text it refuses has a reason for a person.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "codes/cheat.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"

namespace {

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

/// A code read from any text is written in its style, either case, and reads
/// back as the same code.
void checkWrittenBack(const codeforge::ParsedCode& code)
{
    using namespace codeforge;
    check(code.cheat.address <= 0xFFFFFF);
    check(code.ambiguous == (code.style == CodeStyle::ActionReplay));
    check(!code.cheat.compare || familyOf(code.style) == CodeFamily::Raw);
    for (const LetterCase letters : {LetterCase::Upper, LetterCase::Lower}) {
        const std::optional<CodeText> text = formatCode(code.cheat, code.style, letters);
        check(text.has_value());
        const ParseResult again = parseCode(*text);
        check(again.ok && again.code == code);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace codeforge;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult result = parseCode(text);

    if (result.ok) {
        checkWrittenBack(result.code);
        // Blanks around a code and the case of its letters change nothing.
        const std::string padded = " \t" + std::string(text) + "\r\n";
        const ParseResult paddedResult = parseCode(padded);
        check(paddedResult.ok && paddedResult.code == result.code);
        const ParseResult lower = parseCode(asciiLower(text));
        check(lower.ok && lower.code == result.code);
        return 0;
    }

    const std::string reason = describe(result.error);
    check(reason.size() > kAcceptedForms.size());
    check(reason.ends_with(kAcceptedForms));
    bool onlyBlanks = true;
    for (const char c : text) {
        onlyBlanks = onlyBlanks && isBlank(c);
    }
    check((result.error.failure == ParseFailure::Empty) == onlyBlanks);
    switch (result.error.failure) {
    case ParseFailure::BadCharacter: {
        // A run of blanks between digits is reported as one blank.
        const std::string_view where = result.error.detail == ' ' ? " \t\r\n" : "";
        check(result.error.detail < 0x100 &&
              (text.find(static_cast<char>(result.error.detail)) != std::string_view::npos ||
               text.find_first_of(where) != std::string_view::npos));
        break;
    }
    case ParseFailure::WrongLength:
        check(result.error.detail <= size && result.error.detail != 8);
        break;
    case ParseFailure::Empty:
    case ParseFailure::Placeholder:
    case ParseFailure::LetterO:
    case ParseFailure::BadShape:
        check(result.error.detail == 0);
        break;
    default:
        check(false);
    }
    return 0;
}
