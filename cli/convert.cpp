#include "cli/convert.h"

#include <array>

#include "cli/linereader.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "codes/codeline.h"
#include "report/coderecord.h"

namespace codeforge::cli {

namespace {

/// Converts the codes of one line, a record each.
class Converter {
public:
    Converter(const ConvertRequest& request, OutBuffer& out, const RomContext* rom)
        : m_writer(out, request.layout, columnsWith(rom)),
          m_record({.mapping = rom ? std::optional(rom->mapping()) : request.mapping,
                    .speed = rom ? std::optional(rom->speed()) : request.speed,
                    // A table for other programs has no notes.
                    .notes = request.layout != Layout::Tsv})
    {
        if (rom) {
            m_rom.emplace(*rom, std::nullopt);
        }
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
            code(piece.text, number);
            any = true;
        }
        if (!any && emptyIsAnError) {
            code(text, number);
        }
    }

    [[nodiscard]] bool anyError() const { return m_anyError; }

private:
    static std::vector<Field> columnsWith(const RomContext* rom)
    {
        const std::span<const Field> own = report::codeFields();
        std::vector<Field> columns(own.begin(), own.end());
        if (rom) {
            const std::span<const Field> more = report::replacedByteFields();
            columns.insert(columns.end(), more.begin(), more.end());
        }
        return columns;
    }

    /// Writes the record, with the ROM's fields when there is a ROM.
    void write(std::span<const Value> values, const std::optional<Cheat>& cheat)
    {
        if (!m_rom) {
            m_writer.write(values);
            return;
        }
        const std::span<const Value> more = m_rom->values(cheat);
        m_values.assign(values.begin(), values.end());
        m_values.insert(m_values.end(), more.begin(), more.end());
        m_writer.write(m_values);
    }

    void code(std::string_view input, std::size_t number)
    {
        m_record.read(input, number);
        m_anyError = m_anyError || !m_record.parsed();
        write(m_record.values(), m_record.cheat());
    }

    RecordWriter m_writer;
    report::CodeRecord m_record;
    std::optional<RomFields> m_rom;
    std::vector<Value> m_values;
    bool m_anyError = false;
};

} // namespace

int runConvert(const ConvertRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    std::optional<RomContext> rom;
    if (request.rom) {
        std::string error;
        rom = RomContext::open(*request.rom, request.mapping, request.speed, err, error);
        if (!rom) {
            err << "codeforge-cli: " << error << '\n';
            return 2;
        }
    }
    OutBuffer buffer(out);
    Converter converter(request, buffer, rom ? &*rom : nullptr);
    if (request.batch) {
        LineReader reader(in);
        std::string_view line;
        std::size_t number = 0;
        while (reader.next(line)) {
            converter.line(line, ++number, false);
        }
    } else {
        std::size_t number = 0;
        for (const std::string& input : request.inputs) {
            converter.line(input, ++number, true);
        }
    }
    buffer.flush();
    return converter.anyError() || !buffer.good() ? 1 : 0;
}

} // namespace codeforge::cli
