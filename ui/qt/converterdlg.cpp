#include "ui/qt/converterdlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include <string_view>

#include "ui/qt/aboutdlg.h"
#include "ui/qt/converterlayout.h"
#include "ui/qt/resources.h"
#include "ui/qt/uppercasevalidator.h"

namespace codeforge {

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Which command each push button starts.
struct ButtonCommand {
    int id;
    void (CConverterDlg::*handler)();
};

constexpr ButtonCommand kButtonCommands[] = {
    {IDC_DECODE, &CConverterDlg::OnDecode},
    {IDC_ENCODE_ADDRESS, &CConverterDlg::OnEncodeFromAddress},
    {IDC_ENCODE_PATCH, &CConverterDlg::OnEncodeFromPatch},
    {IDC_RESET_ALL, &CConverterDlg::OnResetAll},
};

/// A radio button that the Tab key never lands on. A button of an exclusive
/// group makes itself a tab stop when it takes the focus; this one takes
/// focus by a click only, before and after.
class ClickFocusRadioButton : public QRadioButton {
public:
    ClickFocusRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
    {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        setFocusPolicy(Qt::ClickFocus);
    }
};

} // namespace

CConverterDlg::CConverterDlg(QWidget* parent) : QDialog(parent), m_hIcon(mainFrameIcon())
{
    setObjectName(QStringLiteral("IDD_CONVERTER_DIALOG"));
    // A main window of its own: title, window menu, minimise and close, but
    // no maximise and no sizing border.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(toQString(kConverterCaption));
    setWindowIcon(m_hIcon);
    setFont(templateFont());
    m_baseUnits = baseUnitsOf(font());
    setFixedSize(unitsToPixels(QSize(kConverterWidthUnits, kConverterHeightUnits), m_baseUnits));

    createControls();
    connectControls();
    UpdateData(false);
    control(IDC_CODE)->setFocus(Qt::OtherFocusReason);
}

QWidget* CConverterDlg::createControl(const ControlSpec& entry)
{
    const QString text = toQString(entry.text);
    switch (entry.kind) {
    case ControlKind::Edit:
        if (entry.style & StyleMultiLine) {
            auto* edit = new QPlainTextEdit(this);
            edit->setReadOnly((entry.style & StyleReadOnly) != 0);
            // Each line of text stays one line; the box never shows scroll bars.
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setWordWrapMode(QTextOption::NoWrap);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setTabChangesFocus(true);
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // Lines start right inside the frame, one font height apart, so that
            // the first five stand beside their labels.
            edit->document()->setDocumentMargin(0);
            edit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            edit->setLineWidth(2);
            m_details = edit;
            return edit;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setReadOnly((entry.style & StyleReadOnly) != 0);
            if (entry.style & StyleUpperCase) {
                edit->setValidator(new UpperCaseValidator(edit));
            }
            return edit;
        }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        // No default button: Enter on a focused button is handled in
        // keyPressEvent, everywhere else it ends the window.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::RadioButton:
        return new ClickFocusRadioButton(text, this);
    case ControlKind::Label: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Note: {
        auto* note = new QLabel(text, this);
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        note->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        note->setLineWidth(1);
        return note;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(text, this);
        // The frame line runs through the middle of the title, as a classic
        // group box draws it, so the frame encloses everything below its title.
        box->setStyleSheet(
            QStringLiteral(
                "QGroupBox { border: 2px groove palette(mid); margin-top: %1px; }"
                "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                " left: 6px; padding: 0px 1px; }")
                .arg(m_baseUnits.y / 2));
        // A frame only: clicks reach the controls drawn inside it.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    }
    return nullptr;
}

void CConverterDlg::createControls()
{
    QButtonGroup* radioGroup = nullptr;
    QWidget* previousTabStop = nullptr;
    int row = 0;
    for (const ControlSpec& entry : kConverterControls) {
        ++row;
        QWidget* widget = createControl(entry);
        widget->setObjectName(entry.id == IDC_STATIC ? QStringLiteral("static%1").arg(row)
                                                     : QString::number(entry.id));
        widget->setGeometry(unitsToPixels(QRect(entry.x, entry.y, entry.w, entry.h), m_baseUnits));

        if (entry.style & StyleTabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop) {
                setTabOrder(previousTabStop, widget);
            }
            previousTabStop = widget;
        } else if (entry.kind != ControlKind::RadioButton) {
            widget->setFocusPolicy(Qt::NoFocus);
        }

        // A radio group runs from its first button to the next control that
        // begins a group; the buttons are counted in template order.
        if (entry.style & StyleGroup) {
            radioGroup = nullptr;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (!radioGroup) {
                radioGroup = new QButtonGroup(this);
            }
            radioGroup->addButton(radio, static_cast<int>(radioGroup->buttons().size()));
        }

        if (entry.id != IDC_STATIC) {
            m_controls.insert(entry.id, widget);
        }
        // The first control of the template lies on top, as the template
        // stacks them.
        widget->lower();
    }
    m_romTypeGroup = qobject_cast<QRadioButton*>(control(IDC_HIROM))->group();
    m_romSpeedGroup = qobject_cast<QRadioButton*>(control(IDC_FASTROM))->group();
}

void CConverterDlg::connectControls()
{
    for (const ButtonCommand& command : kButtonCommands) {
        connect(qobject_cast<QPushButton*>(control(command.id)), &QPushButton::clicked, this,
                command.handler);
    }

    m_aboutAction = new QAction(toQString(kAboutEntry), this);
    m_aboutAction->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(m_aboutAction);
    connect(m_aboutAction, &QAction::triggered, this, &CConverterDlg::OnAbout);
}

QLineEdit* CConverterDlg::lineEdit(int id) const
{
    return qobject_cast<QLineEdit*>(control(id));
}

bool CConverterDlg::UpdateData(bool bSaveAndValidate)
{
    DoDataExchange(DataExchange{bSaveAndValidate});
    return true;
}

void CConverterDlg::DoDataExchange(const DataExchange& dx)
{
    exchangeRadio(dx, m_romTypeGroup, m_form.m_nRomType);
    exchangeText(dx, lineEdit(IDC_CODE), m_form.m_strCode);
    exchangeText(dx, lineEdit(IDC_ADDRESS), m_form.m_strAddress);
    exchangeText(dx, lineEdit(IDC_VALUE), m_form.m_strValue);
    exchangeText(dx, lineEdit(IDC_PATCH), m_form.m_strPatch);
    exchangeText(dx, m_details, m_form.m_strDetails);
    exchangeInteger(dx, lineEdit(IDC_DECIMAL), m_form.m_nDecimal);
    exchangeRadio(dx, m_romSpeedGroup, m_form.m_nRomSpeed);
}

void CConverterDlg::OnDecode()
{
    UpdateData(true);
    m_form.Decode();
    UpdateData(false);
}

void CConverterDlg::OnEncodeFromAddress()
{
    UpdateData(true);
    m_form.EncodeFromAddress();
    UpdateData(false);
}

void CConverterDlg::OnEncodeFromPatch()
{
    UpdateData(true);
    m_form.EncodeFromPatch();
    UpdateData(false);
}

void CConverterDlg::OnResetAll()
{
    UpdateData(true);
    m_form.ResetAll();
    UpdateData(false);
}

void CConverterDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CConverterDlg::accept()
{
    UpdateData(true);
    QDialog::accept();
}

void CConverterDlg::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CConverterDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(m_aboutAction);
    menu.exec(event->globalPos());
}

} // namespace codeforge
