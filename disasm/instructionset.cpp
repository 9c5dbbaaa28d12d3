#include "disasm/instructionset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "data/bundled.h"

namespace codeforge::disasm {

namespace {

struct ModeName {
    std::string_view name;
    Syntax syntax;
};

// The table's names. The stack modes are written as the instruction they
// are: a push, a pull and the returns have no operand; PEA takes an
// absolute operand, PEI a direct page pointer, PER a long relative one.
constexpr std::array kModes = {
    ModeName{"Implied", Syntax::Implied},
    ModeName{"Accumulator", Syntax::Accumulator},
    ModeName{"Immediate", Syntax::Immediate},
    ModeName{"Direct_Page", Syntax::DirectPage},
    ModeName{"Direct_Page_Indexed_with_X", Syntax::DirectPageX},
    ModeName{"Direct_Page_Indexed_with_Y", Syntax::DirectPageY},
    ModeName{"Direct_Page_Indirect", Syntax::DirectPageIndirect},
    ModeName{"Direct_Page_Indexed_Indirect_with_X", Syntax::DirectPageIndexedIndirect},
    ModeName{"Direct_Page_Indirect_Indexed_with_Y", Syntax::DirectPageIndirectIndexed},
    ModeName{"Direct_Page_Indirect_Long", Syntax::DirectPageIndirectLong},
    ModeName{"Direct_Page_Indirect_Long_Indexed_with_Y", Syntax::DirectPageIndirectLongY},
    ModeName{"Absolute", Syntax::Absolute},
    ModeName{"Absolute_Indexed_with_X", Syntax::AbsoluteX},
    ModeName{"Absolute_Indexed_with_Y", Syntax::AbsoluteY},
    ModeName{"Absolute_Long", Syntax::AbsoluteLong},
    ModeName{"Absolute_Long_Indexed_with_X", Syntax::AbsoluteLongX},
    ModeName{"Absolute_Indirect", Syntax::AbsoluteIndirect},
    ModeName{"Absolute_Indirect_Long", Syntax::AbsoluteIndirectLong},
    ModeName{"Absolute_Indexed_Indirect", Syntax::AbsoluteIndexedIndirect},
    ModeName{"Stack_Relative", Syntax::StackRelative},
    ModeName{"Stack_Relative_Indirect_Indexed_with_Y", Syntax::StackRelativeIndirectY},
    ModeName{"Program_Counter_Relative", Syntax::Relative},
    ModeName{"Program_Counter_Relative_Long", Syntax::RelativeLong},
    ModeName{"Block_Move", Syntax::BlockMove},
    ModeName{"Stack_(Interrupt)", Syntax::Signature},
    ModeName{"Stack_(Push)", Syntax::Implied},
    ModeName{"Stack_(Pull)", Syntax::Implied},
    ModeName{"Stack_(RTS)", Syntax::Implied},
    ModeName{"Stack_(RTL)", Syntax::Implied},
    ModeName{"Stack_(RTI)", Syntax::Implied},
    ModeName{"Stack_(Absolute)", Syntax::Absolute},
    ModeName{"Stack_(Direct_Page_Indirect)", Syntax::DirectPageIndirect},
    ModeName{"Stack_(Program_Counter_Relative_Long)", Syntax::RelativeLong},
};

std::optional<Syntax> syntaxOf(std::string_view mode)
{
    for (const ModeName& known : kModes) {
        if (known.name == mode) {
            return known.syntax;
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> hexByte(std::string_view two)
{
    unsigned value = 0;
    for (const char c : two) {
        value <<= 4U;
        if (c >= '0' && c <= '9') {
            value |= static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
    }
    return static_cast<std::uint8_t>(value);
}

/// One record, "A9LDAImmediate@2*", into `info`; the reason it cannot be.
std::optional<std::string> readRecord(std::string_view record, std::uint8_t& opcode,
                                      OpcodeInfo& info)
{
    const std::size_t at = record.find('@');
    if (record.size() < 6 || at == std::string_view::npos || at < 6) {
        return "a record too short";
    }
    const std::optional<std::uint8_t> op = hexByte(record.substr(0, 2));
    if (!op) {
        return "no opcode at the start of a record";
    }
    opcode = *op;
    info.mnemonic = record.substr(2, 3);
    info.mode = record.substr(5, at - 5);
    const std::optional<Syntax> syntax = syntaxOf(info.mode);
    if (!syntax) {
        return "an addressing mode this program does not know: " + std::string(info.mode);
    }
    info.syntax = *syntax;
    const std::string_view length = record.substr(at + 1);
    if (length.empty() || length[0] < '1' || length[0] > '4') {
        return "no length from 1 to 4";
    }
    info.length = static_cast<std::uint8_t>(length[0] - '0');
    const std::string_view marks = length.substr(1);
    info.longerIfM16 = marks == "*";
    info.longerIfX16 = marks == "+";
    if (!marks.empty() && marks != "*" && marks != "+" && marks != "**") {
        return "an unknown mark after a length";
    }
    return std::nullopt;
}

} // namespace

Result<InstructionSet> InstructionSet::fromOps(std::string_view opsText)
{
    InstructionSet set;
    std::array<bool, 256> seen{};
    std::size_t count = 0;
    while (!opsText.empty()) {
        const std::size_t end = opsText.find('#');
        std::string_view record = opsText.substr(0, end);
        opsText.remove_prefix(end == std::string_view::npos ? opsText.size() : end + 1);
        while (!record.empty() && (record.front() == '\n' || record.front() == '\r')) {
            record.remove_prefix(1);
        }
        if (record.empty()) {
            continue;
        }
        std::uint8_t opcode = 0;
        OpcodeInfo info;
        if (std::optional<std::string> why = readRecord(record, opcode, info)) {
            return failed("ops.txt: " + *why + " (" + std::string(record) + ")");
        }
        if (seen[opcode]) {
            return failed("ops.txt: opcode " + std::string(record.substr(0, 2)) + " twice");
        }
        seen[opcode] = true;
        set.m_opcodes[opcode] = info;
        ++count;
    }
    if (count != 256) {
        return failed("ops.txt: " + std::to_string(count) + " opcodes, not 256");
    }
    return set;
}

const InstructionSet& InstructionSet::bundled()
{
    // The bundled table is checked by the tests; a build with a broken one
    // would fail them.
    static const InstructionSet set = [] {
        Result<InstructionSet> read = fromOps(bundled::opsText());
        return read ? read.value() : InstructionSet{};
    }();
    return set;
}

} // namespace codeforge::disasm
