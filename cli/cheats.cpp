#include "cli/cheats.h"

#include <iterator>
#include <string>

#include "cheatfiles/cheatfile.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

void report(std::ostream& err, const std::string& file, const CheatDiagnostic& diagnostic)
{
    err << file;
    if (diagnostic.line != 0) {
        err << ':' << diagnostic.line;
    }
    err << ": " << diagnostic.message << '\n';
}

} // namespace

int runCheats(const CheatsRequest& request, std::istream& in, std::ostream& out, std::ostream& err)
{
    const bool fromStdin = request.input == "-";
    const std::string name = fromStdin ? std::string("(standard input)") : request.input.string();
    std::string bytes;
    if (fromStdin) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        FileBytes file = readWholeFile(request.input, kMaxCheatFileSize);
        if (!file.error.empty()) {
            err << "codeforge-cli: " << file.error << '\n';
            return 2;
        }
        bytes.assign(file.bytes.begin(), file.bytes.end());
    }

    const CheatReadResult read =
        readCheatFile(bytes, fromStdin ? std::string_view() : request.input.filename().native());
    for (const CheatDiagnostic& problem : read.problems) {
        report(err, name, problem);
    }
    if (!read.usable) {
        return 2;
    }
    const CheatWriteResult written =
        writeCheatFile(read.list, request.target, request.codes, request.mapping);
    for (const CheatDiagnostic& kept : written.kept) {
        report(err, name, kept);
    }

    if (request.output) {
        std::vector<std::filesystem::path> inputs;
        if (!fromStdin) {
            inputs.push_back(request.input);
        }
        const std::string error = writeFileAtomically(*request.output, written.bytes, inputs);
        if (!error.empty()) {
            err << "codeforge-cli: " << error << '\n';
            return 2;
        }
    } else {
        out.write(written.bytes.data(), static_cast<std::streamsize>(written.bytes.size()));
        out.flush();
        if (!out) {
            err << "codeforge-cli: the output could not be written\n";
            return 2;
        }
    }
    return read.problems.empty() && written.kept.empty() ? 0 : 1;
}

} // namespace codeforge::cli
