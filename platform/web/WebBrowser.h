#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class WebBackend;

// The web-browser control: a child widget placed inside its form by twips (not by a layout),
// with the members and events its callers name. Qt WebEngine does the browsing.
class WebBrowser : public QWidget
{
    Q_OBJECT
public:
    // Makes the engine for a new browser; the backend and its widget are children of `parent`.
    using BackendFactory = std::function<WebBackend *(QWidget *parent)>;

    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    // The address exactly as given; as a browser does, a bare host name opens as a web
    // address and a local path as a file.
    void Navigate(const QString &url);
    void GoBack();
    void GoForward();
    void GoHome();
    void GoSearch();
    void Refresh();
    void Stop();
    QString LocationURL() const;
    QString LocationName() const;

    // Place and size in twips inside the parent.
    int Top() const;
    void setTop(int twips);
    int Left() const;
    void setLeft(int twips);
    int Width() const;
    void setWidth(int twips);
    int Height() const;
    void setHeight(int twips);

    WebBackend *backend() const;

    // Browsers made from now on use this engine; an empty factory gives the real one back.
    static void setBackendFactoryForTesting(BackendFactory factory);

Q_SIGNALS:
    // Connect with direct connections: by-reference arguments are read back after emit.
    void BeforeNavigate(const QString &URL, int Flags, const QString &TargetFrameName,
                        const QVariant &PostData, const QString &Headers, bool &Cancel);
    void ProgressChange(int Progress, int ProgressMax);
    void StatusTextChange(const QString &Text);
    void GotFocus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool announceNavigation(const QString &address);
    void onFocusChanged(QWidget *old, QWidget *now);
    void onLoadProgress(int percent);
    void onNewWindowRequested(const QUrl &url);

    QPointer<WebBackend> m_backend;
    int m_lastProgress = -1;
};
