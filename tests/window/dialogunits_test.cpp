/*
 * Checks how dialog units become pixels: mulDiv's rounding, the per-side scaling of rectangles and
 * sizes, and how base units come from the template font. Checks that depend on the installed font
 * file or on the screen's DPI are skipped when those conditions are not met. Tests that touch
 * fonts call qtApp first, so that fonts and metrics are available.
 */
#include "ui/qt/dialogunits.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/window/qtapp.h"

namespace codeforge {
namespace {

using testing::qtApp;
using testing::rowName;

struct MulDivRow {
    const char* name;
    int number;
    int numerator;
    int denominator;
    int expected;
};

class MulDiv : public ::testing::TestWithParam<MulDivRow> {};

// Each row is number*numerator/denominator rounded half away from zero: 299*6/4 = 448.5 gives 449,
// 166*13/8 = 269.75 gives 270, 39*13/8 = 63.375 gives 63, and -3/2 = -1.5 gives -2. The
// 2000000000*3 row has a product past the int range and still expects 1500000000, and a zero
// denominator gives 0.
TEST_P(MulDiv, RoundsHalfAwayFromZero)
{
    const MulDivRow& row = GetParam();
    EXPECT_EQ(mulDiv(row.number, row.numerator, row.denominator), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, MulDiv,
                         ::testing::Values(MulDivRow{"window width half up", 299, 6, 4, 449},
                                           MulDivRow{"window height rounds up", 166, 13, 8, 270},
                                           MulDivRow{"About height rounds down", 39, 13, 8, 63},
                                           MulDivRow{"exact", 242, 6, 4, 363},
                                           MulDivRow{"negative half away from zero", -3, 1, 2, -2},
                                           MulDivRow{"negative denominator", 3, 1, -2, -2},
                                           MulDivRow{"no overflow in the product", 2000000000, 3, 4,
                                                     1500000000},
                                           MulDivRow{"zero denominator", 5, 1, 0, 0}),
                         rowName<MulDivRow>);

TEST(DialogUnits, RectangleScalesEachSideByItsBaseUnit)
{
    const DialogBaseUnits base{6, 13};
    // The x and width values scale by base.x/4, and the y and height values by base.y/8: 77*6/4 =
    // 115.5 gives 116, 2*13/8 = 3.25 gives 3, and 12*13/8 = 19.5 gives 20.
    EXPECT_EQ(unitsToPixels(QRect(77, 2, 70, 12), base), QRect(116, 3, 105, 20));
    EXPECT_EQ(unitsToPixels(QSize(299, 166), base), QSize(449, 270));
}

TEST(DialogUnits, BaseUnitsAreRoundedLetterWidthAndFontHeight)
{
    qtApp();
    const QFont font = templateFont();
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const DialogBaseUnits base = baseUnitsOf(font);
    // Adding 26 before dividing by 52 rounds the mean width of the 52 letters to the nearest pixel
    // instead of down.
    EXPECT_EQ(base.x, (letters + 26) / 52);
    EXPECT_EQ(base.y, metrics.height());
}

TEST(DialogUnits, TemplateFontIsMsSansSerifWhenInstalled)
{
    qtApp();
    if (!QFile::exists(QString::fromLatin1(kTemplateFontFile))) {
        GTEST_SKIP() << "fonts-wine is not installed";
    }
    const QFont font = templateFont();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(font.pointSize(), 8);
}

TEST(DialogUnits, TemplateFontAt96DpiGivesClassicBaseUnits)
{
    qtApp();
    if (!QFile::exists(QString::fromLatin1(kTemplateFontFile)) ||
        QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96.0) {
        GTEST_SKIP() << "needs fonts-wine and a 96 DPI screen";
    }
    EXPECT_EQ(baseUnitsOf(templateFont()), (DialogBaseUnits{6, 13}));
}

TEST(DialogUnits, MissingFontFileFallsBackToSans8Point)
{
    qtApp();
    // With a path that does not exist, templateFont still returns an 8-point sans font, and its
    // base units must both be positive.
    const QFont font = templateFont(QStringLiteral("/nonexistent/ms_sans_serif.ttf"));
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    const DialogBaseUnits base = baseUnitsOf(font);
    EXPECT_GT(base.x, 0);
    EXPECT_GT(base.y, 0);
}

} // namespace
} // namespace codeforge
