#include "WebEngineBackend.h"

#include "NavigationPage.h"

#include <QWebEngineHistory>
#include <QWebEngineView>
#include <utility>

using namespace Qt::StringLiterals;

WebEngineBackend::WebEngineBackend(QWidget *parentWidget)
    : WebBackend(parentWidget)
    , m_view(new QWebEngineView(parentWidget))
{
    m_page = new NavigationPage(
        [this](const QUrl &url, QWebEnginePage::NavigationType type) { return decide(url, type); },
        m_view);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadStarted, this, &WebBackend::loadStarted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &WebBackend::loadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebBackend::loadFinished);
    connect(m_page, &QWebEnginePage::linkHovered, this,
            [this](const QString &address) { Q_EMIT linkHovered(address); });
    connect(m_page, &NavigationPage::newWindowRequested, this, &WebBackend::newWindowRequested);
}

WebEngineBackend::~WebEngineBackend()
{
    delete m_view.data();
}

QWidget *WebEngineBackend::widget() const
{
    return m_view;
}

void WebEngineBackend::load(const QUrl &url)
{
    // The engine opens about: pages without asking the page first; they are announced here.
    if (url.scheme() == "about"_L1) {
        if (!allowNavigation(url.toString()))
            return;
        m_errorPagePending = false;
        m_invalidAddress.clear();
        m_aboutAnnounced = true;
    }
    m_view->load(url);
}

void WebEngineBackend::showInvalidAddress(const QString &address)
{
    if (!allowNavigation(address))
        return;
    const QString page =
        u"<!DOCTYPE html><html><head><title>Cannot open this address</title></head>"
        u"<body><h1>Cannot open this address</h1><p>%1</p></body></html>"_s.arg(
            address.toHtmlEscaped());
    m_errorPagePending = true;
    m_invalidAddress = address;
    m_page->setHtml(page);
}

void WebEngineBackend::back()
{
    m_view->back();
}

void WebEngineBackend::forward()
{
    m_view->forward();
}

void WebEngineBackend::reload()
{
    m_view->reload();
}

void WebEngineBackend::stop()
{
    m_view->stop();
}

QString WebEngineBackend::location() const
{
    if (!m_invalidAddress.isEmpty())
        return m_invalidAddress;
    // The view's own address runs ahead to a navigation that is only asked for (and may yet be
    // cancelled); the location is the page that is shown.
    const QWebEngineHistoryItem shown = m_page->history()->currentItem();
    return shown.isValid() ? shown.url().toString() : QString();
}

QString WebEngineBackend::title() const
{
    return m_view->title();
}

bool WebEngineBackend::decide(const QUrl &url, int type)
{
    if (std::exchange(m_aboutAnnounced, false) && url.scheme() == "about"_L1)
        return true;
    if (m_errorPagePending && url.scheme() == "data"_L1) {
        // Our own page for an invalid address was announced already, under that address.
        m_errorPagePending = false;
        return true;
    }
    // A reload stays on the address that was announced when it was first opened.
    if (type == QWebEnginePage::NavigationTypeReload)
        return true;
    if (!allowNavigation(url.toString()))
        return false;
    m_errorPagePending = false;
    m_invalidAddress.clear();
    return true;
}
