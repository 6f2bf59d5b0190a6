#pragma once
// Dialog units: the templates give positions and sizes in units of the dialog
// font, a quarter of its average character width across and an eighth of its
// height down, so a dialog keeps its proportions with any font or screen.
#include <QFont>
#include <QRect>
#include <QSize>

struct DialogBaseUnits {
    int x = 0;  // average character width in pixels
    int y = 0;  // character height in pixels
};

// The base units of a font: the average width of the 52 Latin letters
// (rounded as the classic dialog managers round it) and the line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
QSize DialogUnitsToPixels(const DialogBaseUnits& units, int cx, int cy);

// `font`, made smaller in half points where a dialog of `cx` x `cy` dialog
// units would not fit in `room` pixels (a screen scaled up leaves a 1,280-px
// screen 640 pixels wide); unchanged where it fits.
QFont FontFitting(QFont font, int cx, int cy, const QSize& room);
