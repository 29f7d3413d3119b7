#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The page the engine asks for when a link or a script opens a new window. It never shows: the
// address of its first navigation goes to `handOver`, and the page goes away.
class NewWindowPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using HandOver = std::function<void(const QUrl &url)>;

    NewWindowPage(QWebEngineProfile *profile, HandOver handOver, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    HandOver m_handOver;
};
