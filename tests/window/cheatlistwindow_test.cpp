// The cheat list window: every cheat format opened from small files, marks
// and tool tips, a code typed into a row re-read at once, pasted lines,
// rows added, removed and moved with undo and redo, Save As in another
// format read back, Apply to ROM on a synthetic image, the ROM's column,
// unsaved changes asked about, and what QSettings remembers.

#include "ui/qt/cheatlistwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheatfiles/cheatfile.h"
#include "files/files.h"
#include "tests/cheatfiles/fixtures.h"
#include "tests/cheattable/romfile.h"
#include "tests/rom/patchformats.h"
#include "tests/window/modal.h"
#include "tests/window/qtapp.h"
#include "ui/qt/cheattablemodel.h"
#include "ui/qt/finddialog.h"
#include "ui/qt/rominfodialog.h"
#include "ui/qt/romsession.h"

namespace codeforge {
namespace {

using testing::answerNextBox;
using testing::hiRomWithLda;
using testing::makeImage;
using testing::RowName;
using testing::ScratchFolder;
using testing::SeenBox;

// Qt takes paths as QString; fromStdString reads the path's narrow string as UTF-8.
QString qpath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::vector<char> bytesOf(std::string_view text)
{
    // Copies the characters one for one with no terminator; given a string_view with an explicit
    // length, embedded NUL bytes are kept.
    return {text.begin(), text.end()};
}

std::string contents(const std::filesystem::path& file)
{
    // Read up to the cheat file size limit; a missing or unreadable file gives an empty string.
    const Result<std::vector<char>> read = readWholeFile(file, kMaxCheatFileSize);
    return read ? std::string(read->begin(), read->end()) : std::string();
}

// Fixture for the window: a scratch folder for every file, a RomSession the window is built on,
// and the window shown and active before each test.
class CheatListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::qtApp();
        // User-scope settings in the native format are pointed at a file in the scratch folder, so
        // the geometry and recent files the window stores go beside the test's own files.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           qpath(folder.file("settings")));
        // The window is built on rom; it is declared after rom, so it is destroyed before rom.
        window = std::make_unique<CheatListWindow>(rom);
        window->show();
        // Key clicks sent later reach the table only once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    [[nodiscard]] CheatTableModel& model() const { return window->model(); }
    [[nodiscard]] QTableView* view() const { return window->view(); }

    [[nodiscard]] QString cell(int row, CheatColumn column, int role = Qt::DisplayRole) const
    {
        return model().index(row, static_cast<int>(column)).data(role).toString();
    }

    [[nodiscard]] unsigned marks(int row) const
    {
        // Marks are bit flags kept on column 0 of each row, so several can combine with |, as
        // MarkAmbiguous | MarkNoGameGenie does below.
        return model().index(row, 0).data(CheatTableModel::MarksRole).toUInt();
    }

    [[nodiscard]] QAction* action(const char* name) const
    {
        // Actions are found by object name; a missing one fails the test but still returns null to
        // the caller.
        auto* found = window->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    /// Opens the RetroArch file of the cheat file tests: four cheats.
    void openRetroArch()
    {
        ASSERT_TRUE(
            window->openFile(qpath(folder.put("game.cht", bytesOf(testing::kRetroArchFile)))));
    }

    void openRom()
    {
        ASSERT_TRUE(window->openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
        // The trace runs in the background; waiting for it here keeps later checks from seeing the
        // tracing state.
        rom.waitForTrace();
    }

    /// Types `text` over a cell's text, as a person does: F2, select all,
    /// type, Enter.
    void typeInto(int row, CheatColumn column, const QString& text) const
    {
        view()->setFocus();
        view()->setCurrentIndex(model().index(row, static_cast<int>(column)));
        // F2 opens the cell's line edit, which takes the focus, and that is how the editor is
        // found on the next line.
        QTest::keyClick(view(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor opened";
        // Select all, so the typed text replaces the cell's text instead of being inserted into
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on the next turn of the event loop.
        QApplication::processEvents();
    }

    /// A key on the table, as a person presses it there.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The table gets the focus first, so the key reaches the table and its shortcuts rather
        // than whatever widget had focus.
        view()->setFocus();
        QTest::keyClick(view(), static_cast<Qt::Key>(key), modifiers);
    }

    // The Description column from top to bottom, used to compare row order after pastes, moves and
    // removals.
    [[nodiscard]] std::vector<QString> descriptions() const
    {
        std::vector<QString> out;
        for (int row = 0; row < model().rowCount(); ++row) {
            out.push_back(cell(row, CheatColumn::Description));
        }
        return out;
    }

    // Declared first, so the folder is destroyed last, after the window and the session.
    ScratchFolder folder;
    RomSession rom;
    std::unique_ptr<CheatListWindow> window;
};

// ---------------------------------------------------------------------------
// Opening every format.

struct OpenRow {
    const char* name;
    // The same name is given to the window and to readCheatFile, so both read the bytes under the
    // same name.
    const char* file;
    std::string content;
    CheatFormat format;
};

const OpenRow kOpenRows[] = {
    {"RetroArch", "game.cht", std::string(testing::kRetroArchFile), CheatFormat::RetroArch},
    {"snes9x text", "game.cht", std::string(testing::kSnes9xTextFile), CheatFormat::Snes9xText},
    {"snes9x binary", "game.cht", testing::snes9xBinaryFile(), CheatFormat::Snes9xBinary},
    {"bsnes", "cheats.bml", std::string(testing::kBsnesFile), CheatFormat::Bsnes},
    {"plain list", "codes.txt", std::string(testing::kPlainFile), CheatFormat::Plain},
};

class OpenFormat : public CheatListWindowTest, public ::testing::WithParamInterface<OpenRow> {};

TEST_P(OpenFormat, ShowsTheFilesCheatsAsTheLibraryReadsThem)
{
    const OpenRow& row = GetParam();
    const std::filesystem::path file = folder.put(row.file, bytesOf(row.content));
    ASSERT_TRUE(window->openFile(qpath(file)));

    // The library's own reading of the same bytes is the expectation, so the window must show
    // exactly the entries readCheatFile gives.
    const CheatReadResult expected = readCheatFile(row.content, row.file);
    EXPECT_EQ(model().table().format(), row.format);
    EXPECT_EQ(model().table().list().entries, expected.list.entries);
    ASSERT_GE(model().rowCount(), 2);
    EXPECT_EQ(cell(0, CheatColumn::Description), QStringLiteral("Infinite lives"));
    EXPECT_EQ(model().index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // [*] is Qt's placeholder for the modified mark; it shows only while isWindowModified is true.
    EXPECT_EQ(window->windowTitle(),
              QString::fromLatin1(row.file) + QStringLiteral("[*] - Cheat List - Codeforge"));
    EXPECT_FALSE(window->isWindowModified());
    // The opened file becomes the first recent file, stored as an absolute path.
    EXPECT_EQ(window->recentFiles().value(0), QFileInfo(qpath(file)).absoluteFilePath());
    // The status message starts with the number of rows read.
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("Read %1 cheats from a ").arg(model().rowCount())))
        << window->statusBar()->currentMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenFormat, ::testing::ValuesIn(kOpenRows), RowName());

TEST_F(CheatListWindowTest, ANonCheatFileIsRefusedAndTheListKept)
{
    openRetroArch();
    const std::filesystem::path picture =
        folder.put("picture.cht",
                   bytesOf(std::string_view("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\1\2\3\4\5\6\7", 23)));
    SeenBox seen;
    // answerNextBox records the next message box into seen and answers it with Ok, so the refusal
    // does not block openFile.
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    EXPECT_FALSE(window->openFile(qpath(picture)));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.startsWith(qpath(picture) + QStringLiteral(": ")))
        << seen.text.toStdString();
    // The four RetroArch cheats are still there and the title still names game.cht: a refused file
    // replaces nothing.
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("game.cht")));
}

