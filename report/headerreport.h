#pragma once

// What a ROM image's internal header tells: the fields the command line's
// rom command and the page show, and the labelled lines the window shows.

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codes/codewriter.h"
#include "report/fields.h"
#include "rom/romheader.h"

namespace codeforge::report {

/// The fields of a header report, in order: title, mapping, fastrom, ...,
/// candidates.
std::span<const Field> headerFields();

/// The headerFields() values of one report. Without a plausible header, only
/// the sizes, the computed checksum, the copier header and the places tried
/// have values.
class HeaderRecord {
public:
    explicit HeaderRecord(const RomReport& report);
    HeaderRecord(const HeaderRecord&) = delete;
    HeaderRecord& operator=(const HeaderRecord&) = delete;

    [[nodiscard]] std::span<const Value> values() const { return m_values; }

private:
    std::array<Value, 22> m_values{};
    std::vector<std::string> m_chips;
    std::vector<std::string> m_candidates;
    std::string m_cartridge;
    std::string m_version;
    std::string m_checksum;
    std::string m_complement;
    std::string m_computed;
    CodeText m_headerOffset;
};

/// A 16-bit number in four upper-case hex digits: "0F3A".
std::string hex4(std::uint16_t number);

/// What the internal header tells, as labelled lines for a person, in the
/// order the command line's rom command shows them; without a header, the
/// sizes and the score of each place.
std::vector<std::pair<std::string, std::string>> romFacts(const RomReport& report);

} // namespace codeforge::report
