#include "window/OnScreen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "window/BoxPlacement.h"

QMargins FrameAllowance(const QWidget& window) {
    constexpr int kSide = 4;
    QMargins frame(kSide, kTitleBarAllowance, kSide, kSide);
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins known = handle->frameMargins();
        frame = QMargins(std::max(frame.left(), known.left()), std::max(frame.top(), known.top()),
                         std::max(frame.right(), known.right()), std::max(frame.bottom(), known.bottom()));
    }
    return frame;
}

QRect FitOnScreen(const QRect& geometry, const QSize& minimum, const QMargins& frame, const QRect& available) {
    const QRect room = available.marginsRemoved(frame);
    QSize size = geometry.size().boundedTo(room.size()).expandedTo(minimum);
    QRect fitted(geometry.topLeft(), size);
    // Off the right or the bottom first, then off the left or the top: a
    // window larger than the room keeps its top-left corner (title bar and
    // first controls) in reach.
    if (fitted.right() > room.right()) fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom()) fitted.moveBottom(room.bottom());
    if (fitted.left() < room.left()) fitted.moveLeft(room.left());
    if (fitted.top() < room.top()) fitted.moveTop(room.top());
    return fitted;
}

void KeepOnScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect now = window.geometry();
    const QRect fitted = FitOnScreen(now, window.minimumSize(), FrameAllowance(window), screen->availableGeometry());
    if (fitted.size() != now.size()) window.resize(fitted.size());
    if (fitted.topLeft() != now.topLeft()) window.move(fitted.topLeft());
}

namespace {
class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Shown: the size is final (the layout has run) but the window is
        // not on the screen yet, so it appears where it stays.
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !qobject_cast<QMessageBox*>(dialog)) KeepOnScreen(*dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void KeepDialogsOnScreen() {
    static OnScreenKeeper* keeper = nullptr;
    if (keeper || !QCoreApplication::instance()) return;
    keeper = new OnScreenKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}