TEST_F(CheatListWindowTest, MarkedRowsCarryASignAndTheirReasons)
{
    // A work RAM code beside a Game Genie code may be one without its dash.
    ASSERT_TRUE(
        window->pasteText(QStringLiteral("7E0DBE09 Lives\nC2C1-4A9C World 8\n7E0DBF?? Coins\n")));
    EXPECT_EQ(marks(0), MarkAmbiguous | MarkNoGameGenie);
    EXPECT_EQ(marks(1), 0U);
    EXPECT_EQ(marks(2), static_cast<unsigned>(MarkPlaceholder));
    const QModelIndex marked = model().index(0, static_cast<int>(CheatColumn::Code));
    const QModelIndex plain = model().index(1, static_cast<int>(CheatColumn::Code));
    EXPECT_FALSE(marked.data(Qt::DecorationRole).isNull());
    EXPECT_TRUE(plain.data(Qt::DecorationRole).isNull());
    // A placeholder (no code at all) is marked apart from a code that may do
    // another thing than meant (also a Game Genie code).
    const auto imageOf = [](const QVariant& icon) {
        // Icons are compared as 16 by 16 images, since QIcon has no equality operator of its own.
        return icon.value<QIcon>().pixmap(16, 16).toImage();
    };
    const QModelIndex placeholder = model().index(2, static_cast<int>(CheatColumn::Code));
    EXPECT_EQ(imageOf(placeholder.data(Qt::DecorationRole)),
              imageOf(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)));
    EXPECT_EQ(imageOf(marked.data(Qt::DecorationRole)),
              imageOf(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    EXPECT_NE(imageOf(placeholder.data(Qt::DecorationRole)),
              imageOf(marked.data(Qt::DecorationRole)));
    const QString tip = cell(0, CheatColumn::Description, Qt::ToolTipRole);
    // First what helps with work RAM codes: the key of ROM > Find.
    const QString hint =
        QStringLiteral("with the game's ROM open, %1 finds the instructions that write this work "
                       "RAM")
            .arg(action("findInstructions")->shortcut().toString(QKeySequence::NativeText));
    // The tool tip starts with the code, then the hint; each further reason follows on its own
    // line, prefixed by the code.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("7E0DBE09: ") + hint + '\n')) << tip.toStdString();
    EXPECT_TRUE(cell(0, CheatColumn::Note).startsWith(hint + QStringLiteral("; ")))
        << cell(0, CheatColumn::Note).toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("7E0DBE09: no Game Genie code: work RAM, not ROM")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("7E0DBE09: eight hex digits, read as Action Replay as "
                                            "emulators read them")))
        << tip.toStdString();
    EXPECT_TRUE(
        cell(2, CheatColumn::Code, Qt::ToolTipRole).startsWith(QStringLiteral("7E0DBF??: ")));
}

TEST_F(CheatListWindowTest, AFileOfActionReplayCodesShowsNoWarningForThem)
{
    // Work RAM codes, a raw code and one Game Genie code: the eight-digit
    // codes are Action Replay, and say only that they have no Game Genie form.
    openRetroArch();
    const auto imageOf = [](const QVariant& icon) {
        return icon.value<QIcon>().pixmap(16, 16).toImage();
    };
    const QString hint =
        QStringLiteral("with the game's ROM open, %1 finds the instructions that write this work "
                       "RAM")
            .arg(action("findInstructions")->shortcut().toString(QKeySequence::NativeText));
    // Among the file's other work RAM and raw codes, the eight digits are settled as Action
    // Replay, so only MarkNoGameGenie is left, shown with the information icon.
    EXPECT_EQ(marks(0), static_cast<unsigned>(MarkNoGameGenie));
    EXPECT_EQ(
        imageOf(model().index(0, static_cast<int>(CheatColumn::Code)).data(Qt::DecorationRole)),
        imageOf(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)));
    const QString settled = cell(0, CheatColumn::Description, Qt::ToolTipRole);
    // The first row holds two codes joined with +, and its tool tip names both before the hint.
    EXPECT_TRUE(settled.startsWith(QStringLiteral("7E0DBE09+7E0DBF09: ") + hint + '\n'))
        << settled.toStdString();
    EXPECT_TRUE(settled.contains(QStringLiteral("7E0DBF09: eight hex digits, read as Action Replay "
                                                "as most of this list's other codes are")))
        << settled.toStdString();
}

TEST_F(CheatListWindowTest, AnEditElsewhereReadsAnEightDigitCodeAnew)
{
    ASSERT_TRUE(window->pasteText(QStringLiteral("7E0DBE09 Lives\nC2C1-4A9C World 8\n")));
    ASSERT_EQ(marks(0), MarkAmbiguous | MarkNoGameGenie);
    // Records every dataChanged signal, to see which rows the model reports to the view.
    QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);
    // Row 1's Game Genie code is replaced by a raw code, so row 0 has no Game Genie code beside it
    // any more.
    typeInto(1, CheatColumn::Code, QStringLiteral("C08000:EA"));
    // No Game Genie code is left beside it: it is read as Action Replay, and
    // the view is told.
    EXPECT_EQ(marks(0), static_cast<unsigned>(MarkNoGameGenie));
    // Some signal must start at row 0 even though only row 1 was edited: re-reading one row can
    // change another row's marks.
    EXPECT_TRUE(std::ranges::any_of(changed, [](const QList<QVariant>& signal) {
        return signal.at(0).toModelIndex().row() == 0;
    })) << "the view was told of the first row";
    // Ctrl+Z on the table undoes the edit and brings back both the Game Genie code and row 0's
    // ambiguous mark.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(marks(0), MarkAmbiguous | MarkNoGameGenie);
}

