#include "NavigationPage.h"

#include "NewWindowPage.h"

NavigationPage::NavigationPage(Decider decider, QObject *parent)
    : QWebEnginePage(parent)
    , m_decider(std::move(decider))
{
}

bool NavigationPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Frames inside a page load what the page asks for; only the page's own address is decided.
    if (!isMainFrame)
        return true;
    return m_decider(url, type);
}

QWebEnginePage *NavigationPage::createWindow(WebWindowType)
{
    return new NewWindowPage(
        profile(), [this](const QUrl &url) { Q_EMIT newWindowRequested(url); }, this);
}
