// A minimal in-process server for the loader's tests: one dispatch class, "OleTest.Counter".
#include "AutomationError.h"
#include "Bstr.h"
#include "ClassFactory.h"
#include "ClassRegistry.h"
#include "DispatchArguments.h"
#include "ModuleCount.h"
#include "ServerRegistration.h"
#include "VariantConvert.h"

#include <atomic>

// C linkage keeps the names unmangled, so a loader can look the functions up by plain name, and
// default visibility exports them even where the build hides symbols.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr CLSID CLSID_Counter = {
    0x3C6A5544, 0x2F76, 0x4151, {0xAB, 0xF4, 0xE7, 0x1A, 0x64, 0x72, 0xFC, 0xFE}};

// An object with one LONG property, "Value", at DISPID 1. It starts with one reference, which
// belongs to whoever created it, and is counted in ModuleCount for as long as it lives, which
// keeps DllCanUnloadNow from agreeing to an unload.
class Counter final : public IDispatch
{
public:
    Counter() { ole::ModuleCount::increment(); }
    ~Counter() { ole::ModuleCount::decrement(); }

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Kept in a local, because m_refs no longer exists once the object has deleted itself.
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(UINT *n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        // A count above one would carry argument names after the member name, and this class has
        // none.
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const QString name = ole::fromOleString(names[0]);
        ids[0] =
            name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0 ? 1 : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                   EXCEPINFO *info, UINT *) override
    {
        // An exception must not cross the COM boundary; runMember turns it into a failure code and
        // fills `info`, from which the client raises it again.
        return ole::runMember(info, QStringLiteral("OleTest.Counter"), [&]() -> HRESULT {
            if (id == 1 && (flags & DISPATCH_PROPERTYGET)) {
                result->vt = VT_I4;
                result->lVal = m_value;
                return S_OK;
            }
            if (id == 1 && (flags & DISPATCH_PROPERTYPUT)) {
                if (params->cArgs != 1)
                    return DISP_E_BADPARAMCOUNT;
                // The conversion throws before the assignment, so text such as "abc" leaves the
                // old value in place.
                m_value = ole::toInt32(ole::DispatchArguments(*params).at(0));
                return S_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        });
    }

private:
    std::atomic<ULONG> m_refs{1};
    LONG m_value = 0;
};

} // namespace

TEST_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(clsid == CLSID_Counter))
        return CLASS_E_CLASSNOTAVAILABLE;
    // The new Counter already holds one reference, which passes to the factory along with the
    // pointer.
    auto factory = ole::ClassFactory::create([]() -> IUnknown * { return new Counter; });
    return factory->QueryInterface(iid, ppv);
}

TEST_EXPORT HRESULT DllCanUnloadNow()
{
    // S_FALSE keeps the library loaded: unloading it under a live object would take away the code
    // of its methods.
    return ole::ModuleCount::count() == 0 ? S_OK : S_FALSE;
}

TEST_EXPORT HRESULT DllRegisterServer()
{
    // Any failure, such as a registry file that cannot be read, is reported as the single code
    // SELFREG_E_CLASS.
    return ole::runMember(nullptr, QString(),
                          [] {
                              ole::ClassRegistry::ClassEntry entry;
                              entry.clsid = CLSID_Counter;
                              entry.name = QStringLiteral("Counter");
                              entry.progId = QStringLiteral("OleTest.Counter");
                              // The address of a function in this library identifies the file it
                              // was loaded from, so the entry is right wherever the library lies.
                              entry.library = ole::modulePathOf(
                                  reinterpret_cast<const void *>(&DllRegisterServer));
                              ole::ClassRegistry().registerClass(entry);
                              return S_OK;
                          }) == S_OK
               ? S_OK
               : SELFREG_E_CLASS;
}

TEST_EXPORT HRESULT DllUnregisterServer()
{
    return ole::runMember(nullptr, QString(),
                          [] {
                              // Succeeds as well when the class is not registered, since removing
                              // a missing entry does nothing.
                              ole::ClassRegistry().unregisterClass(CLSID_Counter);
                              return S_OK;
                          }) == S_OK
               ? S_OK
               : SELFREG_E_CLASS;
}
