#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/outbuffer.h"
#include "report/fields.h"

namespace codeforge::cli {

using report::Field;
using report::kEveryLayout;
using report::kLineLayouts;
using report::kNotInTsv;
using report::kNotOnATextLine;
using report::Layout;
using report::layoutBit;
using report::Value;

/// The layout of a --format name: "tsv", "json", or "text", which is a block
/// per argument and a line per input line of a batch (`lines`).
Layout layoutOf(std::string_view format, bool lines);

/// Writes records of fixed columns in one layout.
class RecordWriter {
public:
    RecordWriter(OutBuffer& out, Layout layout, std::span<const Field> columns);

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
    [[nodiscard]] bool shown(const Field& column) const { return column.shownIn(m_layout); }

    OutBuffer& m_out;
    Layout m_layout;
    std::vector<Field> m_columns;
    std::vector<std::size_t> m_shown; ///< the columns of this layout
    bool m_first = true;
};

} // namespace codeforge::cli
