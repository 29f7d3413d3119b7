#include "WebBrowser.h"

#include "BrowserLauncher.h"
#include "RuntimeError.h"
#include "Twips.h"
#include "WebBackend.h"
#include "WebBrowserSettings.h"
#include "WebEngineBackend.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

WebBrowser::BackendFactory &backendFactory()
{
    static WebBrowser::BackendFactory factory;
    return factory;
}

WebBackend *makeBackend(QWidget *parent)
{
    if (backendFactory())
        return backendFactory()(parent);
    return new WebEngineBackend(parent);
}

// The address as a browser reads what is typed into it.
QUrl addressToUrl(const QString &address)
{
    const QString typed = address.trimmed();
    if (typed.isEmpty())
        return QUrl(u"about:blank"_s);
    // A full address is taken as it stands: guessing at one that does not parse would open
    // some other address.
    static const QRegularExpression withScheme(u"^[A-Za-z][A-Za-z0-9+.-]*://"_s);
    if (withScheme.match(typed).hasMatch())
        return QUrl(typed, QUrl::TolerantMode);
    // A relative path names a file only when that file exists; otherwise it is a host name.
    return QUrl::fromUserInput(address, QDir::currentPath());
}

} // namespace

WebBrowser::WebBrowser(QWidget *parent)
    : QWidget(parent)
    , m_backend(makeBackend(this))
{
    m_backend->widget()->setGeometry(rect());
    setFocusProxy(m_backend->widget());

    m_backend->setNavigationFilter(
        [this](const QString &address) { return announceNavigation(address); });
    connect(m_backend, &WebBackend::loadStarted, this, [this] {
        m_lastProgress = -1;
        onLoadProgress(0);
    });
    connect(m_backend, &WebBackend::loadProgress, this, &WebBrowser::onLoadProgress);
    connect(m_backend, &WebBackend::loadFinished, this, [this] {
        onLoadProgress(100);
        Q_EMIT StatusTextChange(u"Done"_s);
    });
    connect(m_backend, &WebBackend::linkHovered, this, &WebBrowser::StatusTextChange);
    connect(m_backend, &WebBackend::focusGained, this, &WebBrowser::GotFocus);
    connect(m_backend, &WebBackend::newWindowRequested, this, &WebBrowser::onNewWindowRequested);
    connect(qApp, &QApplication::focusChanged, this, &WebBrowser::onFocusChanged);
}

void WebBrowser::onNewWindowRequested(const QUrl &url)
{
    // A page's new window opens in the desktop's browser, as nobody here shows it. Only
    // addresses that browser can load are passed on; an empty window has nothing to show.
    static const QStringList handedOver{u"http"_s, u"https"_s, u"ftp"_s, u"file"_s};
    if (handedOver.contains(url.scheme()))
        BrowserLauncher::open(url.toString());
}

WebBrowser::~WebBrowser()
{
    // Tearing down the engine moves the focus; nothing of it may reach a half-destroyed browser.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (m_backend) {
        m_backend->setNavigationFilter({});
        delete m_backend.data();
    }
}

void WebBrowser::Navigate(const QString &url)
{
    const QUrl target = addressToUrl(url);
    if (target.isValid())
        m_backend->load(target);
    else
        m_backend->showInvalidAddress(url);
}

void WebBrowser::GoBack()
{
    m_backend->back();
}

void WebBrowser::GoForward()
{
    m_backend->forward();
}

void WebBrowser::GoHome()
{
    Navigate(WebBrowserSettings::startPage());
}

void WebBrowser::GoSearch()
{
    Navigate(WebBrowserSettings::searchPage());
}

void WebBrowser::Refresh()
{
    m_backend->reload();
}

void WebBrowser::Stop()
{
    m_backend->stop();
}

QString WebBrowser::LocationURL() const
{
    return m_backend->location();
}

QString WebBrowser::LocationName() const
{
    return m_backend->title();
}

int WebBrowser::Top() const
{
    return pixelsToTwips(y());
}

void WebBrowser::setTop(int twips)
{
    move(x(), twipsToPixels(twips));
}

int WebBrowser::Left() const
{
    return pixelsToTwips(x());
}

void WebBrowser::setLeft(int twips)
{
    move(twipsToPixels(twips), y());
}

int WebBrowser::Width() const
{
    return pixelsToTwips(width());
}

void WebBrowser::setWidth(int twips)
{
    if (twips < 0)
        throw rt::RuntimeError(rt::ErrInvalidPropertyValue);
    resize(twipsToPixels(twips), height());
}

int WebBrowser::Height() const
{
    return pixelsToTwips(height());
}

void WebBrowser::setHeight(int twips)
{
    if (twips < 0)
        throw rt::RuntimeError(rt::ErrInvalidPropertyValue);
    resize(width(), twipsToPixels(twips));
}

WebBackend *WebBrowser::backend() const
{
    return m_backend;
}

void WebBrowser::setBackendFactoryForTesting(BackendFactory factory)
{
    backendFactory() = std::move(factory);
}

void WebBrowser::resizeEvent(QResizeEvent *event)
{
    // No layout: a layout would impose the engine's minimum size on the placed control.
    if (m_backend)
        m_backend->widget()->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

bool WebBrowser::announceNavigation(const QString &address)
{
    bool cancel = false;
    Q_EMIT BeforeNavigate(address, 0, QString(), QVariant(), QString(), cancel);
    return !cancel;
}

void WebBrowser::onFocusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (inside(now) && !inside(old))
        Q_EMIT GotFocus();
}

void WebBrowser::onLoadProgress(int percent)
{
    if (percent == m_lastProgress)
        return;
    m_lastProgress = percent;
    Q_EMIT ProgressChange(percent, 100);
}
