/*
 * Turns designed colours and fonts into Qt palette and font values.
 */
#include "DesignLook.h"

#include "UserControl.h"

#include <QPalette>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace DesignLook {

QColor plainColour(quint32 bgr)
{
    return QColor(UserControl::translateColor(bgr));
}

void paintBackground(QWidget *w, const QColor &back, const QColor &text)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    // Without auto-fill a plain child widget leaves its Window colour unpainted and the parent
    // shows through.
    w->setAutoFillBackground(true);
}

QFont arial(qreal points, bool bold)
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace DesignLook
