// Registers or unregisters an in-process server library in the user's class registry.
#include "ServerRegistration.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Takes an optional leading -u or /u and exactly one library path, and passes the path to
// unregisterServer or registerServer. Wrong arguments exit with 2 before either is called. A
// failed call exits with 1 after printing its error text, and success exits with 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool unregister = false;
    if (!args.isEmpty() &&
        (args.first() == QLatin1String("-u") || args.first() == QLatin1String("/u"))) {
        unregister = true;
        args.removeFirst();
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: oleregister [-u] <library>\n");
        return 2;
    }
    QString error;
    const HRESULT hr = unregister ? ole::unregisterServer(args.first(), &error)
                                  : ole::registerServer(args.first(), &error);
    if (FAILED(hr)) {
        std::fprintf(stderr, "oleregister: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s %s\n", unregister ? "unregistered" : "registered", qPrintable(args.first()));
    return 0;
}
