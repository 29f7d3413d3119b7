/*
 * Publishes five operations of a property page to automation clients, either by name and
 * identifier or through the vtable; the constructor ties each identifier to a lambda that calls
 * the page, and the overrides hand the same identifiers to callMember.
 */
#include "ButtonsAutomation.h"

#include "Buttons.h"
#include "StrimletIdentity.h"
#include "StrimletTypeLibrary.h"

// The lambdas hold the page by reference, so the page must outlive this object. A new member needs
// a row here and an override that passes the same identifier.
ButtonsAutomation::ButtonsAutomation(Buttons &page)
    : PageDispatch(
          *static_cast<IHostedPropertyPage *>(&page), strimlet::IID__Buttons,
          QStringLiteral("Buttons"),
          {{"UpdateInfo", strimlet::DISPID_UpdateInfo, [&page] { page.UpdateInfo(); }},
           {"ClearAll", strimlet::DISPID_ClearAll, [&page] { page.ClearAll(); }},
           {"DisableBut", strimlet::DISPID_DisableBut, [&page] { page.DisableBut(); }},
           {"EnableBut", strimlet::DISPID_EnableBut, [&page] { page.EnableBut(); }},
           {"SetPicPreview", strimlet::DISPID_SetPicPreview, [&page] { page.SetPicPreview(); }}})
{
    setTypeInfo(StrimletTypeLibrary::typeInfo(QStringLiteral("_Buttons")));
}

HRESULT ButtonsAutomation::UpdateInfo()
{
    return callMember(strimlet::DISPID_UpdateInfo);
}
HRESULT ButtonsAutomation::ClearAll()
{
    return callMember(strimlet::DISPID_ClearAll);
}
HRESULT ButtonsAutomation::DisableBut()
{
    return callMember(strimlet::DISPID_DisableBut);
}
HRESULT ButtonsAutomation::EnableBut()
{
    return callMember(strimlet::DISPID_EnableBut);
}
HRESULT ButtonsAutomation::SetPicPreview()
{
    return callMember(strimlet::DISPID_SetPicPreview);
}
