/*
 * Checks the type information that the control, its property pages and their library give to a
 * host, by loading the built library file and calling its exports. Expected counts and slots come
 * from a separate parse of the file's type library resource, so the two readings confirm each
 * other. Small helpers own the returned descriptions and follow type references; the tests use
 * them to walk from the control to its base, its class and events, and the containing library. The
 * last two tests take the type library away, by damage or by absence, and require the control to
 * answer without it.
 */
#include <Bstr.h>
#include <ComPtr.h>
#include <Guid.h>
#include <LibraryResources.h>
#include <TypeInfoObject.h>
#include <TypeLibrary.h>
#include <Variant.h>

#include "StrimletControlObject.h"
#include "StrimletExports.h"
#include "StrimletIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using TypeAttrPtr = std::unique_ptr<TYPEATTR, std::function<void(TYPEATTR *)>>;
using FuncDescPtr = std::unique_ptr<FUNCDESC, std::function<void(FUNCDESC *)>>;

// Wraps the attributes so that they go back to the type info that made them. The deleter keeps a
// plain pointer, so info must outlive the result. After a failure the result is empty and the
// deleter does not run.
TypeAttrPtr typeAttr(ITypeInfo *info)
{
    TYPEATTR *attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
    return TypeAttrPtr(attr, [info](TYPEATTR *a) { info->ReleaseTypeAttr(a); });
}

// Same ownership rule as typeAttr: the description is returned to info, which must still be alive
// then.
FuncDescPtr funcDesc(ITypeInfo *info, UINT index)
{
    FUNCDESC *desc = nullptr;
    EXPECT_EQ(info->GetFuncDesc(index, &desc), S_OK);
    return FuncDescPtr(desc, [info](FUNCDESC *d) { info->ReleaseFuncDesc(d); });
}

// With the default MEMBERID_NIL the answer is the type's own name, otherwise the member's.
QString nameOf(ITypeInfo *info, MEMBERID memid = MEMBERID_NIL)
{
    BSTR name = nullptr;
    EXPECT_EQ(info->GetDocumentation(memid, &name, nullptr, nullptr, nullptr), S_OK);
    // Frees the string on return, after the QString copy has been made.
    ole::BstrPtr owned(name);
    return ole::toQString(name);
}

// The member's name comes first, then its parameters in order. There is room for eight names, and
// the caller owns each string that is filled in.
QStringList namesOf(ITypeInfo *info, MEMBERID memid)
{
    BSTR names[8] = {};
    UINT count = 0;
    EXPECT_EQ(info->GetNames(memid, names, 8, &count), S_OK);
    QStringList out;
    for (UINT i = 0; i < count; ++i) {
        out << ole::toQString(names[i]);
        SysFreeString(names[i]);
    }
    return out;
}

// The type information of the type an implemented-type reference points to.
ole::ComPtr<ITypeInfo> implemented(ITypeInfo *info, UINT index)
{
    // A reference is resolved in two steps: the index gives a handle, and the handle gives the
    // type. The handle has meaning for the type info that issued it, so both calls go to info.
    HREFTYPE ref = 0;
    EXPECT_EQ(info->GetRefTypeOfImplType(index, &ref), S_OK);
    ole::ComPtr<ITypeInfo> out;
    EXPECT_EQ(info->GetRefTypeInfo(ref, out.put()), S_OK);
    return out;
}

// Asks the object's own IDispatch and not its type information, so that the two sources can be
// compared. The name is copied because LPOLESTR points to writable characters.
DISPID controlMemberId(IDispatch *object, const QString &name)
{
    std::u16string text = name.toStdU16String();
    LPOLESTR names[] = {text.data()};
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK)
        << qPrintable(name);
    return id;
}

// IDispatch as the standard library describes it: four functions over IUnknown's three.
void expectIDispatch(ITypeInfo *base)
{
    ASSERT_NE(base, nullptr);
    const TypeAttrPtr attr = typeAttr(base);
    ASSERT_TRUE(attr);
    EXPECT_TRUE(attr->guid == IID_IDispatch);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attr->cFuncs, 4);
    // cFuncs counts the type's own functions, while the table size includes the inherited slots: 3
    // + 4 = 7, or 56 bytes with 8-byte pointers.
    EXPECT_EQ(attr->cbSizeVft, 7 * sizeof(void *));
    EXPECT_EQ(nameOf(base), QStringLiteral("IDispatch"));
    // Invoke is the last of the four, so it has to be found at index 3.
    EXPECT_EQ(namesOf(base, funcDesc(base, 3)->memid).value(0), QStringLiteral("Invoke"));
    const ole::ComPtr<ITypeInfo> unknown = implemented(base, 0);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(typeAttr(unknown.get())->guid == IID_IUnknown);
    ole::ComPtr<ITypeLib> lib;
    ASSERT_EQ(base->GetContainingTypeLib(lib.put(), nullptr), S_OK);
    TLIBATTR *libAttr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&libAttr), S_OK);
    EXPECT_EQ(ole::guidToString(libAttr->guid),
              QStringLiteral("{00020430-0000-0000-C000-000000000046}"));
    EXPECT_EQ(libAttr->wMajorVerNum, 2);
    lib->ReleaseTLibAttr(libAttr);
}