TEST_F(CheatListWindowTest, ColumnsHaveTheirTitles)
{
    // Twelve titles in column order; the enabled switch is the "On" column.
    const QStringList expected{QStringLiteral("On"),         QStringLiteral("Description"),
                               QStringLiteral("Code"),       QStringLiteral("Form"),
                               QStringLiteral("Address"),    QStringLiteral("Region"),
                               QStringLiteral("ROM Offset"), QStringLiteral("Original"),
                               QStringLiteral("Game Genie"), QStringLiteral("Action Replay"),
                               QStringLiteral("Raw"),        QStringLiteral("Note")};
    QStringList titles;
    for (int column = 0; column < model().columnCount(); ++column) {
        titles << model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The titles are gathered up to columnCount, so the model must also have exactly twelve
    // columns for the lists to match.
    EXPECT_EQ(titles, expected);
}

// ---------------------------------------------------------------------------
// Editing, with undo and redo.

TEST_F(CheatListWindowTest, ATypedCodeIsReadAtOnceAndUndone)
{
    openRetroArch();
    // Row 1 starts as the file's Game Genie code.
    ASSERT_EQ(cell(1, CheatColumn::Form), QStringLiteral("Game Genie"));
    typeInto(1, CheatColumn::Code, QStringLiteral("7E0DBE09+C08000:ea"));

    EXPECT_EQ(cell(1, CheatColumn::Code), QStringLiteral("7E0DBE09+C08000:ea"));
    EXPECT_EQ(cell(1, CheatColumn::Form), QStringLiteral("Action Replay+raw"));
    // Each part of the code in Game Genie form, joined by +: the work RAM part has none and shows
    // an em dash, and C08000:ea converts to 3C6D-7DDD.
    EXPECT_EQ(cell(1, CheatColumn::GameGenie), QStringLiteral("\u2014+3C6D-7DDD"));
    // Among the file's work RAM and raw codes, its eight digits are Action
    // Replay.
    EXPECT_EQ(marks(1), static_cast<unsigned>(MarkNoGameGenie));
    EXPECT_TRUE(window->isWindowModified());
    // One typed edit is one undo step, named after the edited column.
    EXPECT_EQ(window->undoStack().count(), 1);
    EXPECT_EQ(window->undoStack().undoText(), QStringLiteral("Edit Code"));

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(1, CheatColumn::Code), QStringLiteral("C2C1-4A9C"));
    EXPECT_EQ(cell(1, CheatColumn::Form), QStringLiteral("Game Genie"));
    EXPECT_EQ(marks(1), 0U);
    // Undoing back to the state at opening makes the window unmodified again.
    EXPECT_FALSE(window->isWindowModified());

    // Ctrl+Shift+Z on the table redoes the edit.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell(1, CheatColumn::Form), QStringLiteral("Action Replay+raw"));
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(CheatListWindowTest, ATypedDescriptionIsKeptAndUndone)
{
    openRetroArch();
    typeInto(2, CheatColumn::Description, QStringLiteral("Jump to the moon"));
    EXPECT_EQ(cell(2, CheatColumn::Description), QStringLiteral("Jump to the moon"));
    // Row 2's codes stay as the file gave them; only the description changed.
    EXPECT_EQ(model().table().row(2).entry.codes, "00A1E3=12?02");
    window->undoStack().undo();
    EXPECT_EQ(cell(2, CheatColumn::Description), QStringLiteral("Moon jump"));
}

TEST_F(CheatListWindowTest, TheSwitchIsAnEditToo)
{
    openRetroArch();
    const QModelIndex on = model().index(0, static_cast<int>(CheatColumn::Enabled));
    // Unchecking through the model is recorded as an undoable "Turn Off" step.
    ASSERT_TRUE(model().setData(on, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model().table().row(0).entry.enabled);
    EXPECT_EQ(window->undoStack().undoText(), QStringLiteral("Turn Off"));
    window->undoStack().undo();
    EXPECT_TRUE(model().table().row(0).entry.enabled);
    // Form is derived from the code, so setData refuses it and returns false.
    EXPECT_FALSE(model().setData(model().index(0, static_cast<int>(CheatColumn::Form)),
                                 QStringLiteral("x"), Qt::EditRole))
        << "only the switch, the description and the code are edited";
}

TEST_F(CheatListWindowTest, PastedLinesBecomeRowsAfterTheCurrentOne)
{
    openRetroArch();
    // Row 0 is current, so the pasted rows go in at rows 1 and 2.
    view()->setCurrentIndex(model().index(0, 1));
    // The first line has no code and is left out; the line starting with # still becomes a cheat,
    // but one that is turned off.
    QApplication::clipboard()->setText(
        QStringLiteral("Codes for the game:\n3C6D-7DDD Skip intro\n# 7E0DBE05 Five lives\n"));
    press(Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(descriptions(), (std::vector<QString>{
                                  QStringLiteral("Infinite lives"), QStringLiteral("Skip intro"),
                                  QStringLiteral("Five lives"), QStringLiteral("Start on world 8"),
                                  QStringLiteral("Moon jump"), QStringLiteral("Pick your coins")}));
    // The # line's row, at index 2, is unchecked.
    EXPECT_EQ(model().index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // 3C6D-7DDD is read as address C08000.
    EXPECT_EQ(cell(1, CheatColumn::Address), QStringLiteral("C08000"));
    EXPECT_EQ(window->undoStack().count(), 1) << "one paste, one step";
    // Two cheats come from the three lines.
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Pasted 2 cheats"));
    window->undoStack().undo();
    // One undo removes both pasted rows and leaves the file's four.
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(CheatListWindowTest, PastingNoCodesAddsNothing)
{
    openRetroArch();
    // pasteText returns false when no line holds a code, and puts nothing on the undo stack.
    EXPECT_FALSE(window->pasteText(QStringLiteral("nothing to see here")));
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(window->undoStack().count(), 0);
}

TEST_F(CheatListWindowTest, RowsAreAddedRemovedAndMovedWithUndoAndRedo)
{
    openRetroArch();
    const std::vector<QString> start = descriptions();

    // Insert adds a row after the current one and opens its description;
    // Tab goes on to its code.
    view()->setCurrentIndex(model().index(3, 1));
    // Insert on row 3 adds row 4 and opens the editor for its description.
    press(Qt::Key_Insert);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Skip"));
    // Tab commits the description and opens the code editor of the same row; processEvents lets
    // the delegate commit and the next editor open.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("3C6D-7DDD"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The file's four rows plus the new one.
    ASSERT_EQ(model().rowCount(), 5);
    EXPECT_EQ(cell(4, CheatColumn::Description), QStringLiteral("Skip"));
    EXPECT_EQ(cell(4, CheatColumn::Code), QStringLiteral("3C6D-7DDD"));
    EXPECT_EQ(cell(4, CheatColumn::Address), QStringLiteral("C08000"));

    // Ctrl+Up moves it above the placeholder.
    view()->setCurrentIndex(model().index(4, 1));
    // Ctrl+Up swaps rows 4 and 3, putting the new row above the "Pick your coins" placeholder.
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(cell(3, CheatColumn::Code), QStringLiteral("3C6D-7DDD"));
    EXPECT_EQ(cell(4, CheatColumn::Description), QStringLiteral("Pick your coins"));

    // Delete removes the selected rows: the first two.
    view()->selectionModel()->select(QItemSelection(model().index(0, 0), model().index(1, 0)),
                                     QItemSelectionModel::ClearAndSelect |
                                         QItemSelectionModel::Rows);
    press(Qt::Key_Delete);
    EXPECT_EQ(descriptions(),
              (std::vector<QString>{QStringLiteral("Moon jump"), QStringLiteral("Skip"),
                                    QStringLiteral("Pick your coins")}));

    QUndoStack& undo = window->undoStack();
    EXPECT_EQ(undo.count(), 5); // add, the description, the code, move, remove
    // Undoing the removal puts the two rows back where they were.
    undo.undo();
    EXPECT_EQ(model().rowCount(), 5);
    EXPECT_EQ(cell(0, CheatColumn::Description), QStringLiteral("Infinite lives"));
    // The remaining four steps (move, code, description and add) are undone in reverse, giving
    // back the file's rows and an unmodified window.
    for (int i = 0; i < 4; ++i) {
        undo.undo();
    }
    EXPECT_EQ(descriptions(), start);
    EXPECT_FALSE(window->isWindowModified());
    // Redoing all five steps gives the same three rows as before.
    for (int i = 0; i < 5; ++i) {
        undo.redo();
    }
    EXPECT_EQ(descriptions(),
              (std::vector<QString>{QStringLiteral("Moon jump"), QStringLiteral("Skip"),
                                    QStringLiteral("Pick your coins")}));
}

TEST_F(CheatListWindowTest, SaveAsHasCtrlShiftSOnEveryDesktop)
{
    // Qt's standard Save As key is empty outside GNOME and Xfce.
    EXPECT_TRUE(
        action("saveAs")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
}

// ---------------------------------------------------------------------------
// Saving in every format.

struct SaveRow {
    const char* name;
    CheatFormat format;
    const char* file;
};

const SaveRow kSaveRows[] = {
    {"RetroArch", CheatFormat::RetroArch, "out.cht"},
    {"snes9x text", CheatFormat::Snes9xText, "out.cht"},
    {"snes9x binary", CheatFormat::Snes9xBinary, "out.cht"},
    {"bsnes", CheatFormat::Bsnes, "cheats.bml"},
    {"plain list", CheatFormat::Plain, "out.txt"},
};

class SaveFormat : public CheatListWindowTest, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SaveFormat, WritesWhatTheLibraryWritesAndReadsBack)
{
    const SaveRow& row = GetParam();
    openRetroArch();
    // An edit comes first, so the window is modified and the save has to clear that.
    typeInto(1, CheatColumn::Description, QStringLiteral("World 8"));
    CheatList list = model().table().list();
    // The copy's entries are numbered 1 to 4 before writing, so the expected bytes and kept list
    // come from entries numbered as rows 1 to 4.
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        list.entries[i].line = i + 1;
    }
    // The library writes the same list in the same format with the default code choice, and its
    // result is the expectation.
    const CheatWriteResult expected = writeCheatFile(list, row.format, CodeChoice::Default);

    SeenBox warned;
    answerNextBox(window.get(), warned, QMessageBox::Save);
    const std::filesystem::path file = folder.file(row.file);
    ASSERT_TRUE(window->saveFile(qpath(file), row.format));

    // A warning exactly when something is not written as asked, naming rows.
    EXPECT_EQ(warned.shown, !expected.kept.empty());
    if (warned.shown) {
        EXPECT_EQ(warned.objectName, QStringLiteral("keptWarning"));
        EXPECT_TRUE(warned.informative.startsWith(QStringLiteral("Row ")))
            << warned.informative.toStdString();
    }
    const std::string written = contents(file);
    // Byte for byte what writeCheatFile gives; the bytes are then read back in the same format.
    EXPECT_EQ(written, expected.bytes);
    const CheatReadResult back = readCheatFile(written, row.file);
    EXPECT_EQ(back.list.format, row.format);
    ASSERT_GE(back.list.entries.size(), 2U);
    EXPECT_EQ(back.list.entries[0].description, "Infinite lives");
    // After Save As the window is clean and uses the new format and path.
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(model().table().format(), row.format);
    EXPECT_EQ(window->filePath(), qpath(file));
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveFormat, ::testing::ValuesIn(kSaveRows), RowName());

TEST_F(CheatListWindowTest, BsnesGetsLowerCaseRawCodesAndAWarningForThePlaceholder)
{
    openRetroArch();
    SeenBox warned;
    answerNextBox(window.get(), warned, QMessageBox::Save);
    const std::filesystem::path file = folder.file("cheats.bml");
    ASSERT_TRUE(window->saveFile(qpath(file), CheatFormat::Bsnes));
    ASSERT_TRUE(warned.shown);
    EXPECT_TRUE(warned.informative.contains(QStringLiteral("Row 4: ")))
        << warned.informative.toStdString();
    EXPECT_TRUE(warned.informative.contains(QStringLiteral("7E0DBF??")));
    const CheatReadResult back = readCheatFile(contents(file), "cheats.bml");
    ASSERT_EQ(back.list.entries.size(), 4U);
    // The first entry's two codes come back in lower case, with = between address and value,
    // joined by +.
    EXPECT_EQ(back.list.entries[0].codes, "7e0dbe=09+7e0dbf=09");
}

TEST_F(CheatListWindowTest, CancelAtTheWarningWritesNothing)
{
    openRetroArch();
    typeInto(0, CheatColumn::Description, QStringLiteral("Lives"));
    SeenBox warned;
    // Cancel is the answer to the warning that the bsnes format draws.
    answerNextBox(window.get(), warned, QMessageBox::Cancel);
    const std::filesystem::path file = folder.file("cheats.bml");
    EXPECT_FALSE(window->saveFile(qpath(file), CheatFormat::Bsnes));
    EXPECT_TRUE(warned.shown);
    // Nothing is written: no file exists, and the list is still modified and still named game.cht.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("game.cht")));
}

TEST_F(CheatListWindowTest, CodesAreWrittenInTheFormChosen)
{
    openRetroArch();
    // The Action Replay choice is found by its menu text and triggered as a click would.
    for (QAction* choice : window->findChildren<QAction*>()) {
        if (choice->text() == QStringLiteral("&Action Replay")) {
            choice->trigger();
        }
    }
    EXPECT_EQ(window->codeChoice(), CodeChoice::ActionReplay);
    SeenBox warned;
    answerNextBox(window.get(), warned, QMessageBox::Save);
    const std::filesystem::path file = folder.file("out.txt");
    ASSERT_TRUE(window->saveFile(qpath(file), CheatFormat::Plain));
    const CheatReadResult back = readCheatFile(contents(file), "out.txt");
    ASSERT_GE(back.list.entries.size(), 2U);
    // Row 1's Game Genie code C2C1-4A9C is written in Action Replay form as these eight hex
    // digits.
    EXPECT_EQ(back.list.entries[1].codes, "B6A861AD");
}

TEST_F(CheatListWindowTest, SaveNeverWritesOverTheRom)
{
    openRom();
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip")));
    // The open ROM is game.sfc in the scratch folder; saving the list to that path is refused with
    // a message box, and the file is compared byte for byte.
    const std::string before = contents(folder.file("game.sfc"));
    SeenBox seen;
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    EXPECT_FALSE(window->saveFile(qpath(folder.file("game.sfc")), CheatFormat::Plain));
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(contents(folder.file("game.sfc")), before);
}

// ---------------------------------------------------------------------------
// The ROM beside the list, and applying the list to it.

TEST_F(CheatListWindowTest, TheOriginalByteShowsWhileARomIsOpen)
{
    // D00000:EA is HiRom ROM offset 0x100000, beyond the 512 KiB image, so it is marked outside
    // ROM only while the ROM is open.
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip\nD00000:EA Far\n")));
    const int original = static_cast<int>(CheatColumn::Original);
    // The Original column is hidden until a ROM gives it bytes.
    EXPECT_TRUE(view()->isColumnHidden(original));
    auto* label = window->statusBar()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("No ROM open"));

    openRom();
    EXPECT_FALSE(view()->isColumnHidden(original));
    EXPECT_EQ(cell(0, CheatColumn::Original), QStringLiteral("AD"));
    // The tool tip explains where the byte is without a copier header, which instruction it
    // belongs to, and what the code changes it to.
    EXPECT_TRUE(cell(0, CheatColumn::Code, Qt::ToolTipRole)
                    .contains(QStringLiteral(
                        "\n3C6D-7DDD: ROM address 8200 counts a 512-byte copier header; this "
                        "image has none, so the byte is at file offset 8000: AD, LDA Absolute; "
                        "this code changes it to EA\n3C6D-7DDD: Opcode of LDA $0F06")))
        << cell(0, CheatColumn::Code, Qt::ToolTipRole).toStdString();
    EXPECT_EQ(marks(1), static_cast<unsigned>(MarkOutsideRom));
    // The status label shows the header's title and its mapping and speed.
    EXPECT_EQ(label->text(), QStringLiteral("ROM: CHEAT TABLE TEST (HiRom, SlowRom)"));
    EXPECT_FALSE(action("apply") == nullptr || !action("apply")->isEnabled());

    // Closing the ROM hides the column again, clears the mark and turns Apply off.
    action("closeRom")->trigger();
    EXPECT_TRUE(view()->isColumnHidden(original));
    EXPECT_EQ(marks(1), 0U);
    EXPECT_FALSE(action("apply")->isEnabled());
}

TEST_F(CheatListWindowTest, RomInformationDrawsTheImageAndListsThePlaceChosen)
{
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip\n")));
    ASSERT_TRUE(window->openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    bool seen = false;
    testing::whenShown<RomInformationDialog>(window.get(), [&](RomInformationDialog* dialog) {
        seen = true;
        // Closed however the checks end.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closing(
            dialog, [](QDialog* shown) { shown->reject(); });
        const auto* status = dialog->findChild<QLabel*>(QStringLiteral("traceStatus"));
        ASSERT_NE(status, nullptr);
        // Until the background trace is in, the picture waits for it.
        if (rom.tracing()) {
            EXPECT_EQ(status->text(), QStringLiteral("Tracing the game's code\u2026"));
            EXPECT_FALSE(dialog->pictureView().picture());
        }
        rom.waitForTrace();
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("Traced from the header's vectors")))
            << status->text().toStdString();
        const RomPictureView& view = dialog->pictureView();
        ASSERT_TRUE(view.picture());
        // 512 KiB in 4,096 cells of 128 bytes; the cheat's code, at C0:8000
        // (offset 8000), is chosen first.
        EXPECT_EQ(view.picture()->cellBytes, 128U);
        ASSERT_EQ(view.picture()->marks.size(), 1U);
        EXPECT_EQ(view.chosen(), std::optional<std::size_t>(0x100));
        EXPECT_TRUE(dialog->placeText().startsWith(
            QStringLiteral("C0:8000-C0:807F, file offset 008000-00807F: ")))
            << dialog->placeText().toStdString();
        EXPECT_TRUE(dialog->placeText().endsWith(QStringLiteral("; the code 3C6D-7DDD at 008000")));
        EXPECT_TRUE(dialog->listing().toPlainText().startsWith(
            QStringLiteral("  C08000  AD 06 0F     LDA $0F06\n")))
            << dialog->listing().toPlainText().toStdString();

        // A click chooses another place; hovering tells it.
        QTest::mouseClick(&dialog->pictureView(), Qt::LeftButton, {}, view.pointOf(0));
        EXPECT_EQ(view.chosen(), std::optional<std::size_t>(0));
        EXPECT_TRUE(dialog->placeText().startsWith(QStringLiteral("C0:0000-C0:007F")));
        const QPointF over(view.pointOf(0x100));
        // A move with no button over cell 0x100 sets the view's tool tip to that cell's range.
        QMouseEvent move(QEvent::MouseMove, over, dialog->pictureView().mapToGlobal(over),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog->pictureView(), &move);
        EXPECT_TRUE(dialog->pictureView().toolTip().startsWith(QStringLiteral("C0:8000-C0:807F")));
    });
    action("romInformation")->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(CheatListWindowTest, RomInformationFitsAScreen768PixelsHigh)
{
    // A 512 KiB image: 64 rows of cells, the most a picture has.
    openRom();
    bool seen = false;
    testing::whenShown<RomInformationDialog>(window.get(), [&](RomInformationDialog* dialog) {
        seen = true;
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closing(
            dialog, [](QDialog* shown) { shown->reject(); });
        // 4096 cells at 64 rows means 64 cells to a row.
        ASSERT_EQ(dialog->pictureView().picture()->cells.size(), 4096U);
        // What the layout asks for, and what it opened at: room left for a
        // title bar and a panel.
        EXPECT_LE(dialog->sizeHint().height(), 700);
        EXPECT_LE(dialog->height(), 700);
        EXPECT_LE(dialog->width(), 1024);
        // The picture is drawn whole, every row of cells inside the view.
        const RomPictureView& view = dialog->pictureView();
        // The last cell's point lies inside the view and maps back to cell 4095, so no row is cut
        // off.
        EXPECT_TRUE(view.rect().contains(view.pointOf(4095)));
        EXPECT_EQ(view.cellAt(view.pointOf(4095)), std::optional<std::size_t>(4095));
    });
    action("romInformation")->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(CheatListWindowTest, FindsTheInstructionsBehindARamCodeAndAddsTheCodesTicked)
{
    // At the reset address: SEP #$30, LDA #$03, STA $0DBE, BRA to itself.
    std::vector<char> image = makeImage(hiRomWithLda());
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE};
    // resetOffset gives the file offset the header's reset vector points to, so the trace starts
    // on this code.
    const std::size_t at = testing::resetOffset(Mapping::HiRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    ASSERT_TRUE(window->pasteText(QStringLiteral("7E0DBE09 Lives\n3C6D-7DDD Skip\n")));
    view()->setCurrentIndex(model().index(0, static_cast<int>(CheatColumn::Code)));
    // With no ROM open, Find Instructions stays off even on a work RAM row.
    EXPECT_FALSE(action("findInstructions")->isEnabled()) << "no ROM open";
    ASSERT_TRUE(window->openRom(qpath(folder.put("lives.sfc", image))));
    rom.waitForTrace();
    view()->setCurrentIndex(model().index(1, static_cast<int>(CheatColumn::Code)));
    // Row 1 holds only a Game Genie code, so the action stays off there.
    EXPECT_FALSE(action("findInstructions")->isEnabled()) << "no RAM code in the row";
    view()->setCurrentIndex(model().index(0, static_cast<int>(CheatColumn::Code)));
    ASSERT_TRUE(action("findInstructions")->isEnabled());

    bool seen = false;
    testing::whenShown<FindInstructionsDialog>(window.get(), [&](FindInstructionsDialog* dialog) {
        seen = true;
        // Closed however the checks end, unless accepted.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closing(dialog, [](QDialog* shown) {
            if (shown->isVisible()) {
                shown->reject();
            }
        });
        QTreeWidget& tree = dialog->tree();
        // One store is found, STA $0DBE, with three codes as children: two "never write" ones and
        // one "store $09".
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* store = tree.topLevelItem(0);
        EXPECT_TRUE(store->text(0).endsWith(QStringLiteral("STA $0DBE")))
            << store->text(0).toStdString();
        EXPECT_TRUE(store->text(1).endsWith(QStringLiteral("; after LDA #$03")));
        ASSERT_EQ(store->childCount(), 3);
        EXPECT_TRUE(store->child(0)->text(1).startsWith(QStringLiteral("never write")));
        EXPECT_TRUE(store->child(2)->text(1).startsWith(QStringLiteral("store $09: LDA #$09")));
        // An instruction's codes exclude each other: the last one ticked stays.
        const auto ticked = [store] {
            std::vector<int> out;
            for (int i = 0; i < store->childCount(); ++i) {
                if (store->child(i)->checkState(0) == Qt::Checked) {
                    out.push_back(i);
                }
            }
            return out;
        };
        // Ticking child 0 and then child 2 leaves only 2 ticked; ticking child 1 then leaves only
        // 1.
        store->child(0)->setCheckState(0, Qt::Checked);
        store->child(2)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(ticked(), std::vector<int>{2}) << "never write, then store $09";
        store->child(1)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(ticked(), std::vector<int>{1}) << "store $09, then the other never write";
        store->child(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_TRUE(ticked().empty());
        store->child(2)->setCheckState(0, Qt::Checked);
        // chosen() turns the single ticked code into one entry, turned off and named after the
        // original description.
        const std::vector<CheatEntry> chosen = dialog->chosen();
        ASSERT_EQ(chosen.size(), 1U);
        EXPECT_EQ(chosen[0].description, "Lives (store $09: LDA #$09 in place of LDA #$03)");
        EXPECT_FALSE(chosen[0].enabled);
        // The code stores 9 where the game loads 3: C0:8003 (HiRom), value 09.
        EXPECT_EQ(QString::fromStdString(chosen[0].codes), store->child(2)->text(0));
        dialog->accept();
    });
    action("findInstructions")->trigger();
    ASSERT_TRUE(seen);
    // The chosen entry goes in after row 0, the row the dialog was opened for.
    ASSERT_EQ(model().rowCount(), 3);
    EXPECT_EQ(cell(1, CheatColumn::Description),
              QStringLiteral("Lives (store $09: LDA #$09 in place of LDA #$03)"));
    // SEP #$30 takes two bytes, so LDA #$03 starts at reset + 2 and its operand 03 sits at reset +
    // 3, which is 8003 with the code at 8000.
    EXPECT_EQ(cell(1, CheatColumn::RomOffset), QStringLiteral("8003"));
    // One step to undo.
    window->findChild<QUndoStack*>()->undo();
    // One undo removes the added row.
    EXPECT_EQ(model().rowCount(), 2);
}

TEST(FindInstructionsDialog, FindsReadersOrWritersThroughTheDirectPageAsked)
{
    testing::qtApp();
    // At the reset address: SEP #$30, LDA #$03, STA $0DBE, LDA $0DBE,
    // STA $BE, BRA to itself.
    std::vector<char> image = makeImage(hiRomWithLda());
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D,
                                             0xAD, 0xBE, 0x0D, 0x85, 0xBE, 0x80, 0xFE};
    const std::size_t at = testing::resetOffset(Mapping::HiRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    // fromBytes maps and traces the image before the dialog searches it.
    Result<workspace::RomWorkspace> opened =
        workspace::RomWorkspace::fromBytes(image, "lives.sfc", {});
    ASSERT_TRUE(opened) << opened.message();
    ASSERT_EQ(opened->code().mapping(), Mapping::HiRom);
    CheatEntry lives;
    lives.description = "Lives";
    lives.codes = "7E0DBE09";
    // The cheat is the 7E0DBE value; the dialog lists instructions that touch that address.
    FindInstructionsDialog dialog(*opened, lives, {Cheat{0x7E0DBE, 0x09, std::nullopt}});
    auto* reads = dialog.findChild<QRadioButton*>(QStringLiteral("reads"));
    auto* writes = dialog.findChild<QRadioButton*>(QStringLiteral("writes"));
    auto* directPage = dialog.findChild<QLineEdit*>(QStringLiteral("directPage"));
    auto* add = dialog.findChild<QPushButton*>(QStringLiteral("addCodes"));
    ASSERT_TRUE(reads && writes && directPage && add);
    QTreeWidget& tree = dialog.tree();

    // Each instruction listed, the end of its line and how many codes it offers.
    const auto listed = [&tree] {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QString line = tree.topLevelItem(i)->text(0);
            out.emplace_back(line.mid(line.lastIndexOf(QStringLiteral("  ")) + 2).toStdString(),
                             tree.topLevelItem(i)->childCount());
        }
        return out;
    };
    using Listed = std::vector<std::pair<std::string, int>>;
    EXPECT_TRUE(writes->isChecked()) << "writes, as find's --writes, at first";
    // Searching for writes, only the absolute store matches at first.
    EXPECT_EQ(listed(), (Listed{{"STA $0DBE", 3}}));
    // A tick is not carried over to another search.
    tree.topLevelItem(0)->child(2)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(add->isEnabled());

    // Switching to reads runs a new search, and the tick from the old one is gone, so Add is off.
    reads->setChecked(true);
    EXPECT_EQ(listed(), (Listed{{"LDA $0DBE", 0}})) << "no code stops a read";
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(dialog.chosen().empty());

    // Direct page 0D00: STA $BE writes 7E:0DBE too.
    writes->setChecked(true);
    // With direct page 0D00, STA $BE reaches 0D00 + BE = 0DBE, so it joins the list with two
    // codes.
    QTest::keyClicks(directPage, QStringLiteral("0d00"));
    EXPECT_EQ(listed(), (Listed{{"STA $0DBE", 3}, {"STA $BE", 2}}));
    // At most four hex digits: a letter past F is not taken.
    directPage->clear();
    // Typed 0, D, 0, G, 0: G is refused and the rest are kept, four digits in all.
    QTest::keyClicks(directPage, QStringLiteral("0D0G0"));
    EXPECT_EQ(directPage->text(), QStringLiteral("0D00"));
    directPage->clear();
    EXPECT_EQ(listed(), (Listed{{"STA $0DBE", 3}})) << "empty: direct page 0000";

    // An address no instruction reads.
    FindInstructionsDialog other(*opened, lives, {Cheat{0x7E0DBF, 0x09, std::nullopt}});
    other.findChild<QRadioButton*>(QStringLiteral("reads"))->setChecked(true);
    ASSERT_EQ(other.tree().topLevelItemCount(), 1);
    EXPECT_EQ(other.tree().topLevelItem(0)->text(1),
              QStringLiteral("No instruction the trace can tell reads this address."));
}

TEST(FindInstructionsDialog, CountsTheMatchesLeftOutAndListsThemWhenAsked)
{
    testing::qtApp();
    // SEP #$30, LDA #$03, STA $0DBE, BRA to itself; after it, in bytes no
    // path reaches, two STA $7E0DBE among TSBs: graphics, as the trace
    // followed every jump.
    std::vector<char> image = makeImage(hiRomWithLda());
    const std::vector<unsigned char> code = {0xE2, 0x30, 0xA9, 0x03, 0x8D, 0xBE, 0x0D, 0x80, 0xFE};
    const std::vector<unsigned char> graphics = {0x04, 0x00, 0x8F, 0xBE, 0x0D, 0x7E,
                                                 0x04, 0x00, 0x8F, 0xBE, 0x0D, 0x7E};
    const std::size_t at = testing::resetOffset(Mapping::HiRom);
    std::copy(code.begin(), code.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    // Placed 0x100 bytes past the reset code, beyond the BRA that branches to itself, so the trace
    // never reaches them.
    std::copy(graphics.begin(), graphics.end(),
              image.begin() + static_cast<std::ptrdiff_t>(at + 0x100));
    Result<workspace::RomWorkspace> opened =
        workspace::RomWorkspace::fromBytes(image, "lives.sfc", {});
    ASSERT_TRUE(opened) << opened.message();
    // The trace is already done when fromBytes returns, so its counts are known before the dialog
    // asks.
    ASSERT_TRUE(opened->code().counts().instructions > 0) << "traced before the dialog asks";
    CheatEntry lives;
    lives.codes = "7E0DBE09";
    FindInstructionsDialog dialog(*opened, lives, {Cheat{0x7E0DBE, 0x09, std::nullopt}});
    auto* every = dialog.findChild<QCheckBox*>(QStringLiteral("every"));
    ASSERT_NE(every, nullptr);
    QTreeWidget& tree = dialog.tree();
    // The traced store, plus one summary line for the two matches left out.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 3) << "the traced STA and its codes";
    EXPECT_EQ(tree.topLevelItem(1)->text(1),
              QStringLiteral("2 more matches in bytes no path reached are left out: the trace "
                             "followed every jump, so those bytes are no code it can reach "
                             "(\"Every match\" lists them)"));
    // "Every match" lists the two unreached stores as lines of their own and drops the summary.
    every->setChecked(true);
    ASSERT_EQ(tree.topLevelItemCount(), 3) << "both stores in the graphics listed, none left out";
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(tree.topLevelItem(i)->text(0).endsWith(QStringLiteral("STA $7E0DBE")))
            << tree.topLevelItem(i)->text(0).toStdString();
    }
}

TEST_F(CheatListWindowTest, ThePaneUnderTheListShowsTheCodeACheatChanges)
{
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip\n7E0DBE09 Lives\n")));
    const QPlainTextEdit& pane = window->disassemblyPane();
    // Before a ROM is open, the pane asks for one.
    EXPECT_TRUE(pane.toPlainText().startsWith(QStringLiteral("Open a ROM image")));

    // The code is traced in the background: the pane says so until it is in.
    ASSERT_TRUE(window->openRom(qpath(folder.put("game.sfc", makeImage(hiRomWithLda())))));
    // Row 0 is the Game Genie code.
    view()->setCurrentIndex(model().index(0, static_cast<int>(CheatColumn::Code)));
    EXPECT_TRUE(rom.tracing());
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Tracing the game's code\u2026"));
    rom.waitForTrace();
    EXPECT_FALSE(rom.tracing());
    const QString text = pane.toPlainText();
    // The pane starts with the code and the instruction it changes, then shows the line as it is
    // (>) and as the code makes it (+): AD 06 0F becomes EA, a NOP.
    EXPECT_TRUE(text.startsWith(QStringLiteral("3C6D-7DDD: Opcode of LDA $0F06 (traced")))
        << text.toStdString();
    // The instruction as it is, and as the code makes it.
    EXPECT_TRUE(text.contains(QStringLiteral("\n> C08000  AD 06 0F     LDA $0F06\n"
                                             "+ C08000  EA           NOP\n")))
        << text.toStdString();

    // A work RAM code changes no code of the ROM.
    view()->setCurrentIndex(model().index(1, static_cast<int>(CheatColumn::Code)));
    // A work RAM code changes nothing in the ROM, so the pane says so instead.
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("No code of this cheat changes the ROM's code."));
}

