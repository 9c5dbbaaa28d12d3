#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codes/cheat.h"

namespace codeforge {

/// A code read from text: the cheat and the way it was written.
struct ParsedCode {
    Cheat cheat;
    CodeStyle style = CodeStyle::GameGenie;
    /// Eight hex digits without separator: read as Action Replay, as every
    /// emulator does, but "XXXX-XXXX" with a dash after the fourth digit
    /// would be a valid Game Genie code that means something else.
    bool ambiguous = false;

    friend bool operator==(const ParsedCode&, const ParsedCode&) = default;
};

/// A Game Genie code read as the converter's DECODE reads one: its code
/// characters (hex digits, either case) in order, every other byte dropped;
/// nothing unless there are exactly eight.
std::optional<Cheat> readLooseGameGenie(std::string_view text);

/// What the eight characters of an ambiguous code mean as a Game Genie code
/// (a dash after the fourth); for any other code, its cheat unchanged.
Cheat gameGenieReading(const ParsedCode& code);

/// Why a text is not a code.
enum class ParseFailure : std::uint8_t {
    Empty,        ///< nothing but blanks
    Placeholder,  ///< "??", "XX" or "##" where the user is to put a value
    LetterO,      ///< the letter O where a zero belongs
    BadCharacter, ///< a byte that no code form holds
    WrongLength,  ///< hex digits alone, but not eight of them
    BadShape,     ///< hex digits and separators in no accepted arrangement
};

struct ParseError {
    ParseFailure failure = ParseFailure::Empty;
    /// BadCharacter: the byte; WrongLength: the number of hex digits.
    std::uint32_t detail = 0;
};

/// A parse result: the code, or why there is none.
struct ParseResult {
    bool ok = false;
    ParsedCode code;
    ParseError error;

    explicit operator bool() const { return ok; }
};

/// Reads one code in any accepted form, either case, blanks around ignored
/// (and beside its separators): Game Genie XXXX-XXXX, Action Replay
/// AAAAAAVV, or raw AAAAAA:VV, AAAAAA=VV, AAAAAA=CC?VV, AAAAAA?CC:VV,
/// AAAAAA/VV, AAAAAA/CC/VV. Never allocates.
ParseResult parseCode(std::string_view text);

/// The accepted forms, as error messages list them.
inline constexpr std::string_view kAcceptedForms =
    "XXXX-XXXX (Game Genie), AAAAAAVV (Action Replay), AAAAAA:VV, AAAAAA=VV, AAAAAA=CC?VV, "
    "AAAAAA?CC:VV, AAAAAA/VV or AAAAAA/CC/VV";

/// One line for a person: what is wrong and which forms are accepted.
std::string describe(const ParseError& error);

} // namespace codeforge