// The property pages' classes and the dual interfaces they serve.
struct PageRow
{
    const char *name;
    CLSID clsid;
    IID iid;
    // The interface's own functions, without those it inherits from IDispatch.
    WORD functions;
};
constexpr PageRow kPages[] = {{"Buttons", strimlet::CLSID_Buttons, strimlet::IID__Buttons, 5},
                              {"General", strimlet::CLSID_General, strimlet::IID__General, 0},
                              {"About", strimlet::CLSID_About, strimlet::IID__About, 0}};

// A host loads the library file and creates the control through its exports, so the
// library reads the type library from its own file.
class StrimletTypeInformation : public testing::Test
{
protected:
    // Loaded once and kept for the whole run, so code and objects from the library stay valid
    // across tests. RTLD_LOCAL keeps its symbols out of the global scope, apart from the control
    // code linked into the test program.
    static void *library()
    {
        static void *handle = dlopen(STRIMLET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        return handle;
    }
    // Null when the library or its export cannot be found, which SetUp turns into a failure
    // carrying the loader's message.
    static DllGetClassObjectFunc entry()
    {
        return library()
                   ? reinterpret_cast<DllGetClassObjectFunc>(dlsym(library(), "DllGetClassObject"))
                   : nullptr;
    }
    // Returns an empty pointer when the factory or the object is refused, so callers assert the
    // result. entry() is not checked here, since SetUp has already done so.
    static ole::ComPtr<IDispatch> create(REFCLSID clsid)
    {
        ole::ComPtr<IClassFactory> factory;
        ole::ComPtr<IDispatch> object;
        if (entry()(clsid, IID_IClassFactory, factory.putVoid()) == S_OK)
            factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid());
        return object;
    }
    // An independent reading of the same resource, parsed on first use and then shared by the
    // tests. It requires that the library file carries the resource, since the result of the read
    // is dereferenced directly.
    static const ole::TypeLibrary &parsed()
    {
        static const ole::TypeLibrary lib(*ole::readLibraryResource(
            QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("TYPELIB"), 1));
        return lib;
    }

    void SetUp() override
    {
        ASSERT_NE(entry(), nullptr) << dlerror();
        control = create(strimlet::CLSID_Strimlet);
        ASSERT_TRUE(control);
        ASSERT_EQ(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
        ASSERT_TRUE(info);
    }

    ole::ComPtr<IDispatch> control;
    ole::ComPtr<ITypeInfo> info;
};

TEST_F(StrimletTypeInformation, ControlDescribesItsDualInterface)
{
    // Starts at 7 so that a call which leaves count alone cannot pass.
    UINT count = 7;
    EXPECT_EQ(control->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);

    const TypeAttrPtr attr = typeAttr(info.get());
    ASSERT_TRUE(attr);
    EXPECT_TRUE(attr->guid == strimlet::IID__Strimlet);
    // The library records the dual interface as its dispatch view.
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    // Taken from the parsed file, so a new member of the interface needs no new number here.
    const auto &functions = parsed().find(QStringLiteral("_Strimlet"))->functions;
    EXPECT_EQ(attr->cFuncs, functions.size());
    EXPECT_EQ(attr->cVars, 0);
    EXPECT_EQ(attr->cImplTypes, 1);
    // IDispatch's seven slots and the interface's own, each a pointer in this process.
    EXPECT_EQ(attr->cbSizeVft, (7 + functions.size()) * sizeof(void *));
    EXPECT_EQ(attr->wTypeFlags, ole::TYPEFLAG_FHIDDEN | ole::TYPEFLAG_FDUAL |
                                    ole::TYPEFLAG_FNONEXTENSIBLE | ole::TYPEFLAG_FOLEAUTOMATION |
                                    ole::TYPEFLAG_FDISPATCHABLE);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 0x409u);
    EXPECT_EQ(attr->memidConstructor, MEMBERID_NIL);
    EXPECT_EQ(attr->memidDestructor, MEMBERID_NIL);
    EXPECT_EQ(nameOf(info.get()), QStringLiteral("_Strimlet"));

    // Its base is IDispatch from the standard library.
    INT flags = -1;
    EXPECT_EQ(info->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, 0);
    expectIDispatch(implemented(info.get(), 0).get());
}

