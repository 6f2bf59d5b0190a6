#include "window/StatusLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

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

void CStatusLabel::paintEvent(QPaintEvent*) {
    const QRect area = contentsRect();
    // A text too long for the label (a job's tally with large counts) is drawn
    // in a smaller font, down to a point size that can still be read, before
    // its end is elided: the counts at the end are what the user looks for.
    constexpr double kSmallestPointSize = 6.5;
    QFont drawn = font();
    auto fits = [&](const QFont& f) {
        const QFontMetrics m(f);
        const int lines = std::max(1, area.height() / m.lineSpacing());
        const QStringList shown = StatusLines(text(), m, area.width(), lines);
        auto bare = [](const QString& t) {
            QString kept;
            for (QChar c : t)
                if (!c.isSpace()) kept.append(c);
            return kept;
        };
        return bare(shown.join(QString())) == bare(text());
    };
    while (!fits(drawn) && drawn.pointSizeF() - 0.5 >= kSmallestPointSize)
        drawn.setPointSizeF(drawn.pointSizeF() - 0.5);
    const QFontMetrics metrics(drawn);
    const int maxLines = std::max(1, area.height() / metrics.lineSpacing());
    QPainter painter(this);
    painter.setFont(drawn);
    int y = area.top();
    for (const QString& line : StatusLines(text(), metrics, area.width(), maxLines)) {
        style()->drawItemText(&painter, QRect(area.left(), y, area.width(), metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), line, foregroundRole());
        y += metrics.lineSpacing();
    }
}
