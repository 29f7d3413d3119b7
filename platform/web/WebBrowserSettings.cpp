#include "WebBrowserSettings.h"

#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString readSetting(const QString &key, const QString &fallback)
{
    const QString file = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                         + u"/WebBrowserControl.ini"_s;
    const QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return fallback;
    const QVariant value = settings.value(u"Main/"_s + key);
    // An empty entry is as good as none: the control would otherwise open nothing.
    const QString text = value.toString();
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
