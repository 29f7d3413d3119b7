#include "SeparateBrowser.h"

#include "BrowserLauncher.h"

SeparateBrowser::SeparateBrowser() = default;

// A browser that was shown but never given an address opens empty when the caller lets go of
// it, as starting one and making it visible does.
SeparateBrowser::~SeparateBrowser()
{
    if (m_visible && !m_opened)
        open(QString());
}

void SeparateBrowser::setVisible(bool visible)
{
    m_visible = visible;
    if (m_visible && m_hasPending) {
        m_hasPending = false;
        open(m_pendingAddress);
    }
}

bool SeparateBrowser::Visible() const
{
    return m_visible;
}

void SeparateBrowser::Navigate(const QString &url)
{
    if (!m_visible) {
        m_pendingAddress = url;
        m_hasPending = true;
        return;
    }
    open(url);
}

void SeparateBrowser::open(const QString &address)
{
    m_opened = true;
    BrowserLauncher::open(address);
}
