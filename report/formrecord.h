#pragma once

// The converter form's fields as the record of one command, and whether a
// result of the command is one of the form's fixed texts.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "form/converterform.h"
#include "report/fields.h"

namespace codeforge::report {

/// The form's commands as a face runs them; Details shows the Details text
/// alone.
enum class FormCommand : std::uint8_t { Decode, Encode, Patch, Details };

/// The form's fields as records of one command: the fields the command
/// shows, in output order, Details last (in a block always, in the line
/// layouts when asked for; the details command's block is the Details alone).
class FormRecord {
public:
    FormRecord(FormCommand command, bool showDetails);

    /// The fields the command shows, in output order.
    [[nodiscard]] std::vector<Field> columns() const;

    /// The form's values in the order of columns(), valid until the next
    /// call or until the form changes.
    std::span<const Value> values(const ConverterForm& form);

    /// Whether a result of the command holds a placeholder or an error text
    /// ("XX", "XXXX", "XX-XXXX", "ERROR IN MODIFIER ...", "Invalid character",
    /// "Can't Patch", as the form's failures tell, or a Details error text
    /// where Details are shown).
    [[nodiscard]] bool holdsError(const ConverterForm& form) const;

private:
    FormCommand m_command;
    bool m_showDetails;
    std::array<Value, 8> m_values{};
    std::array<char, 12> m_mapping{};
    std::array<char, 12> m_speed{};
};

} // namespace codeforge::report
