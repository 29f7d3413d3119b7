/*
 * Loads a server library, calls one of its registration exports and turns each kind of failure
 * into an HRESULT with an optional message; registerServer and unregisterServer differ only in the
 * export they name. modulePathOf goes the other way, from an address in a loaded module to its
 * file.
 */
#include "ServerRegistration.h"

#include "OleInterfaces.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace ole {

namespace {

HRESULT callExport(const QString &libraryPath, const char *name, QString *error)
{
    const QFileInfo info(libraryPath);
    if (!info.exists()) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(libraryPath);
        return CO_E_DLLNOTFOUND;
    }
    // RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror, and not later
    // inside the registration call.
    void *handle =
        dlopen(QFile::encodeName(info.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = QStringLiteral("%1 cannot be loaded: %2")
                         .arg(libraryPath, QString::fromLocal8Bit(dlerror()));
        return CO_E_DLLNOTFOUND;
    }
    auto entry = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, name));
    if (!entry) {
        if (error)
            *error =
                QStringLiteral("%1 has no entry point %2").arg(libraryPath, QLatin1String(name));
        dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    const HRESULT hr = entry();
    // The unsigned cast prints the HRESULT's bits, so E_FAIL reads 0x80004005 and not as a
    // negative number.
    if (FAILED(hr) && error)
        *error = QStringLiteral("%1 in %2 failed (0x%3)")
                     .arg(QLatin1String(name), libraryPath)
                     .arg(std::uint32_t(hr), 8, 16, QLatin1Char('0'));
    return hr;
}

} // namespace

HRESULT registerServer(const QString &libraryPath, QString *error)
{
    return callExport(libraryPath, "DllRegisterServer", error);
}

HRESULT unregisterServer(const QString &libraryPath, QString *error)
{
    return callExport(libraryPath, "DllUnregisterServer", error);
}

QString modulePathOf(const void *address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

} // namespace ole
