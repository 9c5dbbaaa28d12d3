#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace codeforge {

/// Hex text to a number. Never fails: a-f count like A-F, any other byte
/// counts with its own code as a signed byte, and the sum wraps modulo 2^32.
std::int32_t hex2int(std::string text);

/// Number to upper-case hex text without leading zeros; "" for a negative.
std::string int2hex(std::int32_t number);

/// Hex text (either case) to four bit characters per digit; "Error" at the
/// first character that is not a hex digit.
std::string hex2bin(std::string text);

/// Bit text, four characters per digit, to upper-case hex; "Error" for any
/// group that is not four of "0"/"1" (a short last group included).
std::string bin2hex(std::string bits);

/// Game Genie character to the hex digit it stands for; 'z' for anything
/// outside the (upper-case) alphabet.
char gghex2hex(char ggChar);

/// Hex digit 0-9/A-F to its Game Genie character; nothing for anything else.
std::optional<char> hex2gghex(char hexDigit);

} // namespace codeforge
