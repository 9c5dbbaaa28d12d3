/*
 * Tests the converter dialog through a window test fixture: its start-up state, where each control
 * sits in dialog units, how the input edits handle letters, how data moves between the dialog's
 * form and its controls, the Tab order, and how the window closes. Most tests use real key and
 * mouse events, then compare the controls with a ConverterForm that the test runs itself on the
 * same inputs and command. The conversions are judged only through that form. Row tables feed
 * parameterised suites for layout, the four input edits, keys on push buttons and Enter in an
 * edit. UpdateData(false) copies form to controls, and UpdateData(true) copies controls back to
 * the form.
 */
#include "ui/qt/converterdlg.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/window/qtapp.h"
#include "ui/qt/converterlayout.h"

namespace codeforge {
namespace {

using testing::ConverterWindowTest;
using testing::qtApp;
using testing::rowName;

// ---------------------------------------------------------------------------
// Start-up

using ConverterWindow = ConverterWindowTest;

// The fixture opens the window with a default form, so every control must match ConverterForm() at
// once. The default form also checks HiRom and SlowRom.
TEST_F(ConverterWindow, StartsWithFormDefaultsAndFocusInCode)
{
    EXPECT_EQ(focused(), edit(IDC_CODE));
    expectControlsShow(ConverterForm());
    EXPECT_EQ(edit(IDC_DECIMAL)->text(), QStringLiteral("0"));
    EXPECT_TRUE(radio(IDC_HIROM)->isChecked());
    EXPECT_TRUE(radio(IDC_SLOWROM)->isChecked());
}

TEST_F(ConverterWindow, HasCaptionAndIconInBothSizes)
{
    // Only the caption string is compared; nothing else about the title is derived.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Codeforge v0.4"));
    // The icon must carry both a small and a large image, each checked separately by exact pixel
    // size.
    const QList<QSize> sizes = dlg->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

TEST_F(ConverterWindow, IsFixedSizeWithMinimiseButNoMaximise)
{
    // Equal minimum and maximum sizes make the window fixed size, and the current size must be
    // that same size.
    EXPECT_EQ(dlg->minimumSize(), dlg->maximumSize());
    EXPECT_EQ(dlg->size(), dlg->minimumSize());
    EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dlg->isSizeGripEnabled());
}

TEST_F(ConverterWindow, IsCentredOnTheScreen)
{
    // Centring is measured against the screen's available geometry and the outer frame. The one
    // pixel allowance covers integer halving of odd widths.
    const QPoint screenCentre = dlg->screen()->availableGeometry().center();
    const QPoint windowCentre = dlg->frameGeometry().center();
    EXPECT_LE(std::abs(windowCentre.x() - screenCentre.x()), 1);
    EXPECT_LE(std::abs(windowCentre.y() - screenCentre.y()), 1);
}

// ---------------------------------------------------------------------------
// Layout: every control where the template puts it, in pixels from the
// dialog font's base units.

enum class Kind { LineEdit, PlainTextEdit, PushButton, RadioButton, Label, GroupBox };

// One control as the template places it, used as a parameter for the Layout suite.
struct LayoutRow {
    const char* name;
    // Either the numeric control id as a string, or a "staticN" name for labels and frames. The
    // test finds the widget by this name.
    const char* objectName;
    Kind kind;
    // The expected caption or title. It is empty for edits, which textOf reports as having no
    // text.
    const char* text;
    // x and w are in quarters of the horizontal base unit, and y and h in eighths of the vertical
    // one, as the Layout test converts them.
    int x, y, w, h; // dialog units
};

// Written out again here, from the template, so that a slip in the window's
// own table shows up.
const LayoutRow kLayoutRows[] = {
    {"Game Genie code edit", "1000", Kind::LineEdit, "", 77, 2, 70, 12},
    {"DECODE", "1005", Kind::PushButton, "DECODE", 149, 2, 35, 11},
    {"ROM address edit", "1002", Kind::LineEdit, "", 77, 17, 46, 12},
    {"value edit", "1004", Kind::LineEdit, "", 128, 17, 19, 13},
    {"ENCODE from address", "1008", Kind::PushButton, "ENCODE", 149, 18, 35, 11},
    {"patch edit", "1003", Kind::LineEdit, "", 77, 32, 70, 12},
    {"ENCODE from patch", "1009", Kind::PushButton, "ENCODE", 149, 33, 35, 11},
    {"HiRom", "1006", Kind::RadioButton, "HiRom", 193, 10, 37, 8},
    {"LoRom", "1010", Kind::RadioButton, "LoRom", 193, 20, 39, 8},
    {"Decimal Modifier edit", "1011", Kind::LineEdit, "", 62, 55, 173, 12},
    {"Details edit", "1007", Kind::PlainTextEdit, "", 62, 67, 173, 54},
    {"note", "static12", Kind::Label,
     "*  Add 1 if m=0 (16 bit memory/accumulator).\n"
     "** Opcode is 1 byte, but program counter value pushed onto stack is\n"
     "    incremented by 2 allowing for optional signature byte.\n"
     "+  Add 1 byte if x=0 (16-bit index registers).",
     6, 126, 232, 37},
    {"RESET ALL", "1013", Kind::PushButton, "RESET ALL", 192, 33, 44, 11},
    {"Game Genie Code label", "static14", Kind::Label, "Game Genie Code", 15, 4, 59, 8},
    {"SNESAdvance Patch label", "static15", Kind::Label, "SNESAdvance Patch", 3, 34, 70, 8},
    {"ROM Address label", "static16", Kind::Label, "ROM Address : Value", 4, 19, 70, 8},
    {"ROM Type frame", "static17", Kind::GroupBox, "ROM Type", 187, 0, 54, 31},
    {"Hexadecimal label", "static18", Kind::Label, "Hexadecimal", 18, 68, 42, 8},
    {"Mnemonic label", "static19", Kind::Label, "Mnemonic", 26, 77, 34, 8},
    {"Addressing Mode label", "static20", Kind::Label, "Addressing Mode", 4, 85, 56, 8},
    {"Decimal Modifier label", "static21", Kind::Label, "Decimal Modifier", 7, 57, 53, 8},
    {"Details frame", "static22", Kind::GroupBox, "Details", 2, 48, 239, 118},
    {"Bytes label", "static23", Kind::Label, "Bytes", 42, 93, 18, 8},
    {"More Info label", "static24", Kind::Label, "More Info", 29, 101, 31, 8},
    {"ROM Type II frame", "static25", Kind::GroupBox, "ROM Type II", 244, 0, 54, 31},
    {"FastRom", "1014", Kind::RadioButton, "FastRom", 250, 10, 41, 8},
    {"SlowRom", "1015", Kind::RadioButton, "SlowRom", 250, 20, 43, 8},
};

// Converts dialog units to pixels, rounding to the nearest pixel by adding half the divisor first.
// For example, 77 horizontal units at base 6 give (462 + 2) / 4 = 116, and 17 vertical units at
// base 13 give (221 + 4) / 8 = 28.
int pixels(int units, int baseUnit, int unitsPerBase)
{
    return (units * baseUnit + unitsPerBase / 2) / unitsPerBase;
}

// Reads the caption that matches the row's kind. Edits give an empty string, matching the empty
// text in their table rows.
QString textOf(QWidget* widget, Kind kind)
{
    switch (kind) {
    case Kind::PushButton:
    case Kind::RadioButton:
        // Push and radio buttons share QAbstractButton, so one cast serves both kinds.
        return qobject_cast<QAbstractButton*>(widget)->text();
    case Kind::Label:
        return qobject_cast<QLabel*>(widget)->text();
    case Kind::GroupBox:
        return qobject_cast<QGroupBox*>(widget)->title();
    case Kind::LineEdit:
    case Kind::PlainTextEdit:
        return {};
    }
    // Reached only for a Kind value outside the enumerators; it keeps every path returning a
    // value.
    return {};
}

// Checks the widget's class by qobject_cast, so a subclass of the expected Qt class also passes.
bool isKind(QWidget* widget, Kind kind)
{
    switch (kind) {
    case Kind::LineEdit:
        return qobject_cast<QLineEdit*>(widget) != nullptr;
    case Kind::PlainTextEdit:
        return qobject_cast<QPlainTextEdit*>(widget) != nullptr;
    case Kind::PushButton:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    case Kind::RadioButton:
        return qobject_cast<QRadioButton*>(widget) != nullptr;
    case Kind::Label:
        return qobject_cast<QLabel*>(widget) != nullptr;
    case Kind::GroupBox:
        return qobject_cast<QGroupBox*>(widget) != nullptr;
    }
    return false;
}

// Fixture for the layout suite, with one LayoutRow per test instance.
class Layout : public ConverterWindowTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P(Layout, ControlStandsWhereTheTemplatePutsIt)
{
    const LayoutRow& row = GetParam();
    // Looks the control up anywhere under the dialog by objectName. A missing name stops this
    // instance before the widget is used.
    auto* widget = dlg->findChild<QWidget*>(QString::fromLatin1(row.objectName));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(isKind(widget, row.kind));
    EXPECT_EQ(textOf(widget, row.kind), QString::fromLatin1(row.text));

