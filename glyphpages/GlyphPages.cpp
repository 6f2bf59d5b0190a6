/*
 * Draws the page model as pictures and saves them. RenderGlyphPage paints one page as a 16 by 16
 * grid of cells coloured by slot kind, and RenderGlyphIndex paints a tile with a fill bar for
 * every page; both share the font, colours and legend defined here. WriteGlyphPages renders the
 * pages in index order and then the index, encodes each as PNG in memory and stores it through the
 * whole-file rewrite, stopping at the first file it cannot store.
 */
#include "glyphpages/GlyphPages.h"

#include <QBuffer>
#include <QByteArray>
#include <string_view>

#include "textfile/WholeFileRewrite.h"

#include <QDir>
#include <QPainter>

namespace {

// Side of one grid cell in pixels; a page is 16 cells across and down.
constexpr int kCell = 44;
constexpr int kMargin = 36;  // room for the row and column headings
constexpr int kHeader = 40;  // the page's title
constexpr int kLegend = 34;
const QColor kGrid(0xB0, 0xB0, 0xB0);

// Page number counted from 1, the page's own number from PageOfIndex, then listed of usable, used
// by the texts and to be added, all taken from Fill.
QString PageTitle(const GlyphPageModel& model, unsigned p) {
    const PageFill f = model.Fill(p);
    return QStringLiteral("第 %1 页（页号 %2）：已用 %3 / %4，文本用到 %5，待加入 %6")
        .arg(p + 1)
        .arg(PageOfIndex(p))
        .arg(f.listed)
        .arg(f.usable)
        .arg(f.used)
        .arg(f.missing);
}

// Lays the six swatches out in one row from x, each followed by its label; the next item starts 30
// pixels plus the label's width further on, with no wrapping.
void DrawLegend(QPainter& painter, int x, int y) {
    const struct {
        SlotKind kind;
        const char16_t* label;
    } items[] = {
        {SlotKind::Used, u"文本用到"}, {SlotKind::Listed, u"已列出"},   {SlotKind::Missing, u"缺少（追加后的位置）"},
        {SlotKind::Free, u"空闲"},     {SlotKind::Unusable, u"不可用"}, {SlotKind::Overwritten, u"被后面的行覆盖"}};
    painter.setFont(GlyphFont(13));
    for (const auto& item : items) {
        painter.fillRect(x, y + 4, 16, 16, SlotColour(item.kind));
        painter.setPen(kGrid);
        painter.drawRect(x, y + 4, 16, 16);
        painter.setPen(Qt::black);
        const QString label = QString::fromUtf16(item.label);
        painter.drawText(x + 22, y + 17, label);
        x += 30 + painter.fontMetrics().horizontalAdvance(label);
    }
}

}  // namespace

QFont GlyphFont(int pixelSize) {
    QFont font;
    // fontconfig picks the installed CJK face for the first family it has.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("sans-serif")});
    // A pixel size rather than a point size, so text sizes match the cell sizes, which are
    // measured in pixels.
    font.setPixelSize(pixelSize);
    return font;
}

QColor SlotColour(SlotKind kind) {
    switch (kind) {
        case SlotKind::Unusable:
            return QColor(0x9E, 0x9E, 0x9E);
        case SlotKind::Free:
            return Qt::white;
        case SlotKind::Listed:
            return QColor(0xE8, 0xF0, 0xFB);
        case SlotKind::Used:
            return QColor(0x9C, 0xDB, 0x9C);
        case SlotKind::Overwritten:
            return QColor(0xE0, 0xE0, 0xE0);
        case SlotKind::Missing:
            return QColor(0xF4, 0xA0, 0x98);
    }
    return Qt::white;
}

QImage RenderGlyphPage(const GlyphPageModel& model, unsigned pageIndex) {
    // 752 by 814 pixels: margin, 16 cells of 44 and 12 of right padding across; title, heading
    // row, grid and legend down.
    const int width = kMargin + 16 * kCell + 12;
    const int height = kHeader + kMargin + 16 * kCell + kLegend;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::black);
    painter.setFont(GlyphFont(17));
    painter.drawText(QRect(8, 0, width - 16, kHeader), Qt::AlignVCenter | Qt::AlignLeft, PageTitle(model, pageIndex));

    const int top = kHeader + kMargin;
    painter.setFont(GlyphFont(12));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // Column headings name the low hex digit (x0 to xF) and row headings the high one (0x to Fx),
    // so code 0xA3 sits in row A, column 3.
    for (int i = 0; i < 16; ++i) {
        const QString hex = QStringLiteral("%1").arg(i, 1, 16).toUpper();
        painter.drawText(QRect(kMargin + i * kCell, kHeader, kCell, kMargin), Qt::AlignCenter,
                         QStringLiteral("x") + hex);
        painter.drawText(QRect(0, top + i * kCell, kMargin - 4, kCell), Qt::AlignCenter, hex + QStringLiteral("x"));
    }

    const QFont glyphFont = GlyphFont(24);
    const QFont codeFont = GlyphFont(10);
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned slot = pageIndex * kCodesPerPage + code;
        const SlotKind kind = model.Kind(slot);
        const QRect cell(kMargin + static_cast<int>(code % 16) * kCell, top + static_cast<int>(code / 16) * kCell,
                         kCell, kCell);
        painter.fillRect(cell, SlotColour(kind));
        painter.setPen(kGrid);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (kind == SlotKind::Unusable) {
            // Crossed out: the font keeps these codes.
            painter.setPen(QColor(0x70, 0x70, 0x70));
            painter.drawLine(cell.topLeft() + QPoint(6, 6), cell.bottomRight() - QPoint(6, 6));
            painter.drawLine(cell.topRight() + QPoint(-6, 6), cell.bottomLeft() + QPoint(6, -6));
            continue;
        }
        if (kind == SlotKind::Free) continue;
        // For a Missing slot, this is the character that would be appended there, not one the
        // table holds.
        const char16_t ch = model.CharAt(slot);
        painter.setPen(kind == SlotKind::Overwritten ? QColor(0x90, 0x90, 0x90) : QColor(Qt::black));
        painter.setFont(glyphFont);
        // Space, control characters and lone surrogate halves are not drawn as glyphs, but the
        // cell still gets its hex label; the glyph is raised 6 pixels to leave the bottom free for
        // that label.
        if (ch > 0x20 && (ch < 0xD800 || ch > 0xDFFF))
            painter.drawText(cell.adjusted(0, -6, 0, -6), Qt::AlignCenter, QString(QChar(ch)));
        painter.setFont(codeFont);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        // The label shows the character's value in four upper-case hex digits, not the slot's
        // code; e.g. a cell holding U+4E00 reads 4E00.
        painter.drawText(cell.adjusted(2, 0, -2, -1), Qt::AlignBottom | Qt::AlignHCenter,
                         QStringLiteral("%1").arg(static_cast<unsigned>(ch), 4, 16, QLatin1Char('0')).toUpper());
    }
    DrawLegend(painter, kMargin, top + 16 * kCell + 6);
    return image;
}

