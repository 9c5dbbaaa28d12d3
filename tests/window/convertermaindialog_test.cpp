// The converter with a ROM beside it: the window as the program shows it,
// a ROM opened by dropping it (on the window or on a field), the title, the
// buttons set once, the byte a code replaces in the fields' tool tips and
// first in the context menu, errors in a message box, and the cheat list
// reached by Ctrl+L, the menu, a dropped cheat file and double-clicking a row.

#include "ui/qt/convertermaindialog.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cheatfiles/fixtures.h"
#include "tests/cheattable/romfile.h"
#include "tests/window/modal.h"
#include "tests/window/qtapp.h"
#include "ui/qt/aboutdlg.h"
#include "ui/qt/cheatlistwindow.h"
#include "ui/qt/cheattablemodel.h"
#include "ui/qt/converterlayout.h"

namespace codeforge {
namespace {

using testing::answerNextBox;
using testing::hiRomWithLda;
using testing::ImageSpec;
using testing::makeImage;
using testing::RowName;
using testing::ScratchFolder;
using testing::SeenBox;
using testing::whenShown;

QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

/// The converter as the program opens it, in a scratch folder whose files
/// (and settings) go with the test.
class MainWindow : public testing::ConverterWindowTest {
protected:
    void SetUp() override
    {
        testing::qtApp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           qpath(folder.file("settings")));
        dlg = std::make_unique<ConverterMainDialog>();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }

    [[nodiscard]] ConverterMainDialog& main() const
    {
        return static_cast<ConverterMainDialog&>(*dlg);
    }

