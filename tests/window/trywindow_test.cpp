// Try in an emulator from the cheat list, the find dialog's Try All and the
// cheat search over states, on the counter game (tests/emu/counter.s): its
// counter at 7E0100 starts at 5 and falls by one each time A is pressed.
// The fake crash core and a core that is not there end a run with one line.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/codewriter.h"
#include "emu/run.h"
#include "tests/emu/countergame.h"
#include "tests/window/modal.h"
#include "tests/window/qtapp.h"
#include "ui/qt/cheatlistwindow.h"
#include "ui/qt/cheattablemodel.h"
#include "ui/qt/finddialog.h"
#include "ui/qt/romsession.h"
#include "ui/qt/searchdialog.h"
#include "ui/qt/trydialog.h"

namespace codeforge {
namespace {

// The path of the counter game's ROM file: game() reads it as bytes, and openRom takes it as a
// file name.
const std::string& kGame = testing::kCounterGame;

std::uint32_t label(const std::string& name)
{
    return testing::counterLabel(name);
}

/// The Game Genie code that makes DEC $0100 a load: the counter never falls.
std::string neverLoses()
{
    // The code's address comes from the lose label and its replacement byte is 0xAD; view() gives
    // the code's text in Game Genie style.
    return std::string(
        formatCode({label("lose"), 0xAD, std::nullopt}, CodeStyle::GameGenie)->view());
}

std::vector<std::uint8_t> game()
{
    // Reads the whole file through its stream buffer, so every byte is kept as it is.
    std::ifstream file(kGame, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class TryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::qtApp();
        // Settings go to a file in the temporary directory, so the dialogs under test do not read
        // or write the user's settings.
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope,
            QString::fromStdString(
                (std::filesystem::temp_directory_path() / "trywindow_settings").string()));
    }
};

TEST_F(TryWindowTest, ARowsTryActionSaysInOneLineWhyTheCoreCannotRun)
{
    RomSession rom;
    CheatListWindow window(rom);
    window.show();
    ASSERT_TRUE(window.pasteText(QString::fromStdString(neverLoses() + " Lives\n")));
    window.view()->setCurrentIndex(window.model().index(0, 0));
    auto* action = window.findChild<QAction*>(QStringLiteral("tryInEmulator"));
    ASSERT_NE(action, nullptr);
    // Before a ROM is open, the action cannot be chosen even with a row selected.
    EXPECT_FALSE(action->isEnabled()) << "no ROM open";
    ASSERT_TRUE(window.openRom(QString::fromStdString(kGame)));
    rom.waitForTrace();
    // The row is selected again once the ROM is open and traced, and only after that is the action
    // expected to be enabled.
    window.view()->setCurrentIndex(window.model().index(0, 0));
    ASSERT_TRUE(action->isEnabled());

    // The row's context menu offers it.
    bool offered = false;
    // This is scheduled before the signal is emitted, so it runs once the menu is the active
    // popup; closing the menu lets the test go on.
    testing::whenShown<QMenu>(&window, [&](QMenu* menu) {
        offered = menu->actions().contains(action);
        menu->close();
    });
    // Emitting the view's signal at the centre of row 0 stands in for a right click on that row.
    emit window.view()->customContextMenuRequested(
        window.view()->visualRect(window.model().index(0, 0)).center());
    EXPECT_TRUE(offered);

    struct Case {
        const char* core;
        std::string says;
    };
    // One core that crashes when run and one path where no core exists; the status for each must
    // contain the phrase given with it.
    const std::vector<Case> cases = {
        {CODEFORGE_CRASH_CORE, "the core crashed"},
        {"/nonexistent/core.so", "no SNES core at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core);
        QString status;
        // This is set before trigger. Once the TryDialog is the active modal widget, the callback
        // picks the core, cuts the run to 10 frames, starts it, reads the status and rejects the
        // dialog, so that trigger returns.
        testing::whenShown<TryDialog>(&window, [&](TryDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("core"))
                ->setText(QString::fromLatin1(c.core));
            dialog->findChild<QSpinBox*>(QStringLiteral("frames"))->setValue(10);
            QSignalSpy ran(dialog, &TryDialog::finished);
            dialog->findChild<QPushButton*>(QStringLiteral("run"))->click();
            // finished may already have been emitted by the time click returns; only if it has not
            // does the test wait, for up to 30 seconds.
            if (ran.isEmpty()) {
                ran.wait(30000);
            }
            status = dialog->status();
            dialog->reject();
        });
        action->trigger();
        EXPECT_NE(status.toStdString().find(c.says), std::string::npos) << status.toStdString();
        // The reason must fit on one line.
        EXPECT_FALSE(status.contains(QLatin1Char('\n')));
    }
}

class TryWindowRealCoreTest : public TryWindowTest {
protected:
    void SetUp() override
    {
        TryWindowTest::SetUp();
        // Tests that need a real core are skipped when installedCore finds none.
        if (!emu::installedCore()) {
            GTEST_SKIP() << "libretro-bsnes-mercury-performance is not installed";
        }
    }
};

TEST_F(TryWindowRealCoreTest, TheDialogShowsBothPicturesAndTheValueThatHolds)
{
    // The dialog runs the game's bytes twice, once without the code and once with it, with no ROM
    // session involved.
    TryDialog dialog(game(), {neverLoses()}, QStringLiteral("Lives"));
    dialog.findChild<QSpinBox*>(QStringLiteral("frames"))->setValue(60);
    // Two presses of A, at frames 10 and 30, fall within the 60 frames, so without the code the
    // counter falls from 5 to 3.
    dialog.findChild<QLineEdit*>(QStringLiteral("presses"))->setText(QStringLiteral("A@10 A@30"));
    dialog.findChild<QLineEdit*>(QStringLiteral("watch"))->setText(QStringLiteral("7E0100"));
    QSignalSpy ran(&dialog, &TryDialog::finished);
    dialog.run();
    // run returns while the runs go on, so the test then waits for finished, for up to a minute.
    EXPECT_TRUE(dialog.running()) << "the runs go on in the background";
    ASSERT_TRUE(ran.wait(60000));
    EXPECT_EQ(dialog.status(), QStringLiteral("Both runs ran.")) << dialog.status().toStdString();
    ASSERT_FALSE(dialog.without().pixmap().isNull());
    ASSERT_FALSE(dialog.with().pixmap().isNull());
    // 256 is the width of the SNES picture.
    EXPECT_EQ(dialog.without().pixmap().width(), 256);
    // The backdrop's red is the counter: 3 without the code, 5 with it.
    EXPECT_NE(dialog.without().pixmap().toImage(), dialog.with().pixmap().toImage());
    // Each watched value is shown as without|with: at frame 10 the first press has lowered the
    // counter to 04 without the code, while it stays at 05 with it.
    EXPECT_TRUE(
        dialog.told().contains(QStringLiteral("7E0100: 00|00 on frame 0, 04|05 on frame 10")))
        << dialog.told().toStdString();
    EXPECT_TRUE(dialog.told().contains(QStringLiteral("holds with the codes")));
}

TEST_F(TryWindowRealCoreTest, TheRunsStartFromAStateTheCoreSaved)
{
    // A state of the counter at 3, two presses in.
    emu::Session session{*emu::installedCore(), game(), std::chrono::milliseconds(30000)};
    emu::Plan atThree;
    atThree.frames = 40;
    // The two presses, at frames 10 and 20, fall within the 40 frames, so the counter is 5 - 2 = 3
    // when the state is saved; saveState makes the outcome carry the core's state bytes.
    atThree.presses = {{0x100, 10, 10}, {0x100, 20, 20}};
    atThree.saveState = true;
    const Result<std::vector<emu::Outcome>> saved = emu::runPlans(session, {atThree});
    ASSERT_TRUE(saved) << saved.message();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "trywindow_from_state.state";
    // The saved bytes are written unchanged to the file that the dialog's state field will name.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved->front().state.data()),
               static_cast<std::streamsize>(saved->front().state.size()));

