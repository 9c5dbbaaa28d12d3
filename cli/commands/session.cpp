/*
 * Defines the session command. Its only option is a data directory, and run passes the standard
 * streams to runSession, with that directory as an optional path.
 */
#include <filesystem>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/session.h"
#include "files/files.h"

namespace codeforge::cli {

namespace {

class Session final : public Command {
public:
    void addOptions(CLI::App& command) override
    {
        addDataDirOption(command, m_dataDir);
        command.footer("Reads one JSON object per line from standard input and answers each "
                       "with the whole form, one JSON object per line, flushed at once.");
    }

    int run(const Streams& io) override
    {
        std::optional<std::filesystem::path> dataDir;
        // An empty string means the option was absent. In that case the optional stays empty
        // instead of holding an empty path.
        if (!m_dataDir.empty()) {
            dataDir = pathFromUtf8(m_dataDir);
        }
        return runSession(io.in, io.out, io.err, dataDir);
    }

private:
    std::string m_dataDir;
};

} // namespace

const CommandEntry kSessionCommand{
    "session", "Run the form as a JSON-lines protocol on standard input and output",
    &makeCommand<Session>};

} // namespace codeforge::cli
