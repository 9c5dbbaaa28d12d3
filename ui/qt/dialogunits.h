#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace codeforge {

/// Where Debian's fonts-wine package puts the dialog template font.
inline constexpr const char* kTemplateFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

/// Pixels per four horizontal and per eight vertical dialog units.
struct DialogBaseUnits {
    int x = 0; ///< average width of the 52 letters A-Z, a-z, rounded
    int y = 0; ///< font height (ascent + descent)
    bool operator==(const DialogBaseUnits&) const = default;
};

/// number * numerator / denominator, rounded half away from zero, as the
/// dialog manager rounds; 0 when denominator is 0.
int mulDiv(int number, int numerator, int denominator);

/// The base units of a dialog laid out in `font`.
DialogBaseUnits baseUnitsOf(const QFont& font);

/// A rectangle or size in dialog units, in pixels.
QRect unitsToPixels(const QRect& units, DialogBaseUnits base);
QSize unitsToPixels(const QSize& units, DialogBaseUnits base);

/// The template font "MS Sans Serif" 8 pt, loaded from `fontFile` as an
/// application font once; when that file is missing or unusable, the default
/// sans font at 8 pt. Needs a QGuiApplication.
QFont templateFont(const QString& fontFile = QString::fromLatin1(kTemplateFontFile));

} // namespace codeforge
