#pragma once

// What a ROM image's internal header tells: the fields the command line's
// rom command and the page show, and the rows ROM Information shows.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "codes/codewriter.h"
#include "report/fields.h"
#include "rom/romheader.h"

namespace codeforge::report {

/// The fields of a header report, in order: title, mapping, fastrom, ...,
/// candidates; on a screen (ROM Information), the ones a person reads, in
/// words ("Speed: FastRom", "ROM Size: 524288 bytes (512 KiB)"), and
/// "Header" for an image without one.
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
    std::array<Value, 23> m_values{};
    std::vector<std::string> m_chips;
    std::vector<std::string> m_candidates;
    std::string m_places;
    std::string m_cartridge;
    std::string m_version;
    std::string m_checksum;
    std::string m_complement;
    std::string m_checksumSaid;
    std::string m_computed;
    std::string m_romSize;
    std::string m_declaredRomSize;
    std::string m_sramSize;
    CodeText m_headerOffset;
};

/// A 16-bit number in four upper-case hex digits: "0F3A".
std::string hex4(std::uint16_t number);

} // namespace codeforge::report
