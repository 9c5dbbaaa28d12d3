#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/outbuffer.h"

namespace codeforge::cli {

/// How records are written: a labelled block per record (text for
/// arguments), or one line per record (text for a batch, tsv, json).
enum class Layout : std::uint8_t { Block, TextLine, Tsv, Json };

/// The layout of a --format name: "tsv", "json", or "text", which is a block
/// per argument and a line per input line of a batch (`lines`).
Layout layoutOf(std::string_view format, bool lines);

/// Layouts as bits, for the layouts a column appears in.
constexpr std::uint8_t layoutBit(Layout layout)
{
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(layout));
}
inline constexpr std::uint8_t kEveryLayout = 0xF;
inline constexpr std::uint8_t kLineLayouts =
    layoutBit(Layout::TextLine) | layoutBit(Layout::Tsv) | layoutBit(Layout::Json);

/// One named value of every record: its tsv column and json key, its label
/// in a text block, and the layouts it appears in. A value of several lines
/// ("\r\n" between them) is shown in a block one line per label of
/// `lineLabels`, further lines under a blank label; on one line its line
/// breaks become " | ".
struct Column {
    std::string_view key;
    std::string_view label;
    std::uint8_t layouts = kEveryLayout;
    std::span<const std::string_view> lineLabels = {};
};

/// One value of a record. Text is written as it stands (json: bytes that are
/// not UTF-8 as U+FFFD); a number and a flag are json numbers and booleans;
/// null is json null, "-" on a text line, an empty tsv field, and left out of
/// a block.
struct Value {
    enum class Kind : std::uint8_t { Text, Number, Flag, Null, List };
    Kind kind = Kind::Null;
    /// Text known to hold no tab, CR or LF (one the program made), written
    /// without looking for them.
    bool oneLine = false;
    std::string_view text;
    std::int64_t number = 0;
    /// A list: a json array of texts, joined by ", " elsewhere.
    std::span<const std::string> items;

    static Value of(std::string_view text) { return {Kind::Text, false, text, 0, {}}; }
    /// A text the program made, with no tab, CR or LF in it.
    static Value made(std::string_view text) { return {Kind::Text, true, text, 0, {}}; }
    static Value of(std::int64_t number) { return {Kind::Number, true, {}, number, {}}; }
    static Value flag(bool on) { return {Kind::Flag, true, {}, on ? 1 : 0, {}}; }
    static Value list(std::span<const std::string> items)
    {
        return {Kind::List, false, {}, 0, items};
    }
    static Value null() { return {}; }
};

/// Writes records of fixed columns in one layout.
class RecordWriter {
public:
    RecordWriter(OutBuffer& out, Layout layout, std::vector<Column> columns);

    /// The tsv header line; nothing in the other layouts.
    void begin();

    /// Writes one record, a value per column in column order: a block (with a
    /// blank line before every block but the first) or exactly one line.
    void write(std::span<const Value> values);

    [[nodiscard]] Layout layout() const { return m_layout; }

private:
    void writeBlock(std::span<const Value> values);
    void writeLine(std::span<const Value> values, char separator);
    void writeJson(std::span<const Value> values);
    [[nodiscard]] bool shown(const Column& column) const
    {
        return (column.layouts & layoutBit(m_layout)) != 0;
    }

    OutBuffer& m_out;
    Layout m_layout;
    std::vector<Column> m_columns;
    std::vector<std::size_t> m_shown; ///< the columns of this layout
    bool m_first = true;
};

} // namespace codeforge::cli
