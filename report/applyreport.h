#pragma once

// What an apply did with each code: where it landed, the byte it found and
// the byte it put there, or why it was skipped.

#include <array>
#include <span>

#include "codes/cheat.h"
#include "report/fields.h"
#include "rom/apply.h"

namespace codeforge::report {

/// The fields of a code's row in an apply's summary: code, address,
/// file_offset, old, new, outcome, reason.
std::span<const Field> appliedCodeFields();

/// The appliedCodeFields() values of one code, valid while the record and
/// the code live.
class AppliedCodeRecord {
public:
    explicit AppliedCodeRecord(const AppliedCode& code);
    AppliedCodeRecord(const AppliedCodeRecord&) = delete;
    AppliedCodeRecord& operator=(const AppliedCodeRecord&) = delete;

    [[nodiscard]] std::span<const Value> values() const { return m_values; }
    /// Applied, or applied and then replaced by a later code.
    [[nodiscard]] bool done() const { return m_done; }

private:
    std::array<Value, 7> m_values{};
    CodeText m_address;
    CodeText m_offset;
    CodeText m_old;
    CodeText m_new;
    bool m_done = false;
};

} // namespace codeforge::report
