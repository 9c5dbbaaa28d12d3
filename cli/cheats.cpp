#include "cli/cheats.h"

#include <iterator>
#include <string>

#include "cheattable/cheatdocument.h"
#include "cli/streams.h"
#include "files/files.h"
#include "report/cheatreport.h"

namespace codeforge::cli {

int runCheats(const CheatsRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    const bool fromStdin = request.input == "-";
    const std::string name = fromStdin ? std::string("(standard input)") : request.input.string();
    std::string bytes;
    if (fromStdin) {
        Result<std::string> input = readAllInput(in, kMaxCheatFileSize);
        if (!input) {
            err << "codeforge-cli: " << input.message() << '\n';
            return 2;
        }
        bytes = std::move(*input);
    } else {
        const Result<std::vector<char>> file = readWholeFile(request.input, kMaxCheatFileSize);
        if (!file) {
            err << "codeforge-cli: " << file.message() << '\n';
            return 2;
        }
        bytes.assign(file->begin(), file->end());
    }

    // The file's name tells its format where the bytes leave it open.
    const std::string fileName = fromStdin ? std::string() : request.input.filename().string();
    CheatTable table;
    const OpenedCheats read = readCheats(table, bytes, fileName);
    // Input that is no cheat file at all is an error like any other.
    const std::string_view prefix = read.usable ? "" : "codeforge-cli: ";
    for (const CheatDiagnostic& problem : read.problems) {
        err << prefix << report::diagnosticLine(name, problem) << '\n';
    }
    if (!read.usable) {
        return 2;
    }
    const CheatWriteResult written =
        writeCheats(table, request.target, request.codes, request.mapping);
    for (const CheatDiagnostic& kept : written.kept) {
        err << report::diagnosticLine(name, kept) << '\n';
    }

    if (request.output) {
        std::vector<std::filesystem::path> inputs;
        if (!fromStdin) {
            inputs.push_back(request.input);
        }
        const Result<void> saved = writeFileAtomically(*request.output, written.bytes, inputs);
        if (!saved) {
            err << "codeforge-cli: " << saved.message() << '\n';
            return 2;
        }
    } else {
        out.write(written.bytes.data(), static_cast<std::streamsize>(written.bytes.size()));
        out.flush();
        if (!out) {
            return outputFailed(err);
        }
    }
    return read.problems.empty() && written.kept.empty() ? 0 : 1;
}

} // namespace codeforge::cli
