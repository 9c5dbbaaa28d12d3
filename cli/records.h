#pragma once

#include <string_view>

#include "cli/outbuffer.h"
#include "ui/converterform.h"

namespace codeforge::cli {

/// The form commands the tool runs; Details shows the Details text alone.
enum class Command { Decode, Encode, Patch, Details };

/// How results are written: a labelled block per input (text for arguments),
/// or one line per input (text for a batch, tsv, json).
enum class Layout { Block, TextLine, Tsv, Json };

/// Writes the form after each command in one layout. The fields shown depend
/// on the command; Details are shown in a block and for the details command,
/// and in the line layouts only when asked for.
class RecordWriter {
public:
    RecordWriter(OutBuffer& out, Command command, Layout layout, bool showDetails);

    /// The tsv header line; nothing in the other layouts.
    void begin();

    /// Writes one record: a block (with a blank line before every block but
    /// the first) or exactly one line. Returns true when a result shown for
    /// this command holds a placeholder or an error text ("XX", "XXXX",
    /// "XX-XXXX", "ERROR IN MODIFIER ...", "Invalid character", "Can't Patch",
    /// or a Details error text where Details are shown).
    bool write(const ConverterForm& form);

    /// Every field, for holdsError().
    static constexpr unsigned kAllFields = ~0U;

private:
    /// The check of write(), on the fields in `suspects` (a bit per field).
    [[nodiscard]] bool holdsError(const ConverterForm& form, unsigned suspects) const;
    void writeBlock(const ConverterForm& form);
    /// Returns the fields that hold an "X" or a blank, as bits.
    unsigned writeLine(const ConverterForm& form, std::string_view separator);
    void writeJson(const ConverterForm& form);

    OutBuffer& m_out;
    Command m_command;
    Layout m_layout;
    bool m_showDetails;
    bool m_first = true;
};

} // namespace codeforge::cli
