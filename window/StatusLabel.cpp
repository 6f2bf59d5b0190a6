#include "window/StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {
bool IsBreakAfter(QChar ch) {
    static const QString kMarks = QStringLiteral("，。、；：！？）》」』,.;:!?) \t");
    return kMarks.contains(ch);
}
}  // namespace

QStringList StatusLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < maxLines) {
        if (lines.size() == maxLines - 1 || metrics.horizontalAdvance(rest) <= width) {
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        int fits = 0;  // characters that fit on this line
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) ++fits;
        int cut = 0;
        for (int i = fits; i > 0; --i) {
            if (IsBreakAfter(rest[i - 1])) {
                cut = i;
                break;
            }
        }
        if (cut == 0) cut = std::max(fits, 1);
        lines.append(rest.left(cut).trimmed());
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

CStatusLabel::CStatusLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
}

CStatusLabel::Drawn CStatusLabel::DrawnText() const {
    const QRect area = contentsRect();
    // A text too long for the label (a job's tally with large counts) is drawn
    // in a smaller font, down to a point size that can still be read, before
    // its end is elided (and the whole text is in the tooltip): the counts at
    // the end are what the user looks for.
    constexpr double kSmallestPointSize = 8;
    Drawn drawn{font(), {}, true};
    auto bare = [](const QString& t) {
        QString kept;
        for (QChar c : t)
            if (!c.isSpace()) kept.append(c);
        return kept;
    };
    for (;;) {
        const QFontMetrics m(drawn.font);
        const int lines = std::max(1, area.height() / m.lineSpacing());
        drawn.lines = StatusLines(text(), m, area.width(), lines);
        drawn.whole = bare(drawn.lines.join(QString())) == bare(text());
        if (drawn.whole || drawn.font.pointSizeF() - 0.5 < kSmallestPointSize) return drawn;
        drawn.font.setPointSizeF(drawn.font.pointSizeF() - 0.5);
    }
}

bool CStatusLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A text cut short shows whole when the pointer rests on it.
        const Drawn drawn = DrawnText();
        if (!drawn.whole)
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void CStatusLabel::paintEvent(QPaintEvent*) {
    const QRect area = contentsRect();
    const Drawn drawn = DrawnText();
    const QFontMetrics metrics(drawn.font);
    QPainter painter(this);
    painter.setFont(drawn.font);
    int y = area.top();
    for (const QString& line : drawn.lines) {
        style()->drawItemText(&painter, QRect(area.left(), y, area.width(), metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), line, foregroundRole());
        y += metrics.lineSpacing();
    }
}
