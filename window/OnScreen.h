#pragma once
// Every dialog of the program lies wholly on its screen with its buttons in
// reach, whatever the screen's size and scale: one that would be larger than
// the screen's free area is made to fit it, and one that would run off it is
// moved onto it. (Message boxes fit themselves, window/FittingMessageBox.h.)
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// What the window manager adds around a window before it is known: the title
// bar above and a thin frame on the other sides.
QMargins FrameAllowance(const QWidget& window);

// The frameless geometry of a window now at `geometry` (minimum size
// `minimum`), with `frame` around it, moved and shrunk as little as needed to
// lie inside `available`; never below `minimum`.
QRect FitOnScreen(const QRect& geometry, const QSize& minimum, const QMargins& frame, const QRect& available);

// Applies FitOnScreen to `window` on its own screen.
void KeepOnScreen(QWidget& window);

// From now on every dialog is kept on its screen as it is shown (an event
// filter on the application; installed once, later calls do nothing).
void KeepDialogsOnScreen();
