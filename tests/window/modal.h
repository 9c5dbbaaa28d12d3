#pragma once

// Modal boxes in the window tests: run an action once a box of some type is
// the active modal or popup widget, and answer message boxes while keeping
// what they said. Driven by the event loops only, not by time.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace codeforge::testing {

/// Runs `action` once the event loop that is running now, or one of the next,
/// shows a widget of type T as the active popup or modal widget. Gives up
/// after `turnsLeft` turns, or when `context` goes.
template <typename T>
void whenShown(QObject* context, std::function<void(T*)> action, int turnsLeft = 100)
{
    QTimer::singleShot(0, context, [context, action, turnsLeft] {
        QWidget* top = QApplication::activePopupWidget();
        if (!top) {
            top = QApplication::activeModalWidget();
        }
        if (auto* widget = qobject_cast<T*>(top)) {
            action(widget);
        } else if (turnsLeft > 0) {
            whenShown<T>(context, action, turnsLeft - 1);
        }
    });
}

/// What a message box said.
struct SeenBox {
    bool shown = false;
    QString objectName;
    QString title;
    QString text;
    QString informative;
    QString detailed;
};

/// Answers the next message box by clicking `button`, and keeps what it
/// said in `seen`, which must outlive `context`.
inline void answerNextBox(QObject* context, SeenBox& seen, QMessageBox::StandardButton button)
{
    whenShown<QMessageBox>(context, [&seen, button](QMessageBox* box) {
        seen.shown = true;
        seen.objectName = box->objectName();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.informative = box->informativeText();
        seen.detailed = box->detailedText();
        if (QAbstractButton* answer = box->button(button)) {
            answer->click();
        } else {
            box->reject();
        }
    });
}

} // namespace codeforge::testing
