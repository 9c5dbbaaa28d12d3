#pragma once

#include <cstdint>
#include <string>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace codeforge {

/// One pass of a dialog's data exchange, in one direction for every control.
/// Texts travel as UTF-8; a form-to-controls pass never fires the controls'
/// change signals.
struct DataExchange {
    /// true: controls to form; false: form to controls.
    bool m_bSaveAndValidate = false;
};

/// Text: the control's whole text, or the field's text replaces the control's.
void exchangeText(const DataExchange& dx, QLineEdit* control, std::string& field);

/// Multi-line text: the field separates lines with "\r\n", the control shows
/// them as lines.
void exchangeText(const DataExchange& dx, QPlainTextEdit* control, std::string& field);

/// Integer shown in signed decimal. A text that is not a decimal number
/// leaves the field as it was.
void exchangeInteger(const DataExchange& dx, QLineEdit* control, std::int32_t& field);

/// Radio group: the id of the checked button (the buttons carry ids 0, 1, ...
/// in template order), -1 when none is checked; a field value that no button
/// carries leaves every button unchecked.
void exchangeRadio(const DataExchange& dx, QButtonGroup* group, std::int32_t& field);

} // namespace codeforge
