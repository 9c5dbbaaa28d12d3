// Draws Codeforge's images: the icon IDR_MAINFRAME at 16 x 16 and 32 x 32
// (plus the same drawing as SVG for scalable icon themes) and the About
// picture IDB_ABOUT at 363 x 64. Run at build time:
//     codeforge-drawimages OUTPUT_DIR
// with a QPA platform that needs no display (QT_QPA_PLATFORM=offscreen).

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

/// One filled shape of the icon, in a 32 x 32 box.
struct Shape {
    // Coordinates are in the 32-unit box. paintIcon scales them to the size drawn, and drawIconSvg
    // writes them unscaled.
    QPainterPath path;
    QColor fill;
    QColor outline; ///< invalid: no outline
};

// One radius serves for both the x and the y of every corner.
QPainterPath roundedRect(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // Closed, so the last point joins the first.
    path.closeSubpath();
    return path;
}

/// A game cartridge with a purple label and a golden spark on it.
std::vector<Shape> iconShapes()
{
    // One dark outline for the body, the connector and the label; the spark has its own outline
    // colour.
    const QColor outline(0x26, 0x24, 0x33);
    std::vector<Shape> shapes;
    // Body with its connector edge at the bottom.
    shapes.push_back({roundedRect(4, 2, 24, 24, 3), QColor(0x8e, 0x8c, 0x9c), outline});
    shapes.push_back({roundedRect(8, 24, 16, 6, 1), QColor(0x6c, 0x6a, 0x7a), outline});
    // Grip grooves at the top.
    for (int i = 0; i < 3; ++i) {
        // Three grooves 5 units apart, at x 9, 14 and 19, each 4 wide and without an outline.
        shapes.push_back({roundedRect(9 + 5 * i, 3.5, 4, 1.5, 0.5), QColor(0x6c, 0x6a, 0x7a), {}});
    }
    // Label.
    shapes.push_back({roundedRect(7, 7, 18, 15, 1.5), QColor(0x5b, 0x35, 0x9a), outline});
    // Four-pointed spark: the cheat.
    shapes.push_back({polygon({{16, 8.5},
                               {17.6, 13},
                               {22.5, 14.5},
                               {17.6, 16},
                               {16, 20.5},
                               {14.4, 16},
                               {9.5, 14.5},
                               {14.4, 13}}),
                      QColor(0xff, 0xd2, 0x3f), QColor(0xb8, 0x86, 0x0b)});
    // Order is paint order: each shape covers the ones before it, so the label lies on the body
    // and the spark on the label.
    return shapes;
}

void paintIcon(QPainter& painter, const QRectF& box)
{
    // Saved and restored so the transform, brush and pen do not reach the caller's later drawing,
    // such as drawAbout's text after the icon.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Maps the 32-unit box onto the target: 0.5 pixel a unit for 16 pixels, and 1.5 for the
    // 48-pixel icon in the About picture.
    painter.scale(box.width() / 32.0, box.height() / 32.0);
    for (const Shape& shape : iconShapes()) {
        painter.setBrush(shape.fill);
        if (shape.outline.isValid()) {
            QPen pen(shape.outline);
            // The width is in icon units, so it scales too: half a pixel at 16, and a pixel and a
            // half at 48.
            pen.setWidthF(1.0);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.drawPath(shape.path);
    }
    painter.restore();
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Transparent first, so the pixels outside the cartridge stay see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The outlines sit on half pixels of the 32-unit grid.
    paintIcon(painter, QRectF(0, 0, size, size));
    return image;
}

QString svgPath(const QPainterPath& path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2 ").arg(e.x).arg(e.y);
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2 ").arg(e.x).arg(e.y);
        } else if (e.isCurveTo()) {
            // Qt keeps a cubic curve as three elements: the curve with its first control point,
            // then the second control point, then the end.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6 ")
                     .arg(e.x)
                     .arg(e.y)
                     .arg(c2.x)
                     .arg(c2.y)
                     .arg(end.x)
                     .arg(end.y);
            // Skips the two data elements just written.
            i += 2;
        }
    }
    // One closing Z at the end. That fits because every shape here is a single closed figure.
    return d + QStringLiteral("Z");
}

