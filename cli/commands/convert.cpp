/*
 * Defines the convert command. Its CODE arguments are either codes to read directly or a lone "-"
 * that makes the request a batch read from standard input. run() checks that choice, fills a
 * ConvertRequest from the bound options and passes it to runConvert.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/convert.h"
#include "cli/options.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Convert final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        command
            .add_option("CODE", m_codeLines,
                        "codes such as 7E0DBE09, 3C6D-7DDD, 7E0DBE:09, several joined by +, or -")
            ->required();
        addMappingFlags(command, m_flags);
        command.add_flag("--chip-guess", m_chipGuess,
                         "where the mapping is guessed, name the SA-1, Super FX, S-DD1 and "
                         "SPC7110 cartridges that read the address otherwise");
        addFormatOption(command, m_format,
                        "text: a block per code of the arguments, a line per code of a batch;\n"
                        "tsv: tab-separated lines after a header line; json: one object per line");
        addRomFileOption(command, m_romFile);
        // The code log option is refused at parse time unless --rom is given too.
        addCodeLogOption(command, m_log, "--rom's image")->needs("--rom");
        command.footer("Codes: Game Genie XXXX-XXXX, Action Replay AAAAAAVV, raw AAAAAA:VV, "
                       "AAAAAA=VV, AAAAAA=CC?VV, AAAAAA?CC:VV, AAAAAA/VV, AAAAAA/CC/VV.");
    }

    int run(const Streams& io) override
    {
        ConvertRequest request;
        // Any "-" among the arguments makes this a batch; "-" mixed with codes, as in "-
        // 7E0DBE09", is refused just below.
        const bool dash =
            std::find(m_codeLines.begin(), m_codeLines.end(), "-") != m_codeLines.end();
        if (dash && m_codeLines.size() != 1) {
            throw UsageError{"\"-\" (read standard input) must be the only argument"};
        }
        request.batch = dash;
        // For a batch, request.inputs stays empty and the codes come from standard input.
        if (!dash) {
            request.inputs = std::move(m_codeLines);
        }
        // The layout depends on batch, matching the --format help: text gives a block per argument
        // code but a line per batch code.
        request.layout = layoutOf(m_format, request.batch);
        request.mapping = m_flags.mapping();
        request.speed = m_flags.speed();
        request.chipGuess = m_chipGuess;
        // --rom and the code log reach the request only when given.
        if (!m_romFile.empty()) {
            request.rom = pathFromUtf8(m_romFile);
        }
        if (!m_log.empty()) {
            request.log = pathFromUtf8(m_log);
        }
        return runConvert(request, io.in, io.out, io.err);
    }

private:
    std::vector<std::string> m_codeLines;
    MappingFlags m_flags;
    bool m_chipGuess = false;
    std::string m_format = "text";
    std::string m_romFile;
    std::string m_log;
};

} // namespace

const CommandEntry kConvertCommand{
    "convert", "Read codes in any form and show what each one does and its other forms",
    &makeCommand<Convert>};

} // namespace codeforge::cli
