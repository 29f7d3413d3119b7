/*
 * Turns a class id into an object by way of a shared library. The local getClassObject() does the
 * main work: it looks the class up in the registry, loads the library or reuses a loaded one, and
 * asks it for the requested factory interface. The Co functions return its result code alone,
 * while ole::createInstance() also uses the failure text for an exception. They share one
 * process-wide table of loaded libraries, which grows in getClassObject() and shrinks only in
 * CoFreeUnusedLibraries().
 */
#include "ComLibrary.h"

#include "AutomationError.h"
#include "Bstr.h"
#include "ClassRegistry.h"
#include "Guid.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <map>
#include <string>

namespace {

// Entries in the table have a handle and getClassObject set; canUnloadNow may be null, and such a
// library is never unloaded.
struct LoadedLibrary
{
    void *handle = nullptr;
    DllGetClassObjectFunc getClassObject = nullptr;
    DllCanUnloadNowFunc canUnloadNow = nullptr;
};

// Keyed by canonical path, so two spellings of one file share one load.
std::map<QString, LoadedLibrary> &loadedLibraries()
{
    static std::map<QString, LoadedLibrary> libraries;
    return libraries;
}

struct Failure
{
    HRESULT hr;
    QString text;
};

// Fills failure only when it returns a failing code. The early exits leave *ppv alone, so callers
// pass a slot that is already null.
HRESULT getClassObject(REFCLSID clsid, REFIID riid, void **ppv, Failure &failure)
{
    std::optional<ole::ClassRegistry::ClassEntry> entry;
    try {
        entry = ole::ClassRegistry().findClass(clsid);
    } catch (const rt::RuntimeError &error) {
        // Turned into a result code here because the Co functions report errors by HRESULT and do
        // not throw.
        failure = {REGDB_E_READREGDB, QString::fromStdString(error.description())};
        return failure.hr;
    }
    if (!entry) {
        failure = {REGDB_E_CLASSNOTREG,
                   QStringLiteral("Class %1 is not registered").arg(ole::guidToString(clsid))};
        return failure.hr;
    }
    const QFileInfo info(entry->library);
    // Must come before canonicalFilePath(), which gives an empty string for a file that does not
    // exist.
    if (!info.exists()) {
        failure = {CO_E_DLLNOTFOUND,
                   QStringLiteral("The library %1 is missing").arg(entry->library)};
        return failure.hr;
    }
    const QString key = info.canonicalFilePath();
    auto &libraries = loadedLibraries();
    auto it = libraries.find(key);
    if (it == libraries.end()) {
        // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call.
        // RTLD_LOCAL keeps the library's symbols out of other libraries' lookups, which matters as
        // servers export the same function names.
        void *handle = dlopen(QFile::encodeName(key).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            failure = {CO_E_DLLNOTFOUND, QStringLiteral("The library %1 cannot be loaded: %2")
                                             .arg(key, QString::fromLocal8Bit(dlerror()))};
            return failure.hr;
        }
        LoadedLibrary lib;
        lib.handle = handle;
        lib.getClassObject =
            reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
        lib.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunc>(dlsym(handle, "DllCanUnloadNow"));
        // A library without this entry point is closed and not stored, so the next request tries
        // it afresh.
        if (!lib.getClassObject) {
            dlclose(handle);
            failure = {CO_E_ERRORINDLL,
                       QStringLiteral("The library %1 is no object server").arg(key)};
            return failure.hr;
        }
        it = libraries.emplace(key, lib).first;
    }
    // The library stays in the table even if it refuses the class.
    const HRESULT hr = it->second.getClassObject(clsid, riid, ppv);
    if (FAILED(hr)) {
        failure = {hr, QStringLiteral("The library %1 does not serve class %2")
                           .arg(key, ole::guidToString(clsid))};
    }
    return hr;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, void *, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Tests one bit, so a mask of 0x5 passes and 0x4 is refused.
    if (!(clsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    Failure failure{};
    return getClassObject(rclsid, riid, ppv, failure);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD clsContext, REFIID riid,
                         void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ole::ComPtr<IClassFactory> factory;
    const HRESULT hr =
        CoGetClassObject(rclsid, clsContext, nullptr, IID_IClassFactory, factory.putVoid());
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(pUnkOuter, riid, ppv);
}

// On failure *clsid keeps the value it had.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID *clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    try {
        const auto found = ole::ClassRegistry().classFromProgId(ole::fromOleString(progId));
        if (!found)
            return REGDB_E_CLASSNOTREG;
        *clsid = *found;
        return S_OK;
    } catch (const rt::RuntimeError &) {
        return REGDB_E_READREGDB;
    }
}

// A library goes only if it exports DllCanUnloadNow and that returns S_OK. Its entry holds
// function pointers that dlclose makes invalid, so both go together; a later request loads the
// library again.
void CoFreeUnusedLibraries()
{
    auto &libraries = loadedLibraries();
    for (auto it = libraries.begin(); it != libraries.end();) {
        if (it->second.canUnloadNow && it->second.canUnloadNow() == S_OK) {
            dlclose(it->second.handle);
            it = libraries.erase(it);
        } else {
            ++it;
        }
    }
}

namespace ole {

// The returned pointer is typed IUnknown but is the one the factory gave for iid, so the caller
// can cast it to that interface.
ComPtr<IUnknown> createInstance(const CLSID &clsid, const IID &iid)
{
    Failure failure{};
    ComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, factory.putVoid(), failure);
    if (FAILED(hr)) {
        throw rt::RuntimeError(rt::ErrCantCreateObject,
                               (rt::standardErrorText(rt::ErrCantCreateObject) + ": ") +
                                   failure.text.toStdString());
    }
    ComPtr<IUnknown> object;
    hr = factory->CreateInstance(nullptr, iid, object.putVoid());
    if (FAILED(hr)) {
        throw rt::RuntimeError(
            rt::ErrCantCreateObject,
            QStringLiteral("%1: the class factory of %2 failed (0x%3)")
                .arg(QString::fromStdString(rt::standardErrorText(rt::ErrCantCreateObject)),
                     guidToString(clsid))
                .arg(std::uint32_t(hr), 8, 16, QLatin1Char('0'))
                .toStdString());
    }
    return object;
}

int loadedLibraryCount()
{
    return int(loadedLibraries().size());
}

} // namespace ole