TEST_F(StrimletTypeInformation, DualInterfaceServesItsVtableView)
{
    HREFTYPE ref = 0;
    // Index -1 is the COM convention for asking a dual interface for its other view.
    ASSERT_EQ(info->GetRefTypeOfImplType(UINT(-1), &ref), S_OK);
    ole::ComPtr<ITypeInfo> view;
    ASSERT_EQ(info->GetRefTypeInfo(ref, view.put()), S_OK);
    ASSERT_TRUE(view);
    const TypeAttrPtr dispatchAttr = typeAttr(info.get());
    const TypeAttrPtr attr = typeAttr(view.get());
    ASSERT_TRUE(attr && dispatchAttr);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_TRUE(attr->guid == strimlet::IID__Strimlet);
    EXPECT_EQ(attr->wTypeFlags, dispatchAttr->wTypeFlags);
    EXPECT_EQ(attr->cFuncs, dispatchAttr->cFuncs);
    EXPECT_EQ(attr->cbSizeVft, dispatchAttr->cbSizeVft);
    EXPECT_EQ(nameOf(view.get()), QStringLiteral("_Strimlet"));
    // The same slots, for callers that bind to the table.
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        // Both views list the functions in the same order, so equal indexes must give the same
        // member and slot.
        const FuncDescPtr a = funcDesc(view.get(), i), b = funcDesc(info.get(), i);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->memid, b->memid);
        EXPECT_EQ(a->oVft, b->oVft);
        EXPECT_EQ(a->funckind, FUNC_PUREVIRTUAL);
    }
    ASSERT_EQ(attr->cImplTypes, 1);
    expectIDispatch(implemented(view.get(), 0).get());
    UINT index = 99;
    ole::ComPtr<ITypeLib> lib;
    ASSERT_EQ(view->GetContainingTypeLib(lib.put(), &index), S_OK);
    // The view is not a library entry of its own; it reports the position of _Strimlet, which is
    // 0.
    EXPECT_EQ(index, 0u);

    // Only a dual interface's dispatch view has one.
    EXPECT_EQ(view->GetRefTypeOfImplType(UINT(-1), &ref), TYPE_E_ELEMENTNOTFOUND);
    ole::ComPtr<IProvideClassInfo> provider;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo, provider.putVoid()), S_OK);
    ole::ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(provider->GetClassInfo(coclass.put()), S_OK);
    EXPECT_EQ(coclass->GetRefTypeOfImplType(UINT(-1), &ref), TYPE_E_ELEMENTNOTFOUND);
    // Type 1 of the class is its event interface, a plain dispatch interface that therefore has no
    // vtable view.
    const ole::ComPtr<ITypeInfo> events = implemented(coclass.get(), 1);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->GetRefTypeOfImplType(UINT(-1), &ref), TYPE_E_ELEMENTNOTFOUND);
    // A non-null start value shows that a failing call clears its out parameter. It is compared
    // and not dereferenced.
    ITypeInfo *sentinel = reinterpret_cast<ITypeInfo *>(1);
    // A vtable-view reference to a type that is not dual names nothing.
    EXPECT_EQ(info->GetRefTypeInfo(ole::TypeInfoObject::VtableViewRef | 1, &sentinel),
              TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(sentinel, nullptr);
}

