/*
 * Keeps the navigation filter that backends consult; while it is empty, navigation is allowed.
 */
#include "WebBackend.h"

WebBackend::WebBackend(QObject *parent)
    : QObject(parent)
{
}

WebBackend::~WebBackend() = default;

void WebBackend::setNavigationFilter(NavigationFilter filter)
{
    m_filter = std::move(filter);
}

bool WebBackend::allowNavigation(const QString &address) const
{
    return !m_filter || m_filter(address);
}
