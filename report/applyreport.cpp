#include "report/applyreport.h"

#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

constexpr std::array<Field, 7> kFields{{
    {"code", "Code"},
    {"address", "Bus Address"},
    {"file_offset", "File Offset"},
    {"old", "Old"},
    {"new", "New"},
    {"outcome", "Outcome"},
    {"reason", "Reason"},
}};

} // namespace

std::span<const Field> appliedCodeFields()
{
    return kFields;
}

AppliedCodeRecord::AppliedCodeRecord(const AppliedCode& code)
    : m_address(busAddressText(code.cheat.address)), m_new(byteText(code.newByte)),
      m_done(code.outcome == CodeOutcome::Applied || code.outcome == CodeOutcome::Replaced)
{
    if (code.fileOffset) {
        m_offset = hexText(static_cast<std::uint32_t>(*code.fileOffset));
    }
    if (code.oldByte) {
        m_old = byteText(*code.oldByte);
    }
    m_values = {
        Value::of(code.label),
        Value::made(m_address.view()),
        code.fileOffset ? Value::made(m_offset.view()) : Value::null(),
        code.oldByte ? Value::made(m_old.view()) : Value::null(),
        Value::made(m_new.view()),
        Value::made(outcomeName(code.outcome)),
        code.reason.empty() ? Value::null() : Value::of(code.reason),
    };
}

} // namespace codeforge::report