    TryDialog dialog(game(), {neverLoses()}, QStringLiteral("Lives"));
    auto* state = dialog.findChild<QLineEdit*>(QStringLiteral("state"));
    ASSERT_NE(state, nullptr);
    dialog.findChild<QSpinBox*>(QStringLiteral("frames"))->setValue(30);
    dialog.findChild<QLineEdit*>(QStringLiteral("presses"))->setText(QStringLiteral("A@10"));
    dialog.findChild<QLineEdit*>(QStringLiteral("watch"))->setText(QStringLiteral("7E0100"));
    // A state file that is not there: one line, no run.
    state->setText(QString::fromStdString((path.parent_path() / "no such.state").string()));
    dialog.run();
    // A state file that cannot be found is reported before any run starts, so the dialog is not
    // left running.
    EXPECT_FALSE(dialog.running());
    EXPECT_TRUE(dialog.status().contains(QStringLiteral("no such.state")))
        << dialog.status().toStdString();
    EXPECT_FALSE(dialog.status().contains(QLatin1Char('\n')));

    state->setText(QString::fromStdString(path.string()));
    QSignalSpy ran(&dialog, &TryDialog::finished);
    dialog.run();
    ASSERT_TRUE(ran.wait(60000));
    // Both runs start from the saved state, so each reads 03 at frame 0; with the code, the one
    // press at frame 10 must leave it at 3.
    EXPECT_TRUE(dialog.told().contains(QStringLiteral("7E0100: 03|03 on frame 0")))
        << dialog.told().toStdString();
    EXPECT_TRUE(dialog.told().contains(QStringLiteral("holds with the codes")));
    // The state file is removed only when every assertion before this line has passed.
    std::filesystem::remove(path);
}

