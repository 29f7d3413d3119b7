/*
 * Pins down the binary contract that automation hosts depend on: the order of virtual table slots,
 * the offsets and sizes of shared structures, the memory form of a BSTR, the text form of GUIDs
 * and the mapping between runtime errors and HRESULTs. For the slot tests, a probe class or a real
 * enumerator is viewed through a hand-written struct of function pointers, and the values that
 * come back tell which member was reached. The structs and the expected numbers are the reference,
 * so a failure points at the declarations in the headers. The expected offsets assume 8-byte
 * pointers.
 */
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
    // Field order is the whole content of this struct: slots 0 to 2 belong to IUnknown and 3 to 6
    // to IDispatch. Reference parameters such as REFIID appear as pointers, because that is how
    // they are passed at the binary level.
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    HRESULT (*GetTypeInfoCount)(void *, UINT *);
    HRESULT (*GetTypeInfo)(void *, UINT, LCID, void **);
    HRESULT (*GetIDsOfNames)(void *, const IID *, LPOLESTR *, UINT, LCID, DISPID *);
    HRESULT(*Invoke)
    (void *, DISPID, const IID *, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *);
};

// Gives each call a recognisable answer, so that a call landing in the wrong slot or with shifted
// arguments shows up as a wrong value.
class Probe final : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    // Only counts and never deletes, so a Probe can live on the stack or in a unique_ptr, and refs
    // can still be read after the last release.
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
        // Both arguments go into the result with different weights, so swapping them is noticed:
        // id 3 with DISPATCH_METHOD, which is 1, gives 3 * 10 + 1 = 31, while the reverse would
        // give 13.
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
    // The first pointer-sized bytes of the object hold the address of its virtual table. Copying
    // them out with memcpy avoids reading the object through an unrelated pointer type. A virtual
    // member placed ahead of the others in an interface, even a destructor, would shift every
    // later slot.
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
    // The element array is a plain void pointer so that one table serves both interfaces: it
    // receives CONNECTDATA records from one and interface pointers from the other.
    HRESULT (*Next)(void *, ULONG, void *, ULONG *);
    HRESULT (*Skip)(void *, ULONG);
    HRESULT (*Reset)(void *);
    HRESULT (*Clone)(void *, void **);
};

