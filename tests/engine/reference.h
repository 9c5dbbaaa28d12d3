#pragma once

// The engine's conversions written out step by step on text: hex digits, bit
// text, bit transposition, back to hex. Slow and plain on purpose, so that
// the fast engine can be checked against it over many random inputs. Test
// code only.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/session.h"

namespace codeforge::reference {

std::int32_t hex2int(std::string text);
std::string int2hex(std::int32_t number);
std::string hex2bin(std::string text);
std::string bin2hex(std::string bits);
char gghex2hex(char ggChar);
std::optional<char> hex2gghex(char hexDigit);

std::string gg2address(std::string code, SessionState& state);
std::string gg2value(std::string code);
std::string address2gg(std::string address, std::string value, std::int32_t romType,
                       const SessionState& state);

std::string address2patch(std::string address);
std::string patch2address(std::string patch);
std::string patch2value(std::string patch);

} // namespace codeforge::reference
