#include "Bstr.h"
#include "ConnectionPoint.h"
#include "PropertyBag.h"
#include "TestDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr IID IID_TestEvents = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class Container final : public IConnectionPointContainer
{
public:
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints **) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID, IConnectionPoint **) override { return E_NOTIMPL; }
    ULONG refs = 1;
};

class Sink final : public TestDispatch
{
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                   UINT *) override
    {
        calls.push_back(id);
        if (onCall)
            onCall(params);
        return S_OK;
    }
    std::vector<DISPID> calls;
    std::function<void(DISPPARAMS *)> onCall;
};

TEST(ConnectionPoints, AdviseFireUnadvise)
{
    Container container;
    ole::ConnectionPoint point(&container, IID_TestEvents);
    Sink a, b;
    DWORD cookieA = 0, cookieB = 0;
    ASSERT_EQ(point.Advise(&a, &cookieA), S_OK);
    ASSERT_EQ(point.Advise(&b, &cookieB), S_OK);
    EXPECT_NE(cookieA, 0u);
    EXPECT_NE(cookieA, cookieB);
    EXPECT_EQ(a.refs, 2u); // the point holds its sinks

    // A by-reference argument written by the sink reaches the source.
    SHORT button = 1;
    VARIANT arg = ole::Variant::byRef(VT_I2, &button).get();
    DISPPARAMS params{&arg, nullptr, 1, 0};
    a.onCall = [](DISPPARAMS *p) { *p->rgvarg[0].piVal = 9; };
    point.fire(4, params);
    EXPECT_EQ(a.calls, std::vector<DISPID>{4});
    EXPECT_EQ(b.calls, std::vector<DISPID>{4});
    EXPECT_EQ(button, 9);

    EXPECT_EQ(point.Unadvise(cookieA), S_OK);
    EXPECT_EQ(a.refs, 1u);
    EXPECT_EQ(point.Unadvise(cookieA), CONNECT_E_NOCONNECTION);
    point.fire(2, params);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 2u);

    IID iid{};
    EXPECT_EQ(point.GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(iid == IID_TestEvents);
    DWORD cookie = 77;
    EXPECT_EQ(point.Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point.Advise(&a, nullptr), E_POINTER);
    point.disconnectAll();
    EXPECT_EQ(b.refs, 1u);
}

TEST(ConnectionPoints, SinkMayUnadviseItselfDuringAnEvent)
{
    Container container;
    ole::ConnectionPoint point(&container, IID_TestEvents);
    Sink a;
    DWORD cookie = 0;
    point.Advise(&a, &cookie);
    a.onCall = [&](DISPPARAMS *) { point.Unadvise(cookie); };
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    point.fire(1, none);
    point.fire(1, none);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.refs, 1u);
}

TEST(PropertyBags, NamesMatchWithoutCaseAndKeepTheirOrder)
{
    auto bag = ole::PropertyBag::create();
    ole::Variant seven = ole::Variant::i2(7);
    ole::Variant font = ole::Variant::text(QStringLiteral("MS Sans Serif"));
    ASSERT_EQ(bag->Write(u"NumberItems", &seven.get()), S_OK);
    ASSERT_EQ(bag->Write(u"TextFont", &font.get()), S_OK);
    ole::Variant eight = ole::Variant::i2(8);
    ASSERT_EQ(bag->Write(u"NUMBERITEMS", &eight.get()), S_OK); // replaces, keeps its place

    ASSERT_EQ(bag->entries().size(), 2);
    EXPECT_EQ(bag->entries()[0].name, QStringLiteral("NumberItems"));
    EXPECT_EQ(bag->entries()[1].name, QStringLiteral("TextFont"));

    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(bag->Read(u"numberitems", &out, nullptr), S_OK);
    EXPECT_EQ(out.vt, VT_I2);
    EXPECT_EQ(out.iVal, 8);

    // A requested type is converted to.
    VariantInit(&out);
    out.vt = VT_BSTR;
    ASSERT_EQ(bag->Read(u"NumberItems", &out, nullptr), S_OK);
    EXPECT_EQ(ole::toQString(out.bstrVal), QStringLiteral("8"));
    VariantClear(&out);

    out.vt = VT_I2;
    EXPECT_EQ(bag->Read(u"textfont", &out, nullptr), DISP_E_TYPEMISMATCH);
    VariantInit(&out);
    EXPECT_EQ(bag->Read(u"BackPic", &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(bag->Read(nullptr, &out, nullptr), E_POINTER);
    EXPECT_EQ(bag->Write(u"x", nullptr), E_POINTER);
}

TEST(PropertyBags, WriteStoresTheValueNotTheReference)
{
    auto bag = ole::PropertyBag::create();
    SHORT n = 3;
    ole::Variant ref = ole::Variant::byRef(VT_I2, &n);
    ASSERT_EQ(bag->Write(u"n", &ref.get()), S_OK);
    n = 4;
    const ole::Variant *stored = bag->find(QStringLiteral("N"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->vt(), VT_I2);
    EXPECT_EQ(stored->get().iVal, 3);
}

} // namespace