// Reads the table pointer from the start of the object. The caller must pass the interface pointer
// itself, because the conversion to void * drops the type and no base class adjustment can happen
// afterwards.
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
    // An ASSERT rather than an EXPECT, because the next step reads through the pointer and must
    // not run if creation failed.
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
    // One reference from the start, two held by the enumerator for its two entries and one handed
    // out by Next make four. Whoever calls Next owns the reference in pUnk and has to release it.
    EXPECT_EQ(sink.refs, 4u);
    // The sink is released through its own table: the enumerator's slots belong to the enumerator.
    got.pUnk->Release();
    // Next has already taken one of the two entries, so a skip of two runs out after one and
    // reports S_FALSE. Reset then goes back to the entry with cookie 5.
    EXPECT_EQ(vtbl->Skip(connections, 2), S_FALSE);
    EXPECT_EQ(vtbl->Reset(connections), S_OK);
    void *clone = nullptr;
    ASSERT_EQ(vtbl->Clone(connections, &clone), S_OK);
    ASSERT_NE(clone, nullptr);
    // The clone is called through the original's table, which works because both are objects of
    // the same class. The count pointer may be null here, since just one element is requested.
    EXPECT_EQ(vtbl->Next(clone, 1, &got, nullptr), S_OK);
    EXPECT_EQ(got.dwCookie, 5u) << "the clone stands where the original was reset to";
    got.pUnk->Release();
    EXPECT_EQ(vtbl->Release(clone), 0u);
    EXPECT_EQ(vtbl->Release(connections), 0u);
    // Back to the initial count: both enumerators and both Next calls have returned what they
    // took, so no reference to the stack object outlives the test.
    EXPECT_EQ(sink.refs, 1u);

    // The second half runs on an empty list, where the edge cases of the counts show without any
    // connection points having to exist.
    IEnumConnectionPoints *points = nullptr;
    ASSERT_EQ(ole::ConnectionPointEnumerator::create({}, &points), S_OK);
    vtbl = enumeratorVtbl(points);
    void *slot = &got;
    // With more than one element requested, the caller could not tell how many arrived without a
    // count, so a null count pointer is refused even though the list is empty.
    EXPECT_EQ(vtbl->Next(points, 2, &slot, nullptr), E_POINTER);
    EXPECT_EQ(vtbl->Next(points, 1, &slot, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Skipping nothing succeeds even at the end of the list; S_FALSE means that fewer elements
    // were passed over than requested.
    EXPECT_EQ(vtbl->Skip(points, 0), S_OK);
    EXPECT_EQ(vtbl->Skip(points, 1), S_FALSE);
    EXPECT_EQ(vtbl->Reset(points), S_OK);
    // Cleared because it still holds the address of the released first clone, which would satisfy
    // the null check below even if Clone wrote nothing.
    clone = nullptr;
    ASSERT_EQ(vtbl->Clone(points, &clone), S_OK);
    EXPECT_NE(clone, nullptr);
    EXPECT_EQ(vtbl->Release(clone), 0u);
    EXPECT_EQ(vtbl->Release(points), 0u);
}

// The numbers follow from alignment. In CONNECTDATA the 4-byte cookie is padded to a full pointer.
// In VARIANT four 16-bit fields come before the value at 8, and the largest member of the union
// takes two pointers, giving 24. In EXCEPINFO two 16-bit fields are padded to 8, three strings
// reach 32, the help context is padded to 40, and two pointers put scode at 56.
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

TEST(BinaryLayout, TypeInformationStructuresHaveTheStandardOffsets)
{
    struct Row
    {
        // Printed when the row fails, since the two numbers alone would not tell which member has
        // moved.
        const char *field;
        std::size_t offset;
        std::size_t expected;
    };
    // Members with equal offsets inside one structure share a union, such as idldesc and paramdesc
    // at 16, right after the 16 bytes of TYPEDESC. Padding counts too: in FUNCDESC cScodes ends at
    // 44, but elemdescFunc contains pointers and starts at 48; its 32 bytes put wFuncFlags at 80,
    // and the end at 82 is rounded up to 88.
    const Row rows[] = {
        {"TYPEDESC.lptdesc", offsetof(TYPEDESC, lptdesc), 0},
        {"TYPEDESC.hreftype", offsetof(TYPEDESC, hreftype), 0},
        {"TYPEDESC.vt", offsetof(TYPEDESC, vt), 8},
        {"sizeof TYPEDESC", sizeof(TYPEDESC), 16},
        {"IDLDESC.wIDLFlags", offsetof(IDLDESC, wIDLFlags), 8},
        {"sizeof IDLDESC", sizeof(IDLDESC), 16},
        {"PARAMDESC.pparamdescex", offsetof(PARAMDESC, pparamdescex), 0},
        {"PARAMDESC.wParamFlags", offsetof(PARAMDESC, wParamFlags), 8},
        {"sizeof PARAMDESC", sizeof(PARAMDESC), 16},
        {"ELEMDESC.idldesc", offsetof(ELEMDESC, idldesc), 16},
        {"ELEMDESC.paramdesc", offsetof(ELEMDESC, paramdesc), 16},
        {"sizeof ELEMDESC", sizeof(ELEMDESC), 32},
        {"TYPEATTR.lcid", offsetof(TYPEATTR, lcid), 16},
        {"TYPEATTR.memidConstructor", offsetof(TYPEATTR, memidConstructor), 24},
        {"TYPEATTR.memidDestructor", offsetof(TYPEATTR, memidDestructor), 28},
        {"TYPEATTR.lpstrSchema", offsetof(TYPEATTR, lpstrSchema), 32},
        {"TYPEATTR.cbSizeInstance", offsetof(TYPEATTR, cbSizeInstance), 40},
        {"TYPEATTR.typekind", offsetof(TYPEATTR, typekind), 44},
        {"TYPEATTR.cFuncs", offsetof(TYPEATTR, cFuncs), 48},
        {"TYPEATTR.cVars", offsetof(TYPEATTR, cVars), 50},
        {"TYPEATTR.cImplTypes", offsetof(TYPEATTR, cImplTypes), 52},
        {"TYPEATTR.cbSizeVft", offsetof(TYPEATTR, cbSizeVft), 54},
        {"TYPEATTR.cbAlignment", offsetof(TYPEATTR, cbAlignment), 56},
        {"TYPEATTR.wTypeFlags", offsetof(TYPEATTR, wTypeFlags), 58},
        {"TYPEATTR.wMajorVerNum", offsetof(TYPEATTR, wMajorVerNum), 60},
        {"TYPEATTR.wMinorVerNum", offsetof(TYPEATTR, wMinorVerNum), 62},
        {"TYPEATTR.tdescAlias", offsetof(TYPEATTR, tdescAlias), 64},
        {"TYPEATTR.idldescType", offsetof(TYPEATTR, idldescType), 80},
        {"sizeof TYPEATTR", sizeof(TYPEATTR), 96},
        {"FUNCDESC.lprgscode", offsetof(FUNCDESC, lprgscode), 8},
        {"FUNCDESC.lprgelemdescParam", offsetof(FUNCDESC, lprgelemdescParam), 16},
        {"FUNCDESC.funckind", offsetof(FUNCDESC, funckind), 24},
        {"FUNCDESC.invkind", offsetof(FUNCDESC, invkind), 28},
        {"FUNCDESC.callconv", offsetof(FUNCDESC, callconv), 32},
        {"FUNCDESC.cParams", offsetof(FUNCDESC, cParams), 36},
        {"FUNCDESC.cParamsOpt", offsetof(FUNCDESC, cParamsOpt), 38},
        {"FUNCDESC.oVft", offsetof(FUNCDESC, oVft), 40},
        {"FUNCDESC.cScodes", offsetof(FUNCDESC, cScodes), 42},
        {"FUNCDESC.elemdescFunc", offsetof(FUNCDESC, elemdescFunc), 48},
        {"FUNCDESC.wFuncFlags", offsetof(FUNCDESC, wFuncFlags), 80},
        {"sizeof FUNCDESC", sizeof(FUNCDESC), 88},
        {"TLIBATTR.lcid", offsetof(TLIBATTR, lcid), 16},
        {"TLIBATTR.syskind", offsetof(TLIBATTR, syskind), 20},
        {"TLIBATTR.wMajorVerNum", offsetof(TLIBATTR, wMajorVerNum), 24},
        {"TLIBATTR.wMinorVerNum", offsetof(TLIBATTR, wMinorVerNum), 26},
        {"TLIBATTR.wLibFlags", offsetof(TLIBATTR, wLibFlags), 28},
        {"sizeof TLIBATTR", sizeof(TLIBATTR), 32},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.offset, row.expected) << row.field;
    // The enumeration and the type handle have to be exactly 32 bits wide. With a wider TYPEKIND,
    // for example, cFuncs could not follow typekind at 48.
    EXPECT_EQ(sizeof(TYPEKIND), 4u);
    EXPECT_EQ(sizeof(HREFTYPE), 4u);
}

// Each member answers with its own slot number, so a call through the plain table shows which
// member sits in which slot.
constexpr HRESULT slotAnswer(int slot)
{
    // The top bit makes every answer a failure code, and the slot is added at the low end, so slot
    // 5 answers 0x80041005 and no two slots share a value.
    return toHresult(0x80041000u + std::uint32_t(slot));
}

// The members ignore their arguments and write to no output pointer, which is why the test can
// pass null everywhere. AddRef and Release return a plain count instead of an HRESULT, so they
// answer with the bare slot numbers 1 and 2.
class TypeInfoProbe final : public ITypeInfo
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return slotAnswer(0); }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 2; }
    HRESULT GetTypeAttr(TYPEATTR **) override { return slotAnswer(3); }
    HRESULT GetTypeComp(ITypeComp **) override { return slotAnswer(4); }
    HRESULT GetFuncDesc(UINT, FUNCDESC **) override { return slotAnswer(5); }
    HRESULT GetVarDesc(UINT, VARDESC **) override { return slotAnswer(6); }
    HRESULT GetNames(MEMBERID, BSTR *, UINT, UINT *) override { return slotAnswer(7); }
    HRESULT GetRefTypeOfImplType(UINT, HREFTYPE *) override { return slotAnswer(8); }
    HRESULT GetImplTypeFlags(UINT, INT *) override { return slotAnswer(9); }
    HRESULT GetIDsOfNames(LPOLESTR *, UINT, MEMBERID *) override { return slotAnswer(10); }
    HRESULT Invoke(void *, MEMBERID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return slotAnswer(11);
    }
    HRESULT GetDocumentation(MEMBERID, BSTR *, BSTR *, DWORD *, BSTR *) override
    {
        return slotAnswer(12);
    }
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR *, BSTR *, WORD *) override
    {
        return slotAnswer(13);
    }
    HRESULT GetRefTypeInfo(HREFTYPE, ITypeInfo **) override { return slotAnswer(14); }
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void **) override { return slotAnswer(15); }
    HRESULT CreateInstance(IUnknown *, REFIID, void **) override { return slotAnswer(16); }
    HRESULT GetMops(MEMBERID, BSTR *) override { return slotAnswer(17); }
    HRESULT GetContainingTypeLib(ITypeLib **, UINT *) override { return slotAnswer(18); }
    // The three release members return nothing, so they leave their slot number in a field that
    // the test reads after each call.
    void ReleaseTypeAttr(TYPEATTR *) override { released = 19; }
    void ReleaseFuncDesc(FUNCDESC *) override { released = 20; }
    void ReleaseVarDesc(VARDESC *) override { released = 21; }
    int released = 0;
};