TEST_F(StrimletTypeInformation, FunctionsAsTheyAreCalledInTheirSlots)
{
    struct Row
    {
        const char *name;
        INVOKEKIND invoke;
        DISPID id;
        std::vector<std::pair<VARTYPE, VARTYPE>> params; // type, pointee
        // One value that holds for each parameter of the row.
        USHORT paramFlags;
    };
    // NumberItems appears twice under one DISPID, told apart by the invoke kind. Its getter hands
    // the value back through a VARIANT pointer marked as the return value, because the function's
    // real result is an HRESULT; its setter takes a VARIANT by value.
    const Row rows[] = {
        {"AddItem",
         INVOKE_FUNC,
         strimlet::DISPID_AddItem,
         {{VT_PTR, VT_BSTR}, {VT_PTR, VT_BSTR}, {VT_PTR, VT_BSTR}},
         PARAMFLAG_FIN | PARAMFLAG_FOUT},
        {"RemoveItem", INVOKE_FUNC, strimlet::DISPID_RemoveItem, {}, 0},
        {"NumberItems",
         INVOKE_PROPERTYGET,
         strimlet::DISPID_NumberItems,
         {{VT_PTR, VT_VARIANT}},
         PARAMFLAG_FOUT | PARAMFLAG_FRETVAL},
        {"NumberItems",
         INVOKE_PROPERTYPUT,
         strimlet::DISPID_NumberItems,
         {{VT_VARIANT, 0}},
         PARAMFLAG_FIN},
    };
    const TypeAttrPtr attr = typeAttr(info.get());
    ASSERT_TRUE(attr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FuncDescPtr desc;
        // Looks for member id and invoke kind together, as the id alone would stop at whichever
        // NumberItems accessor comes first.
        for (UINT i = 0; i < attr->cFuncs && !desc; ++i) {
            FuncDescPtr d = funcDesc(info.get(), i);
            if (d && d->memid == row.id && d->invkind == row.invoke)
                desc = std::move(d);
        }
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->funckind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(desc->callconv, CC_STDCALL);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        ASSERT_EQ(desc->cParams, SHORT(row.params.size()));
        EXPECT_EQ(desc->cParamsOpt, 0);
        for (std::size_t p = 0; p < row.params.size(); ++p) {
            const ELEMDESC &e = desc->lprgelemdescParam[p];
            EXPECT_EQ(e.tdesc.vt, row.params[p].first);
            // lptdesc describes the pointee and applies to pointer types, so a VARIANT passed by
            // value skips this check.
            if (e.tdesc.vt == VT_PTR) {
                ASSERT_NE(e.tdesc.lptdesc, nullptr);
                EXPECT_EQ(e.tdesc.lptdesc->vt, row.params[p].second);
            }
            EXPECT_EQ(e.paramdesc.wParamFlags, row.paramFlags);
        }
        // The same slot the library file gives for 32-bit hosts, in this process's pointers.
        int librarySlot = -1;
        // Dividing the file's offset by 4 gives a slot number that does not depend on pointer
        // size. Offset 28, for example, is slot 7, the first after IDispatch, and becomes 56 with
        // 8-byte pointers. A member that is not found leaves -1, which cannot match a real slot.
        for (const auto &f : parsed().find(QStringLiteral("_Strimlet"))->functions) {
            if (f.name == QLatin1String(row.name) && f.invokeKind == row.invoke)
                librarySlot = f.vtableOffset / 4;
        }
        EXPECT_EQ(desc->oVft, SHORT(librarySlot * int(sizeof(void *))));
    }

    // A host calls through the table at oVft: the NumberItems getter answers there.
    FuncDescPtr getter;
    for (UINT i = 0; i < attr->cFuncs && !getter; ++i) {
        FuncDescPtr d = funcDesc(info.get(), i);
        if (d->memid == strimlet::DISPID_NumberItems && d->invkind == INVOKE_PROPERTYGET)
            getter = std::move(d);
    }
    ASSERT_TRUE(getter);
    ole::ComPtr<IUnknown> dual;
    // The offset belongs to this interface's table, so the call must go through a pointer queried
    // for IID__Strimlet.
    ASSERT_EQ(control->QueryInterface(strimlet::IID__Strimlet, dual.putVoid()), S_OK);
    const char *table = nullptr;
    // A COM interface pointer leads to memory that begins with the address of its function table.
    // memcpy reads that address without treating the object as another type.
    std::memcpy(&table, static_cast<void *>(dual.get()), sizeof table);
    using GetFn = HRESULT (*)(void *, VARIANT *);
    GetFn get = nullptr;
    // oVft counts bytes, which is why table is a char pointer.
    std::memcpy(&get, table + getter->oVft, sizeof get);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(get(dual.get(), &value), S_OK);
    // The parameter is a VARIANT, but the count inside it is a 16-bit integer, and a new control
    // has no items.
    EXPECT_EQ(value.vt, VT_I2);
    EXPECT_EQ(value.iVal, 0);
}

TEST_F(StrimletTypeInformation, NamesAgreeWithTheControlsOwn)
{
    const TypeAttrPtr attr = typeAttr(info.get());
    ASSERT_TRUE(attr);
    // A property's getter and setter share one id, so the name of such a property is checked
    // twice.
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        const FuncDescPtr desc = funcDesc(info.get(), i);
        ASSERT_TRUE(desc);
        const QStringList names = namesOf(info.get(), desc->memid);
        ASSERT_FALSE(names.isEmpty());
        SCOPED_TRACE(names[0].toStdString());
        // The control resolves names even without a type library, so its answer is a second
        // source. A host may ask either one and must get the same id.
        EXPECT_EQ(controlMemberId(control.get(), names[0]), desc->memid);
        EXPECT_EQ(nameOf(info.get(), desc->memid), names[0]);
        // Upper case, because the lookup has to ignore case.
        std::u16string upper = names[0].toUpper().toStdU16String();
        LPOLESTR asked[] = {upper.data()};
        MEMBERID id = 0;
        EXPECT_EQ(info->GetIDsOfNames(asked, 1, &id), S_OK);
        EXPECT_EQ(id, desc->memid);
    }

    EXPECT_EQ(namesOf(info.get(), strimlet::DISPID_AddItem),
              (QStringList{QStringLiteral("AddItem"), QStringLiteral("Item"), QStringLiteral("ID"),
                           QStringLiteral("pic")}));
    // A property's value and result are unnamed.
    EXPECT_EQ(namesOf(info.get(), strimlet::DISPID_ItemCaption),
              QStringList{QStringLiteral("ItemCaption")});
    BSTR two[2] = {};
    UINT count = 0;
    // The array has room for two: the member's name and its first parameter.
    ASSERT_EQ(info->GetNames(strimlet::DISPID_EditItem, two, 2, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ole::toQString(two[1]), QStringLiteral("num"));
    SysFreeString(two[0]);
    SysFreeString(two[1]);

    // Parameter names answer with their positions.
    std::u16string member = u"additem", pic = u"PIC", item = u"item", nope = u"nope";
    // The first id is the member's, the rest are zero-based positions in its parameter list of
    // Item, ID, pic. So pic gives 2 and item gives 0, whatever order they are asked in.
    LPOLESTR withParams[] = {member.data(), pic.data(), item.data()};
    MEMBERID ids[3] = {};
    EXPECT_EQ(info->GetIDsOfNames(withParams, 3, ids), S_OK);
    EXPECT_EQ(ids[0], strimlet::DISPID_AddItem);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    // One unknown parameter fails the call, yet the member's id is still filled in and the unknown
    // entry reads MEMBERID_NIL.
    LPOLESTR badParam[] = {member.data(), nope.data()};
    EXPECT_EQ(info->GetIDsOfNames(badParam, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], strimlet::DISPID_AddItem);
    EXPECT_EQ(ids[1], MEMBERID_NIL);
    LPOLESTR unknown[] = {nope.data()};
    ids[0] = 7;
    EXPECT_EQ(info->GetIDsOfNames(unknown, 1, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], MEMBERID_NIL);

    // Only the parts asked for are filled; the library documents no member.
    DWORD context = 5;
    // Starts as a bad pointer, and context as 5, so that the null and the 0 below must have been
    // written by the call.
    BSTR doc = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(info->GetDocumentation(strimlet::DISPID_About, nullptr, &doc, &context, nullptr),
              S_OK);
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(context, 0u);
}

