#include "window/FittingMessageBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

#include "window/BoxPlacement.h"

namespace {
// Room kept free for the title bar and the frame the window manager adds;
// they are not known before the box is on screen.
constexpr int kFrameAllowance = 48;
constexpr int kSideAllowance = 16;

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
    // The box may take its final size only once it is on screen (its text
    // laid out for the window manager's frame): it is centred once more then.
    QMetaObject::invokeMethod(
        this, [this] { PlaceBox(*this); }, Qt::QueuedConnection);
}

bool CFittingMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // The box lays itself out again when it is resized to fit its details,
    // and anew when its style or font changes.
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
            if (isVisible()) FitToScreen();
            break;
        default:
            break;
    }
    return handled;
}

void CFittingMessageBox::FitToScreen() {
    QScreen* where = screen();
    if (!where || m_fitting) return;
    m_fitting = true;
    const QRect available = where->availableGeometry();
    const int limit = available.height() - kFrameAllowance;
    const int widthLimit = available.width() - kSideAllowance;
    QLabel* label = TextLabel(*this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* scroller = findChild<QScrollArea*>(QStringLiteral("dz_msgbox_scroll"));
    if (scroller && label && label->parentWidget() != scroller->viewport()) {
        // The box laid itself out anew (a style or font change) and took its
        // text back into its own layout: start again from there.
        delete scroller;
        scroller = nullptr;
    }
    // Too tall for the screen, or (after the box laid itself out anew at its
    // old size) the text no longer fits the room it has.
    const bool squeezed =
        label && !scroller && label->wordWrap() && label->heightForWidth(label->width()) > label->height();
    // Too wide: a path longer than the screen is wide cannot be broken.
    const bool tooWide = width() > widthLimit;
    if ((height() > limit || squeezed || tooWide) && label && grid) {
        QWidget* text = scroller ? static_cast<QWidget*>(scroller) : label;
        // The rest of the box keeps its size; the text gets what is left.
        const int rest = height() - text->height();
        const int restWidth = width() - text->width();
        int forText = std::max(fontMetrics().lineSpacing() * 3, limit - rest);
        if (!scroller) {
            // The text moves into a scroll area in the place it had.
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
            const int labelWidth = label->width();
            const int labelHeight = label->height();
            grid->removeWidget(label);
            scroller = new QScrollArea(this);
            scroller->setObjectName(QStringLiteral("dz_msgbox_scroll"));
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setWidgetResizable(true);
            scroller->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            scroller->setWidget(label);
            label->setWordWrap(true);
            // As wide as the text was, with room for the scroll bar: when
            // the box lays itself out again it still finds the text too wide
            // for one line and keeps it wrapped. A box wider than the screen
            // gives the text what the screen leaves, and it scrolls sideways.
            const int bar = scroller->verticalScrollBar()->sizeHint().width();
            scroller->setMinimumWidth(std::min(labelWidth + bar, std::max(bar * 4, widthLimit - restWidth)));
            grid->addWidget(scroller, row, column, rowSpan, columnSpan);
            scroller->show();
            // Only too wide: the text keeps its height, and a bar below it.
            if (height() <= limit && !squeezed)
                forText = std::min(forText, labelHeight + scroller->horizontalScrollBar()->sizeHint().height());
        }
        scroller->setFixedHeight(forText);
        setFixedSize(std::min(std::max(width(), layout()->minimumSize().width()), widthLimit), rest + forText);
    }
    // Centred on its window and wholly on the screen.
    PlaceBox(*this);
    m_fitting = false;
}
