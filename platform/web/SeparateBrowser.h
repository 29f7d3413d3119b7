#pragma once

#include <QString>

// The separate-browser automation object: the desktop's web browser in a process of its own
// that stays open when KZR ends. When no browser can be started, nothing happens.
class SeparateBrowser
{
public:
    SeparateBrowser();
    ~SeparateBrowser();
    SeparateBrowser(const SeparateBrowser &) = delete;
    SeparateBrowser &operator=(const SeparateBrowser &) = delete;

    void setVisible(bool visible);
    bool Visible() const;
    void Navigate(const QString &url);

private:
    void open(const QString &address);

    bool m_visible = false;
    bool m_opened = false;
    // An address given while the object is not visible opens once it is shown.
    QString m_pendingAddress;
    bool m_hasPending = false;
};
