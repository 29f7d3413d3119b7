/*
 * Publishes five methods of the page through COM by way of one table that pairs each name and
 * dispatch id with a lambda calling the page. The vtable methods do not call the page themselves:
 * each passes its id to callMember, so a new member needs a table entry as well as an override.
 */
#include "ButtonsAutomation.h"

#include "Buttons.h"
#include "StrimletIdentity.h"
#include "StrimletTypeLibrary.h"

using namespace strimlet;

// The page is still being constructed when this runs as its member initialiser; the lambdas only
// store the reference for later.
ButtonsAutomation::ButtonsAutomation(Buttons &page)
    : PageDispatch(*static_cast<IHostedPropertyPage *>(&page), IID__Buttons,
                   QStringLiteral("Buttons"),
                   {{"UpdateInfo", DISPID_UpdateInfo, [&page] { page.UpdateInfo(); }},
                    {"ClearAll", DISPID_ClearAll, [&page] { page.ClearAll(); }},
                    {"DisableBut", DISPID_DisableBut, [&page] { page.DisableBut(); }},
                    {"EnableBut", DISPID_EnableBut, [&page] { page.EnableBut(); }},
                    {"SetPicPreview", DISPID_SetPicPreview, [&page] { page.SetPicPreview(); }}})
{
    setTypeInfo(StrimletTypeLibrary::typeInfo(QStringLiteral("_Buttons")));
}

HRESULT ButtonsAutomation::UpdateInfo()
{
    return callMember(DISPID_UpdateInfo);
}
HRESULT ButtonsAutomation::ClearAll()
{
    return callMember(DISPID_ClearAll);
}
HRESULT ButtonsAutomation::DisableBut()
{
    return callMember(DISPID_DisableBut);
}
HRESULT ButtonsAutomation::EnableBut()
{
    return callMember(DISPID_EnableBut);
}
HRESULT ButtonsAutomation::SetPicPreview()
{
    return callMember(DISPID_SetPicPreview);
}