/// Chooses an entry of the Mapping menu, as a person clicks it.
void chooseMapping(const CheatListWindow& window, const QString& text)
{
    // Searches every menu titled "&Mapping" and triggers the first entry whose text matches.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (menu->title() != QStringLiteral("&Mapping")) {
            continue;
        }
        for (QAction* entry : menu->actions()) {
            if (entry->text() == text) {
                entry->trigger();
                return;
            }
        }
    }
    // A non-fatal failure, so the test goes on and its later checks show what the missing entry
    // caused.
    ADD_FAILURE() << "no mapping entry " << text.toStdString();
}

TEST_F(CheatListWindowTest, TheMappingChosenPlacesCodesWithoutARom)
{
    ASSERT_TRUE(window->pasteText(QStringLiteral("008000:EA Start")));
    // With no ROM and no mapping named, 00:8000 is read as LoRom, which gives offset 0; named
    // HiRom, it sits at offset 8000.
    EXPECT_EQ(cell(0, CheatColumn::RomOffset), QStringLiteral("0")); // guessed LoRom
    chooseMapping(*window, QStringLiteral("&HiRom"));
    EXPECT_EQ(cell(0, CheatColumn::RomOffset), QStringLiteral("8000"));
    chooseMapping(*window, QStringLiteral("&Guessed from Each Address"));
    // Going back to guessing gives 0 again.
    EXPECT_EQ(cell(0, CheatColumn::RomOffset), QStringLiteral("0"));
}

