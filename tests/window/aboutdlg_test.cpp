/*
 * Tests the About box that the converter window opens, checking how it looks and how it closes.
 * whenShown queues a zero-delay timer that runs inside whatever event loop is active, including
 * the nested loop of a modal box or popup menu. Once a widget of the asked type is the active
 * popup or modal widget, it passes that widget to a callback. openAndClose queues such a callback
 * for the About box and, on the context menu route, a second one for the menu, then sends F1 or a
 * context menu event. The callbacks record what they saw into a Seen and close the box, and
 * afterwards the form must be exactly as it was.
 */
#include "ui/qt/aboutdlg.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "tests/window/qtapp.h"
#include "ui/qt/converterlayout.h"
#include "ui/qt/resources.h"

namespace codeforge {
namespace {

using testing::ConverterWindowTest;
using testing::rowName;
using testing::Shown;

/// Runs `action` once the event loop that is running now, or the next one,
/// shows a widget of type T as the active modal or popup widget. Driven by
/// the event loops only, not by time.
template <typename T>
void whenShown(std::function<void(T*)> action, int turnsLeft = 100)
{
    // action and turnsLeft are captured by value because the lambda runs on a later turn of the
    // event loop, after this call has returned.
    QTimer::singleShot(0, [action, turnsLeft] {
        // The popup is checked first. While the context menu is open, the About watcher finds the
        // menu there, fails the cast and retries, while the menu watcher gets the menu.
        QWidget* top = QApplication::activePopupWidget();
        if (!top) {
            top = QApplication::activeModalWidget();
        }
        if (auto* widget = qobject_cast<T*>(top)) {
            action(widget);
        } else if (turnsLeft > 0) {
            whenShown<T>(action, turnsLeft - 1);
        }
    });
}

TEST(AboutPicture, Is363By64)
{
    testing::qtApp();
    // 363 by 64 pixels, the least size the About box may take, as the units test below checks.
    EXPECT_EQ(aboutPicture().size(), QSize(363, 64));
}

enum class Opening { F1, ContextMenu };
enum class Closing { Escape, Return, CloseBox };

struct AboutRow {
    const char* name;
    Opening opening;
    Closing closing;
};

// Every way of opening combined with every way of closing: 2 by 3 = 6 rows.
const AboutRow kAboutRows[] = {
    {"F1 then Escape", Opening::F1, Closing::Escape},
    {"F1 then Enter", Opening::F1, Closing::Return},
    {"F1 then close box", Opening::F1, Closing::CloseBox},
    {"context menu then Escape", Opening::ContextMenu, Closing::Escape},
    {"context menu then Enter", Opening::ContextMenu, Closing::Return},
    {"context menu then close box", Opening::ContextMenu, Closing::CloseBox},
};

/// What the About box looked like while it was open.
struct Seen {
    bool open = false;
    QString title;
    QSize size;
    QSize pictureSize;
    bool modal = false;
    QWidget* parent = nullptr;
    // -1 until counted, so a box that was never seen differs from one seen with no buttons.
    qsizetype buttons = -1;
    // Whether the box was hidden right after the closing step, read inside the callback.
    bool closed = false;
};

class AboutBox : public ConverterWindowTest, public ::testing::WithParamInterface<AboutRow> {
protected:
    /// Opens the About box as the row says and closes it as the row says.
    Seen openAndClose(const AboutRow& row)
    {
        Seen seen;
        const Closing closing = row.closing;
        // seen is captured by reference and read after return, so the box has to open and close
        // while this call runs, inside the loop that the key or the menu starts; if it never
        // opens, seen keeps its defaults and the test stops at seen.open.
        whenShown<CAboutDlg>([&seen, closing](CAboutDlg* about) {
            seen.open = true;
            seen.title = about->windowTitle();
            seen.size = about->size();
            if (auto* picture = about->findChild<QLabel*>()) {
                seen.pictureSize = picture->size();
            }
            seen.modal = about->isModal();
            seen.parent = about->parentWidget();
            seen.buttons = about->findChildren<QPushButton*>().size();
            switch (closing) {
            case Closing::Escape:
                QTest::keyClick(about, Qt::Key_Escape);
                break;
            case Closing::Return:
                QTest::keyClick(about, Qt::Key_Return);
                break;
            case Closing::CloseBox:
                about->close();
                break;
            }
            // Read immediately after the closing step, so Escape, Return and close() must each
            // hide the box at once.
            seen.closed = !about->isVisible();
        });

        if (row.opening == Opening::F1) {
            QTest::keyClick(edit(IDC_CODE), Qt::Key_F1);
        } else {
            // Queued after the About watcher; the menu's own loop runs both, and pressing Return
            // on its first entry opens the About box.
            whenShown<QMenu>([this](QMenu* menu) {
                menuEntries.clear();
                for (QAction* action : menu->actions()) {
                    menuEntries.push_back(action->text());
                }
                // An ASSERT here returns only from the lambda; menuEntries then stays empty and
                // the entry check in the test fails.
                ASSERT_FALSE(menu->actions().isEmpty());
                menu->setActiveAction(menu->actions().first());
                QTest::keyClick(menu, Qt::Key_Return);
            });
            // A right click on a free spot of the window, left of the radio frames.
            const QPoint spot(dlg->width() - 4, dlg->height() - 4);
            QContextMenuEvent event(QContextMenuEvent::Mouse, spot, dlg->mapToGlobal(spot));
            // The event goes to the child under the spot, or to the window when there is none, as
            // a real right click would.
            QApplication::sendEvent(dlg->childAt(spot) ? dlg->childAt(spot) : dlg.get(), &event);
        }
        return seen;
    }

