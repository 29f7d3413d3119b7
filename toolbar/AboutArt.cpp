/*
 * Paints a small toolbar on a blue gradient, scaling its layout to the requested size except for
 * fixed 3-pixel gaps.
 */
#include "AboutArt.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap aboutPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x00, 0x33, 0x99));
    sky.setColorAt(1, QColor(0x66, 0x99, 0xCC));
    p.fillRect(pixmap.rect(), sky);
    const int bar = size.height() / 3;
    const QRect strip(size.width() / 10, (size.height() - bar) / 2, size.width() * 8 / 10, bar);
    p.fillRect(strip, QColor(0xC0, 0xC0, 0xC0));
    // At 200 by 90 the strip is 160 by 30, so a slot is 40 wide and its button 34 by 24.
    const int slot = strip.width() / 4;
    for (int i = 0; i < 4; ++i) {
        const QRect button(strip.left() + i * slot + 3, strip.top() + 3, slot - 6, bar - 6);
        // White top and left edges against grey bottom and right ones make the button look raised.
        p.setPen(Qt::white);
        p.drawLine(button.topLeft(), button.topRight());
        p.drawLine(button.topLeft(), button.bottomLeft());
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(button.bottomLeft(), button.bottomRight());
        p.drawLine(button.topRight(), button.bottomRight());
        p.fillRect(
            button.adjusted(button.width() / 3, 3, -button.width() / 3, -button.height() / 2),
            QColor::fromHsv(i * 80, 200, 230));
    }
    return pixmap;
}
