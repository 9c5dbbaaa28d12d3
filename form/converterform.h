#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/converted.h"
#include "engine/session.h"

namespace codeforge {

/// The converter window's model: its eight fields and its four commands.
/// Each command runs a fixed chain of conversions; an error or placeholder
/// text stored in a field is the input of the later steps like any result.
class ConverterForm {
public:
    /// Turns a value text into the Details text (op2details by default).
    using DetailsLookup = std::function<std::string(std::string)>;

    ConverterForm();
    explicit ConverterForm(DetailsLookup lookup);

    // The fields, in the order they are exchanged with the window's controls.
    std::int32_t m_nRomType = 0; ///< 0 HiRom, 1 LoRom
    std::string m_strCode;
    std::string m_strAddress;
    std::string m_strValue;
    std::string m_strPatch;
    std::string m_strDetails;
    std::int32_t m_nDecimal = 0;
    std::int32_t m_nRomSpeed = 1; ///< 0 FastRom, 1 SlowRom

    void Decode();
    void EncodeFromAddress();
    void EncodeFromPatch();
    void ResetAll();

    /// The two integers carried between commands for this form.
    [[nodiscard]] const SessionState& state() const { return m_state; }

    /// Which fixed text each field got from the last command in place of a
    /// result (None for a result, and for the fields the command only read).
    struct Failures {
        TextFailure code = TextFailure::None;
        TextFailure address = TextFailure::None;
        TextFailure value = TextFailure::None;
        TextFailure patch = TextFailure::None;
    };
    [[nodiscard]] const Failures& failures() const { return m_failures; }

private:
    SessionState m_state;
    Failures m_failures;
    DetailsLookup m_lookup;
};

} // namespace codeforge