QString drawIconSvg()
{
    QString svg;
    QTextStream out(&svg);
    // The viewBox matches the 32-unit box, so path coordinates go out as they are.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\">\n";
    for (const Shape& shape : iconShapes()) {
        // name() gives #rrggbb without alpha; every icon colour is opaque.
        out << "  <path d=\"" << svgPath(shape.path) << "\" fill=\"" << shape.fill.name() << "\"";
        if (shape.outline.isValid()) {
            // Same stroke as paintIcon's pen: one unit wide, with round joins.
            out << R"( stroke=")" << shape.outline.name()
                << R"(" stroke-width="1" stroke-linejoin="round")";
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    return svg;
}

QFont pixelFont(int pixels, QFont::Weight weight)
{
    // The style hint lets any sans-serif face stand in when this family is missing. The pixel size
    // keeps the text at a set height in the image.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QImage drawAbout()
{
    // No alpha; the gradient below covers every pixel before anything else is drawn.
    QImage image(363, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Diagonal, from the top-left corner to the bottom-right.
    QLinearGradient sky(0, 0, 363, 64);
    sky.setColorAt(0.0, QColor(0x1b, 0x19, 0x38));
    sky.setColorAt(1.0, QColor(0x4b, 0x2a, 0x7d));
    painter.fillRect(image.rect(), sky);

    // The three ways of writing one patch, faint behind the title.
    painter.setFont(pixelFont(10, QFont::Normal));
    // Alpha 38 of 255, about 15 percent, so the line stays faint.
    painter.setPen(QColor(255, 255, 255, 38));
    painter.drawText(QRectF(180, 2, 180, 14), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("3C6D-7DDD  8200 : EA  8000=EA"));

    // The same icon as the PNGs, at 48 pixels.
    paintIcon(painter, QRectF(10, 8, 48, 48));

    painter.setPen(Qt::white);
    painter.setFont(pixelFont(24, QFont::Bold));
    painter.drawText(QPointF(68, 32), QStringLiteral("Codeforge"));

    painter.setPen(QColor(0xff, 0xd2, 0x3f));
    painter.setFont(pixelFont(11, QFont::Bold));
    painter.drawText(QRectF(200, 18, 152, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Version 0.4"));

    painter.setPen(QColor(0xd8, 0xd4, 0xe8));
    painter.setFont(pixelFont(10, QFont::Normal));
    painter.drawText(
        QPointF(69, 49),
        QString::fromUtf8("SNES Game Genie \u00b7 ROM address \u00b7 SNESAdvance patch"));

    // A 1-pixel rule under the subtitle, 285 wide from x 68, in translucent gold.
    painter.fillRect(QRectF(68, 56, 285, 1), QColor(0xff, 0xd2, 0x3f, 140));
    return image;
}

// Writes a PNG. On failure it names the file on stderr and returns false, leaving main to carry on
// with the other files.
bool save(const QImage& image, const QDir& dir, const QString& name)
{
    if (image.save(dir.filePath(name), "PNG")) {
        return true;
    }
    std::fprintf(stderr, "codeforge-drawimages: cannot write %s\n", qPrintable(dir.filePath(name)));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: codeforge-drawimages OUTPUT_DIR\n");
        return 2;
    }
    QDir dir(args.at(1));
    // Creates the directory with any parents; also returns true when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "codeforge-drawimages: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    bool ok = save(drawIcon(16), dir, QStringLiteral("codeforge-16.png"));
    // save comes first in each &&, so every file is attempted even after one fails.
    ok = save(drawIcon(32), dir, QStringLiteral("codeforge-32.png")) && ok;
    ok = save(drawAbout(), dir, QStringLiteral("about.png")) && ok;

    QFile svg(dir.filePath(QStringLiteral("codeforge.svg")));
    if (svg.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        svg.write(drawIconSvg().toUtf8());
    } else {
        std::fprintf(stderr, "codeforge-drawimages: cannot write %s\n", qPrintable(svg.fileName()));
        ok = false;
    }
    // Returns 1 when any file failed, as against 2 for a wrong argument count.
    return ok ? 0 : 1;
}