TEST_F(StrimletTypeInformation, ClassInfoLeadsToTheDefaultEventInterface)
{
    ole::ComPtr<IProvideClassInfo> provider;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo, provider.putVoid()), S_OK);
    ole::ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(provider->GetClassInfo(coclass.put()), S_OK);
    const TypeAttrPtr attr = typeAttr(coclass.get());
    ASSERT_TRUE(attr);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_TRUE(attr->guid == strimlet::CLSID_Strimlet);
    EXPECT_EQ(attr->wTypeFlags, ole::TYPEFLAG_FCONTROL);
    EXPECT_EQ(nameOf(coclass.get()), QStringLiteral("Strimlet"));
    ASSERT_EQ(attr->cImplTypes, 2);

    // As a host finds it: the implemented type flagged default and source.
    ole::ComPtr<ITypeInfo> events, incoming;
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        INT flags = 0;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        // Compared whole and not bit by bit, because both types carry IMPLTYPEFLAG_FDEFAULT.
        if (flags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
            events = implemented(coclass.get(), i);
        else if (flags == IMPLTYPEFLAG_FDEFAULT)
            incoming = implemented(coclass.get(), i);
    }
    ASSERT_TRUE(incoming);
    EXPECT_EQ(nameOf(incoming.get()), QStringLiteral("_Strimlet"));
    ASSERT_TRUE(events);
    const TypeAttrPtr eventAttr = typeAttr(events.get());
    ASSERT_TRUE(eventAttr);
    EXPECT_TRUE(eventAttr->guid == strimlet::DIID___Strimlet);
    EXPECT_EQ(eventAttr->typekind, TKIND_DISPATCH);
    // A dispatch interface derives from IDispatch and has its seven slots.
    ASSERT_EQ(eventAttr->cImplTypes, 1);
    // The four events are called by id through Invoke and add no slots, unlike the members of the
    // dual interface.
    EXPECT_EQ(eventAttr->cbSizeVft, 7 * sizeof(void *));
    expectIDispatch(implemented(events.get(), 0).get());
    EXPECT_EQ(nameOf(events.get()), QStringLiteral("__Strimlet"));
    struct Row
    {
        DISPID id;
        const char *name;
        SHORT params;
    };
    // Listed in the library's order, because row i is compared with function i.
    const Row rows[] = {{strimlet::DISPID_MouseUp, "MouseUp", 4},
                        {strimlet::DISPID_MouseDown, "MouseDown", 5},
                        {strimlet::DISPID_Mousemove, "Mousemove", 5},
                        {strimlet::DISPID_ItemSelect, "ItemSelect", 5}};
    ASSERT_EQ(eventAttr->cFuncs, std::size(rows));
    for (UINT i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const FuncDescPtr desc = funcDesc(events.get(), i);
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->memid, rows[i].id);
        EXPECT_EQ(desc->funckind, FUNC_DISPATCH);
        EXPECT_EQ(desc->invkind, INVOKE_FUNC);
        EXPECT_EQ(desc->cParams, rows[i].params);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_VOID);
        EXPECT_EQ(nameOf(events.get(), desc->memid), QLatin1String(rows[i].name));
    }
}

