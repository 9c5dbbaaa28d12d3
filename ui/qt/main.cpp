#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <string_view>

#include "ui/qt/converterapp.h"

namespace {

/// True when the arguments ask for the help or the version text.
bool asksForHelpOrVersion(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
            arg == "--version") {
            return true;
        }
    }
    return false;
}

/// Prints the help or the version text and ends the program. A console
/// application needs no display, so this works where the window cannot open.
int answerHelpOrVersion(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("codeforge"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CODEFORGE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts a one-byte SNES ROM patch between a Game Genie code, a ROM "
                       "address and value (copier header counted) and an SNESAdvance patch "
                       "line, in a window. Without a display, use codeforge-cli."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app); // prints and exits, or reports an unknown option and exits
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (asksForHelpOrVersion(argc, argv)) {
        return answerHelpOrVersion(argc, argv);
    }
    codeforge::CConverterApp app(argc, argv);
    app.InitInstance();
    return 0;
}
