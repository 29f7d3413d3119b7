#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The engine behind a WebBrowser: the real one is Qt WebEngine, tests may put a fake in its
// place. A backend owns the widget that shows the page; the browser lays it over its whole area.
class WebBackend : public QObject
{
    Q_OBJECT
public:
    // Asked before the main frame goes to a new address; false cancels the navigation.
    using NavigationFilter = std::function<bool(const QString &address)>;

    explicit WebBackend(QObject *parent = nullptr);
    ~WebBackend() override;

    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    // An address that is no URL at all still gets a page: the engine's error page for it.
    virtual void showInvalidAddress(const QString &address) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    // The current address as text and the current page title.
    virtual QString location() const = 0;
    virtual QString title() const = 0;

    void setNavigationFilter(NavigationFilter filter);

Q_SIGNALS:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    void linkHovered(const QString &address);
    // A link or script of the page asked for a new window on this address.
    void newWindowRequested(const QUrl &url);
    // For backends that report focus themselves; real keyboard focus is watched by the browser.
    void focusGained();

protected:
    bool allowNavigation(const QString &address) const;

private:
    NavigationFilter m_filter;
};
