/*
 * Explains what a patch code does to the instruction its byte lands in. codeContext maps the
 * code's bus address to a ROM offset, asks the CodeMap which instruction holds that byte, and
 * lists the instructions around it. It then decodes that instruction again with the code's value
 * written in and, when the length changes, decodes the instructions after it. When other codes are
 * given, withOthers first applies the bytes they change and, if any of them falls within what gets
 * read, fills the context instead. contextText and contextListing turn the resulting CodeContext
 * into one sentence or into aligned listing lines.
 */
#include "disasm/context.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "codes/codewriter.h"

namespace codeforge::disasm {

namespace {

/// The ROM offsets of up to `count` bytes from bus address `address` on,
/// within its bank, as long as the bus reads the image.
std::vector<std::uint32_t> busOffsets(const CodeMap& map, std::size_t romSize,
                                      std::uint32_t address, std::size_t count)
{
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Stops where the low 16 bits wrap to 0000, so the bytes never run past the end of the
        // bank: from xx:FFFE, two bytes at most.
        if (i > 0 && ((address + i) & 0xFFFFU) == 0) {
            break;
        }
        const std::optional<std::uint32_t> offset =
            romOffset(map.mapping(), stepInBank(address, i), romSize);
        // An address that reads no byte of the image ends the list, so the offsets stay contiguous
        // on the bus.
        if (!offset) {
            break;
        }
        offsets.push_back(*offset);
    }
    return offsets;
}

/// The instructions read from `first` in `bytes` until one ends where an
/// instruction of the game's own starts (an offset in `ends`, past
/// `changedUpTo`), or `most` are read; whether it got there.
std::pair<std::vector<Instruction>, bool>
readUntilAligned(const InstructionSet& set, std::uint32_t first,
                 std::span<const std::uint8_t> bytes, Widths widths,
                 std::span<const std::size_t> ends, std::size_t changedUpTo, std::size_t most)
{
    std::vector<Instruction> read;
    std::size_t next = 0;
    while (read.size() < most && next < bytes.size()) {
        const Instruction in = decode(set, stepInBank(first, static_cast<std::uint32_t>(next)),
                                      bytes.subspan(next), widths);
        read.push_back(in);
        if (!in.complete) {
            // An incomplete instruction is kept in the list, but nothing more is read after it.
            break;
        }
        next += in.length;
        // Only an end past `changedUpTo` counts, since an end at or before the code's byte is
        // still ahead of the change. Example: with ends {3,5,7} and changedUpTo 1, reading two
        // instructions of 2 and 3 bytes reaches 5 and returns true.
        if (next > changedUpTo && std::ranges::find(ends, next) != ends.end()) {
            return {std::move(read), true};
        }
    }
    return {std::move(read), false};
}

/// Reads the code's instruction with `others` on as well, where they change
/// a byte that the instructions read from it take in; `context` stays as it
/// is when none does. `bytes` are the image's from `first`, at `offsets`.
void withOthers(CodeContext& context, const InstructionSet& set, std::uint32_t first,
                std::vector<std::uint8_t> bytes, std::span<const std::uint32_t> offsets,
                std::uint8_t value, std::size_t after, std::span<const BytePatch> others,
                Mapping mapping, std::size_t romSize)
{
    std::vector<std::size_t> changed;
    for (const BytePatch& patch : others) {
        // Each other code is placed by its ROM offset, so a code given at a mirror address still
        // meets the byte it changes.
        const std::optional<std::uint32_t> offset =
            romOffset(mapping, patch.address & 0xFFFFFFU, romSize);
        const auto at = offset ? std::ranges::find(offsets, *offset) : offsets.end();
        if (at == offsets.end()) {
            continue;
        }
        const auto index = static_cast<std::size_t>(at - offsets.begin());
        if (index != context.byteIndex) { // the code's own byte is its own
            bytes[index] = patch.value;
            changed.push_back(index);
        }
    }
    // None of the other codes touches these bytes, so codeContext goes on to build the single-code
    // reading.
    if (changed.empty()) {
        return;
    }
    // The code's own value is written last, over the image's byte.
    bytes[context.byteIndex] = value;
    // Where the game's own instructions end, counted from `first`.
    std::vector<std::size_t> ends;
    std::size_t end = context.instruction.instruction.length;
    ends.push_back(end);
    // Ends are collected only while each listed line begins where the previous one ended; the
    // first line that does not stops the list.
    for (const ListedInstruction& line : context.after) {
        if (line.instruction.address != stepInBank(first, static_cast<std::uint32_t>(end))) {
            break;
        }
        end += line.instruction.length;
        ends.push_back(end);
    }
    // Only a known 16-bit width widens, so Unknown is decoded as 8-bit.
    const Widths widths{context.instruction.m != Width::Bits16,
                        context.instruction.x != Width::Bits16};
    auto [read, aligned] =
        readUntilAligned(set, first, bytes, widths, ends, context.byteIndex, after + 1);
    std::size_t readEnd = 0;
    for (const Instruction& in : read) {
        readEnd += in.length;
    }
    // If every changed byte lies beyond what was read, the other codes do not affect this reading
    // and the context stays as it was.
    if (std::ranges::none_of(changed, [readEnd](std::size_t at) { return at < readEnd; })) {
        return;
    }
    context.withOthers = true;
    context.realigned = aligned;
    context.patched = read.front();
    context.afterPatched.assign(read.begin() + 1, read.end());
    context.lengthChanges =
        read.size() > 1 || context.patched.length != context.instruction.instruction.length;
}

std::string widthsText(const ListedInstruction& line)
{
    const auto width = [](Width w) {
        return w == Width::Unknown ? std::string("unknown") : std::string(widthText(w));
    };
    std::string text = "M " + width(line.m) + ", X " + width(line.x);
    if (line.through) {
        // Reached only through a jump table, a pointer or a pushed address.
        text +=
            ", through the table or pointer at " + std::string(hexText(*line.through, 6).view());
    }
    return text;
}

/// contextText() for a code read with the codes entered with it.
std::string withOthersText(const CodeContext& context)
{
    const ListedInstruction& line = context.instruction;
    std::string was = assemblyText(line.instruction);
    std::string becomes = assemblyText(context.patched);
    for (std::size_t i = 0; i < context.afterPatched.size(); ++i) {
        becomes += "; " + assemblyText(context.afterPatched[i]);
        if (i < context.after.size()) {
            was += "; " + assemblyText(context.after[i].instruction);
        }
    }
    // There are three cases: the text is unchanged and realigned; it is changed but realigned, so
    // the later lines stand as listed; or it is not realigned, so the bytes after it diverge from
    // the listing.
    const std::string how =
        becomes == was && context.realigned ? "the codes entered with it leave it as it is"
        : context.realigned
            ? "the codes entered with it make it " + becomes +
                  (context.afterPatched.empty() ? std::string()
                                                : ", and what follows is read as before")
            : "the codes entered with it make it " + becomes +
                  ": the bytes after it are read differently";
    switch (context.use) {
    case ByteUse::Opcode:
        return "Opcode of " + assemblyText(line.instruction) + " (" +
               std::string(howName(line.how)) + ", " + widthsText(line) + "); " + how;
    case ByteUse::Operand:
        return "Operand byte " + std::to_string(context.byteIndex) + " of " +
               assemblyText(line.instruction) + " (" + std::string(howName(line.how)) + ", " +
               widthsText(line) + "); " + how;
    // Data and Unreached fall through to a wording that says the byte is not an instruction the
    // trace reached.
    case ByteUse::Data:
    case ByteUse::Unreached:
        break;
    }
    return (context.use == ByteUse::Data
                ? std::string("Data the game's code reads (a long operand's address or a jump "
                              "table), not an instruction; read as one it is ")
                : std::string("Not reached from the vectors (data, or code reached only "
                              "through a pointer); read as code it is ")) +
           assemblyText(line.instruction) + ", and " + how;
}

} // namespace

