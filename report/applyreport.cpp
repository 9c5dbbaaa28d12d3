/*
 * Turns the codes of a code line, and the result of applying them, into report rows and summary
 * lines. collectCodes parses each piece of a code line and files it as a labelled cheat or as a
 * refused piece. An ApplyRecord reads its rows either from those the apply kept or, when it is
 * given a ROM image, by building each one with appliedRow as it is asked for, holding one at a
 * time. values fills the record's text buffers for one row, and line, headline, skipped and
 * applied build their text from those cells and from done.
 */
#include "report/applyreport.h"

#include "codes/codeline.h"
#include "codes/codeparser.h"
#include "codes/codewriter.h"
#include "report/coderecord.h"
#include "report/headerreport.h"

namespace codeforge::report {

namespace {

// Positions in kFields, which line uses to pick cells out of values; the enum and the table must
// stay in the same order.
enum FieldIndex : std::uint8_t { kCode, kAddress, kFileOffset, kOld, kNew, kOutcome, kReason };

constexpr std::array<Field, 7> kFields{{
    {"code", "Code"},
    {"address", "Bus Address"},
    {"file_offset", "File Offset"},
    {"old", "Old"},
    {"new", "New"},
    {"outcome", "Outcome"},
    {"reason", "Reason"},
}};

} // namespace

void collectCodes(std::string_view codeLine, std::size_t line, CollectedCodes& into)
{
    CodeLineSplitter splitter(codeLine);
    CodePiece piece;
    while (splitter.next(piece)) {
        const ParseResult parsed = parseCode(piece.text);
        if (!parsed) {
            // A piece that does not parse is kept with its line and the parser's reason, and the
            // loop goes on to the next piece. The text is copied because the piece only views
            // codeLine.
            into.refused.push_back({line, std::string(piece.text), describe(parsed.error)});
            continue;
        }
        into.cheats.push_back({std::string(piece.text), parsed.code.cheat});
    }
}

// With the default maxText of npos, shortened never cuts the text.
std::string skippedCodeLine(std::string_view where, const RefusedCode& refused, std::size_t maxText)
{
    std::string line(where);
    line += "code \"";
    line += shortened(refused.text, maxText);
    line += "\" skipped: ";
    line += refused.reason;
    return line;
}

std::string refusedCodeText(const RefusedCode& refused)
{
    return refused.text + ": " + refused.reason;
}

std::string checksumWrittenText(std::uint16_t checksum)
{
    return "checksum " + hex4(checksum) + " written";
}

std::span<const Field> appliedCodeFields()
{
    return kFields;
}

ApplyRecord::ApplyRecord(const AppliedCheats& applied, std::span<const RefusedCode> refused)
    : m_applied(applied), m_refused(refused)
{
}

ApplyRecord::ApplyRecord(const RomImage& image, const AppliedCheats& applied,
                         std::span<const LabeledCheat> cheats)
    : m_applied(applied), m_image(&image), m_cheats(cheats)
{
}

// With no image, the apply's kept row is returned. Otherwise one row is cached: m_madeIndex starts
// at SIZE_MAX, so the first call builds a row. Asking for the same index again reuses m_made, and
// any other index rebuilds it, so a reference held from an earlier call then shows the new row.
const AppliedCode& ApplyRecord::row(std::size_t index) const
{
    if (m_image == nullptr) {
        return m_applied.codes[index];
    }
    if (m_madeIndex != index) {
        m_made = appliedRow(*m_image, m_applied, m_cheats, index);
        m_madeIndex = index;
    }
    return m_made;
}

bool ApplyRecord::done(std::size_t index) const
{
    const CodeOutcome outcome = row(index).outcome;
    return outcome == CodeOutcome::Applied || outcome == CodeOutcome::Replaced;
}

std::span<const Value> ApplyRecord::values(std::size_t index)
{
    const AppliedCode& code = row(index);
    // The offset and old-byte texts are refreshed only when present. When absent, their cells are
    // null, so stale text left in m_offset or m_old is never shown.
    m_address = busAddressText(code.cheat.address);
    m_new = byteText(code.newByte);
    if (code.fileOffset) {
        m_offset = hexText(static_cast<std::uint32_t>(*code.fileOffset));
    }
    if (code.oldByte) {
        m_old = byteText(*code.oldByte);
    }
    m_values = {
        Value::of(code.label),
        Value::made(m_address.view()),
        code.fileOffset ? Value::made(m_offset.view()) : Value::null(),
        code.oldByte ? Value::made(m_old.view()) : Value::null(),
        Value::made(m_new.view()),
        Value::made(outcomeName(code.outcome)),
        code.reason.empty() ? Value::null() : Value::of(code.reason),
    };
    return m_values;
}

std::string ApplyRecord::line(std::size_t index)
{
    const std::span<const Value> cells = values(index);
    const auto text = [&cells](std::size_t field) { return std::string(cells[field].text); };
    std::string out = text(kCode) + ": " + text(kOutcome);
    // values runs first, and done then asks row for the same index, which the cache serves without
    // rebuilding. A skipped code gives CODE: OUTCOME: REASON and nothing about where it landed.
    if (!done(index)) {
        return out + ": " + text(kReason);
    }
    if (!cells[kFileOffset].isNull()) {
        out += " at file offset " + text(kFileOffset);
    }
    if (!cells[kOld].isNull()) {
        out += ", " + text(kOld) + " to " + text(kNew);
    }
    if (!cells[kReason].isNull()) {
        out += ": " + text(kReason);
    }
    return out;
}

// Refused pieces count toward the total but never as applied. For example, 4 rows with 3 done plus
// 1 refused piece give a total of 5 and "3 of 5 codes applied; 2 skipped."; a total of 1 says
// "code".
std::string ApplyRecord::headline()
{
    std::size_t appliedCount = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        appliedCount += done(i) ? 1U : 0U;
    }
    const std::size_t total = size() + m_refused.size();
    const std::size_t skippedCount = total - appliedCount;
    std::string out = std::to_string(appliedCount) + " of " + std::to_string(total) +
                      (total == 1 ? " code applied" : " codes applied");
    return out + (skippedCount == 0 ? "." : "; " + std::to_string(skippedCount) + " skipped.");
}

std::vector<std::string> ApplyRecord::skipped()
{
    // Skipped rows come first, in index order, followed by every refused piece.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < size(); ++i) {
        if (!done(i)) {
            lines.push_back(line(i));
        }
    }
    for (const RefusedCode& refused : m_refused) {
        lines.push_back(refusedCodeText(refused));
    }
    return lines;
}

std::vector<std::string> ApplyRecord::warnings() const
{
    std::vector<std::string> lines = m_applied.warnings;
    if (m_applied.checksumWritten) {
        lines.push_back(checksumWrittenText(*m_applied.checksumWritten));
    }
    return lines;
}

std::vector<std::string> ApplyRecord::applied()
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < size(); ++i) {
        if (done(i)) {
            lines.push_back(line(i));
        }
    }
    return lines;
}

} // namespace codeforge::report
