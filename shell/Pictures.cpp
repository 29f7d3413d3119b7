/*
 * Paints the program's icons and the start-up picture with QPainter instead of loading image
 * files. An icon starts as a transparent square from blank: the buttons use a fixed 24-unit grid,
 * the two window icons a 32 or 16 unit grid scaled to the wanted size. The window icons are built
 * on the first request and kept, while navigationButton and startupPicture draw anew on each call.
 * QPixmap needs a QGuiApplication, so the application object must exist before the first call.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The button coordinates are written for a 24 x 24 square and are not scaled, so a larger value
// here would only add empty space at the right and bottom.
constexpr int kSide = 24;

QPixmap blank(int side)
{
    QPixmap p(side, side);
    // A new QPixmap has undefined content; without the fill, stray pixels could show around the
    // shapes.
    p.fill(Qt::transparent);
    return p;
}

// The two outlines mirror each other about x = 12: the tip at 20 becomes 4, and the shaft's end at
// 4 becomes 20. A change to one needs its counterpart, 24 - x, in the other.
void arrow(QPainter &p, bool right, const QColor &color)
{
    QPainterPath path;
    if (right) {
        path.moveTo(20, 12);
        path.lineTo(12, 4);
        path.lineTo(12, 9);
        path.lineTo(4, 9);
        path.lineTo(4, 15);
        path.lineTo(12, 15);
        path.lineTo(12, 20);
    } else {
        path.moveTo(4, 12);
        path.lineTo(12, 4);
        path.lineTo(12, 9);
        path.lineTo(20, 9);
        path.lineTo(20, 15);
        path.lineTo(12, 15);
        path.lineTo(12, 20);
    }
    path.closeSubpath();
    p.setPen(QPen(color.darker(160), 1.2));
    p.setBrush(color);
    p.drawPath(path);
}

// A number outside 1 to 7 reaches the default case and gives a fully transparent picture, not an
// error.
QPixmap drawButton(int n)
{
    QPixmap pixmap = blank(kSide);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 1:
        arrow(p, false, QColor(0x2e, 0x7d, 0x32));
        break;
    case 2:
        arrow(p, true, QColor(0x2e, 0x7d, 0x32));
        break;
    case 3: { // stop: a red octagon with a white bar
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            // The offset of 22.5 degrees turns flat edges, not corners, to the top and sides.
            // Corners 0 and 7 fall at about (20.8, 15.6) and (20.8, 8.4), which makes the right
            // edge vertical.
            const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
            oct << QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        p.setPen(QPen(QColor(0x8b, 0, 0), 1));
        p.setBrush(QColor(0xd3, 0x2f, 0x2f));
        p.drawPolygon(oct);
        p.fillRect(QRectF(7, 10.5, 10, 3), Qt::white);
        break;
    }
    case 4: { // refresh: a circular arrow
        p.setPen(QPen(QColor(0x15, 0x65, 0xc0), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This arc runs from 60 to 350 degrees, leaving a gap of 70; its start, about (15.5, 5.9),
        // lies under the arrowhead.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(15, 2);
        head.lineTo(20, 7);
        head.lineTo(13.5, 8.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x15, 0x65, 0xc0));
        p.drawPath(head);
        break;
    }
    case 5: { // home: a house
        QPainterPath roof;
        roof.moveTo(2.5, 12);
        roof.lineTo(12, 3);
        roof.lineTo(21.5, 12);
        roof.closeSubpath();
        p.setPen(QPen(QColor(0x6d, 0x1b, 0x1b), 1));
        p.setBrush(QColor(0xc6, 0x28, 0x28));
        p.drawPath(roof);
        p.setBrush(QColor(0xff, 0xe0, 0xb2));
        p.drawRect(QRectF(5.5, 12, 13, 9));
        p.setBrush(QColor(0x79, 0x55, 0x48));
        p.drawRect(QRectF(10, 15, 4, 6));
        break;
    }
    case 6: { // search: a magnifying glass
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 3, Qt::SolidLine, Qt::RoundCap));
        // The handle starts about 7.8 from the lens centre (9, 9). Its round cap reaches 1.5
        // further in, to about 6.3, which is within the rim's band of 5 to 7, so the two join
        // without a gap.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 2));
        p.setBrush(QColor(0xbb, 0xde, 0xfb));
        p.drawEllipse(QRectF(3, 3, 12, 12));
        break;
    }
    case 7: { // load in a separate browser: a globe with an arrow out
        QRadialGradient g(QPointF(9, 9), 10);
        g.setColorAt(0, QColor(0x90, 0xca, 0xf9));
        g.setColorAt(1, QColor(0x15, 0x65, 0xc0));
        p.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 1));
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 4, 16, 16));
        p.setPen(QPen(QColor(0x0d, 0x47, 0xa1, 160), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6.5, 4, 7, 16));
        p.drawLine(QPointF(2, 12), QPointF(18, 12));
        p.setPen(QPen(QColor(0xef, 0x6c, 0x00), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 9), QPointF(21, 2));
        p.drawLine(QPointF(21, 2), QPointF(16, 2));
        p.drawLine(QPointF(21, 2), QPointF(21, 7));
        break;
    }
    default:
        break;
    }
    return pixmap;
}

QPixmap drawMain(int side)
{
    QPixmap pixmap = blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scale from the 32-unit design: side 16 gives 0.5 and a letter stroke of 2.1 pixels, side 64
    // gives 2 and 8.4.
    const double s = side / 32.0;
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, QColor(0x3f, 0x51, 0xb5));
    g.setColorAt(1, QColor(0x1a, 0x23, 0x7e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 6 * s, 6 * s);
    // A stylised K over a small globe arc.
    p.setPen(QPen(QColor(0xff, 0xc1, 0x07), 4.2 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10 * s, 7 * s), QPointF(10 * s, 25 * s));
    p.drawLine(QPointF(22 * s, 7 * s), QPointF(11.5 * s, 16 * s));
    p.drawLine(QPointF(13.5 * s, 15 * s), QPointF(22.5 * s, 25 * s));
    return pixmap;
}

QPixmap drawChild(int side)
{
    QPixmap pixmap = blank(side);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side / 16.0;
    // Pen widths stay at one pixel while positions scale. At side 32, s is 2 and the three text
    // lines lie at y = 14, 19 and 24.
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5 * s, 1.5 * s, 11 * s, 13 * s));
    p.setBrush(QColor(0x15, 0x65, 0xc0));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(3 * s, 2 * s, 10 * s, 2.5 * s));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4.5 * s, (7 + 2.5 * i) * s), QPointF(11.5 * s, (7 + 2.5 * i) * s));
    return pixmap;
}

} // namespace

QIcon Pictures::navigationButton(int n)
{
    return QIcon(drawButton(n));
}

QIcon Pictures::mainIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        // Drawing each size separately lets QIcon choose a close match instead of stretching one
        // bitmap.
        for (int side : {16, 24, 32, 48, 64})
            i.addPixmap(drawMain(side));
        return i;
    }();
    return icon;
}

QIcon Pictures::childIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int side : {16, 32})
            i.addPixmap(drawChild(side));
        return i;
    }();
    return icon;
}

// Both sizes must be above zero, since a null pixmap cannot be painted on. The sky covers the
// whole area, so no transparent fill is needed first.
QPixmap Pictures::startupPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x1a, 0x23, 0x7e));
    sky.setColorAt(0.65, QColor(0x3f, 0x51, 0xb5));
    sky.setColorAt(1, QColor(0x9f, 0xa8, 0xda));
    p.fillRect(pixmap.rect(), sky);

    // A wide globe of meridians and parallels behind the name.
    const QRectF globe(width * 0.18, height * 0.12, width * 0.64, width * 0.64);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    p.setBrush(QColor(255, 255, 255, 18));
    // The width sets both sides of the square, so the globe stays round whatever the height. At
    // 480 x 320 it spans y = 38 to about 346, and its lowest part is cut off.
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 4; ++i) {
        const double w = globe.width() * i / 4.0;
        p.drawEllipse(QRectF(globe.center().x() - w / 2, globe.top(), w, globe.height()));
        const double y = globe.top() + globe.height() * i / 4.0;
        const double half = std::sqrt(
            std::max(0.0, std::pow(globe.height() / 2, 2) - std::pow(y - globe.center().y(), 2)));
        p.drawLine(QPointF(globe.center().x() - half, y), QPointF(globe.center().x() + half, y));
    }

    mainIcon().paint(&p, QRect(width / 2 - 32, int(height * 0.2), 64, 64));

    QFont title(u"Sans Serif"_s);
    // Integer division: a height of 320 gives 45 pixels. Below 84 the minimum of 12 takes over,
    // which also keeps the size above zero, as setPixelSize requires.
    title.setPixelSize(std::max(12, height / 7));
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(title);
    p.setPen(QColor(0xff, 0xc1, 0x07));
    p.drawText(QRectF(0, height * 0.45, width, height * 0.18), Qt::AlignCenter, u"K Z R"_s);

    QFont sub(u"Sans Serif"_s);
    sub.setPixelSize(std::max(9, height / 24));
    p.setFont(sub);
    p.setPen(QColor(0xe8, 0xea, 0xf6));
    p.drawText(QRectF(0, height * 0.63, width, height * 0.08), Qt::AlignCenter,
               u"Korzane - a workbench for the web"_s);
    return pixmap;
}
