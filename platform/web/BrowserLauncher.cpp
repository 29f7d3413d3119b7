/*
 * Builds an ordered list of browser command lines and starts the first that works. candidates()
 * only assembles them, program first; open() looks each program up, skips those not found and
 * stops at the first successful start.
 */
#include "BrowserLauncher.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QStringList commandLine(const QString &program, const QString &address)
{
    QStringList command{program};
    if (!address.isEmpty())
        command << address;
    return command;
}

} // namespace

QList<QStringList> BrowserLauncher::candidates(const QString &address)
{
    QList<QStringList> result;
    const QString redirect = qEnvironmentVariable("KZR_SEPARATE_BROWSER");
    if (!redirect.isEmpty()) {
        // The value is one program name, spaces included: it is neither split nor searched for
        // "%s". With no fallback behind it, open() returns false if it cannot start.
        result << commandLine(redirect, address);
        return result;
    }

    // $BROWSER is a colon-separated list of commands; "%s" stands for the address.
    const QStringList fromEnvironment =
        qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts);
    for (const QString &entry : fromEnvironment) {
        // Splitting before the address goes in keeps an address with spaces or quotes as one
        // argument.
        QStringList command = QProcess::splitCommand(entry);
        if (command.isEmpty())
            continue;
        bool placed = false;
        for (QString &argument : command) {
            if (argument.contains("%s"_L1)) {
                argument.replace("%s"_L1, address);
                placed = true;
            }
        }
        // With an empty address, "firefox %s" leaves an empty argument behind; removing it yields
        // just "firefox".
        command.removeAll(QString());
        if (!placed && !address.isEmpty())
            command << address;
        result << command;
    }

    if (!address.isEmpty())
        result << QStringList{u"xdg-open"_s, address};
    const QStringList known{u"x-www-browser"_s, u"sensible-browser"_s, u"firefox-esr"_s,
                            u"firefox"_s,       u"chromium"_s,         u"epiphany-browser"_s,
                            u"konqueror"_s};
    for (const QString &program : known)
        result << commandLine(program, address);
    return result;
}

bool BrowserLauncher::open(const QString &address)
{
    const QList<QStringList> commands = candidates(address);
    for (const QStringList &command : commands) {
        const QString program = QStandardPaths::findExecutable(command.first());
        if (program.isEmpty())
            continue;
        // Success means the process started; a browser that fails later still ends the search.
        if (QProcess::startDetached(program, command.mid(1)))
            return true;
    }
    return false;
}
