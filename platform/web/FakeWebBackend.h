#pragma once

#include "WebBackend.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class WebBrowser;

// A backend without an engine, for tests: pages "load" at once, and a test drives what the
// engine would report (loads, status text, focus) and reads what was asked of it.
class FakeWebBackend : public WebBackend
{
    Q_OBJECT
public:
    explicit FakeWebBackend(QWidget *parentWidget);
    ~FakeWebBackend() override;

    // The fake behind a browser made while the fake was selected; nullptr otherwise.
    static FakeWebBackend *of(const WebBrowser &browser);

    QWidget *widget() const override;
    void load(const QUrl &url) override;
    void showInvalidAddress(const QString &address) override;
    void back() override;
    void forward() override;
    void reload() override;
    void stop() override;
    QString location() const override;
    QString title() const override;

    // Driving it.
    // Runs a load as the engine would: asks before navigating, then progress, address and
    // title. Returns false when the navigation was cancelled.
    bool simulateLoad(const QString &address, const QString &title = QString());
    void simulateLinkHover(const QString &address);
    void simulateFocus();
    // The title pages at this address get; by default a page's title is its address.
    void setTitleFor(const QString &address, const QString &title);
    // Off: load() only records the request, and the test finishes it with simulateLoad().
    void setCompletesLoads(bool on);

    // What was asked of it, in order: "load <address>", "invalid <text>", "back", "forward",
    // "reload", "stop".
    QStringList operations() const;

private:
    void goTo(const QString &address, bool newEntry);

    QPointer<QWidget> m_widget;
    QStringList m_operations;
    QHash<QString, QString> m_titles;
    QStringList m_history;
    qsizetype m_current = -1;
    QString m_location;
    QString m_title;
    bool m_completesLoads = true;
};
