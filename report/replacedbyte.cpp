/*
 * Finds the ROM byte a code writes and says what becomes of it. replacedByte resolves the byte's
 * file offset, original value, opcode summary and compare outcome into a sentence, and adds the
 * surrounding instructions when a trace is available. CodesEntered holds the other codes of the
 * same input line, sorted by ROM offset, so that context shows their patches as well.
 * ReplacedByteRecord turns one code into nine field values. CodeInRomRecord appends those to the
 * code fields once lookIn has given it an image; before that, read only fills the code record.
 */
#include "report/replacedbyte.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "disasm/context.h"
#include "opcodes/opdetails.h"
#include "rom/headerlayout.h"
#include "rom/romheader.h"

namespace codeforge::report {

namespace {

// Labels of the parts that original_details is shown in.
constexpr std::array<std::string_view, 5> kDetailsLabels{
    "Original Hex", "Original Mnemonic", "Original Mode", "Original Bytes", "Original Info"};

/// In a block and json: a sentence, too long for a line of a batch.
constexpr std::uint8_t kBlockAndJson = layoutBit(Layout::Block) | layoutBit(Layout::Json);

/// In every layout, and a column of the page's table.
constexpr std::uint8_t kColumn = kEveryLayout | layoutBit(Layout::Screen);

// The order fixes the indices ReplacedByteRecord writes: 0 file_offset, 4 rom_note, 5 context, 6
// instruction, 7 becomes, 8 listing.
constexpr std::array<Field, 9> kFields{{
    {"file_offset", "File Offset", kColumn},
    {"original", "Original", kColumn},
    {"original_details", "Original Details", kEveryLayout, kDetailsLabels},
    {"changes", "Changes", kColumn},
    {"rom_note", "ROM Note", kColumn},
    {"context", "Context", kBlockAndJson},
    {"instruction", "Instruction", kNotOnATextLine},
    {"becomes", "Becomes", kNotOnATextLine},
    {"listing", "Listing", layoutBit(Layout::Json)},
}};

std::string text(const CodeText& code)
{
    return std::string(code.view());
}

/// The byte the code leaves there: its value, or the original when a
/// compare byte that does not match keeps the code from writing.
std::uint8_t patchedValue(const Cheat& cheat, const ReplacedByte& found)
{
    // When a compare byte does not match, the original byte stays, so the context shows the byte
    // unchanged. Without an original byte the code's value is used.
    return found.compareHolds || !found.original ? cheat.value : *found.original;
}

std::string capitalised(std::string text)
{
    // Only an ASCII lower-case first letter is raised; any other first character stays as it is.
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    return text;
}

/// For a byte of the internal header that the trace did not take for an
/// instruction, its name and what the code does to it: "The reset vector's
/// low byte, in the internal header, not code; the vector holds 8000, and
/// the code makes it 80EA". None for any other byte. The vectors are named
/// for any image (the processor reads them); the rest only where the
/// image's header is.
std::optional<std::string> headerByteText(const RomImage& image, Mapping mapping,
                                          std::size_t offset, std::uint8_t value,
                                          const disasm::CodeContext& context)
{
    // A header byte the trace ran as code is described as code, not as a header byte.
    if (context.use == disasm::ByteUse::Opcode || context.use == disasm::ByteUse::Operand) {
        return std::nullopt;
    }
    const std::size_t place = headerlayout::placeOf(mapping);
    // Signed position relative to this mapping's header place; negative for bytes before it.
    const auto at = static_cast<std::ptrdiff_t>(offset) - static_cast<std::ptrdiff_t>(place);
    const RomReport& report = image.report();
    // The header's own fields are named only when the report found the header at this mapping's
    // place.
    const bool header = report.headerFound && report.headerPlace == place;
    if (!isVectorByte(at) && !header) {
        return std::nullopt;
    }
    // Extended header names are used only when the header is this one and its developer byte marks
    // an extended header.
    const std::optional<std::string> name =
        headerByteName(at, header && report.developer == headerlayout::kExtendedHeader);
    if (!name) {
        return std::nullopt;
    }
    const std::span<const char> rom = image.rom();
    const auto byte = [&rom](std::size_t i) { return static_cast<std::uint8_t>(rom[i]); };
    std::string said = capitalised(*name) + ", in the internal header, not code";
    if (isVectorByte(at)) {
        // Clearing bit 0 gives the vector's low byte, so a vector is taken to start at an even
        // position. Example: at = 0x3D gives low = place + 0x3C.
        const std::size_t low = place + static_cast<std::size_t>(at & ~std::ptrdiff_t{1});
        const auto word = [](std::uint8_t lo, std::uint8_t hi) {
            return std::string(hexText(static_cast<std::uint32_t>(lo | (hi << 8U)), 4).view());
        };
        const std::string holds = word(byte(low), byte(low + 1));
        // Only the byte the code writes is replaced. Example: the vector holds 8000 and the code
        // writes EA to the low byte, which gives "80EA".
        const std::string made =
            offset == low ? word(value, byte(low + 1)) : word(byte(low), value);
        said += "; the vector holds " + holds;
        return said +
               (made == holds ? ", and the code leaves it so" : ", and the code makes it " + made);
    }
    return said + (value == byte(offset)
                       ? "; the code leaves it as it is"
                       : "; the code makes it " + std::string(byteText(value).view()));
}

} // namespace

std::string contextSentence(const RomImage& image, Mapping mapping, std::size_t offset,
                            std::uint8_t value, const disasm::CodeContext& context)
{
    // A header-byte sentence takes precedence; otherwise the trace's own context text is used.
    if (std::optional<std::string> header =
            headerByteText(image, mapping, offset, value, context)) {
        return std::move(*header);
    }
    return disasm::contextText(context);
}

CodesEntered::CodesEntered(const RomImage& image, Mapping mapping, std::span<const Cheat> codes)
{
    // Only codes that reach a byte, and whose compare byte matches, are placed, each at its ROM
    // offset with the copier header removed.
    for (const Cheat& code : codes) {
        const RomByte byte = image.byteAt(code.address, mapping);
        if (byte && (!code.compare || *code.compare == *byte.value)) {
            m_placed.push_back({byte.fileOffset - image.copierHeaderSize(),
                                disasm::BytePatch{code.address, code.value}});
        }
    }
    // The sort is stable, so codes at the same offset keep their entered order; near() relies on
    // the sort for lower_bound.
    std::ranges::stable_sort(m_placed, {}, &Placed::offset);
}

std::vector<disasm::BytePatch> CodesEntered::near(std::size_t offset) const
{
    // The context reads at most a few instructions either side.
    constexpr std::size_t kBefore = 4;
    constexpr std::size_t kAfter = 64;
    std::vector<disasm::BytePatch> found;
    // The window runs from 4 bytes before to 64 bytes after. Example: offset 100 gives offsets 96
    // to 163; offset 2 starts at 0 instead of going below it.
    auto at = std::lower_bound(
        m_placed.begin(), m_placed.end(), offset > kBefore ? offset - kBefore : 0,
        [](const Placed& placed, std::size_t from) { return placed.offset < from; });
    for (; at != m_placed.end() && at->offset < offset + kAfter; ++at) {
        found.push_back(at->patch);
    }
    return found;
}

ReplacedByte replacedByte(const RomImage& image, Mapping mapping, const Cheat& cheat,
                          const OpcodeLookup& lookup, const TraceSource& code,
                          const CodesEntered& entered)
{
    ReplacedByte found;
    const RomReport& report = image.report();
    // An image whose addresses are not covered yields a result with no byte, only the reason as
    // its text.
    if (!report.addressesCovered) {
        found.notCovered = true;
        found.reason = report.notCoveredReason;
        found.text = report.notCoveredReason;
        return found;
    }
    const RomByte byte = image.byteAt(cheat.address, mapping);
    if (!byte) {
        found.pastEnd = byte.missing == NoRomByte::PastEnd;
        found.reason = byte.reason;
        found.text = "The code " + byte.reason;
        return found;
    }
    found.fileOffset = byte.fileOffset;
    found.original = byte.value;
    const std::string original = text(byteText(*byte.value));
    if (lookup) {
        found.details = lookup(original);
        found.opcode = opcodeSummary(found.details);
    }
    // With no compare byte the code always writes. It changes the byte only when it writes and the
    // value differs.
    found.compareHolds = !cheat.compare || *cheat.compare == *byte.value;
    found.changes = found.compareHolds && cheat.value != *byte.value;

    const std::string offset = text(hexText(static_cast<std::uint32_t>(byte.fileOffset)));
    // The converter's ROM address always counts a copier header; where the
    // image has none, the two numbers differ and both are said at once.
    found.text = image.copierHeaderSize() == 0
                     ? "ROM address " + text(romAddressText(byte.target.offset)) +
                           " counts a 512-byte copier header; this image has none, so the byte "
                           "is at file offset " +
                           offset + ": " + original
                     : "At file offset " + offset + ": " + original;
    if (!found.opcode.empty()) {
        found.text += ", " + found.opcode;
    }
    if (!found.compareHolds) {
        found.text += "; not the compare byte " + text(byteText(*cheat.compare)) +
                      ", so this code does nothing";
    } else if (found.changes) {
        found.text += "; this code changes it to " + text(byteText(cheat.value));
    } else {
        found.text += "; this code writes the same byte";
    }
    // The TraceSource may give no map; then the result has no context sentence.
    const disasm::CodeMap* const traced = code ? code() : nullptr;
    if (traced != nullptr) {
        const std::size_t romOffset = byte.fileOffset - image.copierHeaderSize();
        const std::vector<disasm::BytePatch> others = entered.near(romOffset);
        // The patched value is the one the code leaves, so a failed compare traces the original
        // instruction.
        if (const std::optional<disasm::CodeContext> context = disasm::codeContext(
                *traced, disasm::romBytes(image.rom()), cheat.address, patchedValue(cheat, found),
                3, 3, disasm::InstructionSet::bundled(), others)) {
            found.context =
                contextSentence(image, mapping, romOffset, patchedValue(cheat, found), *context);
        }
    }
    return found;
}

// Example: "key\r\nLDA\r\n#imm\r\n" gives "LDA #imm". Fewer than three CRLF-terminated lines, or a
// details error text, give "".
std::string opcodeSummary(std::string_view details)
{
    if (isDetailsError(details)) {
        return {};
    }
    // "key\r\nmnemonic\r\nmode\r\n...": the second and third lines.
    std::array<std::string_view, 3> lines{};
    std::size_t at = 0;
    for (std::string_view& line : lines) {
        const std::size_t end = details.find("\r\n", at);
        if (end == std::string_view::npos) {
            return {};
        }
        line = details.substr(at, end - at);
        at = end + 2;
    }
    return std::string(lines[1]) + " " + std::string(lines[2]);
}

std::span<const Field> replacedByteFields()
{
    return kFields;
}

ReplacedByteRecord::ReplacedByteRecord(const RomImage& image, Mapping mapping, OpcodeLookup lookup,
                                       TraceSource code)
    : m_image(image), m_mapping(mapping), m_lookup(std::move(lookup)), m_code(std::move(code))
{
}

std::span<const Value> ReplacedByteRecord::values(const std::optional<Cheat>& cheat,
                                                  const CodesEntered& entered)
{
    // Every call starts from all nulls, so nothing from the previous code remains.
    m_values.fill(Value::null());
    if (!cheat) {
        m_note = "no code to look up in the ROM";
        m_values[4] = Value::made(m_note);
        return m_values;
    }
    m_byte = replacedByte(m_image, m_mapping, *cheat, m_lookup);
    // Without an original byte only the reason is shown, in rom_note.
    if (!m_byte.original) {
        m_note = m_byte.reason;
        m_values[4] = Value::of(m_note);
        return m_values;
    }
    m_offset = hexText(static_cast<std::uint32_t>(*m_byte.fileOffset));
    m_original = byteText(*m_byte.original);
    m_values[0] = Value::made(m_offset.view());
    m_values[1] = Value::made(m_original.view());
    m_values[2] = Value::of(m_byte.details);
    m_values[3] = Value::flag(m_byte.changes);
    // A failed compare replaces the note, while the offset, original and details are still shown.
    if (!m_byte.compareHolds) {
        m_note = "the byte there is not the compare byte " +
                 std::string(byteText(*cheat->compare).view()) + ": the code does nothing";
        m_values[4] = Value::made(m_note);
    }
    // Context fields stay null when no trace is available or codeContext finds nothing.
    if (const disasm::CodeMap* traced = m_code ? m_code() : nullptr) {
        putContext(*cheat, *traced, entered);
    }
    return m_values;
}

void ReplacedByteRecord::putContext(const Cheat& cheat, const disasm::CodeMap& code,
                                    const CodesEntered& entered)
{
    const std::size_t romOffset = *m_byte.fileOffset - m_image.copierHeaderSize();
    const std::vector<disasm::BytePatch> others = entered.near(romOffset);
    const std::uint8_t value = patchedValue(cheat, m_byte);
    const std::optional<disasm::CodeContext> context =
        disasm::codeContext(code, disasm::romBytes(m_image.rom()), cheat.address, value, 3, 3,
                            disasm::InstructionSet::bundled(), others);
    if (!context) {
        return;
    }
    m_context = contextSentence(m_image, m_mapping, romOffset, value, *context);
    m_instruction = disasm::assemblyText(context->instruction.instruction);
    m_becomes = disasm::assemblyText(context->patched);
    // The listing is rebuilt on each call: the lines before, the code's instruction, then the
    // lines after.
    m_listing.clear();
    for (const disasm::ListedInstruction& line : context->before) {
        m_listing.push_back(disasm::listingLine(line.instruction));
    }
    m_listing.push_back(disasm::listingLine(context->instruction.instruction));
    for (const disasm::ListedInstruction& line : context->after) {
        m_listing.push_back(disasm::listingLine(line.instruction));
    }
    m_values[5] = Value::made(m_context);
    m_values[6] = Value::made(m_instruction);
    m_values[7] = Value::made(m_becomes);
    m_values[8] = Value::list(m_listing);
}

std::vector<Field> codeInRomFields(bool withRom)
{
    std::vector<Field> fields(codeFields().begin(), codeFields().end());
    // Without a ROM the fields are the code fields alone; the nine ROM fields follow them
    // otherwise.
    if (withRom) {
        fields.insert(fields.end(), kFields.begin(), kFields.end());
    }
    return fields;
}

void CodeInRomRecord::lookIn(const RomImage& image, Mapping mapping, OpcodeLookup lookup,
                             TraceSource code)
{
    // Until this is called, read() fills only the code record.
    m_rom.emplace(image, mapping, std::move(lookup), std::move(code));
    m_fields = codeInRomFields(true);
}

void CodeInRomRecord::read(std::string_view input, std::size_t line, std::string_view lineText,
                           std::optional<ListReading> weighed)
{
    m_code.read(input, line, lineText, weighed);
    if (!m_rom) {
        return;
    }
    // The line's other codes must be known before the ROM values are built, since the context uses
    // them.
    enterLine(lineText, line);
    const std::span<const Value> own = m_code.values();
    const std::span<const Value> more = m_rom->values(m_code.cheat(), m_entered);
    m_values.assign(own.begin(), own.end());
    m_values.insert(m_values.end(), more.begin(), more.end());
}

} // namespace codeforge::report

namespace codeforge::report {

void CodeInRomRecord::enterLine(std::string_view lineText, std::size_t line)
{
    // Each code of a line comes with the same text: read the line once.
    if (line == m_enteredLine && lineText.data() == m_enteredText.data() &&
        lineText.size() == m_enteredText.size()) {
        return;
    }
    m_enteredLine = line;
    m_enteredText = lineText;
    std::vector<Cheat> codes;
    CodeLineSplitter splitter(lineText);
    CodePiece piece;
    while (splitter.next(piece)) {
        if (const ParseResult parsed = parseCode(piece.text)) {
            codes.push_back(parsed.code.cheat);
        }
    }
    // A line with fewer than two parsed codes leaves nothing entered, so the context shows no
    // other patches.
    m_entered =
        codes.size() > 1 ? CodesEntered(m_rom->image(), m_rom->mapping(), codes) : CodesEntered();
}

} // namespace codeforge::report
