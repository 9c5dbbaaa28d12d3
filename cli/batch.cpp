#include "cli/batch.h"

#include <utility>

#include "cli/linereader.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "cli/streams.h"
#include "codes/codeparser.h"
#include "opcodes/opcodetable.h"
#include "opcodes/opdetails.h"

namespace codeforge::cli {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Puts one input into the form's input fields and runs the command.
void runOn(ConverterForm& form, Command command, std::string_view input,
           std::string_view encodeValue)
{
    switch (command) {
    case Command::Decode:
        form.m_strCode.assign(input);
        form.Decode();
        return;
    case Command::Encode:
        form.m_strAddress.assign(input);
        form.m_strValue.assign(encodeValue);
        form.EncodeFromAddress();
        return;
    case Command::Patch:
        form.m_strPatch.assign(input);
        form.EncodeFromPatch();
        return;
    case Command::Details:
        // The Details box after typing the value alone and pressing ENCODE.
        form.m_strAddress.clear();
        form.m_strValue.assign(input);
        form.EncodeFromAddress();
        return;
    }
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
    // With a ROM, its header sets the buttons the command line left alone.
    std::optional<RomContext> rom;
    std::int32_t romType = request.romType;
    std::int32_t romSpeed = request.romSpeed;
    if (request.rom) {
        const bool hiRom = request.romType == 0;
        Result<RomContext> opened = RomContext::open(
            *request.rom,
            request.mappingGiven ? std::optional(hiRom ? Mapping::HiRom : Mapping::LoRom)
                                 : std::nullopt,
            request.speedGiven
                ? std::optional(request.romSpeed == 0 ? Speed::FastRom : Speed::SlowRom)
                : std::nullopt,
            err);
        if (!opened) {
            err << "codeforge-cli: " << opened.message() << '\n';
            return 2;
        }
        rom = std::move(*opened);
        // The form knows HiRom and LoRom; the Ex mappings extend them.
        const Mapping mapping = rom->mapping();
        romType = mapping == Mapping::HiRom || mapping == Mapping::ExHiRom ? 0 : 1;
        romSpeed = rom->speed() == Speed::FastRom ? 0 : 1;
    }

    const Layout layout = layoutOf(request.format, request.batch);
    const bool showDetails =
        request.details || layout == Layout::Block || request.command == Command::Details;

    // Details come from the files read afresh for each argument, as in the
    // window; a batch reads them once. Without Details nothing is read.
    std::optional<OpcodeTable> table;
    ConverterForm::DetailsLookup lookup;
    if (!showDetails) {
        lookup = [](const std::string&) { return std::string(); };
    } else if (request.batch) {
        table = OpcodeTable::load(request.dataDir);
        lookup = [&table](std::string value) { return table->details(std::move(value)); };
    } else if (request.dataDir) {
        lookup = [dir = *request.dataDir](std::string value) {
            return op2details(std::move(value), dir);
        };
    } else {
        lookup = [](std::string value) { return op2details(std::move(value)); };
    }

    ConverterForm form(std::move(lookup));
    form.m_nRomType = romType;
    form.m_nRomSpeed = romSpeed;

    OutBuffer buffer(out);
    report::FormRecord record(request.command, showDetails);
    std::vector<Field> columns = record.columns();
    std::optional<RomFields> romFields;
    if (rom) {
        romFields.emplace(*rom, request.dataDir);
        const std::span<const Field> more = report::replacedByteFields();
        columns.insert(columns.end(), more.begin(), more.end());
    }
    RecordWriter writer(buffer, layout, columns);
    writer.begin();
    bool anyError = false;
    std::vector<Value> values;
    auto convert = [&](std::string_view input, std::string_view encodeValue) {
        runOn(form, request.command, input, encodeValue);
        if (!romFields) {
            writer.write(record.values(form));
        } else {
            // The byte of the code the form shows: the one decoded, or the
            // one the encoding made.
            const std::span<const Value> own = record.values(form);
            const std::span<const Value> more =
                romFields->values(readLooseGameGenie(form.m_strCode));
            values.assign(own.begin(), own.end());
            values.insert(values.end(), more.begin(), more.end());
            writer.write(values);
        }
        anyError = anyError || record.holdsError(form);
    };

    if (!request.batch) {
        if (request.command == Command::Encode) {
            convert(request.inputs.at(0), request.inputs.at(1));
        } else {
            for (const std::string& input : request.inputs) {
                convert(input, {});
            }
        }
    } else {
        LineReader reader(in);
        std::string_view line;
        std::string address;
        std::string value;
        // Stops at the first output that cannot be written.
        while (buffer.good() && reader.next(line)) {
            if (request.command == Command::Encode) {
                splitEncodeLine(line, address, value);
                convert(address, value);
            } else {
                convert(line, {});
            }
        }
        if (reader.failed()) {
            buffer.flush();
            return inputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return anyError ? 1 : 0;
}

} // namespace codeforge::cli