    // Base units come from the dialog itself, so expected pixels follow whatever font is active.
    // Each geometry value may differ by one pixel to allow for rounding.
    const DialogBaseUnits base = dlg->baseUnits();
    const QRect r = widget->geometry();
    EXPECT_NEAR(r.x(), pixels(row.x, base.x, 4), 1);
    EXPECT_NEAR(r.y(), pixels(row.y, base.y, 8), 1);
    EXPECT_NEAR(r.width(), pixels(row.w, base.x, 4), 1);
    EXPECT_NEAR(r.height(), pixels(row.h, base.y, 8), 1);
}

// Creates one test per row of kLayoutRows.
INSTANTIATE_TEST_SUITE_P(TemplateRows, Layout, ::testing::ValuesIn(kLayoutRows),
                         rowName<LayoutRow>);

// The table has 27 rows. Counting only direct widget children shows that every control, including
// the radio buttons inside frames, is parented to the dialog itself. This matches geometry() being
// compared in dialog coordinates. Non-widget children such as button groups are not counted.
TEST_F(ConverterWindow, HasExactlyTheTemplateControls)
{
    int direct = 0;
    for (QObject* child : dlg->children()) {
        if (child->isWidgetType()) {
            ++direct;
        }
    }
    EXPECT_EQ(direct, 27);
}

// The horizontal base unit is the average width of the 52 letters, rounded to the nearest pixel.
// For example, an advance of 312 gives (312 + 26) / 52 = 6. The vertical unit is the font's line
// height.
TEST_F(ConverterWindow, BaseUnitsComeFromTheDialogFont)
{
    const QFontMetrics metrics(dlg->font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(dlg->baseUnits(), (DialogBaseUnits{(letters + 26) / 52, metrics.height()}));
}

// 299 by 166 units at base units 6 and 13 give (1794 + 2) / 4 = 449 and (2158 + 4) / 8 = 270,
// matching the next test.
TEST_F(ConverterWindow, ClientAreaIs299By166Units)
{
    const DialogBaseUnits base = dlg->baseUnits();
    EXPECT_EQ(dlg->size(), QSize(pixels(299, base.x, 4), pixels(166, base.y, 8)));
}

TEST_F(ConverterWindow, ClientAreaIs449By270PixelsAtTheTemplateFont)
{
    // Exact pixel sizes only hold for base units 6 and 13, so the test is skipped under any other
    // font or DPI.
    if (!(dlg->baseUnits() == DialogBaseUnits{6, 13})) {
        GTEST_SKIP() << "the template font is not in use at 96 DPI";
    }
    EXPECT_EQ(dlg->size(), QSize(449, 270));
}

// Frames and labels lie around and beside the controls; a click at a control
// must reach the control and not a frame stacked over it.
TEST_F(ConverterWindow, ClicksReachEveryControl)
{
    // Covers every control except labels and frames, so these 14 ids are the interactive ones.
    for (const int id : {IDC_CODE, IDC_DECODE, IDC_ADDRESS, IDC_VALUE, IDC_ENCODE_ADDRESS,
                         IDC_PATCH, IDC_ENCODE_PATCH, IDC_HIROM, IDC_LOROM, IDC_DECIMAL,
                         IDC_DETAILS, IDC_RESET_ALL, IDC_FASTROM, IDC_SLOWROM}) {
        QWidget* control = dlg->control(id);
        // childAt returns the deepest widget at the point, so an edit may report its viewport or
        // another inner child. That is why a descendant of the control also counts as a hit.
        QWidget* hit = dlg->childAt(control->geometry().center());
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit)) << "control " << id;
    }
}

TEST_F(ConverterWindow, DetailsLinesStandBesideTheirLabels)
{
    // Fills the Details box with five lines, one for each label beside it.
    details()->setPlainText(QStringLiteral("EA\nNOP\nImplied\n1\nNo operation"));
    // Label names in top-to-bottom order: Hexadecimal, Mnemonic, Addressing Mode, Bytes, More
    // Info.
    const char* labels[] = {"static18", "static19", "static20", "static23", "static24"};
    QTextBlock block = details()->document()->firstBlock();
    for (const char* name : labels) {
        auto* label = dlg->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(block.isValid());
        // cursorRect is in viewport coordinates, so its top is mapped into dialog coordinates
        // before comparing it with the label's top, within one pixel.
        const QRect line = details()->cursorRect(QTextCursor(block));
        const int lineTop = details()->viewport()->mapTo(dlg.get(), line.topLeft()).y();
        EXPECT_NEAR(lineTop, label->geometry().top(), 1) << name;
        // Moves to the next text line, paired with the next label in order.
        block = block.next();
    }
}

TEST_F(ConverterWindow, DetailsBoxNeitherWrapsNorScrolls)
{
    // The Details box and the Decimal Modifier edit are output only. Details shows its lines
    // without wrapping and without scroll bars.
    EXPECT_TRUE(details()->isReadOnly());
    EXPECT_EQ(details()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(details()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(details()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(edit(IDC_DECIMAL)->isReadOnly());
}

// ---------------------------------------------------------------------------
// Typing into the four input edits

struct InputRow {
    // Used only to name each test instance.
    const char* name;
    // Control id passed to edit() to fetch the line edit under test.
    int id;
};

// The four edits the user types into; Decimal Modifier and Details are covered separately as
// read-only.
const InputRow kInputRows[] = {
    {"Game Genie code", IDC_CODE},
    {"ROM address", IDC_ADDRESS},
    {"value", IDC_VALUE},
    {"patch", IDC_PATCH},
};

// Fixture for the suite run once on each of the four input edits.
class Input : public ConverterWindowTest, public ::testing::WithParamInterface<InputRow> {};

TEST_P(Input, TypedLettersBecomeCapitals)
{
    QLineEdit* e = edit(GetParam().id);
    e->setFocus();
    // The mix of digits, a dash, a space and lower-case letters shows that only letters change
    // case. Every other character is kept.
    QTest::keyClicks(e, QStringLiteral("3c6d-7ddd zq"));
    EXPECT_EQ(e->text(), QStringLiteral("3C6D-7DDD ZQ"));
}

TEST_P(Input, PastedLettersBecomeCapitals)
{
    QLineEdit* e = edit(GetParam().id);
    e->setFocus();
    // Pasting through the system clipboard with Ctrl+V must be upper-cased just like typing.
    QGuiApplication::clipboard()->setText(QStringLiteral("dd62-3b1d"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->text(), QStringLiteral("DD62-3B1D"));
}

TEST_P(Input, CaretStaysWhereTheLetterWentIn)
{
    QLineEdit* e = edit(GetParam().id);
    e->setFocus();
    // "abc" becomes "ABC". Home then Right puts the caret at 1, so typing x gives "AXBC". The
    // caret must then be at 2, just after the new letter, not moved to the end by the case change.
    QTest::keyClicks(e, QStringLiteral("abc"));
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Right);
    QTest::keyClicks(e, QStringLiteral("x"));
    EXPECT_EQ(e->text(), QStringLiteral("AXBC"));
    EXPECT_EQ(e->cursorPosition(), 2);
}

TEST_P(Input, TextLongerThanTheBoxScrollsInsteadOfStopping)
{
    QLineEdit* e = edit(GetParam().id);
    e->setFocus();
    // Two hundred characters is far wider than any edit. All of them must be kept, so the edit
    // neither stops at its visible width nor cuts the text off below that length.
    const QString longText(200, QLatin1Char('A'));
    QTest::keyClicks(e, longText);
    EXPECT_EQ(e->text(), longText);
}

// Creates the Input tests once per row of kInputRows.
INSTANTIATE_TEST_SUITE_P(FourEdits, Input, ::testing::ValuesIn(kInputRows), rowName<InputRow>);

TEST_F(ConverterWindow, ReadOnlyFieldsTakeNoTyping)
{
    // Typing into both read-only fields must leave them unchanged: Decimal keeps its start value
    // "0" and Details stays empty.
    for (QWidget* widget : {dlg->control(IDC_DECIMAL), dlg->control(IDC_DETAILS)}) {
        widget->setFocus();
        QTest::keyClicks(widget, QStringLiteral("ab1"));
    }
    EXPECT_EQ(edit(IDC_DECIMAL)->text(), QStringLiteral("0"));
    EXPECT_EQ(details()->toPlainText(), QString());
}

// ---------------------------------------------------------------------------
// The four buttons, clicked with the mouse: controls to form, the command,
// form to controls. What the conversions give is the form's business; here
// the window must show exactly what the form gives.

TEST_F(ConverterWindow, DecodeFillsEveryFieldAndChecksHiRom)
{
    // LoRom is clicked first so the form starts with rom type 1. Decode must then switch it to
    // HiRom, which shows the window copies the rom type from the form after the command.
    click(radio(IDC_LOROM));
    edit(IDC_CODE)->setFocus();
    QTest::keyClicks(edit(IDC_CODE), QStringLiteral("3c6d-7ddd"));

    ConverterForm expected;
    // Mirrors the window's form by hand: LoRom checked and the code upper-cased as typing would
    // make it.
    expected.m_nRomType = 1;
    expected.m_strCode = "3C6D-7DDD";
    expected.Decode();
    // Guards the test's premise; if this code did not decode to HiRom, the radio check below would
    // prove nothing.
    ASSERT_EQ(expected.m_nRomType, 0) << "3C6D-7DDD is a HiRom code";

    click(button(IDC_DECODE));
    expectControlsShow(expected);
    EXPECT_TRUE(radio(IDC_HIROM)->isChecked());
    // Beyond matching the form, Decode must actually fill these fields, so an empty result on both
    // sides cannot pass.
    for (const int id : {IDC_ADDRESS, IDC_VALUE, IDC_PATCH}) {
        EXPECT_FALSE(edit(id)->text().isEmpty()) << id;
    }
    EXPECT_FALSE(details()->toPlainText().isEmpty());
    // Decode must change Decimal Modifier away from its start value of "0".
    EXPECT_NE(edit(IDC_DECIMAL)->text(), QStringLiteral("0"));
}

TEST_F(ConverterWindow, DecodeOfLoRomCodeChecksLoRomEvenAfterHiRomWasClicked)
{
    edit(IDC_CODE)->setFocus();
    QTest::keyClicks(edit(IDC_CODE), QStringLiteral("dd62-3b1d"));
    click(button(IDC_DECODE));
    // Decode sets the rom type from the code and overrides the radio button the user clicked
    // before decoding.
    ASSERT_TRUE(radio(IDC_LOROM)->isChecked()) << "DD62-3B1D is a LoRom code";

    click(radio(IDC_HIROM));
    ASSERT_TRUE(radio(IDC_HIROM)->isChecked());
    click(button(IDC_DECODE));
    EXPECT_TRUE(radio(IDC_LOROM)->isChecked());
    EXPECT_FALSE(radio(IDC_HIROM)->isChecked());
}

TEST_F(ConverterWindow, EncodeFromAddressKeepsAddressAndValueAndFillsTheRest)
{
    // FastRom is speed 0; the expected form below sets the same value.
    click(radio(IDC_FASTROM));
    edit(IDC_ADDRESS)->setFocus();
    QTest::keyClicks(edit(IDC_ADDRESS), QStringLiteral("8200"));
    edit(IDC_VALUE)->setFocus();
    // Lower-case "ea" is typed, so the window upper-cases it to "EA" before it reaches the form.
    QTest::keyClicks(edit(IDC_VALUE), QStringLiteral("ea"));

    ConverterForm expected;
    expected.m_strAddress = "8200";
    expected.m_strValue = "EA";
    expected.m_nRomSpeed = 0;
    expected.EncodeFromAddress();

    click(button(IDC_ENCODE_ADDRESS));
    expectControlsShow(expected);
    EXPECT_EQ(edit(IDC_ADDRESS)->text(), QStringLiteral("8200"));
    EXPECT_EQ(edit(IDC_VALUE)->text(), QStringLiteral("EA"));
    EXPECT_FALSE(edit(IDC_CODE)->text().isEmpty());
    // The speed the user chose survives the command and is copied back to the radio buttons.
    EXPECT_TRUE(radio(IDC_FASTROM)->isChecked());
}

TEST_F(ConverterWindow, EncodeFromPatchKeepsThePatchAndFillsTheRest)
{
    click(radio(IDC_LOROM));
    edit(IDC_PATCH)->setFocus();
    QTest::keyClicks(edit(IDC_PATCH), QStringLiteral("8000=ea"));

    ConverterForm expected;
    // Rom type 1 is LoRom, matching the radio clicked above; the patch is upper-cased as typing
    // makes it.
    expected.m_nRomType = 1;
    expected.m_strPatch = "8000=EA";
    expected.EncodeFromPatch();

    click(button(IDC_ENCODE_PATCH));
    expectControlsShow(expected);
    EXPECT_EQ(edit(IDC_PATCH)->text(), QStringLiteral("8000=EA"));
    for (const int id : {IDC_CODE, IDC_ADDRESS, IDC_VALUE}) {
        EXPECT_FALSE(edit(id)->text().isEmpty()) << id;
    }
    // Encoding from a patch keeps the LoRom choice rather than replacing it.
    EXPECT_TRUE(radio(IDC_LOROM)->isChecked());
}

TEST_F(ConverterWindow, ResetAllEmptiesTheFieldsAndKeepsBothRadioGroups)
{
    edit(IDC_CODE)->setFocus();
    QTest::keyClicks(edit(IDC_CODE), QStringLiteral("3c6d-7ddd"));
    // Decodes first so every field holds text before the reset. The radios are clicked after
    // decoding so the decode cannot overwrite them.
    click(button(IDC_DECODE));
    click(radio(IDC_LOROM));
    click(radio(IDC_FASTROM));

    click(button(IDC_RESET_ALL));
    // A default form with only the two radio values changed: RESET ALL clears every text and
    // Decimal, but keeps LoRom and FastRom.
    ConverterForm expected;
    expected.m_nRomType = 1;
    expected.m_nRomSpeed = 0;
    expectControlsShow(expected);
}

// Enter or Space on a focused push button runs that button's command and
// leaves the window open.

struct ButtonKeyRow {
    // Used only to name each test instance.
    const char* name;
    int id;
    // The ConverterForm command the button should run, called on the expected form so the result
    // is worked out independently.
    void (ConverterForm::*command)();
    Qt::Key key;
    // Keypad Enter needs KeypadModifier so that it arrives as the keypad key.
    Qt::KeyboardModifiers modifiers;
};

// Each of the four push buttons with Return and Space, plus keypad Enter on DECODE.
const ButtonKeyRow kButtonKeyRows[] = {
    {"Return on DECODE", IDC_DECODE, &ConverterForm::Decode, Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter on DECODE", IDC_DECODE, &ConverterForm::Decode, Qt::Key_Enter,
     Qt::KeypadModifier},
    {"Space on DECODE", IDC_DECODE, &ConverterForm::Decode, Qt::Key_Space, Qt::NoModifier},
    {"Return on ENCODE from address", IDC_ENCODE_ADDRESS, &ConverterForm::EncodeFromAddress,
     Qt::Key_Return, Qt::NoModifier},
    {"Space on ENCODE from address", IDC_ENCODE_ADDRESS, &ConverterForm::EncodeFromAddress,
     Qt::Key_Space, Qt::NoModifier},
    {"Return on ENCODE from patch", IDC_ENCODE_PATCH, &ConverterForm::EncodeFromPatch,
     Qt::Key_Return, Qt::NoModifier},
    {"Space on ENCODE from patch", IDC_ENCODE_PATCH, &ConverterForm::EncodeFromPatch, Qt::Key_Space,
     Qt::NoModifier},
    {"Return on RESET ALL", IDC_RESET_ALL, &ConverterForm::ResetAll, Qt::Key_Return,
     Qt::NoModifier},
    {"Space on RESET ALL", IDC_RESET_ALL, &ConverterForm::ResetAll, Qt::Key_Space, Qt::NoModifier},
};

// Fixture for the suite pressing a key on a focused push button.
class ButtonKey : public ConverterWindowTest, public ::testing::WithParamInterface<ButtonKeyRow> {};

TEST_P(ButtonKey, RunsTheButtonsCommand)
{
    const ButtonKeyRow& row = GetParam();
    // setText fills all four inputs directly, without typing, so the values are already
    // upper-case. The expected form gets the same texts and keeps its default rom type and speed,
    // which match the window's start-up radios.
    edit(IDC_CODE)->setText(QStringLiteral("DD62-3B1D"));
    edit(IDC_ADDRESS)->setText(QStringLiteral("8200"));
    edit(IDC_VALUE)->setText(QStringLiteral("A9"));
    edit(IDC_PATCH)->setText(QStringLiteral("8000=EA"));
    ConverterForm expected;
    expected.m_strCode = "DD62-3B1D";
    expected.m_strAddress = "8200";
    expected.m_strValue = "A9";
    expected.m_strPatch = "8000=EA";
    (expected.*row.command)();

    QPushButton* b = button(row.id);
    b->setFocus();
    // The key is sent to the button itself, so focus must be confirmed there first, or the key
    // could reach another control.
    ASSERT_EQ(focused(), b);
    QTest::keyClick(b, row.key, row.modifiers);

    // The window must stay open after Return on a button, unlike Return in an edit, which ends the
    // dialog.
    EXPECT_TRUE(dlg->isVisible());
    expectControlsShow(expected);
}

// Creates one ButtonKey test per row of kButtonKeyRows.
INSTANTIATE_TEST_SUITE_P(Keys, ButtonKey, ::testing::ValuesIn(kButtonKeyRows),
                         rowName<ButtonKeyRow>);

TEST_F(ConverterWindow, NoButtonIsDefault)
{
    // With no default or auto-default button, Return in an edit is not routed to a push button,
    // which lets the EnterInEdit tests end the dialog.
    for (const int id : {IDC_DECODE, IDC_ENCODE_ADDRESS, IDC_ENCODE_PATCH, IDC_RESET_ALL}) {
        EXPECT_FALSE(button(id)->isDefault()) << id;
        EXPECT_FALSE(button(id)->autoDefault()) << id;
    }
}

// ---------------------------------------------------------------------------
// Exchange rules between the form and the controls

TEST_F(ConverterWindow, RadioValueOutsideZeroAndOneChecksNoButton)
{
    // 2 and -1 are outside the 0 and 1 that map to the two radios of each group, so neither radio
    // in either group may be checked.
    dlg->form().m_nRomType = 2;
    dlg->form().m_nRomSpeed = -1;
    dlg->UpdateData(false);
    for (const int id : {IDC_HIROM, IDC_LOROM, IDC_FASTROM, IDC_SLOWROM}) {
        EXPECT_FALSE(radio(id)->isChecked()) << id;
    }
    // With nothing checked, reading back gives -1 for both groups, whatever out-of-range value
    // went in.
    dlg->UpdateData(true);
    EXPECT_EQ(dlg->form().m_nRomType, -1);
    EXPECT_EQ(dlg->form().m_nRomSpeed, -1);

    // 1 checks LoRom and 0 checks FastRom, giving the index order HiRom/LoRom and FastRom/SlowRom.
    dlg->form().m_nRomType = 1;
    dlg->form().m_nRomSpeed = 0;
    dlg->UpdateData(false);
    EXPECT_TRUE(radio(IDC_LOROM)->isChecked());
    EXPECT_FALSE(radio(IDC_HIROM)->isChecked());
    EXPECT_TRUE(radio(IDC_FASTROM)->isChecked());
    EXPECT_FALSE(radio(IDC_SLOWROM)->isChecked());
    // Clicks still switch a group refilled from the form.
    click(radio(IDC_HIROM));
    // After both radios of a group were unchecked and then refilled, the group must still be
    // exclusive: clicking HiRom clears LoRom.
    EXPECT_FALSE(radio(IDC_LOROM)->isChecked());
}

TEST_F(ConverterWindow, DecimalModifierIsSignedDecimal)
{
    // Covers positive, negative, zero and multi-digit values. Each is shown as plain signed
    // decimal.
    for (const int value : {169, -3, 0, 1496}) {
        dlg->form().m_nDecimal = value;
        dlg->UpdateData(false);
        EXPECT_EQ(edit(IDC_DECIMAL)->text(), QString::number(value));
        // The sentinel 12345 is overwritten before reading, so the equality proves the value was
        // read from the edit.
        dlg->form().m_nDecimal = 12345;
        dlg->UpdateData(true);
        EXPECT_EQ(dlg->form().m_nDecimal, value);
    }
}

TEST_F(ConverterWindow, DetailsLinesShowAsLinesAndComeBackTheSame)
{
    // The form stores lines split by CR LF. The box shows them as five separate blocks, and
    // reading back joins them with CR LF again, so the string comes back byte for byte.
    const std::string text = "EA\r\nNOP\r\nImplied\r\n1\r\nNo operation";
    dlg->form().m_strDetails = text;
    dlg->UpdateData(false);
    EXPECT_EQ(details()->blockCount(), 5);
    EXPECT_EQ(details()->document()->findBlockByNumber(1).text(), QStringLiteral("NOP"));
    dlg->form().m_strDetails.clear();
    dlg->UpdateData(true);
    EXPECT_EQ(dlg->form().m_strDetails, text);
}

TEST_F(ConverterWindow, TextsComeBackUnchanged)
{
    ConverterForm& form = dlg->form();
    // Texts that are not valid inputs, plus lower-case "xx" and an empty string. Only typing and
    // pasting upper-case letters; copying from the form shows each text as it is.
    form.m_strCode = "Invalid character=XX";
    form.m_strAddress = "ERROR IN MODIFIER 1! G";
    form.m_strValue = "xx";
    form.m_strPatch = "";
    dlg->UpdateData(false);
    const ConverterForm before = form;
    // The form is reset before reading, so matching texts must come from the controls and not from
    // values left in the form.
    form = ConverterForm();
    dlg->UpdateData(true);
    EXPECT_EQ(form.m_strCode, before.m_strCode);
    EXPECT_EQ(form.m_strAddress, before.m_strAddress);
    EXPECT_EQ(form.m_strValue, before.m_strValue) << "form texts are shown as they are";
    EXPECT_EQ(form.m_strPatch, before.m_strPatch);
}

TEST_F(ConverterWindow, FormToControlsFiresNoChangeSignals)
{
    // The spies record any change signal fired while the form is copied into the controls.
    QSignalSpy codeChanged(edit(IDC_CODE), &QLineEdit::textChanged);
    QSignalSpy detailsChanged(details(), &QPlainTextEdit::textChanged);
    QSignalSpy hiRomToggled(radio(IDC_HIROM), &QAbstractButton::toggled);
    dlg->form().m_strCode = "3C6D-7DDD";
    dlg->form().m_strDetails = "EA";
    // Rom type 1 moves the check from HiRom to LoRom, which would normally fire toggled on HiRom.
    dlg->form().m_nRomType = 1;
    dlg->UpdateData(false);
    // Every count must stay zero, so copying the form to the controls emits no change signals at
    // all.
    EXPECT_EQ(codeChanged.count(), 0);
    EXPECT_EQ(detailsChanged.count(), 0);
    EXPECT_EQ(hiRomToggled.count(), 0);
}

// ---------------------------------------------------------------------------
// Keyboard order

const char* const kTabStops[] = {"1000", "1005", "1002", "1004", "1008",
                                 "1003", "1009", "1011", "1007", "1013"};

// Starting on the code edit, which is stop 0, ten Tabs visit stops 1 to 9 and then wrap back to
// stop 0. That is why the expected list uses i % 10.
TEST_F(ConverterWindow, TabVisitsTheTenStopsInOrder)
{
    ASSERT_EQ(focused(), edit(IDC_CODE));
    std::vector<QString> visited;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_NE(focused(), nullptr);
        visited.push_back(focused()->objectName());
    }
    std::vector<QString> expected;
    for (int i = 1; i <= 10; ++i) {
        // i runs 1 to 10, so the last entry is kTabStops[0], the code edit again after wrapping.
        expected.push_back(QString::fromLatin1(kTabStops[i % 10]));
    }
    EXPECT_EQ(visited, expected);
}

// Shift+Tab from the code edit wraps straight to the last stop and walks back to stop 0, so the
// expected order is indices 9 down to 0.
TEST_F(ConverterWindow, ShiftTabVisitsTheStopsBackwards)
{
    std::vector<QString> visited;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_NE(focused(), nullptr);
        visited.push_back(focused()->objectName());
    }
    std::vector<QString> expected;
    for (int i = 9; i >= 0; --i) {
        expected.push_back(QString::fromLatin1(kTabStops[i]));
    }
    EXPECT_EQ(visited, expected);
}

// Clicking a radio focuses it. Tab must then leave the radios and never land on a radio or a
// label.
TEST_F(ConverterWindow, TabLeavesAClickedRadioButtonForTheStops)
{
    click(radio(IDC_LOROM));
    ASSERT_EQ(focused(), radio(IDC_LOROM)) << "a click gives a radio button the focus";
    // Twelve steps is more than the ten stops, so a full cycle plus two is covered.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(qobject_cast<QRadioButton*>(focused()), nullptr)
            << "Tab landed on a radio " << focused()->objectName().toStdString() << " step " << i;
        ASSERT_EQ(qobject_cast<QLabel*>(focused()), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Ending the window

TEST_F(ConverterWindow, EscapeEndsWithoutTakingTheControls)
{
    // Text is typed but never copied to the form, because Escape rejects the dialog without
    // reading the controls. The form's code therefore stays empty.
    QTest::keyClicks(edit(IDC_CODE), QStringLiteral("3c6d"));
    QTest::keyClick(edit(IDC_CODE), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(dlg->form().m_strCode, "");
}

TEST_F(ConverterWindow, CloseBoxEnds)
{
    // close() must succeed, hide the window and leave the Rejected result.
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

// A key pressed inside one of the edits, including the two read-only ones.
struct EnterRow {
    const char* name;
    int id;
    // With Qt::Key_Enter, KeypadModifier is set so the key arrives as keypad Enter.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Return is tried in every edit, and keypad Enter in the code edit. Enter in a read-only field
// must also end the window.
const EnterRow kEnterRows[] = {
    {"Return in code", IDC_CODE, Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter in code", IDC_CODE, Qt::Key_Enter, Qt::KeypadModifier},
    {"Return in address", IDC_ADDRESS, Qt::Key_Return, Qt::NoModifier},
    {"Return in value", IDC_VALUE, Qt::Key_Return, Qt::NoModifier},
    {"Return in patch", IDC_PATCH, Qt::Key_Return, Qt::NoModifier},
    {"Return in Decimal Modifier", IDC_DECIMAL, Qt::Key_Return, Qt::NoModifier},
    {"Return in Details", IDC_DETAILS, Qt::Key_Return, Qt::NoModifier},
};

// Fixture for the suite pressing Enter inside an edit.
class EnterInEdit : public ConverterWindowTest, public ::testing::WithParamInterface<EnterRow> {};

TEST_P(EnterInEdit, EndsAfterTakingTheControlsIntoTheForm)
{
    edit(IDC_CODE)->setText(QStringLiteral("3C6D-7DDD"));
    edit(IDC_ADDRESS)->setText(QStringLiteral("8200"));
    edit(IDC_VALUE)->setText(QStringLiteral("EA"));
    edit(IDC_PATCH)->setText(QStringLiteral("8000=EA"));
    // LoRom and FastRom are clicked so both radio groups move away from their start values. The
    // read-back must then give rom type 1 and speed 0.
    click(radio(IDC_LOROM));
    click(radio(IDC_FASTROM));

    QWidget* target = dlg->control(GetParam().id);
    target->setFocus();
    ASSERT_EQ(focused(), target);
    // The key goes to the focused edit. With no default button, Return accepts the dialog rather
    // than pressing any button.
    QTest::keyClick(target, GetParam().key, GetParam().modifiers);

    EXPECT_FALSE(dlg->isVisible());
    // Accepting hides the window and copies every control into the form, so the form matches what
    // the controls held.
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const ConverterForm& form = dlg->form();
    EXPECT_EQ(form.m_strCode, "3C6D-7DDD");
    EXPECT_EQ(form.m_strAddress, "8200");
    EXPECT_EQ(form.m_strValue, "EA");
    EXPECT_EQ(form.m_strPatch, "8000=EA");
    EXPECT_EQ(form.m_nRomType, 1);
    EXPECT_EQ(form.m_nRomSpeed, 0);
}

// Creates one EnterInEdit test per row of kEnterRows.
INSTANTIATE_TEST_SUITE_P(Edits, EnterInEdit, ::testing::ValuesIn(kEnterRows), rowName<EnterRow>);

} // namespace
} // namespace codeforge
