// Draws the category toolbar's picture files into the folder given as the only argument.
#include "CategoryTable.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The side of the square picture in pixels. The drawing functions use fixed coordinates laid out
// for 32, so changing this alone would crop the drawings or leave a margin.
constexpr int Size = 32;

void drawNews(QPainter &p)
{
    // A folded newspaper: a page with a headline bar and text lines.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(250, 250, 245));
    // A pen 1 wide centred on 4.5 covers exactly the pixels from 4 to 5, so the half steps keep
    // the border sharp under antialiasing. The text lines below add 0.5 for the same reason.
    p.drawRect(QRectF(4.5, 5.5, 23, 21));
    p.fillRect(QRectF(7, 8, 18, 4), QColor(180, 20, 20));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int y = 15; y <= 23; y += 2) {
        p.drawLine(QPointF(7, y + 0.5), QPointF(15, y + 0.5));
        p.drawLine(QPointF(17, y + 0.5), QPointF(25, y + 0.5));
    }
}

void drawBusiness(QPainter &p)
{
    // Rising bars with an arrow.
    const QColor bars(20, 130, 60);
    // y grows downwards, so a taller bar starts at a smaller y; all three end at 28 (20 + 8, 15 +
    // 13, 10 + 18).
    p.fillRect(QRectF(5, 20, 5, 8), bars);
    p.fillRect(QRectF(12, 15, 5, 13), bars);
    p.fillRect(QRectF(19, 10, 5, 18), bars);
    p.setPen(QPen(QColor(200, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(12, 9), QPointF(17, 12), QPointF(26, 4)}));
    p.setBrush(QColor(200, 150, 0));
    p.setPen(Qt::NoPen);
    // The head covers the end of the line at (26,4), which hides its round cap.
    p.drawPolygon(QPolygonF({QPointF(28, 2), QPointF(21, 4), QPointF(26, 9)}));
}

void drawTools(QPainter &p)
{
    // A gear wheel.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 120));
    // Moves the origin to the middle, so that each rotate(45) turns about the wheel's centre and
    // eight teeth close the circle. A tooth spans radius 8 to 14 and so overlaps the body of
    // radius 10 without a gap.
    p.translate(16, 16);
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    // Clear erases to transparent, so the hub is a real hole and not a painted disc. The normal
    // mode has to come back afterwards, or later drawing would erase too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(0, 0), 4, 4);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.resetTransform();
}

void drawSearch(QPainter &p)
{
    // A magnifying glass.
    p.setPen(QPen(QColor(60, 60, 70), 3));
    p.setBrush(QColor(170, 210, 240));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(QPen(QColor(120, 70, 20), 5, Qt::SolidLine, Qt::RoundCap));
    // The rim meets the diagonal at about 13 + 8 * 0.707 = 18.7 and its pen reaches about 19.7, so
    // a handle starting at 19.5 joins it.
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
}

void drawNewsgroups(QPainter &p)
{
    // Two speech bubbles.
    auto bubble = [&p](const QRectF &r, const QPointF &tip, const QColor &fill) {
        QPainterPath path;
        path.addRoundedRect(r, 4, 4);
        QPolygonF tail(
            {QPointF(r.left() + 5, r.bottom() - 1), tip, QPointF(r.left() + 11, r.bottom() - 1)});
        path.addPolygon(tail);
        path.setFillRule(Qt::WindingFill);
        p.setPen(QPen(QColor(40, 40, 60), 1));
        p.setBrush(fill);
        p.drawPath(path.simplified());
    };
    bubble(QRectF(2.5, 3.5, 19, 12), QPointF(5, 20), QColor(250, 220, 90));
    // Drawn second to lie in front: the two bodies overlap from x 10.5 to 21.5 and y 13.5 to 15.5.
    bubble(QRectF(10.5, 13.5, 19, 12), QPointF(25, 30), QColor(130, 200, 250));
}

void drawTecho(QPainter &p)
{
    // A chip with pins and a lightning bolt.
    p.setPen(QPen(QColor(160, 160, 160), 2));
    for (int i = 0; i < 4; ++i) {
        const qreal at = 10 + i * 4;
        p.drawLine(QPointF(at, 3), QPointF(at, 29));
        p.drawLine(QPointF(3, at), QPointF(29, at));
    }
    // Painted after the pins, which run right across at 10, 14, 18 and 22; the body hides their
    // middles and leaves 4 units showing at each end.
    p.fillRect(QRectF(7, 7, 18, 18), QColor(30, 30, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawPolygon(QPolygonF({QPointF(18, 8), QPointF(11, 17), QPointF(15, 17), QPointF(13, 24),
                             QPointF(21, 14), QPointF(17, 14)}));
}

void drawPointers(QPainter &p)
{
    // An arrow pointing right.
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawPolygon(QPolygonF({QPointF(3, 12), QPointF(17, 12), QPointF(17, 5), QPointF(29, 16),
                             QPointF(17, 27), QPointF(17, 20), QPointF(3, 20)}));
}

QImage iconFor(CategoryWindow window)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A window value without a case here would give a wholly transparent picture.
    switch (window) {
    case CategoryWindow::News:
        drawNews(p);
        break;
    case CategoryWindow::Business:
        drawBusiness(p);
        break;
    case CategoryWindow::Tool:
        drawTools(p);
        break;
    case CategoryWindow::Search:
        drawSearch(p);
        break;
    case CategoryWindow::Sift:
        drawNewsgroups(p);
        break;
    case CategoryWindow::Comic:
        drawTecho(p);
        break;
    case CategoryWindow::Ads:
        drawPointers(p);
        break;
    }
    p.end();
    // Hosts that draw with the 1-bit mask alone must see the same outline as alpha blending.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < Size; ++x) {
            const QRgb c = line[x];
            // Alpha 127 becomes fully transparent and 128 fully opaque. The conversion above has
            // already divided the alpha out of the colours, so an edge pixel made opaque keeps its
            // hue and does not turn dark: a premultiplied red of 100 at alpha 128 is about 199
            // here.
            line[x] =
                qAlpha(c) < 128 ? qRgba(0, 0, 0, 0) : qRgba(qRed(c), qGreen(c), qBlue(c), 255);
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin while being
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object has removed the options Qt knows from argc, so 2 means
    // the program name and one folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The first picture that cannot be written ends the run with 1; those written before it stay
    // in the folder.
    for (const Category &c : CategoryTable::all()) {
        const QString path = CategoryTable::picturePath(c, folder);
        QImageWriter writer(path, "ico");
        if (!writer.write(iconFor(c.window))) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
