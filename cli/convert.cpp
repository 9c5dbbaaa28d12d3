#include "cli/convert.h"

#include <string>
#include <utility>

#include "cli/inputs.h"
#include "cli/linereader.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "codes/codeline.h"
#include "opcodes/opcodetable.h"
#include "report/replacedbyte.h"
#include "workspace/romworkspace.h"

namespace codeforge::cli {

namespace {

/// Converts the codes of one line, a record each.
class Converter {
public:
    /// With a ROM, `warnings` tells its own where a code reaches past its
    /// size.
    Converter(const ConvertRequest& request, OutBuffer& out, const workspace::RomWorkspace* rom,
              ImageWarnings* warnings)
        : m_warnings(warnings),
          m_record({.mapping = rom ? std::optional(rom->mapping()) : request.mapping,
                    .speed = rom ? std::optional(rom->speed()) : request.speed,
                    // A table for other programs has no notes.
                    .notes = request.layout != Layout::Tsv,
                    .chipGuess = request.chipGuess}),
          m_writer(out, request.layout, lookIn(rom))
    {
        m_writer.begin();
    }

    /// A line without any code gives a record only when `emptyIsAnError`
    /// (an empty argument); blank batch lines are passed over.
    void line(std::string_view text, std::size_t number, bool emptyIsAnError)
    {
        CodeLineSplitter splitter(text);
        CodePiece piece;
        bool any = false;
        while (splitter.next(piece)) {
            code(piece.text, number, text);
            any = true;
        }
        if (!any && emptyIsAnError) {
            code(text, number, text);
        }
    }

    [[nodiscard]] bool anyError() const { return m_anyError; }

private:
    /// With a ROM, the records tell the byte each code replaces, its Details
    /// from the opcode table, and the instruction it belongs to, the image
    /// traced when a code first reaches its ROM; the fields of the records
    /// either way.
    std::span<const Field> lookIn(const workspace::RomWorkspace* rom)
    {
        if (rom) {
            m_table = OpcodeTable::load(std::nullopt);
            m_record.lookIn(
                rom->image(), rom->mapping(),
                [this](std::string value) { return m_table->details(std::move(value)); },
                rom->traceSource());
        }
        return m_record.fields();
    }

    void code(std::string_view input, std::size_t number, std::string_view lineText)
    {
        m_record.read(input, number, lineText);
        if (const std::optional<Cheat> cheat = m_record.code().cheat(); cheat && m_warnings) {
            m_warnings->reach(cheat->address);
        }
        m_anyError = m_anyError || !m_record.code().parsed();
        m_writer.write(m_record.values());
    }

    ImageWarnings* m_warnings;
    std::optional<OpcodeTable> m_table;
    report::CodeInRomRecord m_record;
    RecordWriter m_writer;
    bool m_anyError = false;
};

} // namespace

int runConvert(const ConvertRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    std::optional<workspace::RomWorkspace> rom;
    std::optional<ImageWarnings> warnings;
    if (request.rom) {
        Result<workspace::RomWorkspace> opened =
            openRomFile(*request.rom, {.mapping = request.mapping, .speed = request.speed}, err);
        if (!opened) {
            err << "codeforge-cli: " << opened.message() << '\n';
            return 2;
        }
        rom = std::move(*opened);
        if (!takeCodeLog(*rom, request.log, err)) {
            return 2;
        }
        // Told once a run, a batch's too.
        warnings.emplace(*rom, romFileName(*request.rom), err);
    }
    OutBuffer buffer(out);
    Converter converter(request, buffer, rom ? &*rom : nullptr, warnings ? &*warnings : nullptr);
    if (request.batch) {
        LineReader reader(in);
        std::string_view line;
        std::size_t number = 0;
        // Stops at the first output that cannot be written.
        while (buffer.good() && reader.next(line)) {
            converter.line(line, ++number, false);
        }
        if (reader.failed()) {
            buffer.flush();
            return inputFailed(err);
        }
    } else {
        std::size_t number = 0;
        for (const std::string& input : request.inputs) {
            converter.line(input, ++number, true);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return converter.anyError() ? 1 : 0;
}

} // namespace codeforge::cli
