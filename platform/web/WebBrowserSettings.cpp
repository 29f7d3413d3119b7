#include "WebBrowserSettings.h"

#include "SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

QString readSetting(const QString &key, const QString &fallback)
{
    const QString text = GetSetting(u"WebBrowserControl"_s, u"Main"_s, key, fallback);
    // An empty entry is as good as none: the control would otherwise open nothing.
    return text.isEmpty() ? fallback : text;
}

} // namespace

QString WebBrowserSettings::startPage()
{
    return readSetting(u"Start Page"_s, defaultStartPage());
}

QString WebBrowserSettings::searchPage()
{
    return readSetting(u"Search Page"_s, defaultSearchPage());
}

QString WebBrowserSettings::defaultStartPage()
{
    return u"about:blank"_s;
}

QString WebBrowserSettings::defaultSearchPage()
{
    return u"about:blank"_s;
}
