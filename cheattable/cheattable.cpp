/*
 * Builds and keeps the rows of a cheat list. readCheatRow parses each code of an entry, notes how
 * it leans, and derives its facts, marks and ROM lookup. CheatTable holds the rows together with
 * m_leans, a count of the leans of every code. Each edit reads the rows it touches against the
 * current count. settle then recounts and re-reads any row whose eight-digit readings the new
 * count changes, and steps m_reweighed when such a row lies outside the edit. The cell, tool tip,
 * disassembly and mark getters only read the stored facts.
 */
#include "cheattable/cheattable.h"

#include "disasm/find.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "codes/codewriter.h"
#include "disasm/context.h"
#include "report/coderecord.h"
#include "report/replacedbyte.h"

namespace codeforge {

namespace {

/// Stands for a part a code of a several-code row does not have.
constexpr std::string_view kMissing = "\xE2\x80\x94"; // an em dash

std::string text(const CodeText& code)
{
    return std::string(code.view());
}

// Derives one code's facts. An unparsed code gets only its placeholder or unreadable mark and
// reason. A parsed code gets its lean, its reading against `list`, its report and notes, and marks
// for ambiguity, for having no Game Genie form and, when a ROM is open, for a byte past the ROM's
// end.
CodeFacts factsOf(const EntryCode& read, const CheatContext& context,
                  std::optional<Mapping> mapping, std::optional<Speed> speed, CodeLean lean,
                  const ListLean& list, const report::CodesEntered& entered)
{
    CodeFacts code;
    if (!read.parsed) {
        const bool placeholder = read.parsed.error.failure == ParseFailure::Placeholder;
        code.marks = placeholder ? MarkPlaceholder : MarkUnreadable;
        code.reasons.push_back(describe(read.parsed.error));
        // Returning here leaves reading at OneWay, so settle never consults this entry's parsed
        // code.
        return code;
    }
    const ParsedCode& parsed = read.parsed.code;
    code.lean = lean;
    code.reading = readingIn(parsed, lean, list);
    code.note = read.note;
    code.report = reportCode(parsed.cheat, mapping);
    // A code read as Action Replay beyond doubt leaves its Game Genie
    // reading to the tool tip.
    ParsedCode noted = parsed;
    noted.ambiguous = code.reading == ListReading::Ambiguous;
    appendNotes(code.note, noted, code.report, speed);
    if (code.reading == ListReading::Ambiguous) {
        code.marks |= MarkAmbiguous;
        code.reasons.push_back(report::ambiguityReason(parsed));
    }
    if (!code.report.inRom()) {
        code.marks |= MarkNoGameGenie;
        code.reasons.push_back(report::noGameGenieReason(code.report));
    }
    if (context.rom) {
        code.rom = context.rom->lookUp(parsed.cheat, context.lookup, false, entered);
        if (code.rom->pastEnd) {
            code.marks |= MarkOutsideRom;
            code.reasons.push_back(code.rom->text);
        }
    }
    return code;
}

/// Where the field of each column is in a code's record; none for the
/// columns that are no field of it.
std::size_t codeFieldOf(CheatColumn column)
{
    // Built once, on first use: position i holds the index in codeFields() of the field whose key
    // matches cheatListFields()[i]. CheatColumn order must therefore match cheatListFields()
    // order. A key with no code field maps to codeFields().size(), one past the end.
    static const std::array<std::size_t, kCheatColumnCount> kAt = [] {
        std::array<std::size_t, kCheatColumnCount> at{};
        const std::span<const report::Field> codes = report::codeFields();
        for (std::size_t i = 0; i < at.size(); ++i) {
            const std::string_view key = report::cheatListFields()[i].key;
            at[i] = static_cast<std::size_t>(
                std::find_if(codes.begin(), codes.end(),
                             [key](const report::Field& field) { return field.key == key; }) -
                codes.begin());
        }
        return at;
    }();
    return kAt[static_cast<std::size_t>(column)];
}

/// The part of one code a column shows, in words; "" when it has none.
std::string part(report::CodeRecord& record, const EntryCode& read, const CodeFacts& code,
                 CheatColumn column)
{
    if (column == CheatColumn::Original) {
        return code.rom && code.rom->original ? text(byteText(*code.rom->original)) : std::string();
    }
    // The record is told this code before its values are read; cell reuses one record for every
    // code of a row.
    record.tell(read.text, 0, read.parsed, code.report);
    const std::size_t field = codeFieldOf(column);
    return field < record.values().size() ? report::screenText(record.values()[field])
                                          : std::string();
}

/// The row's work RAM codes as written, joined with "+"; "" for none.
std::string ramCodeLine(const CheatRow& r)
{
    std::string out;
    for (const EntryCode& code : r.codes) {
        // Unparsed codes are skipped, so a row of only unreadable codes gives "". Two work RAM
        // codes "A" and "B" give "A+B".
        if (code.parsed && disasm::workRamAddress(code.parsed.code.cheat.address)) {
            out += out.empty() ? code.text : "+" + code.text;
        }
    }
    return out;
}

/// A code's note, or why it is no code.
std::string noteOf(const EntryCode& read, const CodeFacts& code)
{
    return read.parsed ? code.note : describe(read.parsed.error);
}

} // namespace

// The most serious bit decides. MarkAmbiguous | MarkNoGameGenie gives Warning, MarkNoGameGenie
// alone gives Note, and any placeholder or unreadable bit gives Unusable whatever else is set.
MarkLevel markLevel(unsigned marks)
{
    if ((marks & (MarkPlaceholder | MarkUnreadable)) != 0) {
        return MarkLevel::Unusable;
    }
    if ((marks & (MarkAmbiguous | MarkOutsideRom)) != 0) {
        return MarkLevel::Warning;
    }
    return (marks & MarkNoGameGenie) != 0 ? MarkLevel::Note : MarkLevel::None;
}

std::string_view columnTitle(CheatColumn column)
{
    // Indexes cheatListFields() by the column's ordinal, so that list must follow CheatColumn
    // order.
    return report::cheatListFields()[static_cast<std::size_t>(column)].heading();
}

CheatRow readCheatRow(CheatEntry entry, const CheatContext& context,
                      const std::optional<ListLean>& list)
{
    CheatRow row;
    row.entry = std::move(entry);
    // An open ROM's mapping and speed take precedence over the context's own.
    const std::optional<Mapping> mapping = context.rom ? context.rom->mapping() : context.mapping;
    const std::optional<Speed> speed = context.rom ? context.rom->speed() : context.speed;
    row.codes = readEntryCodes(row.entry.codes);
    std::vector<CodeLean> leans;
    leans.reserve(row.codes.size());
    ListLean own;
    for (const EntryCode& read : row.codes) {
        // An unparsed code leans Either so that it still takes a slot, keeping leans[i] beside
        // codes[i] for the loop below.
        leans.push_back(read.parsed ? leanOf(read.parsed.code, mapping) : CodeLean::Either);
        own.add(leans.back());
    }
    // A cheat's codes are entered together: the instruction each belongs to
    // is read with the others on.
    report::CodesEntered entered;
    // With no ROM, or with a single code, `entered` stays default-constructed.
    if (context.rom && row.codes.size() > 1) {
        std::vector<Cheat> cheats;
        for (const EntryCode& read : row.codes) {
            if (read.parsed) {
                cheats.push_back(read.parsed.code.cheat);
            }
        }
        entered = report::CodesEntered(context.rom->image(), context.rom->mapping(), cheats);
    }
    row.facts.reserve(row.codes.size());
    for (std::size_t i = 0; i < row.codes.size(); ++i) {
        row.facts.push_back(
            factsOf(row.codes[i], context, mapping, speed, leans[i], list.value_or(own), entered));
        // The row's marks are the union of its codes' marks.
        row.marks |= row.facts.back().marks;
    }
    return row;
}

// Runs after every change. Rows were read against the old count, so the count is rebuilt from
// every stored lean, and each row whose readings no longer match it is read again.
void CheatTable::settle(std::size_t first, std::size_t count)
{
    m_leans = {};
    for (const CheatRow& each : m_rows) {
        for (const CodeFacts& code : each.facts) {
            m_leans.add(code.lean);
        }
    }
    const auto stale = [this](const CheatRow& each) {
        for (std::size_t i = 0; i < each.codes.size(); ++i) {
            const CodeFacts& code = each.facts[i];
            // OneWay readings are not rechecked. Unparsed codes keep OneWay from factsOf, so their
            // parsed code is never read here.
            if (code.reading != ListReading::OneWay &&
                readingIn(each.codes[i].parsed.code, code.lean, m_leans) != code.reading) {
                return true;
            }
        }
        return false;
    };
    bool others = false;
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        CheatRow& each = m_rows[index];
        if (stale(each)) {
            // Each code's lean comes from leanOf and the mapping alone, so re-reading keeps the
            // row's share of m_leans, and one pass settles the list.
            each = readCheatRow(std::move(each.entry), m_context, m_leans);
            // Only rows outside the changed range count. After setEntry(5), re-reading row 2 sets
            // `others`, but re-reading row 5 does not.
            others = others || index < first || index >= first + count;
        }
    }
    // Steps at most once per change, however many other rows were re-read.
    m_reweighed += others ? 1U : 0U;
}

