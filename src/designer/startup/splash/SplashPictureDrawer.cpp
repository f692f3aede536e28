// Draws the product picture that the splash and the About box show, at
// build time: the program then has it at once at start-up, without waiting
// for the fonts its text needs. Writes the picture's pixels (340 by 340,
// 32-bit RGB), as they are, as the items of a C++ array.
//
//     qvsplashdrawer <output file>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Gives 340 * 340 * 4 = 462400 bytes of pixels, so a change here also changes the length of the
// array written.
constexpr int kSplashSize = 340;
constexpr QColor kMakerColor(118, 118, 118);

// A report sheet with its bands, as the program's emblem.
void PaintReportSheet(QPainter &painter, const QRectF &sheet)
{
    constexpr qreal kFold = 18;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - kFold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + kFold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(QColor(20, 50, 80), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    // The folded corner lies along the cut in the outline: for the sheet at (125, 22), 90 wide,
    // its points are (197, 22), (197, 40) and (215, 40).
    painter.setBrush(QColor(200, 215, 230));
    painter.drawPolygon(
        QPolygonF({QPointF(sheet.right() - kFold, sheet.top()), QPointF(sheet.right() - kFold, sheet.top() + kFold),
                   QPointF(sheet.right(), sheet.top() + kFold)}));

    const qreal left = sheet.left() + 10;
    const qreal width = sheet.width() - 20;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 140, 40)); // title band
    painter.drawRect(QRectF(left, sheet.top() + 24, width - 14, 12));
    painter.setBrush(QColor(60, 130, 190)); // column header
    painter.drawRect(QRectF(left, sheet.top() + 44, width, 7));
    painter.setBrush(QColor(170, 185, 200)); // detail rows
    // Five rows, 9 pixels apart and 4 high, reach from 58 to 98 below the top. On the sheet of
    // height 118 the summary bar starts at 104, so a sixth row, from 103 to 107, would run into
    // it.
    for (int row = 0; row < 5; ++row)
        painter.drawRect(QRectF(left, sheet.top() + 58 + row * 9, width * (row % 2 ? 0.8 : 1.0), 4));
    painter.setBrush(QColor(60, 130, 190)); // summary
    painter.drawRect(QRectF(left + width / 2, sheet.bottom() - 14, width / 2, 5));
}

QImage DrawSplashPicture()
{
    // QImage leaves its pixels uninitialised here; the sky over rows 0 to 159 and the ground over
    // rows 160 to 339 together set them all.
    QImage picture(kSplashSize, kSplashSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    constexpr int kSkyHeight = 160;
    QLinearGradient sky(0, 0, 0, kSkyHeight);
    sky.setColorAt(0, QColor(13, 59, 102));
    sky.setColorAt(1, QColor(29, 111, 165));
    painter.fillRect(0, 0, kSplashSize, kSkyHeight, sky);
    painter.fillRect(0, kSkyHeight, kSplashSize, kSplashSize - kSkyHeight, QColor(246, 247, 249));
    painter.fillRect(0, kSkyHeight, kSplashSize, 3, QColor(230, 140, 40));

    PaintReportSheet(painter, QRectF(125, 22, 90, 118));

    // Pixel sizes keep the text independent of the screen's resolution. The texts leave rows 224
    // to 299 free, where the About box puts its build line.
    QFont name(QStringLiteral("Arial"));
    name.setPixelSize(28);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor(13, 59, 102));
    painter.drawText(QRect(22, 172, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quavindrel 10"));
    QFont product(QStringLiteral("Arial"));
    product.setPixelSize(17);
    painter.setFont(product);
    painter.setPen(QColor(29, 111, 165));
    painter.drawText(QRect(22, 204, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Report Builder"));

    painter.setPen(QColor(200, 205, 212));
    painter.drawLine(22, 300, kSplashSize - 22, 300);
    QFont maker(QStringLiteral("Arial"));
    maker.setPixelSize(11);
    painter.setFont(maker);
    painter.setPen(kMakerColor);
    painter.drawText(QRect(22, 308, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnholt"));
    painter.end();
    return picture;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing text needs the application object. It also takes Qt's own options out of argc and
    // argv, so the count is checked after it.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qvsplashdrawer <output file>\n");
        return 2;
    }
    const QImage picture = DrawSplashPicture();
    const QByteArray pixels(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
    QByteArray text;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // Plain char may be signed: without the cast a byte of 200 would be written as -56.
        text += QByteArray::number(uchar(pixels[i]));
        // A line holds 24 items, which is six pixels. The 462400 bytes leave a last line of 16
        // items ending in a comma, which a C++ initialiser list allows.
        text += (i + 1) % 24 ? "," : ",\n";
    }
    text += '\n';
    QFile output(QString::fromLocal8Bit(argv[1]));
    // QFile buffers what it writes, so a full disk may show only at the flush.
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.flush()) {
        std::fprintf(stderr, "qvsplashdrawer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
