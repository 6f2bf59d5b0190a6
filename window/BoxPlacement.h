#pragma once
// Where a box goes: centred on the window it belongs to, where the eye is,
// and moved as little as needed to lie wholly on the screen (a box at the
// screen's corner, or one that runs off its bottom, is not seen).
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Room kept free above a box for the title bar the window manager adds; the
// frame is not known before the box is on screen.
inline constexpr int kTitleBarAllowance = 24;

// The top-left corner of a box of `size` (without its frame) centred on
// `owner` (the owner's frame) and kept inside `available`.
QPoint BoxPosition(const QRect& owner, const QSize& size, const QRect& available);

// Moves `box` there: centred on the window of its parent, or on its screen
// when it has none.
void PlaceBox(QWidget& box);