// The 22 slots of ITypeInfo, numbered from 0 in the order of the fields. Interface pointers and
// VARDESC are reduced to void pointers, which are passed in the same way, so only position and
// argument count matter here.
struct TypeInfoVtbl
{
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    HRESULT (*GetTypeAttr)(void *, TYPEATTR **);
    HRESULT (*GetTypeComp)(void *, void **);
    HRESULT (*GetFuncDesc)(void *, UINT, FUNCDESC **);
    HRESULT (*GetVarDesc)(void *, UINT, void **);
    HRESULT (*GetNames)(void *, MEMBERID, BSTR *, UINT, UINT *);
    HRESULT (*GetRefTypeOfImplType)(void *, UINT, HREFTYPE *);
    HRESULT (*GetImplTypeFlags)(void *, UINT, INT *);
    HRESULT (*GetIDsOfNames)(void *, LPOLESTR *, UINT, MEMBERID *);
    HRESULT(*Invoke)
    (void *, void *, MEMBERID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *);
    HRESULT (*GetDocumentation)(void *, MEMBERID, BSTR *, BSTR *, DWORD *, BSTR *);
    HRESULT (*GetDllEntry)(void *, MEMBERID, INVOKEKIND, BSTR *, BSTR *, WORD *);
    HRESULT (*GetRefTypeInfo)(void *, HREFTYPE, void **);
    HRESULT (*AddressOfMember)(void *, MEMBERID, INVOKEKIND, void **);
    HRESULT (*CreateInstance)(void *, void *, const IID *, void **);
    HRESULT (*GetMops)(void *, MEMBERID, BSTR *);
    HRESULT (*GetContainingTypeLib)(void *, void **, UINT *);
    void (*ReleaseTypeAttr)(void *, TYPEATTR *);
    void (*ReleaseFuncDesc)(void *, FUNCDESC *);
    void (*ReleaseVarDesc)(void *, void *);
};