void CheatTable::setContext(CheatContext context)
{
    m_context = std::move(context);
    for (CheatRow& each : m_rows) {
        // Rows are read against the old count first; settle then corrects any reading that the new
        // context's leans change.
        each = readCheatRow(std::move(each.entry), m_context, m_leans);
    }
    settle(0, m_rows.size());
}

void CheatTable::assign(const CheatList& list)
{
    m_format = list.format;
    m_rows.clear();
    m_rows.reserve(list.entries.size());
    for (const CheatEntry& entry : list.entries) {
        // Rows are read against the previous list's count and settle fixes that. Because the
        // touched range covers every row, this never steps m_reweighed.
        m_rows.push_back(readCheatRow(entry, m_context, m_leans));
    }
    settle(0, m_rows.size());
}

CheatList CheatTable::list() const
{
    CheatList list;
    list.format = m_format;
    list.entries.reserve(m_rows.size());
    for (const CheatRow& each : m_rows) {
        list.entries.push_back(each.entry);
    }
    return list;
}

void CheatTable::setEntry(std::size_t index, CheatEntry entry)
{
    if (index < m_rows.size()) {
        m_rows[index] = readCheatRow(std::move(entry), m_context, m_leans);
        settle(index, 1);
    }
}

void CheatTable::insert(std::size_t at, const std::vector<CheatEntry>& entries)
{
    std::vector<CheatRow> rows;
    rows.reserve(entries.size());
    for (const CheatEntry& entry : entries) {
        rows.push_back(readCheatRow(entry, m_context, m_leans));
    }
    // Rows are read before `at` is clamped; an `at` past the end appends.
    at = std::min(at, m_rows.size());
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at),
                  std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    settle(at, entries.size());
}

