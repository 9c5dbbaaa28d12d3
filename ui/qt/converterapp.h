#pragma once

#include <QApplication>

namespace codeforge {

/// The application: runs the converter window modally and ends with it.
class CConverterApp : public QApplication {
    Q_OBJECT
public:
    CConverterApp(int& argc, char** argv);

    /// Runs the main window until the user ends it. Always false: there is
    /// nothing to run after the window.
    bool InitInstance();
};

} // namespace codeforge
