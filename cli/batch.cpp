#include "cli/batch.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/inputs.h"
#include "cli/linereader.h"
#include "cli/outbuffer.h"
#include "cli/records.h"
#include "cli/streams.h"
#include "codes/codeparser.h"
#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"
#include "report/replacedbyte.h"
#include "workspace/romworkspace.h"

namespace codeforge::cli {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Puts one input into the form's input fields and runs the command.
void runOn(ConverterForm& form, FormCommand command, std::string_view input,
           std::string_view encodeValue)
{
    switch (command) {
    case FormCommand::Decode:
        form.m_strCode.assign(input);
        form.Decode();
        return;
    case FormCommand::Encode:
        form.m_strAddress.assign(input);
        form.m_strValue.assign(encodeValue);
        form.EncodeFromAddress();
        return;
    case FormCommand::Patch:
        form.m_strPatch.assign(input);
        form.EncodeFromPatch();
        return;
    case FormCommand::Details:
        // The Details box after typing the value alone and pressing ENCODE.
        form.m_strAddress.clear();
        form.m_strValue.assign(input);
        form.EncodeFromAddress();
        return;
    }
}

/// The ROM of --rom, opened, and the form's buttons as it sets them.
struct FormRom {
    std::optional<workspace::RomWorkspace> rom;
    std::int32_t romType = 0;
    std::int32_t romSpeed = 1;
};

/// Opens the ROM of --rom, if any: its header sets the buttons the command
/// line left alone. A failure is the one line to print.
Result<FormRom> openFormRom(const CommandRequest& request, std::ostream& err)
{
    FormRom opened{std::nullopt, request.romType, request.romSpeed};
    if (!request.rom) {
        return opened;
    }
    const bool hiRom = request.romType == 0;
    workspace::Placement how;
    if (request.mappingGiven) {
        how.mapping = hiRom ? Mapping::HiRom : Mapping::LoRom;
    }
    if (request.speedGiven) {
        how.speed = request.romSpeed == 0 ? Speed::FastRom : Speed::SlowRom;
    }
    Result<workspace::RomWorkspace> rom = openRomFile(*request.rom, how, err);
    if (!rom) {
        return failed(rom.message());
    }
    // The form knows HiRom and LoRom; the Ex mappings extend them.
    const Mapping mapping = rom->mapping();
    opened.romType = mapping == Mapping::HiRom || mapping == Mapping::ExHiRom ? 0 : 1;
    opened.romSpeed = rom->speed() == Speed::FastRom ? 0 : 1;
    opened.rom = std::move(*rom);
    return opened;
}

/// Where the form's Details come from: nowhere when none are shown; from
/// `table`, read once, for a batch; from the files read afresh for each
/// argument, as in the window.
ConverterForm::DetailsLookup detailsLookup(const CommandRequest& request, bool showDetails,
                                           std::optional<OpcodeTable>& table)
{
    if (!showDetails) {
        return [](const std::string&) { return std::string(); };
    }
    if (request.batch) {
        table = OpcodeTable::load(request.dataDir);
        return [&table](std::string value) { return table->details(std::move(value)); };
    }
    if (request.dataDir) {
        return [dir = *request.dataDir](std::string value) {
            return op2details(std::move(value), dir);
        };
    }
    return [](std::string value) { return op2details(std::move(value)); };
}

/// One form run on every input, a record written for each: the form's
/// fields, then with a ROM the byte the code replaces there.
class FormRun {
public:
    /// With a ROM, `warnings` tells its own where a code reaches past its
    /// size.
    FormRun(const CommandRequest& request, const FormRom& rom, ConverterForm::DetailsLookup lookup,
            bool showDetails, OutBuffer& buffer, ImageWarnings* warnings)
        : m_command(request.command), m_warnings(warnings), m_form(std::move(lookup)),
          m_record(request.command, showDetails),
          m_writer(buffer, layoutOf(request.format, request.batch),
                   columns(m_record, rom.rom.has_value()))
    {
        m_form.m_nRomType = rom.romType;
        m_form.m_nRomSpeed = rom.romSpeed;
        if (rom.rom) {
            // Each code's byte, its Details from the opcode table of
            // --data-dir, and its instruction, the image traced when a code
            // first reaches its ROM.
            m_table.emplace(OpcodeTable::load(request.dataDir));
            m_romFields.emplace(
                rom.rom->image(), rom.rom->mapping(),
                [this](std::string value) { return m_table->details(std::move(value)); },
                rom.rom->traceSource());
        }
        m_writer.begin();
    }

