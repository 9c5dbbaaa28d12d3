#include "disasm/context.h"

#include <algorithm>
#include <string_view>

#include "codes/codewriter.h"

namespace codeforge::disasm {

namespace {

/// Up to `count` bytes of the image from bus address `address` on, within
/// its bank, as long as the bus reads the image.
std::vector<std::uint8_t> busBytes(const CodeMap& map, std::span<const std::uint8_t> rom,
                                   std::uint32_t address, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0 && ((address + i) & 0xFFFFU) == 0) {
            break;
        }
        const std::optional<std::uint32_t> offset =
            romOffset(map.mapping(), stepInBank(address, i), rom.size());
        if (!offset) {
            break;
        }
        bytes.push_back(rom[*offset]);
    }
    return bytes;
}

std::string widthsText(const ListedInstruction& line)
{
    const auto width = [](Width w) {
        return w == Width::Unknown ? std::string("unknown") : std::string(widthText(w));
    };
    return "M " + width(line.m) + ", X " + width(line.x);
}

} // namespace

std::optional<CodeContext> codeContext(const CodeMap& map, std::span<const std::uint8_t> rom,
                                       std::uint32_t address, std::uint8_t value,
                                       std::size_t before, std::size_t after,
                                       const InstructionSet& set)
{
    address &= 0xFFFFFFU;
    const std::optional<std::uint32_t> offset = romOffset(map.mapping(), address, rom.size());
    if (!offset) {
        return std::nullopt;
    }
    CodeContext context;
    context.use = map.use(*offset);
    const std::optional<std::uint32_t> start = map.instructionStart(*offset);
    std::uint32_t first = address;
    if (start) {
        context.byteIndex = *offset - *start;
        first = stepInBank(address, 0x10000U - static_cast<std::uint32_t>(context.byteIndex));
    }
    // The byte itself when the trace did not reach it: listAround then
    // reads from there.
    const std::vector<ListedInstruction> lines =
        listAround(map, rom, start ? first : address, before, after, set);
    std::size_t at = 0;
    while (at < lines.size() && lines[at].instruction.address != first) {
        ++at;
    }
    if (at == lines.size()) {
        return std::nullopt;
    }
    context.instruction = lines[at];
    context.before.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
    context.after.assign(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, lines.end());

    const Instruction& was = context.instruction.instruction;
    const Widths widths{context.instruction.m != Width::Bits16,
                        context.instruction.x != Width::Bits16};
    std::vector<std::uint8_t> bytes = busBytes(map, rom, first, 4 * (after + 2));
    if (bytes.size() <= context.byteIndex) {
        return std::nullopt;
    }
    bytes[context.byteIndex] = value;
    context.patched = decode(set, first, bytes, widths);
    context.lengthChanges = context.byteIndex == 0 && context.patched.length != was.length;
    if (context.lengthChanges && context.patched.complete) {
        std::size_t next = context.patched.length;
        for (std::size_t i = 0; i < after && next < bytes.size(); ++i) {
            const Instruction in =
                decode(set, stepInBank(first, static_cast<std::uint32_t>(next)),
                       std::span<const std::uint8_t>(bytes).subspan(next), widths);
            context.afterPatched.push_back(in);
            if (!in.complete) {
                break;
            }
            next += in.length;
        }
    }
    return context;
}

std::string contextText(const CodeContext& context)
{
    const ListedInstruction& line = context.instruction;
    const std::string was = assemblyText(line.instruction);
    const std::string becomes = assemblyText(context.patched);
    std::string text;
    switch (context.use) {
    case ByteUse::Opcode:
        text = "Opcode of " + was;
        break;
    case ByteUse::Operand:
        text = "Operand byte " + std::to_string(context.byteIndex) + " of " + was;
        break;
    case ByteUse::Data:
        return "Data the game's code reads (a long operand's address or a jump table), not an "
               "instruction; read as one it is " +
               was;
    case ByteUse::Unreached:
        return "Not reached from the vectors (data, or code reached only through a pointer); "
               "read as code it is " +
               was +
               (was == becomes ? ", and the code leaves it as it is"
                               : ", and the code makes it " + becomes);
    }
    text += " (" + std::string(howName(line.how)) + ", " + widthsText(line) + ")";
    if (was == becomes) {
        return text + "; the code leaves it as it is";
    }
    text += "; the code makes it " + becomes;
    if (context.lengthChanges) {
        text += ", " + std::to_string(context.patched.length) +
                (context.patched.length == 1 ? " byte for " : " bytes for ") +
                std::to_string(line.instruction.length) + ": the bytes after it are read " +
                "differently";
        if (!context.afterPatched.empty()) {
            text += " (" + assemblyText(context.afterPatched.front());
            for (std::size_t i = 1; i < context.afterPatched.size(); ++i) {
                text += "; " + assemblyText(context.afterPatched[i]);
            }
            text += ")";
        }
    }
    return text;
}

std::string listingLine(const Instruction& instruction)
{
    std::string line(busAddressText(instruction.address).view());
    line += "  ";
    line += bytesText(instruction);
    line += "  ";
    line += assemblyText(instruction);
    return line;
}

std::string alignedLine(std::string_view mark, const Instruction& instruction)
{
    std::string line(mark);
    line += ' ';
    line += busAddressText(instruction.address).view();
    line += "  ";
    std::string bytes = bytesText(instruction);
    bytes.resize(std::max<std::size_t>(bytes.size(), 11), ' ');
    line += bytes;
    line += "  ";
    line += assemblyText(instruction);
    return line;
}

std::vector<std::string> contextListing(const CodeContext& context)
{
    std::vector<std::string> lines;
    for (const ListedInstruction& line : context.before) {
        lines.push_back(alignedLine(" ", line.instruction));
    }
    lines.push_back(alignedLine(">", context.instruction.instruction));
    if (assemblyText(context.patched) != assemblyText(context.instruction.instruction) ||
        context.patched.opcode != context.instruction.instruction.opcode) {
        lines.push_back(alignedLine("+", context.patched));
        for (const Instruction& in : context.afterPatched) {
            lines.push_back(alignedLine("+", in));
        }
    }
    for (const ListedInstruction& line : context.after) {
        lines.push_back(alignedLine(" ", line.instruction));
    }
    return lines;
}

} // namespace codeforge::disasm
