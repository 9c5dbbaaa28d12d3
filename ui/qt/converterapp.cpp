#include "ui/qt/converterapp.h"

#include "ui/qt/convertermaindialog.h"
#include "ui/qt/resources.h"

namespace codeforge {

CConverterApp::CConverterApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("codeforge"));
    setApplicationVersion(QStringLiteral("0.4"));
    // Ties the window to codeforge.desktop (its icon and name on Wayland).
    setDesktopFileName(QStringLiteral("codeforge"));
    setWindowIcon(mainFrameIcon());
}

bool CConverterApp::InitInstance()
{
    ConverterMainDialog dlg;
    dlg.exec();
    return false;
}

} // namespace codeforge
