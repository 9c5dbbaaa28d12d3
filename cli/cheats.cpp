/*
 * Runs the cheats command. It reads the input file or standard input, converts it to the requested
 * format, reports input problems and codes not kept as asked on err, then writes the bytes to the
 * output file or standard output. The exit code is 2 when the input is unusable or a write fails,
 * 1 when anything was reported, and 0 otherwise.
 */
#include "cli/cheats.h"

#include <iterator>
#include <string>

#include "cheattable/cheatdocument.h"
#include "cli/inputs.h"
#include "cli/outbuffer.h"
#include "cli/streams.h"
#include "files/files.h"
#include "report/cheatreport.h"

namespace codeforge::cli {

int runCheats(const CheatsRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    const bool fromStdin = isStandardInput(request.input);
    const std::string name = cheatInputName(request.input);
    Result<std::vector<char>> file = readCheatInput(request.input, in);
    if (!file) {
        err << "codeforge-cli: " << file.message() << '\n';
        return 2;
    }

    // The file's name tells its format where the bytes leave it open.
    const std::string fileName = fromStdin ? std::string() : request.input.filename().string();
    const ConvertedCheats converted =
        convertCheats(std::move(*file), fileName, request.target, request.codes, request.mapping);
    const OpenedCheats& read = converted.read;
    // Input that is no cheat file at all is an error like any other.
    const std::string_view prefix = read.usable ? "" : "codeforge-cli: ";
    const CheatWriteResult& written = converted.written;
    {
        // A line each, written in blocks: a large file may have many.
        OutBuffer messages(err);
        for (const CheatDiagnostic& problem : read.problems) {
            messages.put(prefix);
            messages.put(report::diagnosticLine(name, problem));
            messages.put('\n');
        }
        for (const CheatDiagnostic& kept : written.kept) {
            messages.put(report::diagnosticLine(name, kept));
            messages.put('\n');
        }
    }
    if (!read.usable) {
        return 2;
    }

    if (request.output) {
        std::vector<std::filesystem::path> inputs;
        // Only a named input file is passed along as an input; standard input has no path to give.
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
    // Reports still count after a successful conversion: one kept diagnostic with no problems
    // gives 1.
    return read.problems.empty() && written.kept.empty() ? 0 : 1;
}

} // namespace codeforge::cli
