#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>

#include "form/converterform.h"
#include "ui/qt/dataexchange.h"
#include "ui/qt/dialogunits.h"

class QAction;
class QButtonGroup;
class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace codeforge {

struct ControlSpec;

/// The main window, IDD_CONVERTER_DIALOG: the converter form's eight fields in
/// their controls, the four command buttons, and the About box on F1 and in
/// the window's context menu. Escape and the close box end it without taking
/// the controls; Enter outside a push button ends it after taking them.
class CConverterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConverterDlg(QWidget* parent = nullptr);

    /// Moves all eight fields at once: controls to form when true, form to
    /// controls when false. Always returns true.
    bool UpdateData(bool bSaveAndValidate = true);

    [[nodiscard]] ConverterForm& form() { return m_form; }
    [[nodiscard]] const ConverterForm& form() const { return m_form; }

    /// The pixels per four horizontal and per eight vertical dialog units.
    [[nodiscard]] DialogBaseUnits baseUnits() const { return m_baseUnits; }

    /// The control with this number, or nullptr.
    [[nodiscard]] QWidget* control(int id) const { return m_controls.value(id, nullptr); }

    // Button handlers: controls to form, the form's command, form to controls.
    void OnDecode();
    void OnEncodeFromAddress();
    void OnEncodeFromPatch();
    void OnResetAll();
    /// Runs the About box modally over this window.
    void OnAbout();

    /// OK: takes the controls into the form, then ends the window.
    void accept() override;

protected:
    /// The entry that opens the About box, for a context menu of more entries.
    [[nodiscard]] QAction* aboutAction() const { return m_aboutAction; }

    void DoDataExchange(const DataExchange& dx);
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createControls();
    QWidget* createControl(const ControlSpec& entry);
    void connectControls();
    [[nodiscard]] QLineEdit* lineEdit(int id) const;

    ConverterForm m_form;
    QIcon m_hIcon;
    DialogBaseUnits m_baseUnits;
    QHash<int, QWidget*> m_controls;
    QButtonGroup* m_romTypeGroup = nullptr;
    QButtonGroup* m_romSpeedGroup = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QAction* m_aboutAction = nullptr;
};

} // namespace codeforge