TEST(BinaryLayout, TypeInfoSlotsAreInStandardOrder)
{
    TypeInfoProbe probe;
    // The cast to the interface comes before the type is dropped, so that object points at the
    // part whose table is examined and can also serve as the first argument of each call.
    void *object = static_cast<ITypeInfo *>(&probe);
    const TypeInfoVtbl *v = nullptr;
    std::memcpy(&v, object, sizeof v);
    EXPECT_EQ(v->QueryInterface(object, &IID_ITypeInfo, nullptr), slotAnswer(0));
    EXPECT_EQ(v->AddRef(object), 1u);
    EXPECT_EQ(v->Release(object), 2u);
    // Listed strictly in slot order from 3 to 18, because the loop below derives the expected slot
    // from the index: entry 0 must answer for slot 3 and entry 15 for slot 18. A new entry in the
    // middle would shift all the later expectations.
    const HRESULT got[] = {
        v->GetTypeAttr(object, nullptr),
        v->GetTypeComp(object, nullptr),
        v->GetFuncDesc(object, 0, nullptr),
        v->GetVarDesc(object, 0, nullptr),
        v->GetNames(object, 0, nullptr, 0, nullptr),
        v->GetRefTypeOfImplType(object, 0, nullptr),
        v->GetImplTypeFlags(object, 0, nullptr),
        v->GetIDsOfNames(object, nullptr, 0, nullptr),
        v->Invoke(object, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr),
        v->GetDocumentation(object, 0, nullptr, nullptr, nullptr, nullptr),
        v->GetDllEntry(object, 0, INVOKE_FUNC, nullptr, nullptr, nullptr),
        v->GetRefTypeInfo(object, 0, nullptr),
        v->AddressOfMember(object, 0, INVOKE_FUNC, nullptr),
        v->CreateInstance(object, nullptr, &IID_IUnknown, nullptr),
        v->GetMops(object, 0, nullptr),
        v->GetContainingTypeLib(object, nullptr, nullptr),
    };
    for (int i = 0; i < int(std::size(got)); ++i)
        EXPECT_EQ(got[i], slotAnswer(3 + i)) << "slot " << 3 + i;
    // The three calls write to the same field, so each value has to be checked before the next
    // call replaces it.
    v->ReleaseTypeAttr(object, nullptr);
    EXPECT_EQ(probe.released, 19);
    v->ReleaseFuncDesc(object, nullptr);
    EXPECT_EQ(probe.released, 20);
    v->ReleaseVarDesc(object, nullptr);
    EXPECT_EQ(probe.released, 21);
}

