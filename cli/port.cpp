#include "cli/port.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cheatfiles/cheatfile.h"
#include "cheatfiles/entrycodes.h"
#include "cheattable/cheatdocument.h"
#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "codes/codeparser.h"
#include "files/files.h"
#include "report/cheatreport.h"
#include "report/portrecord.h"
#include "workspace/romworkspace.h"

namespace codeforge::cli {

namespace {

/// Reads the cheat file of --cheats into `table`; false, with one line on
/// `err`, when it cannot be read or is no cheat file.
bool readPortCheats(const std::filesystem::path& cheats, CheatTable& table, std::istream& in,
                    std::ostream& err)
{
    const Result<std::vector<char>> file = readCheatInput(cheats, in);
    if (!file) {
        err << "codeforge-cli: " << file.message() << '\n';
        return false;
    }
    const std::string fileName =
        isStandardInput(cheats) ? std::string() : cheats.filename().string();
    const OpenedCheats read =
        readCheats(table, std::string_view(file->data(), file->size()), fileName);
    if (!read.usable) {
        err << "codeforge-cli: " << report::notCheatsReason(read.problems) << '\n';
        return false;
    }
    return true;
}

/// Carries codes from one image to the other, a record written for each;
/// a code without a single place is one line on `err` too.
class Carrier {
public:
    /// `fromWarnings` and `toWarnings` tell each image's own where a code
    /// reaches past its size: the code given in the first, the code carried
    /// in the other.
    Carrier(const workspace::RomWorkspace& from, const workspace::RomWorkspace& to,
            ImageWarnings& fromWarnings, ImageWarnings& toWarnings, OutBuffer& buffer,
            Layout layout, std::ostream& err)
        : m_from(from), m_to(to), m_fromWarnings(fromWarnings), m_toWarnings(toWarnings),
          m_buffer(buffer), m_writer(buffer, layout, report::portFields()), m_err(err)
    {
        m_writer.begin();
    }

    /// The code carried, or as it was when it found no single place.
    std::string carry(const std::string& text)
    {
        if (const ParseResult given = parseCode(text)) {
            m_fromWarnings.reach(given.code.cheat.address);
        }
        const report::PortedCode ported = m_from.portCode(text, m_to);
        if (ported.code) {
            if (const ParseResult carried = parseCode(*ported.code)) {
                m_toWarnings.reach(carried.code.cheat.address);
            }
        }
        m_writer.write(m_record.values(ported));
        if (!ported.ported) {
            m_err << "codeforge-cli: \"" << text << "\": " << ported.note << '\n';
            m_status = 1;
        }
        return ported.code.value_or(text);
    }

    /// Carries each code of the command line; false at the first output
    /// that cannot be written.
    bool carryCodes(const std::vector<std::string>& codes)
    {
        return std::ranges::all_of(codes, [this](const std::string& text) {
            carry(text);
            return m_buffer.good();
        });
    }

    /// Carries each code of each cheat of `table`, the cheats changed to
    /// hold the codes carried; false at the first output that cannot be
    /// written.
    bool carryCheats(CheatTable& table)
    {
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
            if (!m_buffer.good()) {
                return false;
            }
        }
        return true;
    }

    /// 0 when every code was carried, 1 when some found no single place.
    [[nodiscard]] int status() const { return m_status; }

private:
    const workspace::RomWorkspace& m_from;
    const workspace::RomWorkspace& m_to;
    ImageWarnings& m_fromWarnings;
    ImageWarnings& m_toWarnings;
    OutBuffer& m_buffer;
    RecordWriter m_writer;
    report::PortRecord m_record;
    std::ostream& m_err;
    int m_status = 0;
};

/// Writes the cheat file with its codes carried to -o, in its own format;
/// returns 0, or 2 when it cannot be written (one line on `err`).
int writeCarriedCheats(const PortRequest& request, const CheatTable& table, std::ostream& err)
{
    const std::string name = cheatInputName(*request.cheats);
    const CheatWriteResult written =
        writeCheats(table, table.format(), CodeChoice::Keep, std::nullopt);
    for (const CheatDiagnostic& kept : written.kept) {
        err << report::diagnosticLine(name, kept) << '\n';
    }
    const std::vector<std::filesystem::path> inputs =
        inputFiles({*request.cheats, request.from, request.to});
    const Result<void> saved = writeFileAtomically(*request.output, written.bytes, inputs);
    if (!saved) {
        err << "codeforge-cli: " << saved.message() << '\n';
        return 2;
    }
    return 0;
}

} // namespace

int runPort(const PortRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    // An output that cannot be written is said before any work.
    if (request.cheats && request.output) {
        const std::vector<std::filesystem::path> inputs =
            inputFiles({*request.cheats, request.from, request.to});
        if (const Result<void> usable = checkOutput(*request.output, inputs); !usable) {
            err << "codeforge-cli: " << usable.message() << '\n';
            return 2;
        }
    }
    Result<workspace::RomWorkspace> from = openRomInput(
        request.from, in, {.mapping = request.fromMapping, .namedBy = "with --from-mapping"}, err);
    if (!from) {
        err << "codeforge-cli: " << from.message() << '\n';
        return 2;
    }
    if (!takeCodeLog(from.value(), request.log, err)) {
        return 2;
    }
    const Result<workspace::RomWorkspace> to = openRomInput(
        request.to, in, {.mapping = request.toMapping, .namedBy = "with --to-mapping"}, err);
    if (!to) {
        err << "codeforge-cli: " << to.message() << '\n';
        return 2;
    }
    ImageWarnings fromWarnings(*from, romInputName(request.from), err);
    ImageWarnings toWarnings(*to, romInputName(request.to), err);

    // The codes: those given, or each code of each cheat of the file.
    CheatTable table;
    if (request.cheats && !readPortCheats(*request.cheats, table, in, err)) {
        return 2;
    }
    OutBuffer buffer(out);
    Carrier carrier(*from, *to, fromWarnings, toWarnings, buffer, request.layout, err);
    if (!(request.cheats ? carrier.carryCheats(table) : carrier.carryCodes(request.codes))) {
        return outputFailed(err);
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    if (request.cheats && request.output && writeCarriedCheats(request, table, err) != 0) {
        return 2;
    }
    return carrier.status();
}

} // namespace codeforge::cli