TEST_F(CheatListWindowTest, AMappingNamedOverridesTheRomsHeaderAsOnTheCommandLine)
{
    openRom();
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip")));
    // The header says HiRom, so C0:8000 is offset 8000.
    ASSERT_EQ(cell(0, CheatColumn::RomOffset), QStringLiteral("8000"));

    chooseMapping(*window, QStringLiteral("&LoRom"));
    ASSERT_NE(rom.rom(), nullptr);
    EXPECT_EQ(rom.rom()->mapping(), Mapping::LoRom);
    // Read as LoRom, C0:8000 gives 0x200000, 0x40 banks of 0x8000, which is beyond the 512 KiB
    // image, hence the mark.
    EXPECT_EQ(cell(0, CheatColumn::RomOffset), QStringLiteral("200000"));
    EXPECT_EQ(marks(0), static_cast<unsigned>(MarkOutsideRom));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Codes are read as LoRom; LoRom named, but the header says HiRom"));
    // Apply follows it: C0:8000 is past the end of this image in LoRom, so
    // no code applies and nothing is written.
    SeenBox seen;
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    // Apply follows the named mapping, so the one code is skipped, the call returns false and no
    // file is made.
    EXPECT_FALSE(window->applyToRom(qpath(folder.file("patched.sfc")), PatchKind::Copy));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("no code could be applied; nothing written")))
        << seen.text.toStdString();
    EXPECT_TRUE(seen.text.endsWith(QStringLiteral("0 of 1 code applied; 1 skipped.")))
        << seen.text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder.file("patched.sfc")));

    // Following the header again gives HiRom and clears the mark.
    chooseMapping(*window, QStringLiteral("From the ROM's &Header"));
    EXPECT_EQ(rom.rom()->mapping(), Mapping::HiRom);
    EXPECT_EQ(marks(0), 0U);
}

