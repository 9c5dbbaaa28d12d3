#pragma once

#include <cstdint>
#include <string>

namespace codeforge {

/// Which fixed text a conversion gave in place of a result. The texts are
/// the form's own and never change; this says which one it is, so that no
/// caller has to search a field's text for them.
enum class TextFailure : std::uint8_t {
    None,             ///< the text is a result
    NotACode,         ///< "XXXX": not eight Game Genie characters
    NoValue,          ///< "XX", or a code starting "XX": no value of two characters
    NoAddress,        ///< "XXXX", or a code ending "XX-XXXX": no address to place
    ModifierError,    ///< "ERROR IN MODIFIER 1! c" or "... 2! c": a value digit that is no hex
    InvalidCharacter, ///< "Invalid character": an address that is not hex digits
    InsideHeader,     ///< "Can't Patch": an address inside the copier header, or negative
};

/// A conversion's text and, when it is one of the fixed texts, which.
struct Converted {
    std::string text;
    TextFailure failure = TextFailure::None;

    [[nodiscard]] bool failed() const { return failure != TextFailure::None; }
};

namespace detail {

/// Records which fixed text a conversion gave, in the instances that tell
/// it; the plain conversions do no more work than before.
template <bool kTell>
constexpr void tell(TextFailure* failure, TextFailure kind)
{
    if constexpr (kTell) {
        *failure = kind;
    }
}

} // namespace detail

} // namespace codeforge
