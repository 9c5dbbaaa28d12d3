#pragma once

// The rows of the cheat list window, without any GUI: each cheat of a list
// with every one of its codes read, reported and looked up in a ROM, the
// texts of its columns, and what a person should look at in it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cheatfiles/cheatlist.h"
#include "cheatfiles/entrycodes.h"
#include "codes/codeparser.h"
#include "codes/codereport.h"
#include "codes/listreading.h"
#include "report/rompicture.h"
#include "workspace/romworkspace.h"

namespace codeforge {

/// The columns of the table, in order.
enum class CheatColumn : std::uint8_t {
    Enabled,
    Description,
    Code, ///< the code line as written
    Form,
    Address, ///< the SNES bus address
    Region,
    RomOffset, ///< without copier header
    Original,  ///< the byte a ROM holds there
    GameGenie,
    ActionReplay,
    Raw,
    Note,
};

inline constexpr std::size_t kCheatColumnCount = 12;

/// The column's heading: "On", "Description", "Code", ... (the label of its
/// field in report::cheatListFields()).
std::string_view columnTitle(CheatColumn column);

/// What a person should look at in a code; or-ed together.
enum CodeMark : unsigned {
    /// eight hex digits that may have been meant as a Game Genie code
    MarkAmbiguous = 1U << 0,
    MarkPlaceholder = 1U << 1, ///< "??", "XX" or "##" where a value belongs
    MarkUnreadable = 1U << 2,  ///< no code at all
    MarkNoGameGenie = 1U << 3, ///< reaches RAM or a register: no Game Genie form
    MarkOutsideRom = 1U << 4,  ///< reaches ROM beyond the end of the open ROM
};

/// How much a row's marks matter, from least to most.
enum class MarkLevel : std::uint8_t {
    None,     ///< nothing to look at
    Note,     ///< fine in an emulator, but no Game Genie code (work RAM, registers)
    Warning,  ///< may not do what was meant: also a Game Genie code, or past the ROM's end
    Unusable, ///< no code at all: a placeholder or junk
};

/// The level of the most serious of `marks`.
MarkLevel markLevel(unsigned marks);

/// What codes are read against.
struct CheatContext {
    /// Decides what each address reaches; none: guessed per code from its
    /// address, as DECODE does.
    std::optional<Mapping> mapping;
    /// For the notes on mirrors; none: not told.
    std::optional<Speed> speed;
    /// The ROM to look bytes up in, not owned; with one, its mapping and
    /// speed are used. Its code is never traced here: until someone traces
    /// it, a code's byte is told alone.
    const workspace::RomWorkspace* rom = nullptr;
    /// Opcode texts of the bytes found; none: bytes only.
    report::OpcodeLookup lookup;
    /// The key that finds the instructions writing a work RAM code
    /// ("Ctrl+F"); a row with such a code says so first. "": not said.
    std::string findKey;
};

/// What one code of a row does, and what a person should look at in it.
struct CodeFacts {
    CodeReport report;                       ///< set when the code parsed
    std::string note;                        ///< sentences for a person; "" when none
    std::optional<report::ReplacedByte> rom; ///< with a ROM and a code that reads
    unsigned marks = 0;
    std::vector<std::string> reasons;          ///< one sentence per mark, in mark order
    CodeLean lean = CodeLean::Either;          ///< which way the code alone leans
    ListReading reading = ListReading::OneWay; ///< how its list reads it
};

/// One cheat and its codes, each read once.
struct CheatRow {
    CheatEntry entry;
    std::vector<EntryCode> codes; ///< as written and as read
    std::vector<CodeFacts> facts; ///< of codes[i], at i
    unsigned marks = 0;           ///< every mark of its codes
};

/// Reads every code of `entry` under `context`, its eight-digit codes
/// weighed by the list whose codes, this row's among them, lean as `list`
/// counts; none: by the row's own codes alone.
CheatRow readCheatRow(CheatEntry entry, const CheatContext& context,
                      const std::optional<ListLean>& list = std::nullopt);

/// A cheat list as rows. Every change re-reads the rows it touches, and the
/// others whose eight-digit codes it makes read otherwise.
class CheatTable {
public:
    CheatTable() = default;
    explicit CheatTable(CheatContext context) : m_context(std::move(context)) {}

