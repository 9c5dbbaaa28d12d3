/*
 * Decodes one 65816 instruction from raw bytes and renders it for display. `decode` takes its
 * length from the opcode table and the M/X widths, copies the operand bytes, and works out a
 * target where the bytes alone name one. `assemblyText`, `bytesText` and `fallsThrough` only read
 * what `decode` filled in; `assemblyText` relies on `complete`, `length` and, for branches,
 * `target`.
 */
#include "disasm/instruction.h"

#include <string_view>

#include "codes/codewriter.h"

namespace codeforge::disasm {

namespace {

/// "$" and `digits` upper-case hex digits of `value`.
void putHex(std::string& out, std::uint32_t value, int digits)
{
    out += '$';
    out += hexText(value, digits).view();
}

/// The bank of `address` with `low` for its 16 bits.
std::uint32_t inBank(std::uint32_t address, std::uint32_t low)
{
    // The low 16 bits wrap inside the bank rather than carrying into it: bank 0x80 with low
    // 0x18012 gives 0x808012, not 0x818012.
    return (address & 0xFF0000U) | (low & 0xFFFFU);
}

} // namespace

std::uint32_t Instruction::operandValue() const
{
    // Bytes past the operand's length stay zero, because `decode` writes only `length - 1` of them
    // into a zeroed array. A two-byte `LDA $1234` therefore reads 0x001234.
    return static_cast<std::uint32_t>(operand[0]) | (static_cast<std::uint32_t>(operand[1]) << 8U) |
           (static_cast<std::uint32_t>(operand[2]) << 16U);
}

Instruction decode(const InstructionSet& set, std::uint32_t address,
                   std::span<const std::uint8_t> bytes, Widths widths)
{
    Instruction out;
    // Keeps the address to 24 bits, so every derived target stays a bus address.
    out.address = address & 0xFFFFFFU;
    out.opcode = bytes[0];
    out.info = &set[out.opcode];
    // The widths pick the length: `LDA #` is 2 bytes with an 8-bit accumulator and 3 with `m8`
    // false, because that opcode is `longerIfM16`.
    out.length = out.info->lengthWith(widths.m8, widths.x8);
    // At the end of the image the instruction is kept but marked incomplete. The loop copies only
    // the bytes that exist, and no target is worked out.
    out.complete = bytes.size() >= out.length;
    for (std::size_t i = 1; i < out.length && i < bytes.size(); ++i) {
        out.operand[i - 1] = bytes[i];
    }
    if (!out.complete) {
        return out;
    }
    const std::uint32_t value = out.operandValue();
    switch (out.info->syntax) {
    case Syntax::Relative: {
        const auto offset = static_cast<std::int8_t>(out.operand[0]);
        // The distance counts from the next instruction. `BRA` at 0x808010 with operand 0xFE (-2)
        // gives 0x808010 + 2 - 2 = 0x808010. The negative offset wraps in 32 bits, and `inBank`
        // keeps the result in the bank.
        out.target = inBank(out.address, out.address + 2U + static_cast<std::uint32_t>(offset));
        break;
    }
    case Syntax::RelativeLong: {
        const auto offset = static_cast<std::int16_t>(value);
        // Same rule for the 3-byte `BRL` and `PER`, with a signed 16-bit distance measured from
        // the address plus 3.
        out.target = inBank(out.address, out.address + 3U + static_cast<std::uint32_t>(offset));
        break;
    }
    case Syntax::AbsoluteLong:
    case Syntax::AbsoluteLongX:
        // A long operand holds the full 24-bit address, bank included.
        out.target = value;
        break;
    case Syntax::Absolute:
        // JMP and JSR stay in the program bank; other absolute operands are
        // in the data bank, which the bytes do not tell.
        if (out.info->operand == Operand::ProgramBank) {
            out.target = inBank(out.address, value);
        }
        break;
    default:
        break;
    }
    return out;
}

std::string assemblyText(const Instruction& instruction)
{
    const OpcodeInfo& op = instruction.op();
    std::string out(op.mnemonic);
    if (!instruction.complete) {
        out += " ...";
        return out;
    }
    const std::uint32_t value = instruction.operandValue();
    // Two hex digits per operand byte: a 3-byte `LDA $1234` prints 4 digits, and a 16-bit
    // immediate prints 4 as well.
    const int operandDigits = 2 * (instruction.length - 1);
    std::string operand;
    switch (op.syntax) {
    case Syntax::Implied:
        // Only `WDM`, an implied opcode with a second byte, takes this path; its byte is shown as
        // an immediate.
        if (instruction.length > 1) {
            operand += '#';
            putHex(operand, value, operandDigits);
        }
        break;
    case Syntax::Accumulator:
        operand = "A";
        break;
    case Syntax::Immediate:
    case Syntax::Signature:
        operand += '#';
        putHex(operand, value, operandDigits);
        break;
    case Syntax::DirectPage:
    case Syntax::Absolute:
    case Syntax::AbsoluteLong:
        putHex(operand, value, operandDigits);
        break;
    case Syntax::DirectPageX:
    case Syntax::AbsoluteX:
    case Syntax::AbsoluteLongX:
        putHex(operand, value, operandDigits);
        operand += ",X";
        break;
    case Syntax::DirectPageY:
    case Syntax::AbsoluteY:
        putHex(operand, value, operandDigits);
        operand += ",Y";
        break;
    case Syntax::DirectPageIndirect:
    case Syntax::AbsoluteIndirect:
        operand += '(';
        putHex(operand, value, operandDigits);
        operand += ')';
        break;
    case Syntax::DirectPageIndexedIndirect:
    case Syntax::AbsoluteIndexedIndirect:
        operand += '(';
        putHex(operand, value, operandDigits);
        operand += ",X)";
        break;
    case Syntax::DirectPageIndirectIndexed:
        operand += '(';
        putHex(operand, value, operandDigits);
        operand += "),Y";
        break;
    case Syntax::DirectPageIndirectLong:
    case Syntax::AbsoluteIndirectLong:
        operand += '[';
        putHex(operand, value, operandDigits);
        operand += ']';
        break;
    case Syntax::DirectPageIndirectLongY:
        operand += '[';
        putHex(operand, value, operandDigits);
        operand += "],Y";
        break;
    case Syntax::StackRelative:
        // Stack-relative operands are always one byte, so the digits are fixed at 2.
        putHex(operand, value, 2);
        operand += ",S";
        break;
    case Syntax::StackRelativeIndirectY:
        operand += '(';
        putHex(operand, value, 2);
        operand += ",S),Y";
        break;
    case Syntax::Relative:
    case Syntax::RelativeLong:
        // A branch shows its destination's low 16 bits, not its distance. `target` is always set
        // here, because `decode` sets it for every complete relative instruction and incomplete
        // ones returned above.
        putHex(operand, *instruction.target & 0xFFFFU, 4);
        break;
    case Syntax::BlockMove:
        // Stored destination bank first; written source bank first.
        putHex(operand, instruction.operand[1], 2);
        operand += ',';
        putHex(operand, instruction.operand[0], 2);
        break;
    }
    // Implied and one-byte forms leave `operand` empty, so no trailing blank is added.
    if (!operand.empty()) {
        out += ' ';
        out += operand;
    }
    return out;
}

std::string bytesText(const Instruction& instruction)
{
    std::string out(byteText(instruction.opcode).view());
    // An incomplete instruction shows only its opcode byte, since its operand bytes may be
    // missing.
    for (std::size_t i = 1; i < instruction.length && instruction.complete; ++i) {
        out += ' ';
        out += byteText(instruction.operand[i - 1]).view();
    }
    return out;
}

bool fallsThrough(const Instruction& instruction)
{
    const Flow flow = instruction.op().flow;
    // `Next`, `Branch` and `Call` all continue to the next instruction; a call's return lands
    // there.
    return flow != Flow::Jump && flow != Flow::Return && flow != Flow::Stop;
}

} // namespace codeforge::disasm
