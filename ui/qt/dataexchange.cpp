/*
 * Moves single values between Qt controls and std::string or std::int32_t form fields in the
 * direction a DataExchange names. Controls-to-form branches only read the control.
 * Form-to-controls branches write it under a QSignalBlocker held for the rest of the function, so
 * the changed signals stay quiet.
 */
#include "ui/qt/dataexchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QValidator>

namespace codeforge {

void exchangeText(const DataExchange& dx, QLineEdit* control, std::string& field)
{
    if (dx.m_bSaveAndValidate) {
        field = control->text().toStdString();
        return;
    }
    const QSignalBlocker blocker(control);
    // The field's text is shown as it is ("Invalid character"): only what
    // the user types or pastes is upper-cased.
    const QValidator* validator = control->validator();
    control->setValidator(nullptr);
    control->setText(QString::fromStdString(field));
    control->setValidator(validator);
    // Cursor at 0 shows the start of a text longer than the field.
    control->setCursorPosition(0);
}

void exchangeText(const DataExchange& dx, QPlainTextEdit* control, std::string& field)
{
    if (dx.m_bSaveAndValidate) {
        // Qt separates plain text lines with \n while the form keeps \r\n: "a\nb" is stored as
        // "a\r\nb", and the reverse replacement below turns it back.
        field =
            control->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
        return;
    }
    const QSignalBlocker blocker(control);
    control->setPlainText(
        QString::fromStdString(field).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void exchangeInteger(const DataExchange& dx, QLineEdit* control, std::int32_t& field)
{
    if (dx.m_bSaveAndValidate) {
        bool ok = false;
        // Spaces at either end are trimmed and only base 10 is read: " -12 " gives -12, while
        // "0x10" or an empty text sets ok false and the field keeps its value.
        const int value = control->text().trimmed().toInt(&ok, 10);
        if (ok) {
            field = value;
        }
        return;
    }
    const QSignalBlocker blocker(control);
    control->setText(QString::number(field));
    control->setCursorPosition(0);
}

void exchangeRadio(const DataExchange& dx, QButtonGroup* group, std::int32_t& field)
{
    if (dx.m_bSaveAndValidate) {
        field = group->checkedId();
        return;
    }
    // An exclusive group cannot be emptied, so it stops being one meanwhile.
    const QSignalBlocker groupBlocker(group);
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    const auto buttons = group->buttons();
    for (QAbstractButton* button : buttons) {
        // Each button emits toggled itself, so the group's blocker alone would not silence it.
        const QSignalBlocker blocker(button);
        button->setChecked(group->id(button) == field);
    }
    // Exclusivity returns only after all states are set, so a field matching no button leaves the
    // group empty.
    group->setExclusive(exclusive);
}

} // namespace codeforge
