#include "AutomationError.h"
#include "Bstr.h"
#include "ConnectionEnumerator.h"
#include "ConnectionPointEnumerator.h"
#include "Guid.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// A host written to the standard layout sees an object as a pointer to a table of plain
// functions taking the object first; call through such a table to prove the slot order.
struct DispatchVtbl
{
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    HRESULT (*GetTypeInfoCount)(void *, UINT *);
    HRESULT (*GetTypeInfo)(void *, UINT, LCID, void **);
    HRESULT (*GetIDsOfNames)(void *, const IID *, LPOLESTR *, UINT, LCID, DISPID *);
    HRESULT(*Invoke)
    (void *, DISPID, const IID *, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *);
};

class Probe final : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT *n) override
    {
        *n = 7;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *ids) override
    {
        ids[0] = 42;
        return S_OK;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *, VARIANT *result, EXCEPINFO *,
                   UINT *) override
    {
        result->vt = VT_I4;
        result->lVal = id * 10 + flags;
        return S_OK;
    }
    ULONG refs = 1;
};

TEST(BinaryLayout, DispatchSlotsAreInStandardOrder)
{
    auto probe = std::make_unique<Probe>();
    IDispatch *asDispatch = probe.get();
    const DispatchVtbl *vtbl = nullptr;
    std::memcpy(&vtbl, static_cast<const void *>(asDispatch), sizeof vtbl);
    EXPECT_EQ(vtbl->AddRef(asDispatch), 2u);
    EXPECT_EQ(vtbl->Release(asDispatch), 1u);
    UINT count = 0;
    EXPECT_EQ(vtbl->GetTypeInfoCount(asDispatch, &count), S_OK);
    EXPECT_EQ(count, 7u);
    DISPID id = 0;
    EXPECT_EQ(vtbl->GetIDsOfNames(asDispatch, &GUID_NULL, nullptr, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 42);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(vtbl->Invoke(asDispatch, 3, &GUID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr,
                           nullptr),
              S_OK);
    EXPECT_EQ(result.lVal, 31);
}

// IEnumConnections and IEnumConnectionPoints: the same four slots after IUnknown's three.
struct EnumeratorVtbl
{
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    HRESULT (*Next)(void *, ULONG, void *, ULONG *);
    HRESULT (*Skip)(void *, ULONG);
    HRESULT (*Reset)(void *);
    HRESULT (*Clone)(void *, void **);
};

const EnumeratorVtbl *enumeratorVtbl(const void *object)
{
    const EnumeratorVtbl *vtbl = nullptr;
    std::memcpy(&vtbl, object, sizeof vtbl);
    return vtbl;
}

TEST(BinaryLayout, EnumeratorSlotsAreInStandardOrder)
{
    Probe sink;
    IEnumConnections *connections = nullptr;
    ASSERT_EQ(
        ole::ConnectionEnumerator::create(
            {{5, ole::ComPtr<IUnknown>(&sink)}, {6, ole::ComPtr<IUnknown>(&sink)}}, &connections),
        S_OK);
    const EnumeratorVtbl *vtbl = enumeratorVtbl(connections);
    CONNECTDATA got{};
    ULONG fetched = 0;
    EXPECT_EQ(vtbl->Next(connections, 1, &got, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got.dwCookie, 5u);
    EXPECT_EQ(got.pUnk, static_cast<IUnknown *>(&sink));
    EXPECT_EQ(sink.refs, 4u);
    vtbl->Release(got.pUnk);
    EXPECT_EQ(vtbl->Skip(connections, 2), S_FALSE);
    EXPECT_EQ(vtbl->Reset(connections), S_OK);
    void *clone = nullptr;
    ASSERT_EQ(vtbl->Clone(connections, &clone), S_OK);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(vtbl->Next(clone, 1, &got, nullptr), S_OK);
    EXPECT_EQ(got.dwCookie, 5u) << "the clone stands where the original was reset to";
    got.pUnk->Release();
    EXPECT_EQ(vtbl->Release(clone), 0u);
    EXPECT_EQ(vtbl->Release(connections), 0u);
    EXPECT_EQ(sink.refs, 1u);

    IEnumConnectionPoints *points = nullptr;
    ASSERT_EQ(ole::ConnectionPointEnumerator::create({}, &points), S_OK);
    vtbl = enumeratorVtbl(points);
    void *slot = &got;
    EXPECT_EQ(vtbl->Next(points, 2, &slot, nullptr), E_POINTER);
    EXPECT_EQ(vtbl->Next(points, 1, &slot, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(vtbl->Skip(points, 0), S_OK);
    EXPECT_EQ(vtbl->Skip(points, 1), S_FALSE);
    EXPECT_EQ(vtbl->Reset(points), S_OK);
    clone = nullptr;
    ASSERT_EQ(vtbl->Clone(points, &clone), S_OK);
    EXPECT_NE(clone, nullptr);
    EXPECT_EQ(vtbl->Release(clone), 0u);
    EXPECT_EQ(vtbl->Release(points), 0u);
}

TEST(BinaryLayout, StructuresHaveTheStandardOffsets)
{
    EXPECT_EQ(offsetof(CONNECTDATA, pUnk), 0u);
    EXPECT_EQ(offsetof(CONNECTDATA, dwCookie), sizeof(void *));
    EXPECT_EQ(sizeof(CONNECTDATA), 2 * sizeof(void *));
    EXPECT_EQ(sizeof(GUID), 16u);
    EXPECT_EQ(offsetof(VARIANT, vt), 0u);
    EXPECT_EQ(offsetof(VARIANT, lVal), 8u);
    EXPECT_EQ(sizeof(VARIANT), 24u);
    EXPECT_EQ(offsetof(DISPPARAMS, cArgs), 16u);
    EXPECT_EQ(offsetof(DISPPARAMS, cNamedArgs), 20u);
    EXPECT_EQ(offsetof(EXCEPINFO, bstrSource), 8u);
    EXPECT_EQ(offsetof(EXCEPINFO, scode), 56u);
}

TEST(BinaryLayout, BstrCarriesItsByteLengthBeforeTheText)
{
    ole::BstrPtr text(ole::bstrFromQString(QStringLiteral("Ab\u00e9")));
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char *>(text.get()) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(SysStringLen(text.get()), 3u);
    EXPECT_EQ(text.get()[2], u'\u00e9');
    EXPECT_EQ(text.get()[3], 0); // terminated as well
    // Embedded zeros survive: the length, not the terminator, makes the text.
    const char16_t withZero[] = {u'a', 0, u'b'};
    ole::BstrPtr z(SysAllocStringLen(withZero, 3));
    EXPECT_EQ(ole::toQString(z.get()).size(), 3);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(ole::toQString(nullptr).isEmpty());
}

TEST(BinaryLayout, GuidTextRoundTrips)
{
    const auto g = ole::guidFromString(QStringLiteral("{6119c718-D06B-11D0-8145-444553540000}"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->Data1, 0x6119C718u);
    EXPECT_EQ(g->Data4[7], 0x00);
    EXPECT_EQ(g->Data4[0], 0x81);
    EXPECT_EQ(ole::guidToString(*g), QStringLiteral("{6119C718-D06B-11D0-8145-444553540000}"));
    EXPECT_FALSE(ole::guidFromString(QStringLiteral("{6119C718-D06B-11D0-8145-44455354000}")));
    EXPECT_FALSE(ole::guidFromString(QStringLiteral("{6119C718-D06B-11D0-8145-44455354000X}")));
}

TEST(AutomationErrors, RuntimeErrorTravelsThroughExcepinfoAndBack)
{
    EXCEPINFO info{};
    const HRESULT hr = ole::runMember(&info, QStringLiteral("Src"), []() -> HRESULT {
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    });
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(std::uint32_t(info.scode), 0x800A0009u);
    EXPECT_EQ(ole::toQString(info.bstrDescription), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(ole::toQString(info.bstrSource), QStringLiteral("Src"));
    try {
        ole::throwCallError(hr, &info);
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(e.description(), "Subscript out of range");
    }
    EXPECT_EQ(info.bstrDescription, nullptr); // freed by the caller's side

    struct Row
    {
        HRESULT hr;
        int number;
    };
    for (const Row &row :
         {Row{DISP_E_OVERFLOW, 6}, Row{DISP_E_TYPEMISMATCH, 13}, Row{DISP_E_MEMBERNOTFOUND, 438},
          Row{ole::hresultFromErrorNumber(481), 481}}) {
        EXPECT_EQ(ole::errorNumberFromHresult(row.hr), row.number);
    }
}

} // namespace
