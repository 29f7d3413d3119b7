#include "StrimletControlObject.h"
#include "StrimletExports.h"
#include "StrimletIdentity.h"

#include <ClassFactory.h>

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Only the control class is served to hosts.
    if (!(rclsid == strimlet::CLSID_Strimlet))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto factory = ole::ClassFactory::create(
        []() -> IUnknown * { return static_cast<IDispatch *>(StrimletControlObject::create()); });
    return factory->QueryInterface(riid, ppv);
}
