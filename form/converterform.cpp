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

ConverterForm::ConverterForm(DetailsLookup lookup) : m_lookup(std::move(lookup)) {}

void ConverterForm::Decode()
{
    m_strAddress = gg2address(m_strCode, m_state);
    m_strValue = gg2value(m_strCode);
    m_strPatch = address2patch(m_strAddress);
    m_strPatch += '=';
    m_strPatch += m_strValue;
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = hex2int(m_strValue);
    m_nRomType = m_state.g_detectedRomType;
}

void ConverterForm::EncodeFromAddress()
{
    m_state.g_romSpeed = m_nRomSpeed;
    m_strCode = address2gg(m_strAddress, m_strValue, m_nRomType, m_state);
    m_strPatch = address2patch(m_strAddress);
    m_strPatch += '=';
    m_strPatch += m_strValue;
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = hex2int(m_strValue);
}

void ConverterForm::EncodeFromPatch()
{
    m_state.g_romSpeed = m_nRomSpeed;
    m_strAddress = patch2address(m_strPatch);
    m_strValue = patch2value(m_strPatch);
    m_strCode = address2gg(m_strAddress, m_strValue, m_nRomType, m_state);
    m_strDetails = m_lookup(m_strValue);
    m_nDecimal = hex2int(m_strValue);
}

void ConverterForm::ResetAll()
{
    m_strCode.clear();
    m_strAddress.clear();
    m_strValue.clear();
    m_strPatch.clear();
    m_strDetails.clear();
    m_nDecimal = 0;
}

} // namespace codeforge
