// Makes the picture of the window for the documentation: opens the converter
// window, types a Game Genie code into it, clicks DECODE and saves what the
// window shows. Run with a QPA platform that needs no display:
//     QT_QPA_PLATFORM=offscreen codeforge-screenshot OUTPUT.png [CODE]

#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdio>

#include "ui/qt/converterapp.h"
#include "ui/qt/converterdlg.h"
#include "ui/qt/converterlayout.h"

int main(int argc, char* argv[])
{
    // cppcheck-suppress unreadVariable ; the application object must exist
    codeforge::CConverterApp app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: codeforge-screenshot OUTPUT.png [CODE]\n");
        return 2;
    }
    const QString code = args.size() == 3 ? args.at(2) : QStringLiteral("3c6d-7ddd");

    codeforge::CConverterDlg dlg;
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        std::fprintf(stderr, "codeforge-screenshot: the window did not appear\n");
        return 1;
    }
    QTest::keyClicks(dlg.control(codeforge::IDC_CODE), code);
    QTest::mouseClick(dlg.control(codeforge::IDC_DECODE), Qt::LeftButton);
    // Leave the caret where a user would: in the code they typed.
    dlg.control(codeforge::IDC_CODE)->setFocus();
    QApplication::processEvents();

    if (!dlg.grab().save(args.at(1), "PNG")) {
        std::fprintf(stderr, "codeforge-screenshot: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
