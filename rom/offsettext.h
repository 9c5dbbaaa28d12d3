#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>

namespace codeforge {

/// A file or ROM offset as messages show it: "0x40FFC0".
inline std::string offsetText(std::size_t offset)
{
    std::array<char, 2 * sizeof(std::size_t)> digits{};
    const char* const end =
        std::to_chars(digits.data(), digits.data() + digits.size(), offset, 16).ptr;
    std::string text = "0x";
    for (const char* c = digits.data(); c != end; ++c) {
        text += (*c >= 'a' && *c <= 'f') ? static_cast<char>(*c - 'a' + 'A') : *c;
    }
    return text;
}

} // namespace codeforge
