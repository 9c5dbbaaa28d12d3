#include "cli/port.h"

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "cheattable/cheatdocument.h"
#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "cli/streams.h"
#include "disasm/trace.h"
#include "files/files.h"
#include "report/cheatreport.h"
#include "report/portrecord.h"

namespace codeforge::cli {

int runPort(const PortRequest& request, std::ostream& out, std::ostream& err)
{
    const Result<TracedRom> from = TracedRom::open(request.from, std::nullopt, err);
    if (!from) {
        err << "codeforge-cli: " << from.message() << '\n';
        return 2;
    }
    const Result<RomContext> to = RomContext::open(request.to, std::nullopt, std::nullopt, err);
    if (!to) {
        err << "codeforge-cli: " << to.message() << '\n';
        return 2;
    }
    // The other image's trace is not needed: its bytes are searched.
    const disasm::CodeMap none;
    const RomContext& first = from->rom();
    const report::PortImage a{first.image(), first.mapping(), first.speed(), from->code()};
    const report::PortImage b{to->image(), to->mapping(), to->speed(), none};

    // The codes: those given, or each code of each cheat of the file.
    CheatTable table;
    std::string name;
    if (request.cheats) {
        name = request.cheats->string();
        const Result<std::vector<char>> file = readWholeFile(*request.cheats, kMaxCheatFileSize);
        if (!file) {
            err << "codeforge-cli: " << file.message() << '\n';
            return 2;
        }
        const OpenedCheats read = readCheats(table, std::string_view(file->data(), file->size()),
                                             request.cheats->filename().string());
        if (!read.usable) {
            err << "codeforge-cli: " << report::notCheatsReason(read.problems) << '\n';
            return 2;
        }
    }

    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::portFields());
    writer.begin();
    report::PortRecord record;
    int status = 0;
    const auto carry = [&](const std::string& text) {
        const report::PortedCode ported = report::portCode(text, a, b);
        writer.write(record.values(ported));
        if (!ported.ported) {
            err << "codeforge-cli: \"" << text << "\": " << ported.note << '\n';
            status = 1;
        }
        return ported.code.value_or(text);
    };
    if (!request.cheats) {
        for (const std::string& text : request.codes) {
            carry(text);
            if (!buffer.good()) {
                return outputFailed(err);
            }
        }
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        CheatEntry entry = table.row(i).entry;
        std::vector<std::string> carried;
        for (const EntryCode& code : table.row(i).codes) {
            carried.push_back(carry(code.text));
        }
        if (!carried.empty()) {
            entry.codes = joinCodes(carried);
            table.setEntry(i, std::move(entry));
        }
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    if (request.cheats && request.output) {
        const CheatWriteResult written =
            writeCheats(table, table.format(), CodeChoice::Keep, std::nullopt);
        for (const CheatDiagnostic& kept : written.kept) {
            err << report::diagnosticLine(name, kept) << '\n';
        }
        const std::vector<std::filesystem::path> inputs = {*request.cheats, request.from,
                                                           request.to};
        const Result<void> saved = writeFileAtomically(*request.output, written.bytes, inputs);
        if (!saved) {
            err << "codeforge-cli: " << saved.message() << '\n';
            return 2;
        }
    }
    return status;
}

} // namespace codeforge::cli
