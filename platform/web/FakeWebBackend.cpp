/*
 * Imitates a browser engine in memory: requests are logged, and a page load is a synchronous burst
 * of signals. New loads pass the navigation filter in simulateLoad(), back() and forward() ask it
 * themselves, and reload() skips it; goTo() then updates the state and emits. m_current indexes
 * m_history and is -1 until the first load.
 */
#include "FakeWebBackend.h"

#include "WebBrowser.h"

#include <QWidget>

using namespace Qt::StringLiterals;

FakeWebBackend::FakeWebBackend(QWidget *parentWidget)
    : WebBackend(parentWidget)
    , m_widget(new QWidget(parentWidget))
{
    m_widget->setFocusPolicy(Qt::StrongFocus);
}

FakeWebBackend::~FakeWebBackend()
{
    // The QPointer is null if the parent widget has already deleted this one, which makes the
    // delete harmless.
    delete m_widget.data();
}

FakeWebBackend *FakeWebBackend::of(const WebBrowser &browser)
{
    return qobject_cast<FakeWebBackend *>(browser.backend());
}

QWidget *FakeWebBackend::widget() const
{
    return m_widget;
}

void FakeWebBackend::load(const QUrl &url)
{
    const QString address = url.toString();
    m_operations << u"load "_s + address;
    if (m_completesLoads)
        simulateLoad(address);
}

void FakeWebBackend::showInvalidAddress(const QString &address)
{
    m_operations << u"invalid "_s + address;
    if (m_completesLoads)
        simulateLoad(address, u"Cannot open this address"_s);
}

void FakeWebBackend::back()
{
    m_operations << u"back"_s;
    // The index moves only once the filter agrees, so a refused step leaves history and location
    // as they were.
    if (m_current > 0 && allowNavigation(m_history.at(m_current - 1))) {
        --m_current;
        goTo(m_history.at(m_current), false);
    }
}

void FakeWebBackend::forward()
{
    m_operations << u"forward"_s;
    if (m_current + 1 < m_history.size() && allowNavigation(m_history.at(m_current + 1))) {
        ++m_current;
        goTo(m_history.at(m_current), false);
    }
}

void FakeWebBackend::reload()
{
    m_operations << u"reload"_s;
    if (m_current >= 0)
        goTo(m_location, false);
}

void FakeWebBackend::stop()
{
    m_operations << u"stop"_s;
}

QString FakeWebBackend::location() const
{
    return m_location;
}

QString FakeWebBackend::title() const
{
    return m_title;
}

bool FakeWebBackend::simulateLoad(const QString &address, const QString &title)
{
    if (!allowNavigation(address))
        return false;
    // A null title keeps one registered earlier for the address; an empty, non-null title replaces
    // it.
    if (!title.isNull())
        m_titles.insert(address, title);
    goTo(address, true);
    return true;
}

void FakeWebBackend::goTo(const QString &address, bool newEntry)
{
    if (newEntry) {
        // A new load drops the forward entries: with three entries and m_current 0, the list
        // shrinks to one, gains the address, and m_current becomes 1.
        m_history.resize(m_current + 1);
        m_history << address;
        m_current = m_history.size() - 1;
    }
    Q_EMIT loadStarted();
    Q_EMIT loadProgress(0);
    Q_EMIT loadProgress(50);
    // Slots called up to 50 still read the previous page; those called at 100 read the new one.
    m_location = address;
    m_title = m_titles.value(address, address);
    Q_EMIT loadProgress(100);
    Q_EMIT loadFinished(true);
}

void FakeWebBackend::simulateLinkHover(const QString &address)
{
    Q_EMIT linkHovered(address);
}

void FakeWebBackend::simulateFocus()
{
    Q_EMIT focusGained();
}

void FakeWebBackend::setTitleFor(const QString &address, const QString &title)
{
    m_titles.insert(address, title);
}

void FakeWebBackend::setCompletesLoads(bool on)
{
    m_completesLoads = on;
}

QStringList FakeWebBackend::operations() const
{
    return m_operations;
}
