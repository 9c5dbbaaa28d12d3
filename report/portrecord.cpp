/*
 * portCode carries one code between two images. It parses the code, keeps work-RAM codes
 * unchanged, and finds the code's byte in the first image. It then asks disasm::portOffset for the
 * same place in the second image, turns that place back into a bus address, and writes the moved
 * code. Each failure returns early with only a note, leaving ported false. PortRecord turns a
 * PortedCode into the seven port fields, keeping the offset texts in its members.
 */
#include "report/portrecord.h"

#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/find.h"

namespace codeforge::report {

namespace {

// "note" is left out of TSV lines.
constexpr std::array kPortFields = {
    Field{"input", "Input", kEveryLayout},
    Field{"code", "Code", kEveryLayout},
    Field{"from_offset", "From Offset", kEveryLayout},
    Field{"to_offset", "To Offset", kEveryLayout},
    Field{"length", "Match Length", kEveryLayout},
    Field{"kind", "Match", kEveryLayout},
    Field{"note", "Note", kNotInTsv},
};

} // namespace

std::span<const Field> portFields()
{
    return kPortFields;
}

PortedCode portCode(std::string_view text, const PortImage& from, const PortImage& to)
{
    PortedCode ported;
    ported.input = text;
    const ParseResult parsed = parseCode(text);
    if (!parsed) {
        ported.note = describe(parsed.error);
        return ported;
    }
    const Cheat& cheat = parsed.code.cheat;
    // Work RAM is not part of the ROM, so the code is kept as written and counts as ported.
    if (disasm::workRamAddress(cheat.address)) {
        ported.code = ported.input;
        ported.ported = true;
        ported.note = "work RAM: kept as it is; RAM layouts rarely move between versions";
        return ported;
    }
    const RomByte byte = from.image.byteAt(cheat.address, from.mapping);
    const std::size_t copier = from.image.copierHeaderSize();
    // A byte that lies inside the copier header counts as no byte. A generic note stands in when
    // byteAt gives no reason.
    if (!byte || byte.fileOffset < copier) {
        ported.note = byte.reason.empty() ? "reaches no byte of the first image" : byte.reason;
        return ported;
    }
    // portOffset is given a ROM offset with the copier header removed, while fromOffset keeps the
    // file offset.
    const auto offset = static_cast<std::uint32_t>(byte.fileOffset - copier);
    ported.fromOffset = static_cast<std::uint32_t>(byte.fileOffset);
    const disasm::PortResult found = disasm::portOffset(
        disasm::romBytes(from.image.rom()), from.code, disasm::romBytes(to.image.rom()), offset);
    if (!found.match) {
        ported.note = found.reason;
        return ported;
    }
    ported.match = found.match;
    // The match is a ROM offset in the second image; adding that image's copier header makes
    // toOffset a file offset.
    ported.toOffset = static_cast<std::uint32_t>(found.match->to + to.image.copierHeaderSize());
    // Traced code: the bank the trace saw it run in (JML $818000 runs from
    // 81:8000); else the bank the game's speed reads it through.
    const disasm::ByteUse use = to.code.use(found.match->to);
    // Opcode or operand bytes take the trace's run address; any other byte is mapped through the
    // image's mapping and speed.
    const std::optional<std::uint32_t> address =
        use == disasm::ByteUse::Opcode || use == disasm::ByteUse::Operand
            ? to.code.runAddress(found.match->to)
            : busAddressOf(to.mapping, found.match->to, to.speed);
    if (!address) {
        ported.note = "the place in the other image has no bus address by its mapping";
        return ported;
    }
    Cheat moved = cheat;
    moved.address = *address;
    // When the input's own style gives no text for the moved code, the code is written in RawColon
    // style.
    std::optional<CodeText> written = formatCode(moved, parsed.code.style);
    if (!written) {
        written = formatCode(moved, CodeStyle::RawColon);
    }
    ported.code = std::string(written->view());
    ported.ported = true;
    // The match can land on a different byte value; the note names both bytes so the user checks
    // the code.
    if (found.match->byteDiffers) {
        const std::uint8_t there = disasm::romBytes(to.image.rom())[found.match->to];
        ported.note = "the byte there is " + std::string(byteText(there).view()) + ", not " +
                      std::string(byteText(*byte.value).view()) + ": check the code";
    }
    return ported;
}

std::span<const Value> PortRecord::values(const PortedCode& code)
{
    // An absent offset becomes an empty text, and its value below becomes null.
    m_from = code.fromOffset ? std::string(hexText(*code.fromOffset).view()) : std::string();
    m_to = code.toOffset ? std::string(hexText(*code.toOffset).view()) : std::string();
    m_values = {
        Value::of(code.input),
        code.code ? Value::of(*code.code) : Value::null(),
        code.fromOffset ? Value::made(m_from) : Value::null(),
        code.toOffset ? Value::made(m_to) : Value::null(),
        code.match ? Value::of(static_cast<std::int64_t>(code.match->length)) : Value::null(),
        code.match ? Value::made(disasm::portKindName(code.match->kind)) : Value::null(),
        code.note.empty() ? Value::null() : Value::made(code.note),
    };
    return m_values;
}

} // namespace codeforge::report