std::vector<CheatEntry> CheatTable::remove(std::size_t at, std::size_t count)
{
    std::vector<CheatEntry> taken;
    if (at >= m_rows.size()) {
        return taken;
    }
    // `count` is cut to the rows that remain: remove(3, 10) on five rows takes rows 3 and 4.
    count = std::min(count, m_rows.size() - at);
    const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    for (auto it = first; it != last; ++it) {
        taken.push_back(std::move(it->entry));
    }
    m_rows.erase(first, last);
    // The touched range is empty, so every row re-read because of the removal counts as another.
    settle(at, 0);
    return taken;
}

// m_leans counts codes regardless of their order, so a move leaves every reading as it was and
// settle is not run.
void CheatTable::move(std::size_t from, std::size_t to)
{
    if (from >= m_rows.size() || to >= m_rows.size() || from == to) {
        return;
    }
    const auto begin = m_rows.begin();
    // Rotating [a,b,c,d] with from 1 and to 3 gives [a,c,d,b]; from 3 to 1 gives [a,d,b,c].
    if (from < to) {
        std::rotate(begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1,
                    begin + static_cast<std::ptrdiff_t>(to) + 1);
    } else {
        std::rotate(begin + static_cast<std::ptrdiff_t>(to),
                    begin + static_cast<std::ptrdiff_t>(from),
                    begin + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

std::string CheatTable::cell(std::size_t index, CheatColumn column) const
{
    const CheatRow& r = row(index);
    switch (column) {
    case CheatColumn::Enabled:
        return r.entry.enabled ? "on" : "off";
    case CheatColumn::Description:
        return r.entry.description;
    case CheatColumn::Code:
        return r.entry.codes;
    // Two codes A and B give "A+B: hint; A: note; B: note", where the prefix lists only the work
    // RAM codes. The hint is prefixed with those codes, and each note names its code, only when
    // the row has several codes.
    case CheatColumn::Note: {
        std::string out = ramHint(r);
        if (!out.empty() && r.codes.size() > 1) {
            out = ramCodeLine(r) + ": " + out;
        }
        for (std::size_t i = 0; i < r.codes.size(); ++i) {
            const std::string note = noteOf(r.codes[i], r.facts[i]);
            if (note.empty()) {
                continue;
            }
            out += out.empty() ? "" : "; ";
            out += r.codes.size() > 1 ? r.codes[i].text + ": " + note : note;
        }
        return out;
    }
    default:
        break;
    }
    // The codes' own fields, in words: a column of each code's record.
    report::CodeRecord record({.mapping = {}, .speed = {}, .notes = false});
    std::string out;
    std::string first;
    bool any = false;
    bool allAlike = true;
    for (std::size_t i = 0; i < r.codes.size(); ++i) {
        const std::string piece = part(record, r.codes[i], r.facts[i], column);
        first = i == 0 ? piece : first;
        any = any || !piece.empty();
        allAlike = allAlike && piece == first;
        if (i != 0) {
            out += '+';
        }
        // With several codes, an empty part becomes kMissing so that positions still line up with
        // the code line. A single code's empty part stays empty.
        out += piece.empty() && r.codes.size() > 1 ? std::string(kMissing) : piece;
    }
    // Codes of one form on one kind of memory say so once.
    const bool kind = column == CheatColumn::Form || column == CheatColumn::Region;
    // Three codes whose Form parts are alike show that part once, instead of three copies joined
    // by "+".
    if (kind && allAlike && !r.codes.empty()) {
        return first;
    }
    // If no code had a part, the cell is empty rather than a row of kMissing marks.
    return any ? out : std::string();
}

std::string CheatTable::disassembly(std::size_t index) const
{
    const workspace::RomWorkspace* rom = m_context.rom;
    // Without a ROM, or with one not yet traced, there is nothing to disassemble.
    if (rom == nullptr || !rom->traced()) {
        return {};
    }
    const CheatRow& r = row(index);
    // A cheat's codes are on together: each is read with the others.
    std::vector<Cheat> cheats;
    for (const EntryCode& code : r.codes) {
        if (code.parsed) {
            cheats.push_back(code.parsed.code.cheat);
        }
    }
    const report::CodesEntered entered(rom->image(), rom->mapping(), cheats);
    std::string out;
    for (std::size_t i = 0; i < r.codes.size(); ++i) {
        const CodeFacts& code = r.facts[i];
        // Codes that replace no known ROM byte are left out.
        if (!r.codes[i].parsed || !code.rom || !code.rom->original) {
            continue;
        }
        const Cheat& cheat = r.codes[i].parsed.code.cheat;
        // The offset excludes the copier header, as codeContext, near and contextSentence receive
        // it.
        const std::size_t offset = *code.rom->fileOffset - rom->image().copierHeaderSize();
        const std::optional<disasm::CodeContext> around =
            disasm::codeContext(*rom->traced(), rom->bytes(), cheat.address, cheat.value, 4, 6,
                                disasm::InstructionSet::bundled(), entered.near(offset));
        if (!around) {
            continue;
        }
        out += out.empty() ? "" : "\n";
        out += r.codes[i].text + ": " +
               report::contextSentence(rom->image(), rom->mapping(), offset, cheat.value, *around) +
               "\n";
        for (const std::string& line : disasm::contextListing(*around)) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

std::vector<Cheat> CheatTable::ramCodes(std::size_t index) const
{
    std::vector<Cheat> codes;
    for (const EntryCode& code : row(index).codes) {
        if (code.parsed && disasm::workRamAddress(code.parsed.code.cheat.address)) {
            codes.push_back(code.parsed.code.cheat);
        }
    }
    return codes;
}

std::vector<report::PictureMark> CheatTable::romMarks() const
{
    std::vector<report::PictureMark> marks;
    const workspace::RomWorkspace* rom = m_context.rom;
    if (rom == nullptr) {
        return marks;
    }
    const std::size_t copier = rom->image().copierHeaderSize();
    for (const CheatRow& r : m_rows) {
        for (std::size_t i = 0; i < r.codes.size(); ++i) {
            const std::optional<report::ReplacedByte>& byte = r.facts[i].rom;
            // Only bytes the ROM holds, whose file offset lies at or past the copier header, are
            // marked, at that offset minus the header.
            if (byte && byte->original && byte->fileOffset && *byte->fileOffset >= copier) {
                marks.push_back(
                    {static_cast<std::uint32_t>(*byte->fileOffset - copier), r.codes[i].text});
            }
        }
    }
    return marks;
}

std::string CheatTable::ramHint(const CheatRow& r) const
{
    // There is no hint without a find key or without a parsed work RAM code.
    if (m_context.findKey.empty() || ramCodeLine(r).empty()) {
        return {};
    }
    // The key does nothing until a ROM is open.
    return (m_context.rom ? "" : "with the game's ROM open, ") + m_context.findKey +
           " finds the instructions that write this work RAM";
}

// Lines come in this order: the work RAM key hint, then for each code its mark reasons, its Action
// Replay reading note, its place in ROM, and, when a ROM is open, the byte it replaces and that
// byte's context.
std::string CheatTable::toolTip(std::size_t index) const
{
    const CheatRow& r = row(index);
    std::string out;
    auto line = [&out](const std::string& code, const std::string& sentence) {
        out += out.empty() ? "" : "\n";
        out += code + ": " + sentence;
    };
    if (const std::string hint = ramHint(r); !hint.empty()) {
        line(ramCodeLine(r), hint);
    }
    for (std::size_t i = 0; i < r.codes.size(); ++i) {
        const std::string& text = r.codes[i].text;
        const CodeFacts& code = r.facts[i];
        for (const std::string& reason : code.reasons) {
            line(text, reason);
        }
        if (code.reading == ListReading::ActionReplayAlone ||
            code.reading == ListReading::ActionReplayByList) {
            line(text, report::listReadingReason(r.codes[i].parsed.code, code.reading));
        }
        // A code that reaches ROM tells where it lands, whether or not a ROM is open.
        if (r.codes[i].parsed && code.report.inRom()) {
            line(text, report::whereInRom(code.report));
        }
        // Off ROM, the mark says it already.
        if (code.rom && code.report.inRom() && (code.marks & MarkOutsideRom) == 0) {
            line(text, code.rom->text);
            if (!code.rom->context.empty()) {
                line(text, code.rom->context);
            }
        }
    }
    return out;
}

// Reads the text with readCheatFile and keeps entries that have codes and, in the Plain format, no
// problem on their line. line is set to 0 because a pasted cheat has no file line.
std::vector<CheatEntry> pastedCheats(std::string_view text)
{
    CheatReadResult read = readCheatFile(text);
    if (!read.usable) {
        return {};
    }
    std::vector<CheatEntry> entries;
    for (CheatEntry& entry : read.list.entries) {
        // A pasted line whose first word is no code is prose, not a cheat.
        const bool prose =
            read.list.format == CheatFormat::Plain &&
            std::ranges::any_of(read.problems, [&entry](const CheatDiagnostic& problem) {
                return problem.line == entry.line;
            });
        if (prose || entry.codes.empty()) {
            continue;
        }
        entry.line = 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace codeforge
