/*
 * Turns dialog-template units into pixels the way the dialog manager does. baseUnitsOf measures a
 * font, unitsToPixels scales each coordinate through mulDiv, and templateFont supplies the font,
 * loading each file at most once per process.
 */
#include "ui/qt/dialogunits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace codeforge {

int mulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return 0;
    }
    // A 64-bit product keeps values such as 30000 * 30000 from overflowing before the division.
    const std::int64_t product = std::int64_t{number} * numerator;
    // Half the divisor is added to the magnitude before dividing: mulDiv(5, 3, 2) is (15 + 1) / 2
    // = 8, and mulDiv(-5, 3, 2) is -8.
    const std::int64_t magnitude =
        (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const bool negative = (product < 0) != (denominator < 0);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

DialogBaseUnits baseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The advance covers 52 letters, so dividing by 26 gives twice the average: 312 pixels gives
    // 312 / 26 = 12, then (12 + 1) / 2 = 6.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The dialog manager's rounding of the average: (letters / 26 + 1) / 2.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect unitsToPixels(const QRect& units, DialogBaseUnits base)
{
    // With base units 6 by 13, a 70 by 12 edit at (77, 2) becomes 105 by 20 pixels at (116, 3).
    return {mulDiv(units.x(), base.x, 4), mulDiv(units.y(), base.y, 8),
            mulDiv(units.width(), base.x, 4), mulDiv(units.height(), base.y, 8)};
}

QSize unitsToPixels(const QSize& units, DialogBaseUnits base)
{
    return {mulDiv(units.width(), base.x, 4), mulDiv(units.height(), base.y, 8)};
}

QFont templateFont(const QString& fontFile)
{
    // One load per file for the life of the process.
    static QHash<QString, QString> loadedFamilies;
    auto found = loadedFamilies.find(fontFile);
    // A failed load is cached too, as an empty family, so the file is not tried again.
    if (found == loadedFamilies.end()) {
        QString family;
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (id >= 0) {
            // A font with no family name gives an empty string, which leads to the fallback below.
            family = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        found = loadedFamilies.insert(fontFile, family);
    }
    if (!found->isEmpty()) {
        return {*found, 8};
    }
    QFont fallback(QStringLiteral("Sans Serif"), 8);
    fallback.setStyleHint(QFont::SansSerif);
    return fallback;
}

} // namespace codeforge