    /// Drops a file on `target` as a file manager does: enter, then drop.
    static void drop(QWidget* target, const std::filesystem::path& file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(qpath(file))});
        mime.setText(qpath(file));
        const QPointF spot(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(spot.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << "the drag was refused";
        QDropEvent dropped(spot, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }

    /// The entries of the context menu of a free spot of the window, as
    /// texts ("" for a separator) and whether each can be chosen; the menu is
    /// left with Escape, or with `choose` when it is an entry's index.
    std::vector<std::pair<QString, bool>> contextMenu(int choose = -1)
    {
        std::vector<std::pair<QString, bool>> entries;
        whenShown<QMenu>(dlg.get(), [&entries, choose](QMenu* menu) {
            for (QAction* action : menu->actions()) {
                entries.emplace_back(action->text(), action->isEnabled());
            }
            if (choose >= 0) {
                menu->setActiveAction(menu->actions().at(choose));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        const QPoint spot(dlg->width() - 4, dlg->height() - 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, spot, dlg->mapToGlobal(spot));
        QApplication::sendEvent(dlg.get(), &event);
        return entries;
    }

    void decode(const QString& code)
    {
        edit(IDC_CODE)->clear();
        QTest::keyClicks(edit(IDC_CODE), code);
        click(button(IDC_DECODE));
    }

    ScratchFolder folder;
};

// ---------------------------------------------------------------------------
// The converter itself is as it was.

TEST_F(MainWindow, KeepsTheTemplateControlsSizeAndCaption)
{
    int direct = 0;
    for (QObject* child : dlg->children()) {
        direct += child->isWidgetType() ? 1 : 0;
    }
    EXPECT_EQ(direct, 27);
    const CConverterDlg plain;
    EXPECT_EQ(dlg->size(), plain.size());
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4"));
    EXPECT_TRUE(edit(IDC_ADDRESS)->toolTip().isEmpty());
}

using Entries = std::vector<std::pair<QString, bool>>;

const QString kSeparator;

TEST_F(MainWindow, ContextMenuWithoutARomOffersTheRomTheListAndAbout)
{
    EXPECT_EQ(contextMenu(), (Entries{{QStringLiteral("Open &ROM..."), true},
                                      {QStringLiteral("&Close ROM"), false},
                                      {QStringLiteral("Open Code/Data &Log..."), false},
                                      {kSeparator, true},
                                      {QStringLiteral("Cheat &list..."), true},
                                      {kSeparator, true},
                                      {QStringLiteral("&About Codeforge..."), true}}));
}

TEST_F(MainWindow, AboutIsStillTheLastEntryOfTheMenu)
{
    bool opened = false;
    whenShown<CAboutDlg>(dlg.get(), [&opened](CAboutDlg* about) {
        opened = true;
        about->close();
    });
    contextMenu(6);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(dlg->isVisible());
}

// ---------------------------------------------------------------------------
// A ROM dropped on the window.

struct DropRow {
    const char* name;
    Mapping mapping;
    bool fastRom;
    bool onAField; ///< dropped on the ROM Address field rather than the window
    bool hiRom;    ///< the buttons after
    bool fast;
};

const DropRow kDropRows[] = {
    {"HiRom FastRom on the window", Mapping::HiRom, true, false, true, true},
    {"LoRom SlowRom on the window", Mapping::LoRom, false, false, false, false},
    {"ExHiRom checks HiRom", Mapping::ExHiRom, false, false, true, false},
    {"HiRom FastRom on a field", Mapping::HiRom, true, true, true, true},
};

class DroppedRom : public MainWindow, public ::testing::WithParamInterface<DropRow> {};

TEST_P(DroppedRom, NamesTheWindowAndSetsTheButtonsOnce)
{
    const DropRow& row = GetParam();
    ImageSpec shape = hiRomWithLda();
    shape.mapping = row.mapping;
    shape.fastRom = row.fastRom;
    shape.romSize = row.mapping == Mapping::ExHiRom ? 0x500000 : 0x80000;
    // The other buttons first, so that the ROM has to change them.
    click(radio(row.hiRom ? IDC_LOROM : IDC_HIROM));
    click(radio(row.fast ? IDC_SLOWROM : IDC_FASTROM));
    const std::filesystem::path file = folder.put("game.sfc", makeImage(shape));

    drop(row.onAField ? static_cast<QWidget*>(edit(IDC_ADDRESS)) : dlg.get(), file);

    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4 - CHEAT TABLE TEST"));
    EXPECT_EQ(radio(IDC_HIROM)->isChecked(), row.hiRom);
    EXPECT_EQ(radio(IDC_LOROM)->isChecked(), !row.hiRom);
    EXPECT_EQ(radio(IDC_FASTROM)->isChecked(), row.fast);
    EXPECT_EQ(radio(IDC_SLOWROM)->isChecked(), !row.fast);
    EXPECT_TRUE(edit(IDC_ADDRESS)->text().isEmpty()) << "the file name was not dropped as text";
    // Once: the user may change them, and a command keeps the change.
    click(radio(row.hiRom ? IDC_LOROM : IDC_HIROM));
    click(button(IDC_RESET_ALL));
    EXPECT_EQ(radio(IDC_HIROM)->isChecked(), !row.hiRom);
}

INSTANTIATE_TEST_SUITE_P(Roms, DroppedRom, ::testing::ValuesIn(kDropRows), RowName());

TEST_F(MainWindow, WithARomTheFieldsTellTheByteTheCodeReplaces)
{
    ASSERT_TRUE(main().openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    main().romSession().waitForTrace();
    EXPECT_EQ(edit(IDC_ADDRESS)->toolTip(), QStringLiteral("No code to look up in the ROM"));

    decode(QStringLiteral("3c6d-7ddd"));
    // The ROM Address field counts a copier header this image does not have.
    ASSERT_EQ(edit(IDC_ADDRESS)->text(), QStringLiteral("8200"));
    const QString told = QStringLiteral(
        "ROM address 8200 counts a 512-byte copier header; this image has none, so the byte is at "
        "file offset 8000: AD, LDA Absolute; this code changes it to EA");
    // The tool tip names the instruction under the byte.
    const QString instruction = QStringLiteral(
        "Opcode of LDA $0F06 (traced, M 8, X 8); the code makes it NOP, 1 byte for 3: the bytes "
        "after it are read differently (ASL $0F; TRB $1D; JSL $39302B)");
    EXPECT_EQ(edit(IDC_ADDRESS)->toolTip(), told + '\n' + instruction);
    EXPECT_EQ(edit(IDC_VALUE)->toolTip(), told + '\n' + instruction);
    EXPECT_EQ(main().romByteText(), told);
    // First in the context menu, not to be chosen.
    const Entries entries = contextMenu();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), (std::pair<QString, bool>{told, false}));
    EXPECT_EQ(entries.back().first, QStringLiteral("&About Codeforge..."));

    // Encoding makes the code whose byte is told.
    edit(IDC_VALUE)->clear();
    QTest::keyClicks(edit(IDC_VALUE), QStringLiteral("ad"));
    click(button(IDC_ENCODE_ADDRESS));
    EXPECT_EQ(edit(IDC_ADDRESS)->toolTip(),
              QStringLiteral("ROM address 8200 counts a 512-byte copier header; this image has "
                             "none, so the byte is at file offset 8000: AD, LDA Absolute; this "
                             "code writes the same byte\nOpcode of LDA $0F06 (traced, M 8, X 8); "
                             "the code leaves it as it is"));
}

TEST_F(MainWindow, WithACopierHeaderTheRomAddressIsTheFileOffset)
{
    ImageSpec shape = hiRomWithLda();
    shape.copierHeader = true;
    ASSERT_TRUE(main().openRom(qpath(folder.put("game.smc", makeImage(shape)))));
    decode(QStringLiteral("3c6d-7ddd"));
    EXPECT_EQ(edit(IDC_ADDRESS)->text(), QStringLiteral("8200"));
    EXPECT_EQ(main().romByteText(),
              QStringLiteral("At file offset 8200: AD, LDA Absolute; this code changes it to EA"));
}

TEST_F(MainWindow, WithARomEveryResultIsAsWithout)
{
    const std::filesystem::path file = folder.put("game.sfc", makeImage(hiRomWithLda()));
    const QString inputs[] = {QStringLiteral("3c6d-7ddd"), QStringLiteral("dd62-3b1d"),
                              QStringLiteral("zzzz")};
    for (const QString& code : inputs) {
        ASSERT_TRUE(main().openRom(qpath(file))); // HiRom, SlowRom
        decode(code);
        const testing::Shown with = shown();
        main().closeRom();
        click(radio(IDC_HIROM));
        click(radio(IDC_SLOWROM));
        decode(code);
        EXPECT_EQ(shown(), with) << code.toStdString();
    }
}

TEST_F(MainWindow, ACartridgeTheAddressesDoNotCoverSaysSo)
{
    // An SA-1 cartridge type with its header where HiRom keeps it, where no
    // SA-1 cartridge does: no map is sure.
    ImageSpec shape;
    shape.mapping = Mapping::HiRom;
    shape.mapMode = 0x21;
    shape.cartridgeType = 0x35; // SA-1
    const std::filesystem::path file = folder.put("sa1.sfc", makeImage(shape));
    const std::string reason = loadRomImage(file)->report().notCoveredReason;
    // Said once when it opens, among the image's warnings...
    SeenBox warned;
    answerNextBox(dlg.get(), warned, QMessageBox::Ok);
    ASSERT_TRUE(main().openRom(qpath(file)));
    EXPECT_TRUE(warned.text.contains(QString::fromStdString(reason))) << warned.text.toStdString();
    // ...and in place of the byte of every code.
    decode(QStringLiteral("3c6d-dddd"));
    EXPECT_EQ(edit(IDC_ADDRESS)->toolTip().toStdString(), reason);
}

TEST_F(MainWindow, ClosingTheRomForgetsIt)
{
    ASSERT_TRUE(main().openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    decode(QStringLiteral("3c6d-7ddd"));
    const testing::Shown before = shown();
    contextMenu(3); // Close ROM, after the byte and a separator
    EXPECT_EQ(main().romSession().rom(), nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4"));
    EXPECT_TRUE(edit(IDC_ADDRESS)->toolTip().isEmpty());
    EXPECT_TRUE(edit(IDC_VALUE)->toolTip().isEmpty());
    EXPECT_EQ(shown(), before);
}

struct ErrorRow {
    const char* name;
    const char* file;
    std::size_t size; ///< bytes of junk; 0 with `folder` for a folder
    bool folder;
};

const ErrorRow kErrorRows[] = {
    {"too small to be a ROM", "small.sfc", 100, false},
    {"empty", "empty.sfc", 0, false},
    {"a folder", "folder.sfc", 0, true},
    {"over 16 MiB", "huge.sfc", (std::size_t{16} << 20) + 1, false},
};

class RomError : public MainWindow, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(RomError, IsToldInAMessageBoxAndTheWindowGoesOn)
{
    const ErrorRow& row = GetParam();
    std::filesystem::path file = folder.file(row.file);
    if (row.folder) {
        std::filesystem::create_directory(file);
    } else {
        file = folder.put(row.file, std::vector<char>(row.size, 'x'));
    }
    SeenBox seen;
    answerNextBox(dlg.get(), seen, QMessageBox::Ok);
    EXPECT_FALSE(main().openRom(qpath(file)));

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Open ROM"));
    EXPECT_EQ(seen.text.toStdString(), loadRomImage(file).message());
    EXPECT_FALSE(seen.text.contains(QLatin1Char('\n')));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4"));
    decode(QStringLiteral("3c6d-7ddd"));
    EXPECT_EQ(edit(IDC_ADDRESS)->text(), QStringLiteral("8200"));
}

INSTANTIATE_TEST_SUITE_P(Files, RomError, ::testing::ValuesIn(kErrorRows), RowName());

TEST_F(MainWindow, AFailedOpenKeepsTheRomOpenBefore)
{
    ASSERT_TRUE(main().openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    SeenBox seen;
    answerNextBox(dlg.get(), seen, QMessageBox::Ok);
    EXPECT_FALSE(main().openRom(qpath(folder.put("bad.sfc", std::vector<char>(10, 'x')))));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4 - CHEAT TABLE TEST"));
}

// ---------------------------------------------------------------------------
// The cheat list, from the converter.

TEST_F(MainWindow, CtrlLOpensTheCheatList)
{
    EXPECT_EQ(main().cheatList(), nullptr);
    QTest::keyClick(edit(IDC_CODE), Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(main().cheatList(), nullptr);
    EXPECT_TRUE(main().cheatList()->isVisible());
    EXPECT_EQ(edit(IDC_CODE)->text(), QString()) << "Ctrl+L typed nothing";
}

TEST_F(MainWindow, TheMenuOpensTheCheatList)
{
    contextMenu(4);
    ASSERT_NE(main().cheatList(), nullptr);
    EXPECT_TRUE(main().cheatList()->isVisible());
}

TEST_F(MainWindow, ADroppedCheatFileOpensInTheCheatList)
{
    const std::string text(testing::kBsnesFile);
    drop(dlg.get(), folder.put("cheats.bml", std::vector<char>(text.begin(), text.end())));
    ASSERT_NE(main().cheatList(), nullptr);
    EXPECT_TRUE(main().cheatList()->isVisible());
    EXPECT_EQ(main().cheatList()->model().rowCount(), 4);
    EXPECT_EQ(main().cheatList()->model().table().format(), CheatFormat::Bsnes);
}

TEST_F(MainWindow, DoubleClickingARowDecodesItsCodeHere)
{
    ASSERT_TRUE(main().openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    CheatListWindow& list = main().showCheatList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.pasteText(QStringLiteral("C08000:EA Skip\n7E0DBE09 Lives\n")));
    QTableView* view = list.view();
    // A person's double click: a click, then the second press.
    const auto doubleClick = [view](const QModelIndex& index) {
        const QPoint spot = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, spot);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, spot);
    };
    doubleClick(list.model().index(0, static_cast<int>(CheatColumn::Form)));

    // Its Game Genie form, as a typed code and DECODE would show it.
    EXPECT_EQ(edit(IDC_CODE)->text(), QStringLiteral("3C6D-7DDD"));
    EXPECT_EQ(edit(IDC_ADDRESS)->text(), QStringLiteral("8200"));
    EXPECT_EQ(edit(IDC_VALUE)->text(), QStringLiteral("EA"));
    EXPECT_TRUE(edit(IDC_ADDRESS)
                    ->toolTip()
                    .startsWith(QStringLiteral(
                        "ROM address 8200 counts a 512-byte copier header; this image has none, "
                        "so the byte is at file offset 8000: AD, LDA Absolute; this code changes "
                        "it to EA\n")));

    // A work RAM code has no Game Genie form: the converter is left alone,
    // and the list says why.
    doubleClick(list.model().index(1, static_cast<int>(CheatColumn::Form)));
    EXPECT_EQ(edit(IDC_CODE)->text(), QStringLiteral("3C6D-7DDD"));
    EXPECT_TRUE(list.statusBar()->currentMessage().contains(QStringLiteral("work RAM")))
        << list.statusBar()->currentMessage().toStdString();
}

TEST_F(MainWindow, ARomOpenedInTheListIsTheConvertersToo)
{
    CheatListWindow& list = main().showCheatList();
    ImageSpec shape = hiRomWithLda();
    shape.fastRom = true;
    ASSERT_TRUE(list.openRom(qpath(folder.put("game.sfc", makeImage(shape)))));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4 - CHEAT TABLE TEST"));
    EXPECT_TRUE(radio(IDC_FASTROM)->isChecked());
}

TEST_F(MainWindow, RunModallyItLeavesTheCheatListUsable)
{
    CheatListWindow& list = main().showCheatList();
    dlg->hide();
    Qt::WindowModality during = Qt::ApplicationModal;
    bool listShown = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        during = dlg->windowHandle()->modality();
        listShown = list.isVisible();
        dlg->reject();
    });
    dlg->exec(); // as CConverterApp runs it
    // Modal to its own window hierarchy only, which holds no other window.
    EXPECT_EQ(during, Qt::WindowModal);
    EXPECT_EQ(list.parentWidget(), nullptr);
    EXPECT_TRUE(listShown);
}

TEST_F(MainWindow, UnsavedChangesInTheListAreAskedAboutWhenTheConverterEnds)
{
    CheatListWindow& list = main().showCheatList();
    ASSERT_TRUE(list.pasteText(QStringLiteral("7E0DBE09 Lives")));
    SeenBox seen;
    answerNextBox(dlg.get(), seen, QMessageBox::Cancel);
    dlg->reject();
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(dlg->isVisible()) << "Cancel keeps the converter";
    EXPECT_TRUE(list.isVisible());

    SeenBox again;
    answerNextBox(dlg.get(), again, QMessageBox::Discard);
    dlg->reject();
    EXPECT_TRUE(again.shown);
    EXPECT_FALSE(dlg->isVisible());
}

} // namespace
} // namespace codeforge
