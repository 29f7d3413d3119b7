#pragma once

#include <QWebEnginePage>

#include <functional>

// A page that asks its owner before each main-frame navigation.
class NavigationPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Decider = std::function<bool(const QUrl &url, NavigationType type)>;

    NavigationPage(Decider decider, QObject *parent);

Q_SIGNALS:
    // A link or script of the page opened a new window on this address.
    void newWindowRequested(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    Decider m_decider;
};