TEST_F(StrimletTypeInformation, ContainingLibraryDescribesItselfAndThePages)
{
    ole::ComPtr<ITypeLib> lib;
    UINT index = 99;
    ASSERT_EQ(info->GetContainingTypeLib(lib.put(), &index), S_OK);
    EXPECT_EQ(index, 0u);
    TLIBATTR *attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(attr->guid == strimlet::LIBID_StrimletProj);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 0x409u);
    // The library reports the platform recorded in its file, although table sizes are given in
    // this process's pointers.
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    EXPECT_EQ(attr->wLibFlags, ole::LIBFLAG_FCONTROL);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr, doc = nullptr;
    // Index -1 means the library itself and not one of its types.
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(ole::toQString(name), QStringLiteral("StrimletProj"));
    EXPECT_EQ(ole::toQString(doc), QStringLiteral("QDH Strimlet Control"));
    SysFreeString(name);
    SysFreeString(doc);
    EXPECT_EQ(lib->GetTypeInfoCount(), UINT(parsed().types.size()));

    for (const PageRow &row : kPages) {
        SCOPED_TRACE(row.name);
        ole::ComPtr<ITypeInfo> page;
        // Goes from class id to type, then through the containing library back to an index, which
        // must lead to a class again.
        ASSERT_EQ(lib->GetTypeInfoOfGuid(row.clsid, page.put()), S_OK);
        EXPECT_EQ(nameOf(page.get()), QLatin1String(row.name));
        UINT at = 0;
        ole::ComPtr<ITypeLib> same;
        ASSERT_EQ(page->GetContainingTypeLib(same.put(), &at), S_OK);
        TYPEKIND kind = TKIND_MAX;
        EXPECT_EQ(lib->GetTypeInfoType(at, &kind), S_OK);
        EXPECT_EQ(kind, TKIND_COCLASS);
        INT flags = 0;
        EXPECT_EQ(page->GetImplTypeFlags(0, &flags), S_OK);
        EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
        const ole::ComPtr<ITypeInfo> dual = implemented(page.get(), 0);
        ASSERT_TRUE(dual);
        const TypeAttrPtr dualAttr = typeAttr(dual.get());
        ASSERT_TRUE(dualAttr);
        EXPECT_TRUE(dualAttr->guid == row.iid);
        EXPECT_EQ(dualAttr->cFuncs, row.functions);
    }

    // Names as the library spells them.
    std::u16string text = u"additem";
    BOOL found = FALSE;
    // The call rewrites the buffer in the library's own spelling, so the text has to be writable.
    EXPECT_EQ(lib->IsName(text.data(), 0, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(QString::fromStdU16String(text), QStringLiteral("AddItem"));
    text = u"ABOUT";
    ITypeInfo *hits[4] = {};
    MEMBERID ids[4] = {};
    // On entry the size of the two arrays, on return the number of matches.
    USHORT room = 4;
    EXPECT_EQ(lib->FindName(text.data(), 0, hits, ids, &room), S_OK);
    ASSERT_EQ(room, 2); // the member of _Strimlet and the page's class
    EXPECT_EQ(nameOf(hits[0]), QStringLiteral("_Strimlet"));
    EXPECT_EQ(ids[0], strimlet::DISPID_About);
    EXPECT_EQ(nameOf(hits[1]), QStringLiteral("About"));
    // A match on a type's own name involves no member, hence MEMBERID_NIL.
    EXPECT_EQ(ids[1], MEMBERID_NIL);
    // Each match is a reference the caller has to release; held type information keeps the library
    // loaded, as the unload test below shows.
    hits[0]->Release();
    hits[1]->Release();
    // found is set to TRUE for each text, so the FALSE has to come from the call.
    for (std::u16string missing : {u"nothing", u""}) { // no unnamed parameter matches
        found = TRUE;
        EXPECT_EQ(lib->IsName(missing.data(), 0, &found), S_OK);
        EXPECT_FALSE(found);
    }
}

TEST_F(StrimletTypeInformation, PropertyPagesDescribeTheirInterfaces)
{
    for (const PageRow &row : kPages) {
        SCOPED_TRACE(row.name);
        const ole::ComPtr<IDispatch> page = create(row.clsid);
        ASSERT_TRUE(page);
        UINT count = 0;
        EXPECT_EQ(page->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        ole::ComPtr<ITypeInfo> pageInfo;
        ASSERT_EQ(page->GetTypeInfo(0, LOCALE_USER_DEFAULT, pageInfo.put()), S_OK);
        const TypeAttrPtr attr = typeAttr(pageInfo.get());
        ASSERT_TRUE(attr);
        EXPECT_TRUE(attr->guid == row.iid);
        EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
        // The interface is named after its class with a leading underscore, as in _Buttons.
        EXPECT_EQ(nameOf(pageInfo.get()), QLatin1Char('_') + QLatin1String(row.name));
        ASSERT_EQ(attr->cFuncs, row.functions);
        // General and About have no functions of their own, so for them the loop does nothing; the
        // five of Buttons are compared with what the page's IDispatch answers.
        for (UINT i = 0; i < attr->cFuncs; ++i) {
            const FuncDescPtr desc = funcDesc(pageInfo.get(), i);
            ASSERT_TRUE(desc);
            EXPECT_EQ(controlMemberId(page.get(), nameOf(pageInfo.get(), desc->memid)),
                      desc->memid);
        }
        ITypeInfo *sentinel = reinterpret_cast<ITypeInfo *>(1);
        // The page has one type info, at index 0, so index 1 is already past the end.
        EXPECT_EQ(page->GetTypeInfo(1, LOCALE_USER_DEFAULT, &sentinel), DISP_E_BADINDEX);
        EXPECT_EQ(sentinel, nullptr);
    }
}

TEST_F(StrimletTypeInformation, BadInputIsRefused)
{
    ITypeInfo *sentinel = reinterpret_cast<ITypeInfo *>(1);
    EXPECT_EQ(control->GetTypeInfo(1, LOCALE_USER_DEFAULT, &sentinel), DISP_E_BADINDEX);
    EXPECT_EQ(sentinel, nullptr);
    EXPECT_EQ(control->GetTypeInfoCount(nullptr), E_POINTER);
    EXPECT_EQ(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, nullptr), E_POINTER);
    ole::ComPtr<IProvideClassInfo> provider;
    ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo, provider.putVoid()), S_OK);
    EXPECT_EQ(provider->GetClassInfo(nullptr), E_POINTER);

    const TypeAttrPtr attr = typeAttr(info.get());
    ASSERT_TRUE(attr);
    FUNCDESC *desc = reinterpret_cast<FUNCDESC *>(1);
    // Indexes run from 0 to cFuncs - 1, so cFuncs is the first bad one.
    EXPECT_EQ(info->GetFuncDesc(attr->cFuncs, &desc), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(desc, nullptr);
    INT flags = 0;
    HREFTYPE ref = 0;
    // IDispatch at index 0 is the single implemented type.
    EXPECT_EQ(info->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info->GetRefTypeOfImplType(1, &ref), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info->GetRefTypeInfo(0x7777, &sentinel), TYPE_E_ELEMENTNOTFOUND);
    BSTR names[2] = {};
    UINT count = 9;
    EXPECT_EQ(info->GetNames(0x12345, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(info->GetDocumentation(0x12345, nullptr, nullptr, nullptr, nullptr),
              TYPE_E_ELEMENTNOTFOUND);
    VARDESC *var = reinterpret_cast<VARDESC *>(1);
    // The interface has no variables, which makes even index 0 invalid.
    EXPECT_EQ(info->GetVarDesc(0, &var), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(var, nullptr);

    struct Row
    {
        const char *call;
        // Holds the result of a call made while the table is built; the loop afterwards just
        // compares it.
        HRESULT got;
    };
    ole::ComPtr<ITypeLib> lib;
    ASSERT_EQ(info->GetContainingTypeLib(lib.put(), nullptr), S_OK);
    const Row nullOut[] = {
        {"GetTypeAttr", info->GetTypeAttr(nullptr)},
        {"GetFuncDesc", info->GetFuncDesc(0, nullptr)},
        {"GetNames", info->GetNames(strimlet::DISPID_AddItem, nullptr, 4, &count)},
        {"GetNames count", info->GetNames(strimlet::DISPID_AddItem, names, 2, nullptr)},
        {"GetIDsOfNames", info->GetIDsOfNames(nullptr, 1, nullptr)},
        {"GetImplTypeFlags", info->GetImplTypeFlags(0, nullptr)},
        {"GetRefTypeOfImplType", info->GetRefTypeOfImplType(0, nullptr)},
        {"GetRefTypeInfo", info->GetRefTypeInfo(0, nullptr)},
        {"GetContainingTypeLib", info->GetContainingTypeLib(nullptr, nullptr)},
        {"GetTypeInfo", lib->GetTypeInfo(0, nullptr)},
        {"GetTypeInfoOfGuid", lib->GetTypeInfoOfGuid(strimlet::CLSID_Strimlet, nullptr)},
        {"GetLibAttr", lib->GetLibAttr(nullptr)},
        {"IsName", lib->IsName(nullptr, 0, nullptr)},
    };
    for (const Row &row : nullOut)
        EXPECT_EQ(row.got, E_POINTER) << row.call;

    sentinel = reinterpret_cast<ITypeInfo *>(1);
    EXPECT_EQ(lib->GetTypeInfoOfGuid(GUID_NULL, &sentinel), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(sentinel, nullptr);
    EXPECT_EQ(lib->GetTypeInfo(lib->GetTypeInfoCount(), &sentinel), TYPE_E_ELEMENTNOTFOUND);
    // The index is signed here because -1 means the library. The type count is the first value
    // past the last type.
    EXPECT_EQ(
        lib->GetDocumentation(INT(lib->GetTypeInfoCount()), nullptr, nullptr, nullptr, nullptr),
        TYPE_E_ELEMENTNOTFOUND);
    ITypeComp *comp = reinterpret_cast<ITypeComp *>(1);
    // The binding interface is not offered, and comp is cleared all the same.
    EXPECT_EQ(info->GetTypeComp(&comp), E_NOTIMPL);
    EXPECT_EQ(comp, nullptr);
    EXPECT_EQ(lib->GetTypeComp(&comp), E_NOTIMPL);
}

TEST_F(StrimletTypeInformation, HeldTypeInformationKeepsTheLibraryLoaded)
{
    // Taken from the loaded library, since the objects under test were created by that copy of the
    // code and are counted there.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunc>(dlsym(library(), "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    ole::ComPtr<ITypeLib> lib;
    ASSERT_EQ(info->GetContainingTypeLib(lib.put(), nullptr), S_OK);
    // From here on lib is the one reference this test still holds, so the S_FALSE below is its
    // doing.
    control.reset();
    info.reset();
    EXPECT_EQ(canUnload(), S_FALSE);
    lib.reset();
    // S_OK needs the library's other objects to be gone as well, so a reference leaked by an
    // earlier test in the same run also shows up here.
    EXPECT_EQ(canUnload(), S_OK);
}

// A library file whose type library was damaged or replaced after the build: the control
// still works, and describes nothing rather than crashing or exhausting memory.
TEST(StrimletDamagedLibraryFile, AnswersWithNoTypeInformation)
{
    QFile original(QStringLiteral(STRIMLET_LIBRARY));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray file = original.readAll();
    const auto typeLibrary = ole::libraryResourceIn(file, QStringLiteral("TYPELIB"), 1);
    ASSERT_TRUE(typeLibrary);
    // The resource is located by its content, so that the damaged bytes can go back to the same
    // place. A search that finds nothing gives -1 and fails the next check.
    const qsizetype at = file.indexOf(*typeLibrary);
    ASSERT_GT(at, 0);
    // Parsed from the intact bytes, to aim the damage at a real type record.
    const ole::TypeLibrary parsed(*typeLibrary);
    // The 16 bytes of the id as they lie in memory. Searching the resource for them gives the
    // place where the library stores its own id.
    const QByteArray libid(reinterpret_cast<const char *>(&strimlet::LIBID_StrimletProj), 16);
    const qsizetype libidAt = typeLibrary->indexOf(libid);
    ASSERT_GT(libidAt, 0);

    struct Row
    {
        const char *name;
        // It must keep the length, because the bytes go back over the same range of the file and
        // nothing behind them may move.
        std::function<void(QByteArray &)> damage; // on the type library's bytes
    };
    // Each row breaks a different thing: the first byte, the type count at byte 32, which becomes
    // 65535, the kind in the first type's record, and the library id. The last leaves the
    // structure intact under a foreign id; XOR with 0x55 changes the byte whatever it was.
    const Row rows[] = {
        {"no longer a type library", [](QByteArray &t) { t[0] = 'X'; }},
        {"more types than the file holds",
         [](QByteArray &t) {
             const std::int32_t count = 0xFFFF;
             std::memcpy(t.data() + 32, &count, 4);
         }},
        {"a type of a kind there is none of",
         [&](QByteArray &t) { t[parsed.types[0].recordOffset] = 0x0C; }},
        {"another library's", [&](QByteArray &t) { t[libidAt] = char(t[libidAt] ^ 0x55); }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray damaged = *typeLibrary;
        row.damage(damaged);
        QByteArray copy = file;
        copy.replace(at, damaged.size(), damaged);
        // A file of its own name, so that it loads apart from the intact library.
        const QString path = dir.filePath(QStringLiteral("libdamaged%1.so").arg(++n));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(copy), copy.size());
        // Closed first, so that buffered bytes are in the file before the loader reads it.
        out.close();
        void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto entry = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
        ASSERT_NE(entry, nullptr);
        ole::ComPtr<IClassFactory> factory;
        // Creating the control must not depend on its type library.
        ASSERT_EQ(entry(strimlet::CLSID_Strimlet, IID_IClassFactory, factory.putVoid()), S_OK);
        ole::ComPtr<IDispatch> control;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.putVoid()), S_OK);
        UINT count = 7;
        EXPECT_EQ(control->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        ITypeInfo *sentinel = reinterpret_cast<ITypeInfo *>(1);
        // With a count of 0 even index 0 is out of range.
        EXPECT_EQ(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, &sentinel), DISP_E_BADINDEX);
        EXPECT_EQ(sentinel, nullptr);
        // Names still resolve to their ids, so callers that go through IDispatch keep working.
        EXPECT_EQ(controlMemberId(control.get(), QStringLiteral("AddItem")),
                  strimlet::DISPID_AddItem);
        control.reset();
        factory.reset();
        // The library stays loaded: its objects may still be referenced by the process.
    }
}

// The test program links the control's code without its library file's resources; an object
// whose file carries no type library answers as having no type information.
TEST(StrimletWithoutTypeLibrary, AnswersAsBefore)
{
    // The premise of the test: the running program has no TYPELIB resource of its own.
    ASSERT_FALSE(ole::readLibraryResource(QCoreApplication::applicationFilePath(),
                                          QStringLiteral("TYPELIB"), 1));
    // create() hands back one reference, which the final Release gives up. Its result of 0 shows
    // that none of the calls in between kept another.
    StrimletControlObject *object = StrimletControlObject::create();
    UINT count = 7;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo *sentinel = reinterpret_cast<ITypeInfo *>(1);
    EXPECT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &sentinel), DISP_E_BADINDEX);
    EXPECT_EQ(sentinel, nullptr);
    // GetClassInfo takes no index, so the same lack of type information is reported as E_FAIL and
    // not as a bad index.
    EXPECT_EQ(object->GetClassInfo(&sentinel), E_FAIL);
    EXPECT_EQ(sentinel, nullptr);
    EXPECT_EQ(object->Release(), 0u);
}

} // namespace