TEST_F(CheatListWindowTest, TheImagesOwnWarningIsToldOnceWhenItOpens)
{
    // A header that gives 32 KiB of ROM in a 512 KiB file.
    std::vector<char> image = makeImage(hiRomWithLda());
    // Byte 0x17 of the HiRom header set to 5, the 32 KiB the comment gives, in a 512 KiB file.
    image[testing::headerPlace(Mapping::HiRom) + 0x17] = 0x05;
    const std::filesystem::path file = folder.put("overdump.sfc", image);
    // The loader is asked directly, and its first warning becomes the expected text of the box.
    const std::string overdump = loadRomImage(file)->warnings().at(0);
    ASSERT_NE(overdump.find("an overdump"), std::string::npos) << overdump;

    SeenBox told;
    answerNextBox(window.get(), told, QMessageBox::Ok);
    ASSERT_TRUE(window->openRom(qpath(file)));
    // The box at opening shows exactly the loader's warning.
    EXPECT_EQ(told.text, QString::fromStdString(overdump));
    // Reading the codes by another mapping tells what that changes, not the
    // image's warning again.
    chooseMapping(*window, QStringLiteral("&LoRom"));
    // A change of mapping reports to the status bar; no box is answered for it here.
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Codes are read as LoRom; LoRom named, but the header says HiRom"));
    chooseMapping(*window, QStringLiteral("From the ROM's &Header"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Codes are read as HiRom"));
}

TEST_F(CheatListWindowTest, AHeaderlessRomIsReadByTheMappingItWasOpenedWith)
{
    // A mapping is named before any ROM is open.
    chooseMapping(*window, QStringLiteral("&HiRom"));
    SeenBox told;
    answerNextBox(window.get(), told, QMessageBox::Ok);
    // 64 KiB of zeros, so there is no header to find.
    ASSERT_TRUE(window->openRom(qpath(folder.put("blank.sfc", std::vector<char>(0x10000, 0)))));
    EXPECT_TRUE(told.text.contains(QStringLiteral("codes are read as HiRom")))
        << told.text.toStdString();
    ASSERT_NE(rom.rom(), nullptr);
    EXPECT_EQ(rom.rom()->mapping(), Mapping::HiRom);

    chooseMapping(*window, QStringLiteral("From the ROM's &Header"));
    // Following the header when there is none keeps the named HiRom, and the status bar gives the
    // loader's reason.
    EXPECT_EQ(rom.rom()->mapping(), Mapping::HiRom) << "there is no header to follow";
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("no plausible SNES header")))
        << window->statusBar()->currentMessage().toStdString();
    chooseMapping(*window, QStringLiteral("&LoRom"));
    EXPECT_EQ(rom.rom()->mapping(), Mapping::LoRom);
}

