/*
 * Describes a disassembly line as nine fields, and reads the address a listing is asked for.
 * listingAddress tries a plain bus address, then a code with a placeholder value, then any code.
 * holds tells which listed instruction covers a byte. ListingRecord keeps the input and the copier
 * header size, rebuilds its texts for each line, and returns a span over its own values that is
 * valid until the next call.
 */
#include "report/listingrecord.h"

#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"

namespace codeforge::report {

namespace {

// "input" and "here" are kept off text lines and appear only in the other layouts.
constexpr std::array kListingFields = {
    Field{"input", "Input", kNotOnATextLine},
    Field{"address", "Bus Address", kEveryLayout},
    Field{"file_offset", "File Offset", kEveryLayout},
    Field{"bytes", "Bytes", kEveryLayout},
    Field{"instruction", "Instruction", kEveryLayout},
    Field{"m", "M", kEveryLayout},
    Field{"x", "X", kEveryLayout},
    Field{"how", "How", kEveryLayout},
    Field{"here", "Here", kNotOnATextLine},
};

} // namespace

std::span<const Field> listingFields()
{
    return kListingFields;
}

// Example: "C0:8000" has its colon removed, giving "C08000", which reads as 0xC08000. isHexText is
// checked before each stoul, so those calls only see six hex digits.
Result<std::uint32_t> listingAddress(std::string_view input)
{
    std::string digits(input);
    if (digits.size() == 7 && digits[2] == ':') {
        digits.erase(2, 1);
    }
    if (digits.size() == 6 && isHexText(digits)) {
        return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    }
    // A code whose value is a placeholder still names its address, and the
    // address is all that is looked for (7E0DBE??, 7E0DBE:XX, 7E0DBE=##).
    const std::string_view address = input.substr(0, 6);
    // Example: "7E0DBE:XX" splits into "7E0DBE" and ":XX". The ":" or "=" is dropped only when
    // exactly two characters follow.
    std::string_view rest = input.size() > 6 ? input.substr(6) : std::string_view();
    if (rest.size() == 3 && (rest[0] == ':' || rest[0] == '=')) {
        rest.remove_prefix(1);
    }
    if (address.size() == 6 && isHexText(address) &&
        (rest == "??" || rest == "XX" || rest == "xx" || rest == "##")) {
        return static_cast<std::uint32_t>(std::stoul(std::string(address), nullptr, 16));
    }
    const ParseResult parsed = parseCode(input);
    if (!parsed) {
        return failed(
            "\"" + std::string(input) +
            "\" is no bus address (C08000 or C0:8000) and no code: " + describe(parsed.error));
    }
    // A parsed code's address is masked to its low 24 bits.
    return parsed.code.cheat.address & 0xFFFFFFU;
}

bool holds(const disasm::ListedInstruction& line, std::uint32_t address)
{
    const std::uint32_t start = line.instruction.address;
    // The bank must match, so an instruction near a bank's end never holds bytes of the next bank.
    // Example: start 00FFFE with length 3 does not hold 010000.
    return (address & 0xFF0000U) == (start & 0xFF0000U) && address >= start &&
           address - start < line.instruction.length;
}

ListingRecord::ListingRecord(std::string_view input, std::size_t copierHeader)
    : m_input(input), m_copierHeader(copierHeader)
{
}

std::span<const Value> ListingRecord::values(const disasm::ListedInstruction& line, bool here)
{
    const disasm::Instruction& in = line.instruction;
    m_address = busAddressText(in.address).view();
    // Adding the copier header turns the line's ROM offset into a file offset.
    m_offset = hexText(static_cast<std::uint32_t>(line.offset + m_copierHeader)).view();
    m_bytes = disasm::bytesText(in);
    m_instruction = disasm::assemblyText(in);
    const std::string_view m = disasm::widthText(line.m);
    const std::string_view x = disasm::widthText(line.x);
    // Order matches listingFields(). An empty width text and an empty input become null.
    m_values = {
        m_input.empty() ? Value::null() : Value::of(m_input),
        Value::made(m_address),
        Value::made(m_offset),
        Value::made(m_bytes),
        Value::made(m_instruction),
        m.empty() ? Value::null() : Value::made(m),
        x.empty() ? Value::null() : Value::made(x),
        Value::made(disasm::howName(line.how)),
        Value::flag(here),
    };
    return m_values;
}

} // namespace codeforge::report
