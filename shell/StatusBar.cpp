#include "StatusBar.h"

#include "RuntimeError.h"
#include "Twips.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(twipsToPixels(375));
    const int widths[] = {6500, 1440, 1440};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            // The text panel takes the room the clock panels leave, never more: a long status
            // text must not widen the main window beyond its design size.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            addWidget(label, 1);
        } else {
            label->setMinimumWidth(twipsToPixels(widths[i]));
            addPermanentWidget(label);
        }
        m_panels.append(label);
    }
    m_panels[1]->setAlignment(Qt::AlignCenter);
    m_panels[2]->setAlignment(Qt::AlignCenter);
    // The clock panels follow the minute: the bar wakes once a minute, just after it turns.
    m_clock = new QTimer(this);
    m_clock->setSingleShot(true);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::refreshClock);
    refreshClock();
}

QString StatusBar::panelText(int n) const
{
    if (n < 1 || n > m_panels.size())
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return m_panels.at(n - 1)->text();
}

void StatusBar::setPanelText(int n, const QString &text)
{
    if (n < 1 || n > m_panels.size())
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    m_panels.at(n - 1)->setText(text);
}

void StatusBar::refreshClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    // The locale's short time, to the minute.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(u":ss?"_s));
    const QString time = locale.toString(now.time(), format);
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    if (m_panels[1]->text() != time)
        m_panels[1]->setText(time);
    if (m_panels[2]->text() != date)
        m_panels[2]->setText(date);
    // A timer that fires early only schedules the rest of the minute.
    const int intoMinute = now.time().second() * 1000 + now.time().msec();
    m_clock->start(60000 - intoMinute + 20);
}
