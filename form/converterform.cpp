/*
 * Backs the converter form. Each command reads one field, fills the others from it, refreshes the
 * details text and the decimal value, and records per-field failures in m_failures in the order
 * code, address, value, patch. The ROM speed and the mapping pass between commands only through
 * m_state.
 */
#include "form/converterform.h"

#include <utility>

#include "engine/gamegenie.h"
#include "engine/hexdigits.h"
#include "engine/patchline.h"
#include "opcodes/opdetails.h"

namespace codeforge {

ConverterForm::ConverterForm()
    : ConverterForm([](std::string value) { return op2details(std::move(value)); })
{
}

// Takes the details lookup as a parameter; the default constructor passes op2details.
ConverterForm::ConverterForm(DetailsLookup lookup) : m_lookup(std::move(lookup)) {}

void ConverterForm::Decode()
{
    checked::Decoded decoded = checked::decode(m_strCode, m_state);
    Converted& address = decoded.address;
    Converted& value = decoded.value;
    Converted& patch = decoded.patch;
    m_strAddress = std::move(address.text);
    m_strValue = std::move(value.text);
    m_strPatch = std::move(patch.text);
    m_strPatch += '=';
    m_strPatch += m_strValue;
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = decoded.decimal;
    // Copies the mapping from m_state, so a following encode uses the same mapping as this decode.
    m_nRomType = m_state.g_detectedRomType;
    // The patch line ends in the value, "XX" and all.
    m_failures = {TextFailure::None, address.failure, value.failure,
                  patch.failed() ? patch.failure : value.failure};
}

void ConverterForm::EncodeFromAddress()
{
    // Must come before address2gg, which reads the speed from m_state rather than from the form.
    m_state.g_romSpeed = m_nRomSpeed;
    Converted code = checked::address2gg(m_strAddress, m_strValue, m_nRomType, m_state);
    Converted patch = checked::address2patch(m_strAddress);
    m_strCode = std::move(code.text);
    m_strPatch = std::move(patch.text);
    m_strPatch += '=';
    m_strPatch += m_strValue;
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = hex2int(m_strValue);
    m_failures = {code.failure, TextFailure::None, TextFailure::None, patch.failure};
}

void ConverterForm::EncodeFromPatch()
{
    m_state.g_romSpeed = m_nRomSpeed;
    // The address and value come from the patch line, so the code is built as if they had been
    // typed in.
    m_strAddress = patch2address(m_strPatch);
    m_strValue = patch2value(m_strPatch);
    Converted code = checked::address2gg(m_strAddress, m_strValue, m_nRomType, m_state);
    m_strCode = std::move(code.text);
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = hex2int(m_strValue);
    m_failures = {code.failure, TextFailure::None, TextFailure::None, TextFailure::None};
}

void ConverterForm::ResetAll()
{
    m_strCode.clear();
    m_strAddress.clear();
    m_strValue.clear();
    m_strPatch.clear();
    m_strDetails.clear();
    m_nDecimal = 0;
    // Leaves the ROM type, the ROM speed and m_state as they were.
    m_failures = {};
}

} // namespace codeforge