std::optional<CodeContext> codeContext(const CodeMap& map, std::span<const std::uint8_t> rom,
                                       std::uint32_t address, std::uint8_t value,
                                       std::size_t before, std::size_t after,
                                       const InstructionSet& set, std::span<const BytePatch> others)
{
    // Bits above 24 are dropped so the address compares with the listing's 24-bit addresses.
    address &= 0xFFFFFFU;
    const std::optional<std::uint32_t> offset = romOffset(map.mapping(), address, rom.size());
    if (!offset) {
        return std::nullopt;
    }
    CodeContext context;
    context.use = map.use(*offset);
    // The start of the instruction that holds the byte, if the trace decoded one there.
    const std::optional<std::uint32_t> start = map.instructionStart(*offset);
    std::uint32_t first = address;
    if (start) {
        context.byteIndex = *offset - *start;
        // first becomes the bus address of the instruction's start, byteIndex bytes back in the
        // same bank: operand byte 2 at 80:8002 gives 80:8000.
        first = stepInBank(address, 0x10000U - static_cast<std::uint32_t>(context.byteIndex));
    }
    // The byte itself when the trace did not reach it: listAround then
    // reads from there.
    const std::vector<ListedInstruction> lines =
        listAround(map, rom, start ? first : address, before, after, set);
    std::size_t at = 0;
    // The code's instruction is found by its address; if listAround listed nothing at `first`,
    // there is no context.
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
    // Unknown widths decode as 8-bit here too, matching withOthers.
    const Widths widths{context.instruction.m != Width::Bits16,
                        context.instruction.x != Width::Bits16};
    // Four bytes per instruction covers the longest 65816 instruction, and after + 2 leaves room
    // for the code's own instruction and one more.
    const std::vector<std::uint32_t> offsets = busOffsets(map, rom.size(), first, 4 * (after + 2));
    // The code's byte must be among those fetched, else the bank or the image ended first.
    if (offsets.size() <= context.byteIndex) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(offsets.size());
    for (const std::uint32_t byteAt : offsets) {
        bytes.push_back(rom[byteAt]);
    }
    // With other codes, their reading takes precedence whenever it applies; otherwise the
    // single-code reading below is built.
    if (!others.empty()) {
        withOthers(context, set, first, bytes, offsets, value, after, others, map.mapping(),
                   rom.size());
        if (context.withOthers) {
            return context;
        }
    }
    bytes[context.byteIndex] = value;
    context.patched = decode(set, first, bytes, widths);
    // A new operand value never changes the length under fixed widths, so only a new opcode
    // (byteIndex 0) is checked.
    context.lengthChanges = context.byteIndex == 0 && context.patched.length != was.length;
    if (context.lengthChanges && context.patched.complete) {
        std::size_t next = context.patched.length;
        // Re-decodes up to `after` instructions from where the new one ends, stopping at an
        // incomplete one or when the fetched bytes run out.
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
    if (context.withOthers) {
        // A context read with other codes has its own wording.
        return withOthersText(context);
    }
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
        // For data, the sentence says only how the bytes read as code, not what the code changes.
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
    // The comparison is on text, so a new byte that leaves the same assembly counts as no change.
    if (was == becomes) {
        return text + "; the code leaves it as it is";
    }
    text += "; the code makes it " + becomes;
    // The byte counts and the new instructions after it are shown only when the opcode change
    // alters the length.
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
    // The bytes are padded to at least 11 characters so the assembly column lines up; longer byte
    // text pushes it right.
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
    // The + lines appear only when the patched instruction differs; the opcode test catches a new
    // opcode whose assembly text happens to match.
    if (assemblyText(context.patched) != assemblyText(context.instruction.instruction) ||
        context.patched.opcode != context.instruction.instruction.opcode) {
        lines.push_back(alignedLine("+", context.patched));
        for (const Instruction& in : context.afterPatched) {
            lines.push_back(alignedLine("+", in));
        }
    }
    // The game's own following lines are still shown after any + lines, so both readings can be
    // compared.
    for (const ListedInstruction& line : context.after) {
        lines.push_back(alignedLine(" ", line.instruction));
    }
    return lines;
}

} // namespace codeforge::disasm
