#include "NewWindowPage.h"

NewWindowPage::NewWindowPage(QWebEngineProfile *profile, HandOver handOver, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_handOver(std::move(handOver))
{
}

bool NewWindowPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (!isMainFrame || !m_handOver)
        return false;
    // Only the first address counts; whatever the opener does with the window afterwards is
    // not followed.
    const HandOver handOver = std::exchange(m_handOver, {});
    handOver(url);
    deleteLater();
    return false;
}
