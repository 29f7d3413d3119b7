#pragma once

#include "WebBackend.h"

#include <QPointer>

class NavigationPage;
class QWebEngineView;

// The real engine: a QWebEngineView whose page reports its navigations before they happen.
class WebEngineBackend : public WebBackend
{
    Q_OBJECT
public:
    explicit WebEngineBackend(QWidget *parentWidget);
    ~WebEngineBackend() override;

    QWidget *widget() const override;
    void load(const QUrl &url) override;
    void showInvalidAddress(const QString &address) override;
    void back() override;
    void forward() override;
    void reload() override;
    void stop() override;
    QString location() const override;
    QString title() const override;

private:
    bool decide(const QUrl &url, int type);

    QPointer<QWebEngineView> m_view;
    NavigationPage *m_page = nullptr;
    // While the page for an address that is no URL shows, that address is the location.
    QString m_invalidAddress;
    bool m_errorPagePending = false;
    // An about: page announced by load(), should the engine still ask for it.
    bool m_aboutAnnounced = false;
};