QImage RenderGlyphIndex(const GlyphPageModel& model) {
    constexpr int kColumns = 4, kTileW = 220, kTileH = 58;
    const int pages = static_cast<int>(model.PageCount());
    const int rows = (pages + kColumns - 1) / kColumns;
    QImage image(kColumns * kTileW + 24, kHeader + rows * kTileH + kLegend + 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Totals for the heading, summed from each page's Fill.
    unsigned usable = 0, listed = 0, missing = 0;
    for (int p = 0; p < pages; ++p) {
        const PageFill f = model.Fill(static_cast<unsigned>(p));
        usable += f.usable;
        listed += f.listed;
        missing += f.missing;
    }
    painter.setFont(GlyphFont(17));
    painter.setPen(Qt::black);
    painter.drawText(QRect(12, 0, image.width() - 24, kHeader), Qt::AlignVCenter,
                     QStringLiteral("共 %1 页：已用 %2 / %3，待加入 %4（最多 %5 页）")
                         .arg(pages)
                         .arg(listed)
                         .arg(usable)
                         .arg(missing)
                         .arg(kNameablePages));

    for (int p = 0; p < pages; ++p) {
        const PageFill f = model.Fill(static_cast<unsigned>(p));
        const QRect tile(12 + (p % kColumns) * kTileW, kHeader + (p / kColumns) * kTileH, kTileW - 10, kTileH - 10);
        painter.setPen(kGrid);
        painter.drawRect(tile);
        painter.setFont(GlyphFont(13));
        painter.setPen(Qt::black);
        painter.drawText(
            tile.adjusted(6, 2, -6, 0), Qt::AlignTop | Qt::AlignLeft,
            QStringLiteral("第 %1 页（页号 %2）  %3 / %4").arg(p + 1).arg(PageOfIndex(p)).arg(f.listed).arg(f.usable));
        // The fill bar: used, listed, to be added, free.
        const QRect bar = tile.adjusted(6, 26, -6, -6);
        // Scaled to the page's usable slots; a page with none divides by 1 instead of 0. E.g. a
        // 198-pixel bar over 251 usable slots gives 100 used slots a 79-pixel segment.
        const double scale = static_cast<double>(bar.width()) / (f.usable ? f.usable : 1);
        int x = bar.left();
        const struct {
            unsigned n;
            SlotKind kind;
        } parts[] = {{f.used, SlotKind::Used}, {f.listed - f.used, SlotKind::Listed}, {f.missing, SlotKind::Missing}};
        for (const auto& part : parts) {
            const int w = static_cast<int>(part.n * scale + 0.5);
            painter.fillRect(QRect(x, bar.top(), w, bar.height()), SlotColour(part.kind));
            x += w;
        }
        painter.setPen(kGrid);
        painter.drawRect(bar);
    }
    DrawLegend(painter, 12, kHeader + rows * kTileH + 4);
    return image;
}

bool WriteGlyphPages(const GlyphPageModel& model, const QString& dir, QStringList* written, QString* error) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("无法创建文件夹：") + dir;
        return false;
    }
    const QDir folder(dir);
    // Each picture is made in memory and put in place through the safe
    // rewrite: a link standing at a page's name is replaced, never written
    // through, and a failed write leaves what stood there.
    auto save = [&](const QImage& image, const QString& name) {
        const QString path = folder.filePath(name);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A failed encoding is reported as a write error, so both failures give the same message
        // naming the file.
        const bool encoded = image.save(&buffer, "PNG");
        const IoResult stored =
            encoded ? RewriteWithBytes(path.toStdU16String(), std::string_view(png.constData(), png.size()),
                                       LinkPolicy::Replace)
                    : IoResult::Fail(IoError::Write);
        if (!stored) {
            *error = QStringLiteral("无法写入：") + path;
            return false;
        }
        // written may be null when the caller does not want the list of paths.
        if (written) written->push_back(path);
        return true;
    };
    // Files are named by zero-based page index padded to three digits (page-000.png, page-001.png,
    // ...); a failure returns at once, leaving the pictures already stored.
    for (unsigned p = 0; p < model.PageCount(); ++p)
        if (!save(RenderGlyphPage(model, p), QStringLiteral("page-%1.png").arg(p, 3, 10, QLatin1Char('0'))))
            return false;
    return save(RenderGlyphIndex(model), QStringLiteral("index.png"));
}