    /// Takes a new context and re-reads every row.
    void setContext(CheatContext context);
    [[nodiscard]] const CheatContext& context() const { return m_context; }

    /// Replaces every row with the cheats of `list`, and takes its format.
    void assign(const CheatList& list);
    /// The cheats in table order, in the format last assigned.
    [[nodiscard]] CheatList list() const;
    [[nodiscard]] CheatFormat format() const { return m_format; }
    void setFormat(CheatFormat format) { m_format = format; }

    [[nodiscard]] std::size_t size() const { return m_rows.size(); }
    [[nodiscard]] const CheatRow& row(std::size_t index) const { return m_rows.at(index); }
    /// Goes up each time a change makes rows other than the ones it touched
    /// read otherwise (an eight-digit code weighed anew): a face shows every
    /// row again then.
    [[nodiscard]] std::size_t reweighed() const { return m_reweighed; }

    /// Replaces one cheat; an index past the end is ignored.
    void setEntry(std::size_t index, CheatEntry entry);
    /// Inserts cheats before `at` (at most size()).
    void insert(std::size_t at, const std::vector<CheatEntry>& entries);
    /// Takes `count` cheats out from `at` and returns them.
    std::vector<CheatEntry> remove(std::size_t at, std::size_t count);
    /// Moves one cheat so that it stands at `to`.
    void move(std::size_t from, std::size_t to);

    /// The text of a cell: each code's part joined with "+" as the code line
    /// joins them, a form or region that every code shares once; "" where
    /// there is nothing to show. A note starts with the key hint of the row's
    /// work RAM codes, as its tool tip does.
    [[nodiscard]] std::string cell(std::size_t index, CheatColumn column) const;
    /// What a person should know about a row, in lines that start with their
    /// code: first, for work RAM codes, the key that finds the instructions
    /// that write them (CheatContext::findKey); each mark's reason; what an
    /// eight-digit code read as Action Replay would be as a Game Genie code;
    /// for a code that reaches ROM, its mapping, ROM address, SNESAdvance
    /// patch line and mirror, and with a ROM open the byte it replaces; ""
    /// when there is nothing to tell.
    [[nodiscard]] std::string toolTip(std::size_t index) const;

    /// With a ROM open, the game's code each ROM code of a row changes: per
    /// code, its context sentence and the listing around it
    /// (disasm::contextListing); "" without a ROM or a code that reaches ROM.
    [[nodiscard]] std::string disassembly(std::size_t index) const;

    /// The codes of row `index` that reach work RAM, as read.
    [[nodiscard]] std::vector<Cheat> ramCodes(std::size_t index) const;

    /// Every code of every row that patches the context's ROM, at its ROM
    /// offset (copier header not counted), for a picture of the image.
    [[nodiscard]] std::vector<report::PictureMark> romMarks() const;

private:
    /// Counts how the list's codes lean and re-reads each row whose
    /// eight-digit codes that makes read otherwise; the `count` rows from
    /// `first` are the ones a change touched.
    void settle(std::size_t first, std::size_t count);
    /// The key hint of a row's work RAM codes; "" when there is none.
    [[nodiscard]] std::string ramHint(const CheatRow& r) const;

    CheatContext m_context;
    CheatFormat m_format = CheatFormat::Plain;
    std::vector<CheatRow> m_rows;
    ListLean m_leans;            ///< of every code, as the rows were read by
    std::size_t m_reweighed = 0; ///< see reweighed()
};

/// The cheats of pasted text: a cheat file of any format, or lines of codes
/// each followed by a description, as a plain list reads them. Nothing for
/// text that holds no cheat.
std::vector<CheatEntry> pastedCheats(std::string_view text);

} // namespace codeforge
