#include "ToolbarDispatchItems.h"

#include "Bstr.h"
#include "QtPrinters.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "TestConfigHome.h"
#include "conf.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The control as the host sees it: records each property put, fails on request.
class RecordingControl final : public IDispatch
{
public:
    struct Put
    {
        DISPID id;
        VARTYPE vt;
        QString value;
    };

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *p, VARIANT *, EXCEPINFO *,
                   UINT *) override
    {
        if (flags != DISPATCH_PROPERTYPUT || p->cArgs != 1 || p->cNamedArgs != 1 ||
            p->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return E_INVALIDARG;
        if (id == failOn)
            return E_FAIL;
        const VARIANT &v = p->rgvarg[0];
        QString value = v.vt == VT_I2     ? QString::number(v.iVal)
                        : v.vt == VT_BSTR ? ole::toQString(v.bstrVal)
                                          : u"?"_s;
        puts.push_back({id, v.vt, value});
        return S_OK;
    }

    ULONG refs = 1;
    DISPID failOn = 0;
    std::vector<Put> puts;
};

constexpr DISPID Item = 0x68030008, Caption = 0x6803000D, ToolTip = 0x68030009;

} // namespace

TEST(ToolbarDispatchItems, PutsTheItemPropertiesByTheirMemberIds)
{
    RecordingControl control;
    {
        ToolbarDispatchItems items{ole::ComPtr<IDispatch>(&control)};
        items.setItem(3);
        items.setItemCaption(u"Tools ✓"_s);
        items.setItemToolTip(QString());
        control.failOn = Caption;
        try {
            items.setItemCaption(u"lost"_s);
            ADD_FAILURE() << "a failed put must reach the caller";
        } catch (const rt::RuntimeError &) {
        }
    }
    ASSERT_EQ(control.puts.size(), 3u);
    EXPECT_EQ(control.puts[0].id, Item);
    EXPECT_EQ(control.puts[0].vt, VT_I2);
    EXPECT_EQ(control.puts[0].value, u"3");
    EXPECT_EQ(control.puts[1].id, Caption);
    EXPECT_EQ(control.puts[1].vt, VT_BSTR);
    EXPECT_EQ(control.puts[1].value, u"Tools ✓");
    EXPECT_EQ(control.puts[2].id, ToolTip);
    EXPECT_EQ(control.puts[2].value, QString());
    EXPECT_EQ(control.refs, 1u) << "the adapter gave its reference back";
}

TEST(ToolbarDispatchItems, CaptionsDialogGoesOnAfterAFailingPut)
{
    TestConfigHome home;
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tstwo"_s, u"Money"_s);
    RecordingControl control;
    control.failOn = ToolTip;
    ToolbarDispatchItems items{ole::ComPtr<IDispatch>(&control)};
    ToolbarItemProperties::setCategoryToolbar(&items);
    conf *dialog = conf::holder().get();
    // Each item: Item, then its caption; every tooltip put failed and was skipped.
    ASSERT_EQ(control.puts.size(), 12u);
    EXPECT_EQ(control.puts[2].id, Item);
    EXPECT_EQ(control.puts[2].value, u"2");
    EXPECT_EQ(control.puts[3].id, Caption);
    EXPECT_EQ(control.puts[3].value, u"Money");
    EXPECT_EQ(control.puts[11].value, u"Techo Fix");
    EXPECT_EQ(dialog->SITE2->text(), u"Money");
    dialog->Command1->click();
    ToolbarItemProperties::setCategoryToolbar(nullptr);
}
