#include "AutomationFixture.h"

#include "Buttons.h"
#include "StrimletIdentity.h"

#include <AutomationError.h>
#include <MsgBox.h>
#include <PropertyPageFrame.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

// A page object made by its class identity, asked for `iid`.
ole::ComPtr<IUnknown> createPage(REFCLSID clsid, REFIID iid, HRESULT *result = nullptr)
{
    ole::ComPtr<IClassFactory> factory;
    ole::ComPtr<IUnknown> page;
    HRESULT hr = DllGetClassObject(clsid, IID_IClassFactory, factory.putVoid());
    if (SUCCEEDED(hr))
        hr = factory->CreateInstance(nullptr, iid, page.putVoid());
    if (result)
        *result = hr;
    return page;
}

IUnknown *identity(IUnknown *object)
{
    ole::ComPtr<IUnknown> unknown;
    object->QueryInterface(IID_IUnknown, unknown.putVoid());
    return unknown.get();
}

strimlet::_Buttons *asButtons(IUnknown *page)
{
    ole::ComPtr<strimlet::_Buttons> dual;
    page->QueryInterface(IID__Buttons, dual.putVoid());
    return dual.get(); // the page keeps its own reference
}

} // namespace

class PageInterfaces : public AutomationFixture
{
};

// Each page serves its own interface, as IDispatch too, with one identity; no page answers for
// another's interface; the two empty interfaces know no member.
TEST_F(PageInterfaces, EachPageServesItsOwnInterface)
{
    struct Row
    {
        const char *page;
        CLSID clsid;
        IID own;
        IID other;
        bool hasMembers;
    };
    const Row rows[] = {
        {"About", CLSID_About, IID__About, IID__General, false},
        {"General", CLSID_General, IID__General, IID__Buttons, false},
        {"Buttons", CLSID_Buttons, IID__Buttons, IID__About, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        HRESULT hr = E_FAIL;
        ole::ComPtr<IUnknown> own = createPage(row.clsid, row.own, &hr);
        ASSERT_EQ(hr, S_OK);
        ole::ComPtr<IDispatch> dispatch;
        ASSERT_EQ(own->QueryInterface(IID_IDispatch, dispatch.putVoid()), S_OK);
        EXPECT_EQ(static_cast<IUnknown *>(dispatch.get()), own.get());
        ole::ComPtr<IHostedPropertyPage> page;
        ASSERT_EQ(own->QueryInterface(IID_IHostedPropertyPage, page.putVoid()), S_OK);
        EXPECT_EQ(identity(page.get()), identity(dispatch.get()));

        ole::ComPtr<IUnknown> other;
        EXPECT_EQ(own->QueryInterface(row.other, other.putVoid()), E_NOINTERFACE);
        EXPECT_EQ(other.get(), nullptr);

        EXPECT_EQ(ole::memberId(dispatch.get(), QStringLiteral("updateinfo")),
                  row.hasMembers ? DISPID(DISPID_UpdateInfo) : DISPID_UNKNOWN);
        // Linked into the test program, the pages find no type library in its file.
        UINT count = 9;
        EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        if (!row.hasMembers) {
            DISPPARAMS none{};
            EXPECT_EQ(dispatch->Invoke(DISPID_UpdateInfo, GUID_NULL, 0x409, DISPATCH_METHOD, &none,
                                       nullptr, nullptr, nullptr),
                      DISP_E_MEMBERNOTFOUND);
        }
    }
}

// The Buttons page's members, late-bound by name and id and early-bound by slot, act on the
// page the frame shows.
TEST_F(PageInterfaces, ButtonsMembersActOnTheShownPage)
{
    addItem(QStringLiteral("One"), QStringLiteral("k1"));
    addItem(QStringLiteral("Two"), QStringLiteral("k2"));
    ole::PropertyPageFrame frame(
        std::vector<ole::ComPtr<IUnknown>>{ole::ComPtr<IUnknown>(object.get())},
        [](REFCLSID c, REFIID i, void **p) { return DllGetClassObject(c, i, p); },
        [](const QString &description) { MsgBox(description, vbExclamation); });
    auto &page = *static_cast<::Buttons *>(static_cast<ole::PropertyPage *>(frame.pageWindow(2)));
    strimlet::_Buttons *dual = asButtons(static_cast<IHostedPropertyPage *>(&page));
    ASSERT_NE(dual, nullptr);

    const std::pair<const char *, DISPID> members[] = {{"UpdateInfo", DISPID_UpdateInfo},
                                                       {"ClearAll", DISPID_ClearAll},
                                                       {"DisableBut", DISPID_DisableBut},
                                                       {"EnableBut", DISPID_EnableBut},
                                                       {"SetPicPreview", DISPID_SetPicPreview}};
    for (const auto &[name, id] : members)
        EXPECT_EQ(ole::memberId(dual, QString::fromLatin1(name)), id) << name;

    std::vector<ole::Variant> none;
    ole::callMethod(dual, DISPID_ClearAll, none);
    EXPECT_EQ(page.Text1->text(), QString());
    EXPECT_EQ(page.Text2->text(), QString());
    ole::callMethod(dual, DISPID_DisableBut, none);
    EXPECT_FALSE(page.Text1->isEnabled());
    EXPECT_FALSE(page.ButNxt->isEnabled());

    EXPECT_EQ(dual->EnableBut(), S_OK);
    EXPECT_TRUE(page.Text1->isEnabled());
    EXPECT_EQ(dual->UpdateInfo(), S_OK);
    EXPECT_EQ(page.Text1->text(), QStringLiteral("One"));
    EXPECT_EQ(page.Text2->text(), QStringLiteral("k1"));
    EXPECT_EQ(dual->SetPicPreview(), S_OK);
}

// Misused members fail with the standard codes; a member's runtime error comes back as the
// error it is, late-bound in EXCEPINFO and early-bound as the HRESULT.
TEST_F(PageInterfaces, ButtonsMembersReportTheirFailures)
{
    ole::ComPtr<IUnknown> page = createPage(CLSID_Buttons, IID__Buttons);
    ASSERT_NE(page.get(), nullptr);
    strimlet::_Buttons *dual = asButtons(page.get());
    ASSERT_NE(dual, nullptr);

    VARIANT arg;
    VariantInit(&arg);
    DISPPARAMS oneArg{&arg, nullptr, 1, 0};
    DISPPARAMS none{};
    EXPECT_EQ(dual->Invoke(DISPID_ClearAll, GUID_NULL, 0x409, DISPATCH_METHOD, &oneArg, nullptr,
                           nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dual->Invoke(DISPID_ClearAll, GUID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, nullptr,
                           nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dual->Invoke(0x60030005, GUID_NULL, 0x409, DISPATCH_METHOD, &none, nullptr, nullptr,
                           nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dual->Invoke(DISPID_ClearAll, GUID_NULL, 0x409, DISPATCH_METHOD, nullptr, nullptr,
                           nullptr, nullptr),
              E_POINTER);

    // No control selected: UpdateInfo has no control to read.
    std::vector<ole::Variant> args;
    try {
        ole::callMethod(dual, DISPID_UpdateInfo, args);
        ADD_FAILURE() << "UpdateInfo without a control succeeded";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrSubscriptOutOfRange);
    }
    EXPECT_EQ(dual->UpdateInfo(), ole::hresultFromErrorNumber(rt::ErrSubscriptOutOfRange));
    // The page goes on working after the failure.
    EXPECT_EQ(dual->ClearAll(), S_OK);
}
