/*
 * BoxPosition centres a box on its owner and clamps it into the available area, below a title-bar
 * allowance; PlaceBox finds the owner window and screen, then moves the box there.
 */
#include "window/BoxPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint BoxPosition(const QRect& owner, const QSize& size, const QRect& available) {
    QRect box(QPoint(0, 0), size);
    box.moveCenter(owner.center());
    const int top = available.top() + kTitleBarAllowance;
    // The max keeps the clamp's upper bound from falling below its lower one, so a box wider than
    // the screen is pinned to the screen's left edge.
    const int left =
        std::clamp(box.left(), available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    const int y = std::clamp(box.top(), top, std::max(top, available.bottom() + 1 - size.height()));
    return {left, y};
}

void PlaceBox(QWidget& box) {
    QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : box.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect ownerFrame = owner && owner->isVisible() ? owner->frameGeometry() : available;
    box.move(BoxPosition(ownerFrame, box.size(), available));
}
