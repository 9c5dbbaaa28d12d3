#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace codeforge {

/// One cheat: while the game reads the byte at a SNES bus address, it sees
/// `value` instead; with a compare byte, only when the byte there is `compare`.
struct Cheat {
    std::uint32_t address = 0; ///< 24-bit SNES bus address, bank in bits 16-23
    std::uint8_t value = 0;
    std::optional<std::uint8_t> compare;

    friend bool operator==(const Cheat&, const Cheat&) = default;
};

/// The ways a code is written. The three raw styles differ only in their
/// separators: AAAAAA:VV / AAAAAA?CC:VV, AAAAAA=VV / AAAAAA=CC?VV and
/// AAAAAA/VV / AAAAAA/CC/VV.
enum class CodeStyle : std::uint8_t {
    GameGenie,    ///< XXXX-XXXX
    ActionReplay, ///< AAAAAAVV
    RawColon,     ///< AAAAAA:VV
    RawEquals,    ///< AAAAAA=VV
    RawSlash,     ///< AAAAAA/VV
};

/// The family of a style, as reports name it (their "form" field).
enum class CodeFamily : std::uint8_t { GameGenie, ActionReplay, Raw };

constexpr CodeFamily familyOf(CodeStyle style)
{
    switch (style) {
    case CodeStyle::GameGenie:
        return CodeFamily::GameGenie;
    case CodeStyle::ActionReplay:
        return CodeFamily::ActionReplay;
    case CodeStyle::RawColon:
    case CodeStyle::RawEquals:
    case CodeStyle::RawSlash:
        break;
    }
    return CodeFamily::Raw;
}

/// "game-genie", "action-replay" or "raw".
constexpr std::string_view familyName(CodeFamily family)
{
    switch (family) {
    case CodeFamily::GameGenie:
        return "game-genie";
    case CodeFamily::ActionReplay:
        return "action-replay";
    case CodeFamily::Raw:
        break;
    }
    return "raw";
}

/// A short text held in place (a code, an address, a patch line), so that
/// writing one allocates nothing.
class CodeText {
public:
    static constexpr std::size_t kCapacity = 15;

    constexpr CodeText() = default;

    /// Appends a byte; the writers never put more than kCapacity.
    constexpr void push(char c) { m_bytes[m_size++] = c; }
    [[nodiscard]] constexpr std::string_view view() const { return {m_bytes.data(), m_size}; }
    [[nodiscard]] constexpr std::size_t size() const { return m_size; }
    constexpr operator std::string_view() const
    {
        return view();
    } // NOLINT(google-explicit-constructor)

    friend constexpr bool operator==(const CodeText& a, const CodeText& b)
    {
        return a.view() == b.view();
    }
    friend constexpr bool operator==(const CodeText& a, std::string_view b)
    {
        return a.view() == b;
    }

private:
    std::array<char, kCapacity> m_bytes{};
    std::size_t m_size = 0;
};

} // namespace codeforge
