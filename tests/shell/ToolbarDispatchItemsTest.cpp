#include "ToolbarDispatchItems.h"

#include "Bstr.h"
#include "DispatchArguments.h"
#include "QtPrinters.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "TestConfigHome.h"
#include "TestDispatch.h"
#include "Toolbar1Component.h"
#include "conf.h"

#include "GlobalForms.h"
#include "HostedControl.h"
#include "ServerRegistration.h"
#include "ShellFixture.h"
#include "VariantConvert.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The test keeps the toolbar; the dialog only borrows it.
template <typename T> std::shared_ptr<ToolbarItemProperties> borrowed(T &toolbar)
{
    // Aliasing an empty shared_ptr gives a pointer without a control block, so it never deletes
    // the toolbar. It does not keep it alive either: the test must withdraw it before the toolbar
    // goes out of scope.
    return std::shared_ptr<ToolbarItemProperties>(std::shared_ptr<void>(), &toolbar);
}

// The control as the host sees it: records each property put, fails on request.
class RecordingControl final : public TestDispatch
{
public:
    // One accepted put. The value is kept as text, a number or a string, and "?" marks a type that
    // the adapter is not expected to send.
    struct Put
    {
        DISPID id;
        VARTYPE vt;
        QString value;
    };

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *p, VARIANT *, EXCEPINFO *,
                   UINT *) override
    {
        if (flags != DISPATCH_PROPERTYPUT || p->cArgs != 1 || p->cNamedArgs != 1 ||
            p->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return E_INVALIDARG;
        if (id == failOn)
            return E_FAIL;
        const VARIANT &v = ole::DispatchArguments(*p).at(0);
        QString value = v.vt == VT_I2     ? QString::number(v.iVal)
                        : v.vt == VT_BSTR ? ole::toQString(v.bstrVal)
                                          : u"?"_s;
        puts.push_back({id, v.vt, value});
        return S_OK;
    }

    DISPID failOn = 0;
    std::vector<Put> puts;
};

constexpr DISPID Item = strimlet::DISPID_Item, Caption = strimlet::DISPID_ItemCaption,
                 ToolTip = strimlet::DISPID_ItemToolTip;

} // namespace

TEST(ToolbarDispatchItems, PutsTheItemPropertiesByTheirMemberIds)
{
    RecordingControl control;
    {
        // The enclosing braces end the adapter's life before the reference count is read at the
        // end of the test.
        ToolbarDispatchItems items{ole::ComPtr<IDispatch>(&control)};
        items.setItem(3);
        items.setItemCaption(u"Tools ✓"_s);
        // A null string must still be put, as empty text, and not be skipped.
        items.setItemToolTip(QString());
        control.failOn = Caption;
        try {
            items.setItemCaption(u"lost"_s);
            ADD_FAILURE() << "a failed put must reach the caller";
        } catch (const rt::RuntimeError &) {
        }
    }
    // The caption "lost" was refused, so only the first three puts are recorded.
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
    // Set before the dialog is created, because the dialog writes the captions while it loads and
    // needs its target by then.
    ToolbarItemProperties::setCategoryToolbarForTesting(borrowed(items));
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
    // The borrowed pointer is withdrawn while items and control still exist, since it does not
    // keep them alive.
    ToolbarItemProperties::setCategoryToolbarForTesting(nullptr);
}

// The captions dialog against the real control hosted on the main window.
class CaptionsOnTheHostedToolbar : public ShellFixture
{
protected:
    QString itemText(DISPID member, short item)
    {
        m_main->Toolbar1->let(strimlet::DISPID_Item, ole::Variant::i2(item));
        return ole::toText(m_main->Toolbar1->get(member).get());
    }
};

TEST_F(CaptionsOnTheHostedToolbar, OpenAndSaveRenameTheMainWindowsItems)
{
    QString error;
    ASSERT_EQ(ole::registerServer(QStringLiteral(STRIMLET_LIBRARY), &error), S_OK)
        << qPrintable(error);
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsthree"_s, u"Utilities"_s);
    // The program's one main window, reached by its name as the dialog reaches it.
    m_main = kzr::MDIForm1.get();
    ASSERT_TRUE(m_main && m_main->Toolbar1);
    const QString seventh = itemText(strimlet::DISPID_ItemCaption, 7);

    m_main->Command3_Click();
    conf *dialog = conf::holder().peek();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(strimlet::DISPID_ItemCaption, 3), u"Utilities");
    EXPECT_EQ(itemText(strimlet::DISPID_ItemToolTip, 3), u"Utilities");
    EXPECT_EQ(itemText(strimlet::DISPID_ItemCaption, 6), u"Techo Fix");
    EXPECT_EQ(itemText(strimlet::DISPID_ItemCaption, 7), seventh) << "item 7 has no caption key";

    dialog->SITE1->setText(QString());
    dialog->Command2->click();
    EXPECT_EQ(itemText(strimlet::DISPID_ItemCaption, 1), QString());
    EXPECT_EQ(itemText(strimlet::DISPID_ItemToolTip, 1), QString());
    EXPECT_EQ(itemText(strimlet::DISPID_ItemCaption, 2), u"Business");
}
