#pragma once

#include <QColor>
#include <QFont>
#include <QtGlobal>

class QWidget;

// How the designed windows hand their colours and fonts to widgets.
namespace DesignLook {

// A plain OLE colour &H00BBGGRR.
QColor plainColour(quint32 bgr);

// A filled background in `back`, captions drawn in `text`.
void paintBackground(QWidget *w, const QColor &back, const QColor &text = Qt::black);

// Arial at `points`, its weight set explicitly (so it does not follow the parent's).
QFont arial(qreal points, bool bold = false);

} // namespace DesignLook
