#include "AboutPage.h"
#include "Buttons.h"
#include "General.h"
#include "StrimletControlObject.h"
#include "StrimletExports.h"
#include "StrimletIdentity.h"

#include <ClassFactory.h>

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    ole::ClassFactory::Creator creator;
    if (rclsid == strimlet::CLSID_Strimlet)
        creator = []() -> IUnknown * {
            return static_cast<IDispatch *>(StrimletControlObject::create());
        };
    else if (rclsid == strimlet::CLSID_General)
        creator = []() -> IUnknown * {
            return static_cast<IHostedPropertyPage *>(General::create());
        };
    else if (rclsid == strimlet::CLSID_Buttons)
        creator = []() -> IUnknown * {
            return static_cast<IHostedPropertyPage *>(Buttons::create());
        };
    else if (rclsid == strimlet::CLSID_About)
        creator = []() -> IUnknown * {
            return static_cast<IHostedPropertyPage *>(AboutPage::create());
        };
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    // The control and its pages are all windows.
    auto factory = ole::ClassFactory::create(std::move(creator), ole::ClassFactory::Makes::Windows);
    return factory->QueryInterface(riid, ppv);
}
