/*
 * Makes the control through its class factory and drives it as an OLE host would, with a site and
 * an event sink that record what it reports. The fixture hands over the site, then the parent
 * window, then the rectangle, and keeps the control's widget in bar, so that tests can compare
 * what the interfaces say with what the control holds. The get, let and call helpers raise
 * run-time errors, which errorOf turns into numbers; rawInvoke gives the bare HRESULT.
 */
#pragma once

#include <Bstr.h>
#include <ComPtr.h>
#include <DispatchArguments.h>
#include <DispatchClient.h>
#include <PropertyBag.h>
#include <RuntimeError.h>
#include <VariantConvert.h>

#include "Strimlet.h"
#include "StrimletControlObject.h"
#include "StrimletExports.h"
#include "StrimletIdentity.h"
#include "TestDispatch.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace strimlet;

// The host's site: records the property-change notices it gets.
class RecordingSite final : public IPropertyNotifySink
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
            *ppv = static_cast<IPropertyNotifySink *>(this);
            // By COM's rules a successful query hands out a counted reference, and a failing one
            // sets the pointer to null.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Counts but does not delete: the site is a member of the fixture and lives as long as the
    // fixture does.
    ULONG Release() override { return --refs; }
    HRESULT OnChanged(DISPID id) override
    {
        changed.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    ULONG refs = 1;
    std::vector<DISPID> changed;
};

// An event sink as a host writes one: a plain IDispatch for __Strimlet.
class RecordingSink final : public TestDispatch
{
public:
    struct Seen
    {
        DISPID id;
        std::vector<VARTYPE> types;
        QString itemId;
        SHORT button = 0;
        SHORT shift = 0;
        float x = 0;
        float y = 0;
    };
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *p, VARIANT *, EXCEPINFO *,
                   UINT *) override
    {
        Seen s{id, {}, {}};
        const ole::DispatchArguments args(*p);
        for (UINT i = 0; i < args.count(); ++i)
            s.types.push_back(args.at(i).vt);
        // MouseUp carries no item text, so its button is argument 0. For other events the text is
        // argument 0 and button, shift, x and y are 1 to 4. DispatchArguments counts in declared
        // order, though DISPPARAMS holds the last argument first.
        const UINT first = id == DISPID_MouseUp ? 0 : 1;
        if (first)
            s.itemId = args.text(0);
        s.button = args.int16(first);
        s.shift = args.int16(first + 1);
        s.x = args.single(first + 2);
        s.y = args.single(first + 3);
        // Recorded before onEvent runs, so seen keeps the values as they arrived even if the
        // handler writes to the arguments.
        seen.push_back(s);
        if (onEvent)
            onEvent(id, *p);
        return S_OK;
    }
    std::vector<Seen> seen;
    std::function<void(DISPID, DISPPARAMS &)> onEvent;
};

// The control made through its class factory, hosted in a small window, called only through
// its interfaces.
class AutomationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(489, 58);
        ole::ComPtr<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_Strimlet, IID_IClassFactory, factory.putVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid()), S_OK);
        hosting = object.query<IHostedControl>(IID_IHostedControl);
        ASSERT_TRUE(hosting);
        ASSERT_EQ(hosting->SetClientSite(&site), S_OK);
        ASSERT_EQ(hosting->SetParentWindow(reinterpret_cast<OLE_HANDLE>(host.get())), S_OK);
        const RECT rect{0, 0, 489, 58};
        ASSERT_EQ(hosting->SetObjectRect(&rect), S_OK);
        OLE_HANDLE window = 0;
        ASSERT_EQ(hosting->GetWindow(&window), S_OK);
        // The handles are QWidget pointers in another type. bar does not own the control and
        // dangles once host is destroyed.
        bar = static_cast<::Strimlet *>(reinterpret_cast<QWidget *>(window));
    }
    void TearDown() override
    {
        // hosting is empty if SetUp stopped early. Close comes while the parent window still
        // stands, and the interfaces are let go before the host.
        if (hosting)
            hosting->Close();
        hosting.reset();
        object.reset();
        host.reset();
    }

    ole::Variant get(DISPID id) { return ole::getProperty(object.get(), id); }
    void let(DISPID id, const ole::Variant &v) { ole::putProperty(object.get(), id, v); }
    void call(DISPID id, std::vector<ole::Variant> args)
    {
        ole::callMethod(object.get(), id, args);
    }
    void addItem(const QString &caption, const QString &key, const QString &pic = QString())
    {
        call(DISPID_AddItem,
             {ole::Variant::text(caption), ole::Variant::text(key), ole::Variant::text(pic)});
    }
    QString text(DISPID id) { return ole::toText(get(id).get()); }
    static ole::Variant t(const char *s) { return ole::Variant::text(QString::fromUtf8(s)); }

    // Gives the number of the run-time error f raises, or 0 if it raises none; exceptions of other
    // types pass through.
    static int errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const rt::RuntimeError &e) {
            return e.number();
        }
        return 0;
    }

    // The arguments come last first, for AddItem as picture, key, caption. namedPut adds the
    // DISPID_PROPERTYPUT name that marks the value of a property let.
    HRESULT rawInvoke(DISPID id, WORD flags, std::vector<VARIANT> reversedArgs,
                      VARIANT *result = nullptr, EXCEPINFO *info = nullptr, bool namedPut = false)
    {
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS p{reversedArgs.data(), namedPut ? &put : nullptr, UINT(reversedArgs.size()),
                     namedPut ? 1u : 0u};
        UINT argErr = 0;
        return object->Invoke(id, GUID_NULL, 0x409, flags, &p, result, info, &argErr);
    }

    std::unique_ptr<QWidget> host;
    ole::ComPtr<IDispatch> object;
    ole::ComPtr<IHostedControl> hosting;
    RecordingSite site;
    ::Strimlet *bar = nullptr;
};