// Implements two unrelated interfaces, so the object carries two table pointers. The IUnknown
// members override both bases, while slot 3 differs: GetTypeInfoCount in the ITypeLib table and
// GetClassInfo in the other. Both answer for slot 3, one as a bare number and one as an HRESULT.
class TypeLibProbe final : public ITypeLib, public IProvideClassInfo
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return slotAnswer(0); }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 2; }
    UINT GetTypeInfoCount() override { return 3; }
    HRESULT GetTypeInfo(UINT, ITypeInfo **) override { return slotAnswer(4); }
    HRESULT GetTypeInfoType(UINT, TYPEKIND *) override { return slotAnswer(5); }
    HRESULT GetTypeInfoOfGuid(REFGUID, ITypeInfo **) override { return slotAnswer(6); }
    HRESULT GetLibAttr(TLIBATTR **) override { return slotAnswer(7); }
    HRESULT GetTypeComp(ITypeComp **) override { return slotAnswer(8); }
    HRESULT GetDocumentation(INT, BSTR *, BSTR *, DWORD *, BSTR *) override
    {
        return slotAnswer(9);
    }
    HRESULT IsName(LPOLESTR, ULONG, BOOL *) override { return slotAnswer(10); }
    HRESULT FindName(LPOLESTR, ULONG, ITypeInfo **, MEMBERID *, USHORT *) override
    {
        return slotAnswer(11);
    }
    void ReleaseTLibAttr(TLIBATTR *) override { released = true; }
    HRESULT GetClassInfo(ITypeInfo **) override { return slotAnswer(3); }
    bool released = false;
};

