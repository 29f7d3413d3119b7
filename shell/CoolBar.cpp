/*
 * Stacks rows of bands, where each band is a frame around an optional caption label and one child
 * widget. addBand builds the frames in call order, and the other methods find one again by that
 * order, counted from 1, through band(), which does the range check for them. Visibility is not
 * stored separately: the frame's own hidden flag is the state, and setBandVisible derives the
 * row's visibility from it.
 */
#include "CoolBar.h"

#include "RuntimeError.h"
#include "Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CoolBar::CoolBar(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
}

int CoolBar::addBand(const QString &caption, const QString &key, QWidget *child, int minHeightTwips,
                     int widthTwips, bool newRow)
{
    // The first band opens a row even when newRow is false, because no row exists yet to continue.
    if (newRow || !m_currentRow) {
        auto *row = new QWidget(this);
        m_currentRow = new QHBoxLayout(row);
        m_currentRow->setContentsMargins(0, 0, 0, 0);
        m_currentRow->setSpacing(2);
        m_rows->addWidget(row);
    }
    auto *frame = new QWidget(m_currentRow->parentWidget());
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(4);
    Band band;
    band.key = key;
    band.frame = frame;
    if (!caption.isEmpty()) {
        band.caption = new QLabel(caption, frame);
        layout->addWidget(band.caption);
    }
    child->setParent(frame);
    layout->addWidget(child, 1);
    band.child = child;
    frame->setMinimumHeight(twipsToPixels(minHeightTwips));
    if (widthTwips > 0)
        frame->setFixedWidth(twipsToPixels(widthTwips));
    // Stretch 0 keeps a fixed-width band at its size; bands of width 0 share what is left of the
    // row.
    m_currentRow->addWidget(frame, widthTwips > 0 ? 0 : 1);
    m_bands.append(band);
    return int(m_bands.size());
}

const CoolBar::Band &CoolBar::band(int n) const
{
    if (n < 1 || n > m_bands.size())
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return m_bands.at(n - 1);
}

bool CoolBar::bandVisible(int n) const
{
    // isHidden tells whether the band itself was hidden, so a band still counts as visible while
    // the main window is not on screen.
    return !band(n).frame->isHidden();
}

void CoolBar::setBandVisible(int n, bool visible)
{
    QWidget *frame = band(n).frame;
    // A hidden focus widget would pass the focus along the chain into a child window's
    // browser, which activates that child: the focus is left with no widget instead.
    QWidget *focus = QApplication::focusWidget();
    if (!visible && focus && frame->isAncestorOf(focus))
        focus->clearFocus();
    frame->setVisible(visible);
    // A row with nothing shown collapses.
    QWidget *row = frame->parentWidget();
    bool any = false;
    for (const Band &b : std::as_const(m_bands)) {
        if (b.frame->parentWidget() == row && !b.frame->isHidden())
            any = true;
    }
    row->setVisible(any);
}

QString CoolBar::bandCaption(int n) const
{
    const Band &b = band(n);
    return b.caption ? b.caption->text() : QString();
}

QString CoolBar::bandKey(int n) const
{
    return band(n).key;
}

QWidget *CoolBar::bandChild(int n) const
{
    return band(n).child;
}
