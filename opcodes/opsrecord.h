#pragma once

// One record of ops.txt, "A9LDAImmediate@2*#": the opcode's key, its
// mnemonic, its addressing mode and its bytes. The Details text shows these
// fields as they stand and the disassembler reads its opcode table from
// them; both split a record here, so no file reads one way in one and
// another way in the other.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace codeforge::opsrecord {

/// The fields of one record (a token of ops.txt), each a view into it.
struct Fields {
    std::string_view key;      ///< positions 0-1: "A9"
    std::string_view mnemonic; ///< positions 2-4: "LDA"
    std::string_view mode;     ///< from position 5 up to the next "@": "Immediate"
    std::string_view bytes;    ///< after the first "@", up to the first "#": "2*"
};

/// Splits `record`. A malformed one gives what it has: a key or mnemonic
/// cut short at its end, the mode up to the end when no "@" follows
/// position 4, no bytes when no "@" comes before the first "#" (an "@"
/// inside the mnemonic counts, as the Details text has always read it).
constexpr Fields split(std::string_view record)
{
    Fields fields;
    fields.key = record.substr(0, 2);
    if (record.size() > 2) {
        fields.mnemonic = record.substr(2, 3);
    }
    if (record.size() > 5) {
        const std::size_t at = record.find('@', 5);
        fields.mode = record.substr(5, at == std::string_view::npos ? at : at - 5);
    }
    const std::size_t at = record.find('@');
    const std::size_t hash = record.find('#');
    if (at != std::string_view::npos && (hash == std::string_view::npos || at < hash)) {
        fields.bytes = record.substr(at + 1, hash == std::string_view::npos ? hash : hash - at - 1);
    }
    return fields;
}

/// An instruction's length as a bytes field gives it.
struct Length {
    std::uint8_t bytes = 1;   ///< with 8-bit registers
    bool longerIfM16 = false; ///< "*": one byte more with a 16-bit accumulator
    bool longerIfX16 = false; ///< "+": one byte more with 16-bit index registers
};

/// A bytes field, "2", "2*", "2+" or "2**" (BRK and COP: the signature byte
/// is in the 2 already), a length from 1 to 4; none for anything else.
constexpr std::optional<Length> readLength(std::string_view bytes)
{
    if (bytes.empty() || bytes[0] < '1' || bytes[0] > '4') {
        return std::nullopt;
    }
    const std::string_view marks = bytes.substr(1);
    if (!marks.empty() && marks != "*" && marks != "+" && marks != "**") {
        return std::nullopt;
    }
    return Length{static_cast<std::uint8_t>(bytes[0] - '0'), marks == "*", marks == "+"};
}

} // namespace codeforge::opsrecord