struct TypeLibVtbl
{
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    // Returns the count directly, unlike the IDispatch member of the same name, which returns an
    // HRESULT and writes the count through a pointer.
    UINT (*GetTypeInfoCount)(void *);
    HRESULT (*GetTypeInfo)(void *, UINT, void **);
    HRESULT (*GetTypeInfoType)(void *, UINT, TYPEKIND *);
    HRESULT (*GetTypeInfoOfGuid)(void *, const GUID *, void **);
    HRESULT (*GetLibAttr)(void *, TLIBATTR **);
    HRESULT (*GetTypeComp)(void *, void **);
    HRESULT (*GetDocumentation)(void *, INT, BSTR *, BSTR *, DWORD *, BSTR *);
    HRESULT (*IsName)(void *, LPOLESTR, ULONG, BOOL *);
    HRESULT (*FindName)(void *, LPOLESTR, ULONG, void **, MEMBERID *, USHORT *);
    void (*ReleaseTLibAttr)(void *, TLIBATTR *);
};

struct ProvideClassInfoVtbl
{
    HRESULT (*QueryInterface)(void *, const IID *, void **);
    ULONG (*AddRef)(void *);
    ULONG (*Release)(void *);
    HRESULT (*GetClassInfo)(void *, void **);
};

TEST(BinaryLayout, TypeLibAndClassInfoSlotsAreInStandardOrder)
{
    TypeLibProbe probe;
    void *lib = static_cast<ITypeLib *>(&probe);
    const TypeLibVtbl *v = nullptr;
    std::memcpy(&v, lib, sizeof v);
    EXPECT_EQ(v->GetTypeInfoCount(lib), 3u);
    // The index again gives the slot, this time starting at 4, because slot 3 returns a UINT and
    // is checked separately. The eight entries cover slots 4 to 11, and ReleaseTLibAttr in slot 12
    // reports through its flag.
    const HRESULT got[] = {
        v->GetTypeInfo(lib, 0, nullptr),
        v->GetTypeInfoType(lib, 0, nullptr),
        v->GetTypeInfoOfGuid(lib, &GUID_NULL, nullptr),
        v->GetLibAttr(lib, nullptr),
        v->GetTypeComp(lib, nullptr),
        v->GetDocumentation(lib, -1, nullptr, nullptr, nullptr, nullptr),
        v->IsName(lib, nullptr, 0, nullptr),
        v->FindName(lib, nullptr, 0, nullptr, nullptr, nullptr),
    };
    for (int i = 0; i < int(std::size(got)); ++i)
        EXPECT_EQ(got[i], slotAnswer(4 + i)) << "slot " << 4 + i;
    v->ReleaseTLibAttr(lib, nullptr);
    EXPECT_TRUE(probe.released);

    // This cast moves the address to the second base, where the other table pointer is stored.
    // Reusing lib would read the ITypeLib table again, and its slot 3 is a different function. The
    // adjusted pointer must also be the one passed to the call, since the entries in this table
    // expect it.
    void *classInfo = static_cast<IProvideClassInfo *>(&probe);
    const ProvideClassInfoVtbl *c = nullptr;
    std::memcpy(&c, classInfo, sizeof c);
    EXPECT_EQ(c->GetClassInfo(classInfo, nullptr), slotAnswer(3));
    // Comparing the text form covers every field of the identifier at once and gives a readable
    // message when one differs.
    EXPECT_EQ(ole::guidToString(IID_IProvideClassInfo),
              QStringLiteral("{B196B283-BAB4-101A-B69C-00AA00341D07}"));
    EXPECT_EQ(ole::guidToString(IID_ITypeInfo),
              QStringLiteral("{00020401-0000-0000-C000-000000000046}"));
    EXPECT_EQ(ole::guidToString(IID_ITypeLib),
              QStringLiteral("{00020402-0000-0000-C000-000000000046}"));
}