TEST_F(TryWindowRealCoreTest, TryAllMarksTheCodesThatHoldTheCounter)
{
    RomSession rom;
    // open returns an empty string on success; the game is opened as LoRom and SlowRom and traced
    // before the dialog looks through its instructions.
    ASSERT_EQ(rom.open(QString::fromStdString(kGame), Mapping::LoRom, Speed::SlowRom), QString());
    rom.waitForTrace();
    CheatEntry cheat;
    cheat.description = "Lives";
    // The code to find instructions for puts 05, the counter's starting value, at 7E0100.
    FindInstructionsDialog dialog(*rom.rom(), cheat, {{0x7E0100, 0x05, std::nullopt}});
    dialog.findChild<QSpinBox*>(QStringLiteral("frames"))->setValue(60);
    dialog.findChild<QLineEdit*>(QStringLiteral("presses"))->setText(QStringLiteral("A@10"));
    QSignalSpy tried(&dialog, &FindInstructionsDialog::tried);
    dialog.tryAll();
    ASSERT_TRUE(tried.wait(60000));
    QTreeWidget& tree = dialog.tree();
    // The tree has one top-level item per instruction found; its children are candidate codes,
    // with each code's try result in column 2.
    ASSERT_EQ(tree.topLevelItemCount(), 2) << "the STA that sets it up, the DEC that lowers it";
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        const bool lowers = item->text(0).contains(QStringLiteral("DEC"));
        for (int j = 0; j < item->childCount(); ++j) {
            const QString mark = item->child(j)->text(2);
            // Only codes under the DEC item may keep the counter at 05, because the STA item's
            // codes leave the press at frame 10 free to lower it.
            EXPECT_EQ(mark.startsWith(QStringLiteral("holds 05")), lowers)
                << item->text(0).toStdString() << ": " << mark.toStdString();
        }
    }
    EXPECT_EQ(dialog.tryStatus(), QStringLiteral("2 codes hold."));
}

TEST_F(TryWindowRealCoreTest, TheSearchOverStatesListsTheCounter)
{
    // States of the counter at 3, 2 and 1, saved by the core.
    std::vector<std::string> states;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "trywindow_states";
    std::filesystem::create_directories(dir);
    emu::Session session{*emu::installedCore(), game(), std::chrono::milliseconds(30000)};
    std::vector<emu::Plan> plans;
    // 2, 3 and 4 presses, ten frames apart starting at frame 10, all fall within the 60 frames and
    // leave the counter at 3, 2 and 1.
    for (const std::uint32_t presses : {2U, 3U, 4U}) {
        emu::Plan plan;
        plan.frames = 60;
        for (std::uint32_t i = 0; i < presses; ++i) {
            plan.presses.push_back({0x100, 10 + 10 * i, 10 + 10 * i});
        }
        plan.saveState = true;
        plans.push_back(plan);
    }
    const Result<std::vector<emu::Outcome>> runs = emu::runPlans(session, plans);
    ASSERT_TRUE(runs) << runs.message();
    QStringList paths;
    for (std::size_t i = 0; i < runs->size(); ++i) {
        // The states are written to count0 to count2 in the order of the plans, so the dialog gets
        // them in that order.
        const std::filesystem::path path = dir / ("count" + std::to_string(i) + ".state");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>((*runs)[i].state.data()),
                   static_cast<std::streamsize>((*runs)[i].state.size()));
        paths << QString::fromStdString(path.string());
    }
    SearchStatesDialog dialog(game());
    dialog.addStates(paths);
    dialog.test().setCurrentIndex(3); // decreased
    QSignalSpy done(&dialog, &SearchStatesDialog::finished);
    dialog.search();
    ASSERT_TRUE(done.wait(60000));
    // Only 7E0100 went 3, 2, 1 across the three states, so it is the single candidate, and column
    // 1 lists its value in each state.
    ASSERT_EQ(dialog.candidates().topLevelItemCount(), 1) << dialog.status().toStdString();
    EXPECT_EQ(dialog.candidates().topLevelItem(0)->text(0), QStringLiteral("7E0100"));
    EXPECT_EQ(dialog.candidates().topLevelItem(0)->text(1), QStringLiteral("03 02 01"));
    // The folder and its states are removed only when every assertion before this line has passed.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace codeforge
