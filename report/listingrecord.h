#pragma once

// A disassembly listing as records: a line per instruction with its bus
// address, file offset, bytes, the instruction, the widths it runs with and
// how sure the trace is of it. The command line's disasm writes these; the
// window and the page show the same fields.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "disasm/trace.h"
#include "report/fields.h"
#include "result/result.h"

namespace codeforge::report {

/// The fields of a listing line: input, address, file_offset, bytes,
/// instruction, m, x, how, here.
std::span<const Field> listingFields();

/// Whether `line` holds the byte at bus address `address`.
bool holds(const disasm::ListedInstruction& line, std::uint32_t address);

/// The bus address a listing is asked for: six hex digits ("C08000"), or
/// a bank, a colon and four ("00:8000"), or any code (its address), its
/// value a placeholder too ("7E0DBE??").
Result<std::uint32_t> listingAddress(std::string_view input);

/// The listingFields() values of listing lines.
class ListingRecord {
public:
    /// `input` is what the line was asked for ("" for the reset vector);
    /// `copierHeader` the bytes before the ROM in its file.
    ListingRecord(std::string_view input, std::size_t copierHeader);
    ListingRecord(const ListingRecord&) = delete;
    ListingRecord& operator=(const ListingRecord&) = delete;

    /// The values of `line`, valid until the next call; `here` marks the
    /// line that holds the address asked for.
    std::span<const Value> values(const disasm::ListedInstruction& line, bool here);

private:
    std::string m_input;
    std::size_t m_copierHeader = 0;
    std::array<Value, 9> m_values{};
    std::string m_address;
    std::string m_offset;
    std::string m_bytes;
    std::string m_instruction;
};

} // namespace codeforge::report