TEST(BinaryLayout, BstrCarriesItsByteLengthBeforeTheText)
{
    ole::BstrPtr text(ole::bstrFromQString(QStringLiteral("Ab\u00e9")));
    std::uint32_t prefix = 0;
    // A BSTR points at its first character, and the length sits in the four bytes before it. It
    // counts bytes without the terminator: three UTF-16 units of two bytes each give 6, whereas
    // SysStringLen reports 3.
    std::memcpy(&prefix, reinterpret_cast<const char *>(text.get()) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(SysStringLen(text.get()), 3u);
    EXPECT_EQ(text.get()[2], u'\u00e9');
    EXPECT_EQ(text.get()[3], 0); // terminated as well
    // Embedded zeros survive: the length, not the terminator, makes the text.
    const char16_t withZero[] = {u'a', 0, u'b'};
    ole::BstrPtr z(SysAllocStringLen(withZero, 3));
    EXPECT_EQ(ole::toQString(z.get()).size(), 3);
    // A null BSTR counts as an empty string, so neither call may read a prefix in front of it.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(ole::toQString(nullptr).isEmpty());
}

TEST(BinaryLayout, GuidTextRoundTrips)
{
    // The input mixes upper and lower case on purpose: parsing accepts both, while the text
    // written back is all upper case.
    const auto g = ole::guidFromString(QStringLiteral("{6119c718-D06B-11D0-8145-444553540000}"));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->Data1, 0x6119C718u);
    // The last two groups fill Data4 byte by byte in reading order: 81 comes first and the final
    // 00 is byte 7. The earlier groups are numbers, so Data1 compares as a whole value.
    EXPECT_EQ(g->Data4[7], 0x00);
    EXPECT_EQ(g->Data4[0], 0x81);
    EXPECT_EQ(ole::guidToString(*g), QStringLiteral("{6119C718-D06B-11D0-8145-444553540000}"));
    // One digit short in the last group. The next line has the full length but ends in a character
    // that is not hexadecimal, so the two rejections are tested apart.
    EXPECT_FALSE(ole::guidFromString(QStringLiteral("{6119C718-D06B-11D0-8145-44455354000}")));
    EXPECT_FALSE(ole::guidFromString(QStringLiteral("{6119C718-D06B-11D0-8145-44455354000X}")));
}

TEST(AutomationErrors, RuntimeErrorTravelsThroughExcepinfoAndBack)
{
    EXCEPINFO info{};
    // An exception must not cross the interface boundary, so runMember turns it into
    // DISP_E_EXCEPTION and puts the details into info. Error number 9 ends up in the low half of
    // scode, 0x800A0000 + 9.
    const HRESULT hr = ole::runMember(&info, QStringLiteral("Src"), []() -> HRESULT {
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    });
    EXPECT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(std::uint32_t(info.scode), 0x800A0009u);
    // The strings have to be compared before throwCallError runs, because it releases them while
    // turning the result back into an exception.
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
    // The first three rows are standard automation codes that have a runtime error number of their
    // own. The last one sends 481 through both conversions and expects the same number back.
    for (const Row &row :
         {Row{DISP_E_OVERFLOW, 6}, Row{DISP_E_TYPEMISMATCH, 13}, Row{DISP_E_MEMBERNOTFOUND, 438},
          Row{ole::hresultFromErrorNumber(481), 481}}) {
        EXPECT_EQ(ole::errorNumberFromHresult(row.hr), row.number);
    }
}

} // namespace