    std::vector<QString> menuEntries;
};

TEST_P(AboutBox, OpensModalOverTheWindowAndLeavesTheFormAsItWas)
{
    edit(IDC_CODE)->setFocus();
    QTest::keyClicks(edit(IDC_CODE), QStringLiteral("3c6d-7ddd"));
    click(button(IDC_DECODE));
    click(radio(IDC_LOROM));
    click(radio(IDC_FASTROM));
    edit(IDC_PATCH)->setFocus();
    QTest::keyClicks(edit(IDC_PATCH), QStringLiteral("1234=ab"));
    // Snapshot of the filled-in form, compared with the form after the box closes.
    const Shown before = shown();

    const Seen seen = openAndClose(GetParam());

    ASSERT_TRUE(seen.open) << "no About box";
    EXPECT_EQ(seen.title, QStringLiteral("About Codeforge"));
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.parent, dlg.get());
    EXPECT_EQ(seen.buttons, 0);
    EXPECT_EQ(seen.pictureSize, seen.size) << "the picture fills the box";
    EXPECT_TRUE(seen.closed);
    if (GetParam().opening == Opening::ContextMenu) {
        // The context menu holds exactly one entry, the About one.
        EXPECT_EQ(menuEntries, std::vector<QString>{QStringLiteral("&About Codeforge...")});
    }

    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(shown(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBox, ::testing::ValuesIn(kAboutRows), rowName<AboutRow>);

TEST_F(ConverterWindowTest, AboutBoxIs242By39UnitsAndNeverSmallerThanThePicture)
{
    QSize size;
    whenShown<CAboutDlg>([&size](CAboutDlg* about) {
        size = about->size();
        about->close();
    });
    // OnAbout is called directly; the watcher queued above runs inside the box's loop, records the
    // size and closes the box.
    dlg->OnAbout();

    const DialogBaseUnits base = dlg->baseUnits();
    // Dialog units to pixels: a horizontal unit is a quarter of base.x and a vertical unit an
    // eighth of base.y. With base units 6 by 13, 242 * 6 / 4 = 363 and 39 * 13 / 8 = 63.375, so
    // about 63 or 64, which expandedTo lifts to the picture's 64.
    const QSize units(mulDiv(242, base.x, 4), mulDiv(39, base.y, 8));
    EXPECT_EQ(size, units.expandedTo(QSize(363, 64)));
    if (base == DialogBaseUnits{6, 13}) {
        EXPECT_EQ(size, QSize(363, 64));
    }
}

} // namespace
} // namespace codeforge