struct ApplyRow {
    const char* name;
    PatchKind kind;
    const char* file;
};

const ApplyRow kApplyRows[] = {
    {"patched copy", PatchKind::Copy, "patched.sfc"},
    {"IPS patch", PatchKind::Ips, "cheats.ips"},
    {"BPS patch", PatchKind::Bps, "cheats.bps"},
};

class ApplyToRom : public CheatListWindowTest, public ::testing::WithParamInterface<ApplyRow> {};

TEST_P(ApplyToRom, WritesTheFileAndShowsTheSummary)
{
    const ApplyRow& row = GetParam();
    openRom();
    // A Game Genie code, a work RAM code, a code turned off with # and a placeholder. The
    // turned-off one is not counted, so 3 codes remain and only the Game Genie code applies.
    ASSERT_TRUE(window->pasteText(
        QStringLiteral("3C6D-7DDD Skip\n7E0DBE09 Lives\n# C08001:EA Off\n7E1090?? Coins\n")));
    SeenBox seen;
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    const std::filesystem::path file = folder.file(row.file);
    ASSERT_TRUE(window->applyToRom(qpath(file), row.kind));

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.objectName, QStringLiteral("applySummary"));
    EXPECT_EQ(seen.text, QStringLiteral("Wrote %1. 1 of 3 codes applied; 2 skipped.")
                             .arg(QString::fromLatin1(row.file)));
    // The skipped codes and their reasons go in the informative text, and the applied one in the
    // detailed text.
    EXPECT_TRUE(seen.informative.startsWith(
        QStringLiteral("7E0DBE09: not ROM: reaches work RAM, not cartridge ROM\n7E1090??: ")))
        << seen.informative.toStdString();
    EXPECT_EQ(seen.detailed, QStringLiteral("3C6D-7DDD: applied at file offset 8000, AD to EA"));

    // The patched copy, as written or as the patch makes it.
    const std::string source = contents(folder.file("game.sfc"));
    std::string copy = source;
    // The single byte the code changes: file offset 0x8000, from AD to EA.
    copy[0x8000] = static_cast<char>(0xEA);
    const std::string written = contents(file);
    switch (row.kind) {
    case PatchKind::Copy:
        EXPECT_EQ(written, copy);
        break;
    // A patch must reproduce the patched copy exactly when the test helpers apply it to the
    // source.
    case PatchKind::Ips: {
        const testing::IpsApplied applied = testing::applyIps(source, written);
        EXPECT_EQ(applied.error, "");
        EXPECT_EQ(std::string(applied.output.begin(), applied.output.end()), copy);
        break;
    }
    case PatchKind::Bps: {
        const testing::BpsApplied applied = testing::applyBps(source, written);
        EXPECT_EQ(applied.error, "");
        EXPECT_EQ(std::string(applied.output.begin(), applied.output.end()), copy);
        break;
    }
    }
    // The source ROM is only read, never written.
    EXPECT_EQ(contents(folder.file("game.sfc")), source) << "the ROM is read only";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ApplyToRom, ::testing::ValuesIn(kApplyRows), RowName());

