/*
 * Holds the shared fixture of the window tests: one QApplication kept for the whole process, and a
 * converter dialog made, shown and activated before each test and destroyed after it. Typed
 * lookups find the dialog's controls by id. shown() takes a snapshot of the bound controls as a
 * Shown. expectControlsShow builds the same snapshot from a ConverterForm, so one EXPECT_EQ
 * compares the two, and PrintTo lets gtest print a Shown when they differ.
 */
#include "tests/window/qtapp.h"

#include <QTest>

#include <ostream>

#include "ui/qt/converterlayout.h"

namespace codeforge::testing {

QApplication& qtApp()
{
    // argc and argv are static because QApplication keeps references to them while it lives; the
    // app is made on the first call, and every later call returns that same app.
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

void PrintTo(const Shown& s, std::ostream* out)
{
    *out << "{code \"" << s.code.toStdString() << "\", address \"" << s.address.toStdString()
         << "\", value \"" << s.value.toStdString() << "\", patch \"" << s.patch.toStdString()
         << "\", details \"" << s.details.toStdString() << "\", decimal \""
         << s.decimal.toStdString() << "\", HiRom " << s.hiRom << ", LoRom " << s.loRom
         << ", FastRom " << s.fastRom << ", SlowRom " << s.slowRom << "}";
}

void ConverterWindowTest::SetUp()
{
    qtApp();
    dlg = std::make_unique<CConverterDlg>();
    dlg->show();
    // Waiting until the window is active lets the key and mouse events sent by the tests reach it;
    // if it never becomes active, the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
}

void ConverterWindowTest::TearDown()
{
    // Destroys the window before the next test makes its own.
    dlg.reset();
}

QLineEdit* ConverterWindowTest::edit(int id) const
{
    auto* widget = qobject_cast<QLineEdit*>(dlg->control(id));
    // A failed lookup is recorded as a non-fatal failure that names the id, and null is still
    // returned.
    EXPECT_NE(widget, nullptr) << "no line edit " << id;
    return widget;
}

QPlainTextEdit* ConverterWindowTest::details() const
{
    auto* widget = qobject_cast<QPlainTextEdit*>(dlg->control(IDC_DETAILS));
    EXPECT_NE(widget, nullptr);
    return widget;
}

QPushButton* ConverterWindowTest::button(int id) const
{
    auto* widget = qobject_cast<QPushButton*>(dlg->control(id));
    EXPECT_NE(widget, nullptr) << "no push button " << id;
    return widget;
}

QRadioButton* ConverterWindowTest::radio(int id) const
{
    auto* widget = qobject_cast<QRadioButton*>(dlg->control(id));
    EXPECT_NE(widget, nullptr) << "no radio button " << id;
    return widget;
}

QWidget* ConverterWindowTest::focused() const
{
    return QApplication::focusWidget();
}

Shown ConverterWindowTest::shown() const
{
    return {edit(IDC_CODE)->text(),          edit(IDC_ADDRESS)->text(),
            edit(IDC_VALUE)->text(),         edit(IDC_PATCH)->text(),
            details()->toPlainText(),        edit(IDC_DECIMAL)->text(),
            radio(IDC_HIROM)->isChecked(),   radio(IDC_LOROM)->isChecked(),
            radio(IDC_FASTROM)->isChecked(), radio(IDC_SLOWROM)->isChecked()};
}

void ConverterWindowTest::expectControlsShow(const ConverterForm& form) const
{
    // The form stores details with CRLF line ends while the text edit returns LF, so they are
    // compared after the replacement; m_nRomType 0 stands for HiRom and m_nRomSpeed 0 for FastRom,
    // in the same order that shown() lists the radios.
    const Shown expected{QString::fromStdString(form.m_strCode),
                         QString::fromStdString(form.m_strAddress),
                         QString::fromStdString(form.m_strValue),
                         QString::fromStdString(form.m_strPatch),
                         QString::fromStdString(form.m_strDetails)
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                         QString::number(form.m_nDecimal),
                         form.m_nRomType == 0,
                         form.m_nRomType == 1,
                         form.m_nRomSpeed == 0,
                         form.m_nRomSpeed == 1};
    EXPECT_EQ(shown(), expected);
}

void ConverterWindowTest::click(QWidget* widget) const
{
    // With no position given, QTest clicks at the widget's centre.
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace codeforge::testing
