#include "StrimletExports.h"
#include "StrimletIdentity.h"

#include <ClassRegistry.h>
#include <LibraryResources.h>
#include <ModuleCount.h>
#include <ServerRegistration.h>
#include <TypeLibrary.h>

#include <RuntimeError.h>

namespace {

QString ownPath()
{
    // The address of a function in this module leads to this library's path, not to that of the
    // host program.
    return ole::modulePathOf(reinterpret_cast<const void *>(&DllRegisterServer));
}

struct InterfaceName
{
    const IID &iid;
    const char *name;
};

struct PageClass
{
    const CLSID &clsid;
    const char *name;
};

// The pages the control names: a host's property frame makes them from these identities.
const PageClass kPages[] = {
    {strimlet::CLSID_About, "About"},
    {strimlet::CLSID_General, "General"},
    {strimlet::CLSID_Buttons, "Buttons"},
};

const InterfaceName kInterfaces[] = {
    {strimlet::IID__Strimlet, "_Strimlet"}, {strimlet::DIID___Strimlet, "__Strimlet"},
    {strimlet::IID__Buttons, "_Buttons"},   {strimlet::IID__About, "_About"},
    {strimlet::IID__General, "_General"},
};

} // namespace

HRESULT DllRegisterServer()
{
    const QString path = ownPath();
    // A library without its type library would register a class no host can describe.
    const auto typeLib = ole::readLibraryResource(path, QStringLiteral("TYPELIB"), 1);
    if (!typeLib)
        return SELFREG_E_TYPELIB;
    try {
        ole::TypeLibrary check(*typeLib);
        ole::ClassRegistry registry;
        registry.registerTypeLib({strimlet::LIBID_StrimletProj, QStringLiteral("1.0"),
                                  QStringLiteral("StrimletProj"), path, ole::LIBFLAG_FCONTROL});
        for (const InterfaceName &i : kInterfaces)
            registry.registerInterface({i.iid, QLatin1String(i.name), strimlet::LIBID_StrimletProj,
                                        QStringLiteral("1.0")});
    } catch (const rt::RuntimeError &) {
        return SELFREG_E_TYPELIB;
    }
    try {
        ole::ClassRegistry::ClassEntry entry;
        entry.clsid = strimlet::CLSID_Strimlet;
        entry.name = QStringLiteral("Strimlet");
        entry.progId = QStringLiteral("StrimletProj.Strimlet");
        entry.library = path;
        entry.typeLib = strimlet::LIBID_StrimletProj;
        entry.typeLibVersion = QStringLiteral("1.0");
        entry.control = true;
        entry.miscStatus = strimlet::MiscStatus;
        entry.toolboxBitmap =
            path + QStringLiteral(",") + QString::number(strimlet::ToolboxBitmapId);
        ole::ClassRegistry registry;
        registry.registerClass(entry);
        for (const PageClass &page : kPages) {
            ole::ClassRegistry::ClassEntry pageEntry;
            pageEntry.clsid = page.clsid;
            pageEntry.name = QLatin1String(page.name);
            pageEntry.library = path;
            pageEntry.typeLib = strimlet::LIBID_StrimletProj;
            pageEntry.typeLibVersion = QStringLiteral("1.0");
            registry.registerClass(pageEntry);
        }
    } catch (const rt::RuntimeError &) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT DllUnregisterServer()
{
    try {
        ole::ClassRegistry registry;
        registry.unregisterClass(strimlet::CLSID_Strimlet);
        for (const PageClass &page : kPages)
            registry.unregisterClass(page.clsid);
        for (const InterfaceName &i : kInterfaces)
            registry.unregisterInterface(i.iid);
        registry.unregisterTypeLib(strimlet::LIBID_StrimletProj);
    } catch (const rt::RuntimeError &) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT DllCanUnloadNow()
{
    // S_FALSE while the count is above zero keeps the host from unloading code that is still in
    // use.
    return ole::ModuleCount::count() == 0 ? S_OK : S_FALSE;
}
