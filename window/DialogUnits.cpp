/*
 * Turns dialog units into pixels by way of a font's base units, and shrinks a font in half points
 * until a dialog's pixel size fits the room given.
 */
#include "window/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

#include <cmath>

namespace {
// Rounds to the nearest pixel: 10 units with base 7 over 4 give 17.5, so 18.
int Scale(int value, int base, int divisor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * base / divisor));
}
}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // Halving rounds up: letters 364 px wide give 364/26 = 14, then (14+1)/2 = 7.
    units.x = (letters / 26 + 1) / 2;
    units.y = metrics.height();
    if (units.x < 1) units.x = 1;
    if (units.y < 1) units.y = 1;
    return units;
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(Scale(x, units.x, 4), Scale(y, units.y, 8), Scale(cx, units.x, 4), Scale(cy, units.y, 8));
}

QSize DialogUnitsToPixels(const DialogBaseUnits& units, int cx, int cy) {
    return QSize(Scale(cx, units.x, 4), Scale(cy, units.y, 8));
}

QFont FontFitting(QFont font, int cx, int cy, const QSize& room) {
    // Below this a Chinese text is no longer readable: the dialog then stays
    // larger than the screen rather than become useless.
    constexpr double kSmallestPointSize = 6.0;
    // Stops before a step would go under 6 points: a 9-point font shrinks at most to 6.0.
    while (font.pointSizeF() - 0.5 >= kSmallestPointSize) {
        const QSize size = DialogUnitsToPixels(BaseUnitsOf(font), cx, cy);
        if (size.width() <= room.width() && size.height() <= room.height()) break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}
