#include <AutomationError.h>
#include <Bstr.h>
#include <ComPtr.h>
#include <PageDispatch.h>
#include <Variant.h>

#include "StrimletExports.h"
#include "StrimletIdentity.h"

#include <ChildTest.h>

#include <QProcess>
#include <QWidget>

#include <cstring>
#include <memory>

// Calls a host written to the binary layout may make and KZR never does. Each case runs in a
// process of its own (CHILD_TEST): a crash or a hang there fails that case alone.

namespace {

// The control made through its class factory, placed in a window.
struct HostedControl
{
    HostedControl()
    {
        host = std::make_unique<QWidget>();
        ole::ComPtr<IClassFactory> factory;
        EXPECT_EQ(DllGetClassObject(strimlet::CLSID_Strimlet, IID_IClassFactory, factory.putVoid()),
                  S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid()), S_OK);
        hosting = object.query<IHostedControl>(IID_IHostedControl);
        hosting->SetParentWindow(reinterpret_cast<OLE_HANDLE>(host.get()));
    }
    ~HostedControl()
    {
        hosting->Close();
        hosting.reset();
        object.reset();
    }
    HRESULT invoke(DISPID id, WORD flags, VARIANT *args, UINT count, VARIANT *result,
                   EXCEPINFO *info, UINT *argErr = nullptr, REFIID riid = GUID_NULL)
    {
        DISPID put = DISPID_PROPERTYPUT;
        const bool isPut = flags == DISPATCH_PROPERTYPUT;
        DISPPARAMS p{args, isPut ? &put : nullptr, count, isPut ? 1u : 0u};
        return object->Invoke(id, riid, 0x409, flags, &p, result, info, argErr);
    }
    HRESULT let(DISPID id, VARIANT value, EXCEPINFO *info = nullptr)
    {
        return invoke(id, DISPATCH_PROPERTYPUT, &value, 1, nullptr, info);
    }
    SHORT item()
    {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(invoke(strimlet::DISPID_Item, DISPATCH_PROPERTYGET, nullptr, 0, &out, nullptr),
                  S_OK);
        return out.iVal;
    }

    std::unique_ptr<QWidget> host;
    ole::ComPtr<IDispatch> object;
    ole::ComPtr<IHostedControl> hosting;
};

VARIANT i2(SHORT value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT variantRef(VARIANT *target)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = target;
    return v;
}

} // namespace

// The EXCEPINFO a host passes is an output: whatever its stack held there is neither read nor
// freed.
CHILD_TEST(StrimletHostileCalls, AnUninitialisedExcepInfoIsOnlyWritten)
{
    HostedControl control;
    ASSERT_EQ(control.let(strimlet::DISPID_Item, i2(41)), S_OK);
    EXCEPINFO info;
    std::memset(&info, 0xA5, sizeof info);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(control.invoke(strimlet::DISPID_ItemCaption, DISPATCH_PROPERTYGET, nullptr, 0,
                             &result, &info),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, ole::hresultFromErrorNumber(rt::ErrSubscriptOutOfRange));
    EXPECT_EQ(ole::toQString(info.bstrDescription), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(ole::toQString(info.bstrSource), QStringLiteral("Strimlet"));
    EXPECT_EQ(info.bstrHelpFile, nullptr);
    EXPECT_EQ(info.pfnDeferredFillIn, nullptr);
    ole::clearExcepInfo(&info);
}

// A variant reference is followed one level; one that points at itself or at another variant
// reference is refused with the standard error, and the property keeps its value.
CHILD_TEST(StrimletHostileCalls, VariantReferencesAreFollowedOneLevel)
{
    HostedControl control;
    ASSERT_EQ(control.let(strimlet::DISPID_Item, i2(3)), S_OK);

    VARIANT self;
    self.vt = VT_VARIANT | VT_BYREF;
    self.pvarVal = &self;
    VARIANT seven = i2(7);
    VARIANT middle = variantRef(&seven);
    const struct
    {
        const char *name;
        VARIANT value;
    } refused[] = {{"self", self}, {"chain of two", variantRef(&middle)}};
    for (const auto &row : refused) {
        EXCEPINFO info{};
        EXPECT_EQ(control.let(strimlet::DISPID_Item, row.value, &info), DISP_E_EXCEPTION)
            << row.name;
        EXPECT_EQ(info.scode, ole::hresultFromErrorNumber(rt::ErrInvalidProcedureCall)) << row.name;
        ole::clearExcepInfo(&info);
        EXPECT_EQ(control.item(), 3) << row.name;
    }
    // The same self-pointing value as a method's argument.
    VARIANT args[3] = {self, self, self};
    EXCEPINFO info{};
    UINT argErr = 99;
    EXPECT_EQ(
        control.invoke(strimlet::DISPID_AddItem, DISPATCH_METHOD, args, 3, nullptr, &info, &argErr),
        DISP_E_EXCEPTION);
    EXPECT_EQ(argErr, 2u);
    ole::clearExcepInfo(&info);

    // One level, to a value or to a plain reference, is what a host may pass.
    EXPECT_EQ(control.let(strimlet::DISPID_Item, middle), S_OK);
    EXPECT_EQ(control.item(), 7);
    SHORT nine = 9;
    VARIANT nineRef;
    VariantInit(&nineRef);
    nineRef.vt = VT_I2 | VT_BYREF;
    nineRef.piVal = &nine;
    EXPECT_EQ(control.let(strimlet::DISPID_Item, variantRef(&nineRef)), S_OK);
    EXPECT_EQ(control.item(), 9);
}

// Dispatch calls name no interface: IID_NULL only.
CHILD_TEST(StrimletHostileCalls, InvokeNamingAnInterfaceIsRefused)
{
    HostedControl control;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(control.invoke(strimlet::DISPID_Item, DISPATCH_PROPERTYPUT, nullptr, 0, nullptr,
                             nullptr, nullptr, strimlet::IID__Strimlet),
              DISP_E_UNKNOWNINTERFACE);
    VARIANT five = i2(5);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS p{&five, &put, 1, 1};
    EXPECT_EQ(control.object->Invoke(strimlet::DISPID_Item, IID_IDispatch, 0x409,
                                     DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(control.item(), 0);

    ole::ComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(strimlet::CLSID_Buttons, IID_IClassFactory, factory.putVoid()),
              S_OK);
    ole::ComPtr<IDispatch> page;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, page.putVoid()), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(page->Invoke(strimlet::DISPID_ClearAll, strimlet::IID__Buttons, 0x409,
                           DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(page->Invoke(strimlet::DISPID_ClearAll, GUID_NULL, 0x409, DISPATCH_METHOD, &none,
                           nullptr, nullptr, nullptr),
              S_OK);
}

// A process without a Qt application object gets an error from the class factory for the control
// and for each page, instead of Qt ending the process.
TEST(StrimletHostileCalls, ClassesRefuseAProcessWithoutAQtApplication)
{
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(QStringLiteral(STRIMLET_FOREIGN_HOST), {QStringLiteral(STRIMLET_LIBRARY)});
    const bool finished = host.waitForFinished(60000);
    if (!finished)
        host.kill();
    const QString output = QString::fromLocal8Bit(host.readAll());
    ASSERT_TRUE(finished) << qPrintable(output);
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << qPrintable(output);
    EXPECT_EQ(host.exitCode(), 0) << qPrintable(output);
    for (const char *name : {"Strimlet", "Buttons", "About", "General"})
        EXPECT_TRUE(output.contains(
            QStringLiteral("%1: CreateInstance 0x8000FFFF").arg(QLatin1String(name))))
            << qPrintable(output);
}