    /// Puts one input (and for encode its value) into the form, runs the
    /// command and writes the record.
    void convert(std::string_view input, std::string_view encodeValue)
    {
        runOn(m_form, m_command, input, encodeValue);
        if (!m_romFields) {
            m_writer.write(m_record.values(m_form));
        } else {
            // The byte of the code the form shows: the one decoded, or the
            // one the encoding made.
            const std::span<const Value> own = m_record.values(m_form);
            const std::optional<Cheat> cheat = readLooseGameGenie(m_form.m_strCode);
            if (cheat && m_warnings) {
                m_warnings->reach(cheat->address);
            }
            const std::span<const Value> more = m_romFields->values(cheat);
            m_values.assign(own.begin(), own.end());
            m_values.insert(m_values.end(), more.begin(), more.end());
            m_writer.write(m_values);
        }
        m_anyError = m_anyError || m_record.holdsError(m_form);
    }

    /// Whether a result written held a placeholder or an error text.
    [[nodiscard]] bool anyError() const { return m_anyError; }

private:
    static std::vector<Field> columns(const report::FormRecord& record, bool withRom)
    {
        std::vector<Field> all = record.columns();
        if (withRom) {
            const std::span<const Field> more = report::replacedByteFields();
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    }

    FormCommand m_command;
    ImageWarnings* m_warnings;
    ConverterForm m_form;
    report::FormRecord m_record;
    std::optional<OpcodeTable> m_table; ///< with a ROM, the Details of its bytes
    std::optional<report::ReplacedByteRecord> m_romFields;
    RecordWriter m_writer;
    std::vector<Value> m_values;
    bool m_anyError = false;
};

/// Runs the form on each argument; encode takes its address and value.
void convertArguments(FormRun& run, const CommandRequest& request)
{
    if (request.command == FormCommand::Encode) {
        run.convert(request.inputs.at(0), request.inputs.at(1));
        return;
    }
    for (const std::string& input : request.inputs) {
        run.convert(input, {});
    }
}

/// Runs the form on each line of `in`, up to the first output that cannot
/// be written; false when `in` could not be read.
bool convertBatch(FormRun& run, FormCommand command, std::istream& in, const OutBuffer& buffer)
{
    LineReader reader(in);
    std::string_view line;
    std::string address;
    std::string value;
    while (buffer.good() && reader.next(line)) {
        if (command == FormCommand::Encode) {
            splitEncodeLine(line, address, value);
            run.convert(address, value);
        } else {
            run.convert(line, {});
        }
    }
    return !reader.failed();
}

} // namespace

void splitEncodeLine(std::string_view line, std::string& address, std::string& value)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    const std::size_t addressStart = i;
    while (i < line.size() && !isBlank(line[i])) {
        ++i;
    }
    address.assign(line.substr(addressStart, i - addressStart));
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    std::size_t end = line.size();
    while (end > i && isBlank(line[end - 1])) {
        --end;
    }
    value.assign(line.substr(i, end - i));
}

int runCommand(const CommandRequest& request, std::istream& in, std::ostream& out,
               std::ostream& err)
{
    const Result<FormRom> rom = openFormRom(request, err);
    if (!rom) {
        err << "codeforge-cli: " << rom.message() << '\n';
        return 2;
    }
    const bool showDetails = request.details ||
                             layoutOf(request.format, request.batch) == Layout::Block ||
                             request.command == FormCommand::Details;
    std::optional<OpcodeTable> table;
    // The image's own warnings: told once a run, a batch's too.
    std::optional<ImageWarnings> warnings;
    if (rom->rom) {
        warnings.emplace(*rom->rom, romFileName(*request.rom), err);
    }
    OutBuffer buffer(out);
    FormRun run(request, *rom, detailsLookup(request, showDetails, table), showDetails, buffer,
                warnings ? &*warnings : nullptr);
    if (!request.batch) {
        convertArguments(run, request);
    } else if (!convertBatch(run, request.command, in, buffer)) {
        buffer.flush();
        return inputFailed(err);
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return run.anyError() ? 1 : 0;
}

} // namespace codeforge::cli
