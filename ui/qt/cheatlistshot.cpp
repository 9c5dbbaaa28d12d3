// Makes the picture of the cheat list for the documentation: writes a
// synthetic HiRom image and a RetroArch cheat file to a temporary folder,
// opens the image in the converter window and the file in the cheat list,
// and saves what the cheat list shows. Run with a QPA platform that needs no
// display:
//     QT_QPA_PLATFORM=offscreen codeforge-cheatlist-screenshot OUTPUT.png

#include <QFile>
#include <QPixmap>
#include <QSettings>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "rom/sampleimage.h"
#include "ui/qt/cheatlistwindow.h"
#include "ui/qt/converterapp.h"
#include "ui/qt/convertermaindialog.h"

namespace {

// One cheat of each kind a user meets: a Game Genie code that changes the
// first instruction, Action Replay codes for work RAM (ambiguous, and no Game
// Genie form), a compare code, a code beyond the end of this ROM, and a
// placeholder that is turned off.
constexpr char kCheats[] = R"(cheats = 5

cheat0_desc = "Skip the first instruction"
cheat0_code = "3C6D-7DDD"
cheat0_enable = true

cheat1_desc = "Infinite lives"
cheat1_code = "7E0DBE09+7E0DBF09"
cheat1_enable = true

cheat2_desc = "Moon jump"
cheat2_code = "C0A1E3=15?02"
cheat2_enable = true

cheat3_desc = "Start on world 8"
cheat3_code = "C2C1-4A9C"
cheat3_enable = false

cheat4_desc = "Pick your coins"
cheat4_code = "7E0DBF??"
cheat4_enable = false
)";

bool put(const QString& path, const char* bytes, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes, size) == size;
}

} // namespace

int main(int argc, char* argv[])
{
    // cppcheck-suppress unreadVariable ; the application object must exist
    codeforge::CConverterApp app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: codeforge-cheatlist-screenshot OUTPUT.png\n");
        return 2;
    }
    const QTemporaryDir folder;
    // Remembered geometry and recent files stay in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    codeforge::sample::ImageSpec shape;
    shape.mapping = codeforge::Mapping::HiRom;
    shape.romSize = 0x80000;
    shape.firstInstruction = 0xAD; // LDA Absolute
    shape.title = "CODEFORGE DEMO";
    const std::vector<char> image = codeforge::sample::makeImage(shape);
    const QString rom = folder.filePath(QStringLiteral("Codeforge Demo.sfc"));
    const QString cheats = folder.filePath(QStringLiteral("Codeforge Demo.cht"));
    if (!folder.isValid() || !put(rom, image.data(), static_cast<qint64>(image.size())) ||
        !put(cheats, kCheats, static_cast<qint64>(sizeof kCheats - 1))) {
        std::fprintf(stderr, "codeforge-cheatlist-screenshot: cannot write the examples\n");
        return 1;
    }

    codeforge::ConverterMainDialog dlg;
    if (!dlg.openRom(rom)) {
        return 1;
    }
    dlg.romSession().waitForTrace();
    codeforge::CheatListWindow& list = dlg.showCheatList();
    list.resize(1400, 300);
    if (!QTest::qWaitForWindowExposed(&list) || !list.openFile(cheats)) {
        std::fprintf(stderr, "codeforge-cheatlist-screenshot: the cheat list did not open\n");
        return 1;
    }
    list.view()->selectRow(0);
    list.view()->setFocus();
    QApplication::processEvents();

    if (!list.grab().save(args.at(1), "PNG")) {
        std::fprintf(stderr, "codeforge-cheatlist-screenshot: cannot write %s\n",
                     qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
