#pragma once

// Shared pieces of the window tests: the one QApplication, named table rows,
// and a converter window shown and active.

#include <memory>
#include <ostream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "ui/converterform.h"
#include "ui/qt/converterdlg.h"

namespace codeforge::testing {

/// The process's QApplication, made on first use.
QApplication& qtApp();

/// Turns a row's name ("Game Genie code edit") into a test name.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name)) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        name += alphanumeric ? c : '_';
    }
    return name;
}

/// What the eight bound controls show, for comparing before and after.
struct Shown {
    QString code, address, value, patch, details, decimal;
    bool hiRom, loRom, fastRom, slowRom;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* out);

/// A converter window, shown and active, with typed access to its controls.
class ConverterWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QLineEdit* edit(int id) const;
    QPlainTextEdit* details() const;
    QPushButton* button(int id) const;
    QRadioButton* radio(int id) const;
    QWidget* focused() const;
    Shown shown() const;
    /// The controls show every field of `form` by the exchange rules.
    void expectControlsShow(const ConverterForm& form) const;
    void click(QWidget* widget) const;

    std::unique_ptr<CConverterDlg> dlg;
};

} // namespace codeforge::testing

namespace codeforge {
// The test files keep their rows in codeforge's unnamed namespace; this
// template joins them there, so that GoogleTest finds it next to the rows.
namespace {

/// GoogleTest prints a row by its name rather than its bytes.
template <typename Row>
requires requires(const Row& row)
{
    row.name;
}
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '"' << row.name << '"';
}

} // namespace
} // namespace codeforge
