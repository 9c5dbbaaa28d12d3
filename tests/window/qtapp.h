#pragma once

// Shared pieces of the window tests: the one QApplication and a converter
// window shown and active.

#include <memory>
#include <ostream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "form/converterform.h"
#include "tests/named_rows.h"
#include "ui/qt/converterdlg.h"

namespace codeforge::testing {

/// The process's QApplication, made on first use.
QApplication& qtApp();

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
