// Draws the program's icon at 16, 32 and 48 pixels into the folder given as
// the one argument (res/icons): a text page on a blue tile with a red seal,
// for a tool that turns game texts into Chinese.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {
QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);  // drawn on a 48-unit grid

    // The tile.
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, QColor(0x2f, 0x6f, 0xb3));
    tile.setColorAt(1, QColor(0x1b, 0x45, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);

    // A page with a folded corner.
    QPainterPath page;
    page.moveTo(10, 7);
    page.lineTo(29, 7);
    page.lineTo(37, 15);
    page.lineTo(37, 41);
    page.lineTo(10, 41);
    page.closeSubpath();
    p.setBrush(QColor(0xfb, 0xfb, 0xf6));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(29, 7);
    fold.lineTo(29, 15);
    fold.lineTo(37, 15);
    fold.closeSubpath();
    p.setBrush(QColor(0xc9, 0xd3, 0xde));
    p.drawPath(fold);

    // Lines of text.
    p.setBrush(QColor(0x6b, 0x7d, 0x92));
    const double widths[] = {14, 20, 17, 20, 11};
    for (int i = 0; i < 5; ++i) p.drawRect(QRectF(14, 13 + i * 5.2, widths[i], 2.4));

    // The seal: a red square with a white cross-stroke, like a stamped character.
    p.setBrush(QColor(0xd0, 0x30, 0x2a));
    p.drawRoundedRect(QRectF(27, 27, 17, 17), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(30.5, 31, 10, 2.4));
    p.drawRect(QRectF(34.3, 31, 2.4, 10));
    p.drawRect(QRectF(30.5, 38, 10, 2.4));
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dz_make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48}) {
        const QString path = QStringLiteral("%1/dadezura-%2.png").arg(folder).arg(size);
        if (!Draw(size).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
