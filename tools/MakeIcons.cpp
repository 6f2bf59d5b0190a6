// Draws the program's icon at 16, 32 and 48 pixels into the folder given as
// the one argument (res/icons): a text page on a blue tile with a red seal,
// for a tool that turns game texts into Chinese. The same drawing, at the
// sizes Windows asks for, becomes dadezura.ico, the icon of the Windows
// programs, their shortcuts and their installer.
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <vector>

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

// One image of an icon file as Windows reads it everywhere: a 32-bit
// bottom-up bitmap (its height counted twice, for the mask that follows) and
// the one-bit mask, set where the image is transparent.
QByteArray IconBitmap(const QImage& image) {
    const int size = image.width();
    const int maskRow = (size + 31) / 32 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32) << quint32(0)
        << quint32(size * size * 4 + maskRow * size) << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel)) << quint8(qAlpha(pixel));
        }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, 0);
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), row.size());
    }
    return bytes;
}

// The icon file: small sizes as bitmaps, 256 pixels as PNG (as Windows'
// own icons keep their largest size).
bool WriteIconFile(const QString& path) {
    std::vector<QByteArray> images;
    const int sizes[] = {16, 24, 32, 48, 256};
    for (int size : sizes) {
        if (size < 256) {
            images.push_back(IconBitmap(Draw(size)));
        } else {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!Draw(size).save(&buffer, "PNG")) return false;
            images.push_back(png);
        }
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    quint32 offset = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        const quint8 side = sizes[i] == 256 ? 0 : quint8(sizes[i]);  // 0 stands for 256
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(images[i].size())
            << offset;
        offset += images[i].size();
    }
    for (const QByteArray& image : images) out.writeRawData(image.constData(), image.size());
    QFile ico(path);
    return ico.open(QIODevice::WriteOnly) && ico.write(file) == file.size() && ico.flush();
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
    const QString ico = folder + QStringLiteral("/dadezura.ico");
    if (!WriteIconFile(ico)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ico));
        return 1;
    }
    return 0;
}
