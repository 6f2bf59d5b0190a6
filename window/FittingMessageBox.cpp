#include "window/FittingMessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace {
// Room kept free for the title bar and the frame the window manager adds;
// they are not known before the box is on screen.
constexpr int kFrameAllowance = 48;

QLabel* TextLabel(QMessageBox& box) { return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }
}  // namespace

CFittingMessageBox::CFittingMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                       QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CFittingMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);  // lays the box out for its text
    FitToScreen();
}

bool CFittingMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // Showing or hiding the details lays the box out again.
    if (event->type() == QEvent::Resize && isVisible()) FitToScreen();
    return handled;
}

void CFittingMessageBox::FitToScreen() {
    QScreen* where = screen();
    if (!where || m_fitting) return;
    m_fitting = true;
    const QRect available = where->availableGeometry();
    const int limit = available.height() - kFrameAllowance;
    QLabel* label = TextLabel(*this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* scroller = findChild<QScrollArea*>(QStringLiteral("dz_msgbox_scroll"));
    if (height() > limit && label && grid) {
        QWidget* text = scroller ? static_cast<QWidget*>(scroller) : label;
        // The rest of the box keeps its height; the text gets what is left.
        const int rest = height() - text->height();
        const int forText = std::max(fontMetrics().lineSpacing() * 3, limit - rest);
        if (!scroller) {
            // The text moves into a scroll area in the place it had.
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
            grid->removeWidget(label);
            scroller = new QScrollArea(this);
            scroller->setObjectName(QStringLiteral("dz_msgbox_scroll"));
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setWidgetResizable(true);
            scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setWidget(label);
            label->setWordWrap(true);
            grid->addWidget(scroller, row, column, rowSpan, columnSpan);
            scroller->show();
        }
        scroller->setFixedHeight(forText);
        setFixedHeight(rest + forText);
    }
    // Keep the whole box on the screen.
    QRect frame = geometry();
    frame.moveTop(std::clamp(frame.top(), available.top() + kFrameAllowance / 2,
                             std::max(available.top(), available.bottom() - frame.height())));
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - frame.width())));
    move(frame.topLeft());
    m_fitting = false;
}
