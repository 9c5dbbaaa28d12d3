#pragma once

// A code carried from one version of its game to another, as a record: the
// new code in the form the old one was written, the offsets in both images,
// how long and what kind of match found the place, and what to look at.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disasm/port.h"
#include "report/fields.h"
#include "rom/romimage.h"

namespace codeforge::report {

/// An image with the mapping and speed its codes are read by, and its trace.
struct PortImage {
    const RomImage& image;
    Mapping mapping;
    Speed speed;
    const disasm::CodeMap& code;
};

/// What became of one code.
struct PortedCode {
    std::string input;
    std::optional<std::string> code;         ///< the code for the other image; none when not found
    std::optional<std::uint32_t> fromOffset; ///< file offsets, copier headers counted
    std::optional<std::uint32_t> toOffset;
    std::optional<disasm::PortMatch> match;
    /// "work RAM: kept as it is; RAM layouts rarely move between versions",
    /// "the byte there is 12, not AD", or why no place was found; "" else.
    std::string note;
    bool ported = false; ///< a code for the other image (a RAM code kept counts)
};

/// Carries the code `text` from `from` to `to`.
PortedCode portCode(std::string_view text, const PortImage& from, const PortImage& to);

/// The fields of a ported code: input, code, from_offset, to_offset, length,
/// kind, note.
std::span<const Field> portFields();

/// The portFields() values of ported codes.
class PortRecord {
public:
    std::span<const Value> values(const PortedCode& code);

private:
    std::array<Value, 7> m_values{};
    std::string m_from;
    std::string m_to;
};

} // namespace codeforge::report
