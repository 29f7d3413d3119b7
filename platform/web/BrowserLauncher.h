#pragma once

#include <QString>
#include <QStringList>

// Starts the desktop's web browser as a process of its own, detached so it outlives KZR.
class BrowserLauncher
{
public:
    // Opens the address (none when empty) with the first browser that starts. Returns whether
    // one started; never throws.
    static bool open(const QString &address);

    // The command lines tried, in order: KZR_SEPARATE_BROWSER alone when it is set, otherwise
    // $BROWSER, then xdg-open (only with an address), then a few known browsers on PATH.
    static QList<QStringList> candidates(const QString &address);
};