TEST_F(CheatListWindowTest, TheChecksumFixIsToldInTheSummary)
{
    openRom();
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip")));
    // Turned on before applying, so the summary has to report the checksum written.
    action("fixChecksum")->trigger();
    SeenBox seen;
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    ASSERT_TRUE(window->applyToRom(qpath(folder.file("fixed.sfc")), PatchKind::Copy));
    EXPECT_TRUE(seen.informative.startsWith(QStringLiteral("checksum ")))
        << seen.informative.toStdString();
    EXPECT_TRUE(seen.informative.endsWith(QStringLiteral(" written")));
}

TEST_F(CheatListWindowTest, ApplyWithoutARomAsksForOne)
{
    ASSERT_TRUE(window->pasteText(QStringLiteral("3C6D-7DDD Skip")));
    SeenBox seen;
    answerNextBox(window.get(), seen, QMessageBox::Ok);
    // Without a ROM, applyToRom returns false with a single message and writes no file.
    EXPECT_FALSE(window->applyToRom(qpath(folder.file("patched.sfc")), PatchKind::Copy));
    EXPECT_EQ(seen.text, QStringLiteral("Open a ROM first."));
    EXPECT_FALSE(std::filesystem::exists(folder.file("patched.sfc")));
}

// ---------------------------------------------------------------------------
// Closing, and what is remembered.

TEST_F(CheatListWindowTest, UnsavedChangesAreAskedAboutOnClose)
{
    openRetroArch();
    typeInto(0, CheatColumn::Description, QStringLiteral("Lives"));
    SeenBox asked;
    // Cancel at the close question keeps the window open with its edit.
    answerNextBox(window.get(), asked, QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(asked.shown);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cell(0, CheatColumn::Description), QStringLiteral("Lives"));

    SeenBox again;
    answerNextBox(window.get(), again, QMessageBox::Discard);
    // Discard closes without writing: the file stays as it was read and the model is left empty.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(again.shown);
    EXPECT_EQ(model().rowCount(), 0) << "the window comes back with a new list";
    EXPECT_EQ(contents(folder.file("game.cht")), std::string(testing::kRetroArchFile));
}

TEST_F(CheatListWindowTest, SaveAtTheQuestionSavesThenCloses)
{
    openRetroArch();
    typeInto(0, CheatColumn::Description, QStringLiteral("Lives"));
    SeenBox asked;
    answerNextBox(window.get(), asked, QMessageBox::Save);
    // Save at the question writes the file in its own RetroArch format, then closes.
    EXPECT_TRUE(window->close());
    const CheatReadResult back = readCheatFile(contents(folder.file("game.cht")), "game.cht");
    ASSERT_EQ(back.list.entries.size(), 4U);
    EXPECT_EQ(back.list.entries[0].description, "Lives");
    EXPECT_EQ(back.list.format, CheatFormat::RetroArch);
}

TEST_F(CheatListWindowTest, GeometryAndRecentFilesAreRemembered)
{
    ASSERT_TRUE(window->openFile(qpath(folder.put("a.txt", bytesOf(testing::kPlainFile)))));
    ASSERT_TRUE(window->openFile(qpath(folder.put("b.bml", bytesOf(testing::kBsnesFile)))));
    // Opening a.txt again moves it to the front instead of listing it twice, so the list is a.txt,
    // then b.bml.
    ASSERT_TRUE(window->openFile(qpath(folder.file("a.txt"))));
    window->resize(700, 333);
    // Events are processed so the resize settles before close() stores the geometry.
    QApplication::processEvents();
    ASSERT_TRUE(window->close());

    // A second window on the same session reads the stored size and recent files.
    const CheatListWindow again(rom);
    EXPECT_EQ(again.size(), QSize(700, 333));
    EXPECT_EQ(again.recentFiles(),
              (QStringList{QFileInfo(qpath(folder.file("a.txt"))).absoluteFilePath(),
                           QFileInfo(qpath(folder.file("b.bml"))).absoluteFilePath()}));
    QStringList recent;
    for (QMenu* menu : again.findChildren<QMenu*>()) {
        if (menu->title() == QStringLiteral("Open &Recent")) {
            for (QAction* entry : menu->actions()) {
                recent << entry->text();
            }
        }
    }
    // The menu shows file names, while the stored list holds absolute paths.
    EXPECT_EQ(recent, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.bml")}));
}

TEST_F(CheatListWindowTest, TheToolBarHoldsTheFileAndRomCommands)
{
    QStringList names;
    // Each tool bar's actions in order, with separators skipped.
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* entry : bar->actions()) {
            if (!entry->isSeparator()) {
                names << entry->objectName();
            }
        }
    }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("saveAs"),
                           QStringLiteral("openRom"), QStringLiteral("apply")}));
}

} // namespace
} // namespace codeforge
