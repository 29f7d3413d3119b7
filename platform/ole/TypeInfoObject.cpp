/*
 * Presents one type of a parsed type library as an ITypeInfo. Each object is a library, a type
 * index and a choice of view: a dual interface can be seen as a dispatch interface or as its
 * vtable interface. Attributes and function descriptions are built on request, owned by this
 * object and freed when the caller hands them back. To walk to a related type, a caller gets a
 * reference number from GetRefTypeOfImplType and passes it to GetRefTypeInfo on the same object,
 * which tells local, vtable-view and imported references apart by flag bits.
 */
#include "TypeInfoObject.h"

#include "AutomationError.h"
#include "Bstr.h"
#include "StandardTypeLibrary.h"
#include "TypeLibraryObject.h"

#include <vector>

namespace ole {

// Keeps a FUNCDESC together with the arrays it points into, so that all of it is freed at once.
// The address of desc is what the caller receives and what ReleaseFuncDesc looks up.
struct TypeInfoObject::FuncDescBlock
{
    FUNCDESC desc{};
    std::vector<ELEMDESC> params;
    std::vector<TYPEDESC> pointees; // what the VT_PTR descriptions point to
};

namespace {

bool sameName(const QString &stored, LPCOLESTR asked)
{
    return stored.compare(fromOleString(asked), Qt::CaseInsensitive) == 0;
}

} // namespace

ComPtr<ITypeInfo> TypeInfoObject::create(TypeLibraryObject &library, int typeIndex, bool vtableView)
{
    // The new object starts with one reference, which adopt takes over without adding another.
    return ComPtr<ITypeInfo>::adopt(new TypeInfoObject(library, typeIndex, vtableView));
}

TypeInfoObject::TypeInfoObject(TypeLibraryObject &library, int typeIndex, bool vtableView)
    : m_library(&library)
    , m_index(typeIndex)
    , m_vtableView(vtableView)
{
}

TypeInfoObject::~TypeInfoObject() = default;

const TypeLibrary::Type &TypeInfoObject::type() const
{
    // The index is not checked here, so whoever creates the object must pass a valid one, as
    // GetRefTypeInfo does by testing it against the list first.
    return m_library->library().types[std::size_t(m_index)];
}

const TypeLibrary::Function *TypeInfoObject::function(MEMBERID memid) const
{
    // The accessors of a property can share one member id; the first function listed with the id
    // is the one returned.
    for (const TypeLibrary::Function &f : type().functions) {
        if (f.memid == memid)
            return &f;
    }
    return nullptr;
}

bool TypeInfoObject::isDual() const
{
    return type().kind == TypeLibrary::Dispatch && (type().flags & TYPEFLAG_FDUAL);
}

// Factor that turns stored vtable sizes and offsets into those of this process. With 8-byte
// pointers a 32-bit library gives 8 / 4 = 2, so a slot stored at offset 28 is reported at 56;
// other libraries are taken as they are.
int TypeInfoObject::pointerScale() const
{
    // A library compiled for 32-bit counts 4 bytes a slot.
    return m_library->library().sysKind == SYS_WIN32 ? int(sizeof(void *)) / 4 : 1;
}

HRESULT TypeInfoObject::GetTypeAttr(TYPEATTR **ppTypeAttr)
{
    if (!ppTypeAttr)
        return E_POINTER;
    *ppTypeAttr = nullptr;
    return runAllocating([&] {
        const TypeLibrary::Type &t = type();
        auto attr = std::make_unique<TYPEATTR>();
        attr->guid = t.guid;
        attr->lcid = m_library->library().lcid;
        attr->memidConstructor = MEMBERID_NIL;
        attr->memidDestructor = MEMBERID_NIL;
        // The vtable view of a dual interface is stored as a dispatch type, so its kind has to be
        // overridden here.
        attr->typekind = m_vtableView ? TKIND_INTERFACE : TYPEKIND(t.kind);
        // An instance of an interface or class is a pointer to it.
        attr->cbSizeInstance = ULONG(sizeof(void *));
        attr->cbAlignment = WORD(alignof(void *));
        attr->cFuncs = WORD(t.functions.size());
        attr->cImplTypes = WORD(t.implTypes.size());
        attr->cbSizeVft = WORD(t.vtableSize * pointerScale());
        attr->wTypeFlags = WORD(t.flags);
        attr->wMajorVerNum = t.majorVersion;
        attr->wMinorVerNum = t.minorVersion;
        // The raw pointer is taken before the move empties attr. The map then owns the structure
        // under that address until ReleaseTypeAttr or the end of this object, so a caller must not
        // use it after releasing the type info.
        TYPEATTR *out = attr.get();
        const std::lock_guard lock(m_mutex);
        m_typeAttrs.emplace(out, std::move(attr));
        *ppTypeAttr = out;
        return S_OK;
    });
}

void TypeInfoObject::ReleaseTypeAttr(TYPEATTR *pTypeAttr)
{
    const std::lock_guard lock(m_mutex);
    // Erasing the entry frees the structure. A pointer that is not in the map, null included, has
    // no effect.
    m_typeAttrs.erase(pTypeAttr);
}

HRESULT TypeInfoObject::GetFuncDesc(UINT index, FUNCDESC **ppFuncDesc)
{
    if (!ppFuncDesc)
        return E_POINTER;
    *ppFuncDesc = nullptr;
    const auto &functions = type().functions;
    if (index >= functions.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return runAllocating([&] {
        const TypeLibrary::Function &f = functions[index];
        auto block = std::make_unique<FuncDescBlock>();
        block->params.resize(f.params.size());
        // Reserved up front: the descriptions keep pointers into it.
        block->pointees.reserve(f.params.size() + 1);
        // Copies one type description. For VT_PTR the pointed-to type goes into the next element
        // of pointees, and the result links to it. The return type and each parameter use at most
        // one element, so a function with two parameters needs no more than the three reserved;
        // growth beyond that would move the elements and leave earlier links dangling.
        auto describe = [&](const TypeLibrary::TypeDesc &in, TYPEDESC &out) {
            out.vt = in.vt;
            if (in.vt == VT_PTR) {
                TYPEDESC &pointee = block->pointees.emplace_back();
                pointee.vt = in.pointee;
                out.lptdesc = &pointee;
            }
        };
        FUNCDESC &d = block->desc;
        d.memid = f.memid;
        d.funckind = FUNCKIND(f.funcKind);
        d.invkind = INVOKEKIND(f.invokeKind);
        d.callconv = CALLCONV(f.callConv);
        d.cParams = SHORT(f.params.size());
        // The offset is scaled by the same factor as cbSizeVft, so that slot positions and table
        // size agree.
        d.oVft = SHORT(f.vtableOffset * pointerScale());
        d.wFuncFlags = WORD(f.flags);
        describe(f.returnType, d.elemdescFunc.tdesc);
        for (std::size_t i = 0; i < f.params.size(); ++i) {
            describe(f.params[i].type, block->params[i].tdesc);
            block->params[i].paramdesc.wParamFlags = USHORT(f.params[i].flags);
        }
        d.lprgelemdescParam = block->params.empty() ? nullptr : block->params.data();
        // As with the attributes, the address is read before the block moves into the map. Moving
        // the unique_ptr leaves the block where it is, so the pointers inside it stay valid.
        FUNCDESC *out = &block->desc;
        const std::lock_guard lock(m_mutex);
        m_funcDescs.emplace(out, std::move(block));
        *ppFuncDesc = out;
        return S_OK;
    });
}

void TypeInfoObject::ReleaseFuncDesc(FUNCDESC *pFuncDesc)
{
    const std::lock_guard lock(m_mutex);
    m_funcDescs.erase(pFuncDesc);
}

HRESULT TypeInfoObject::GetNames(MEMBERID memid, BSTR *rgBstrNames, UINT cMaxNames, UINT *pcNames)
{
    if (!rgBstrNames || !pcNames)
        return E_POINTER;
    *pcNames = 0;
    const TypeLibrary::Function *f = function(memid);
    if (!f)
        return TYPE_E_ELEMENTNOTFOUND;
    return runAllocating([&] {
        UINT n = 0;
        // The member's own name comes first and counts toward cMaxNames: with room for two, a
        // method with two named parameters yields its name and the first parameter's. With room
        // for none the call succeeds and reports 0.
        if (n < cMaxNames)
            rgBstrNames[n++] = bstrFromQString(f->name);
        // A put's value and a get's result have no names.
        for (const TypeLibrary::Param &p : f->params) {
            if (n >= cMaxNames || !p.hasName)
                break;
            rgBstrNames[n++] = bstrFromQString(p.name);
        }
        *pcNames = n;
        return S_OK;
    });
}

HRESULT TypeInfoObject::GetIDsOfNames(LPOLESTR *rgszNames, UINT cNames, MEMBERID *pMemId)
{
    if (!rgszNames || !pMemId)
        return E_POINTER;
    if (cNames == 0)
        return E_INVALIDARG;
    return runAllocating([&] {
        // Every id is preset to MEMBERID_NIL, so whatever is not found below is already marked.
        // Parameter positions start at 0 and cannot be mistaken for it.
        for (UINT i = 0; i < cNames; ++i)
            pMemId[i] = MEMBERID_NIL;
        if (!rgszNames[0])
            return DISP_E_UNKNOWNNAME;
        for (const TypeLibrary::Function &f : type().functions) {
            // The first function with the name decides the outcome; parameter names are not looked
            // up in a later function of the same name.
            if (!sameName(f.name, rgszNames[0]))
                continue;
            pMemId[0] = f.memid;
            HRESULT hr = S_OK;
            // The names after the member's are its parameters', answered by position.
            for (UINT i = 1; i < cNames; ++i) {
                // For a method with parameters row and col, asking for the method and COL puts its
                // member id in the first place and 1 in the second. A null name matches nothing.
                for (std::size_t a = 0; rgszNames[i] && a < f.params.size(); ++a) {
                    if (f.params[a].hasName && sameName(f.params[a].name, rgszNames[i]))
                        pMemId[i] = MEMBERID(a);
                }
                // One unknown parameter name makes the whole call fail, yet the loop goes on, so
                // the caller still gets the ids of the names that were found.
                if (pMemId[i] == MEMBERID_NIL)
                    hr = DISP_E_UNKNOWNNAME;
            }
            return hr;
        }
        return DISP_E_UNKNOWNNAME;
    });
}

HRESULT TypeInfoObject::GetDocumentation(MEMBERID memid, BSTR *pBstrName, BSTR *pBstrDocString,
                                         DWORD *pdwHelpContext, BSTR *pBstrHelpFile)
{
    const TypeLibrary::Type &t = type();
    // MEMBERID_NIL asks about the type itself, so it must be told apart from an id that no
    // function has, which is an error.
    const TypeLibrary::Function *f = memid == MEMBERID_NIL ? nullptr : function(memid);
    if (memid != MEMBERID_NIL && !f)
        return TYPE_E_ELEMENTNOTFOUND;
    return runAllocating([&] {
        if (f) {
            // The library keeps no documentation for its members.
            TypeLibraryObject::document(f->name, QString(), pBstrName, pBstrDocString,
                                        pdwHelpContext, pBstrHelpFile);
        } else {
            TypeLibraryObject::document(t.name, t.hasDocString ? t.docString : QString(), pBstrName,
                                        pBstrDocString, pdwHelpContext, pBstrHelpFile);
        }
        return S_OK;
    });
}

HRESULT TypeInfoObject::GetImplTypeFlags(UINT index, INT *pImplTypeFlags)
{
    if (!pImplTypeFlags)
        return E_POINTER;
    const auto &impls = type().implTypes;
    if (index >= impls.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // Only a class's implemented types carry flags.
    *pImplTypeFlags = type().kind == TypeLibrary::CoClass ? impls[index].flags : 0;
    return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeOfImplType(UINT index, HREFTYPE *pRefType)
{
    if (!pRefType)
        return E_POINTER;
    // Index -1 of a dual interface's dispatch view leads to its vtable view.
    if (index == UINT(-1)) {
        // Only the dispatch view leads across; from the vtable view the same index is refused.
        if (m_vtableView || !isDual())
            return TYPE_E_ELEMENTNOTFOUND;
        *pRefType = VtableViewRef | HREFTYPE(m_index);
        return S_OK;
    }
    const auto &impls = type().implTypes;
    if (index >= impls.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // A local type is referred to by its place in the library's type list. For the rest, the flag
    // is joined with the place in this type's own list of implemented types, so such a reference
    // has meaning only on this object or another view of the same type.
    const TypeLibrary::ImplType &impl = impls[index];
    *pRefType = impl.imported || impl.typeIndex < 0 ? ImportedRef | HREFTYPE(index)
                                                    : HREFTYPE(impl.typeIndex);
    return S_OK;
}

HRESULT TypeInfoObject::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo **ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    const auto &types = m_library->library().types;
    // This bit is tested first because it changes which list the remaining bits index: this type's
    // implemented types instead of the library's types.
    if (hRefType & ImportedRef) {
        const auto &impls = type().implTypes;
        const HREFTYPE index = hRefType & ~ImportedRef;
        // An entry that is not imported is refused here, which includes one that got the flag only
        // because it has no local index.
        if (index >= impls.size() || !impls[index].imported)
            return TYPE_E_ELEMENTNOTFOUND;
        return importedTypeInfo(impls[index], ppTInfo);
    }
    // The flag is split from the index: VtableViewRef joined with 3 means type 3 in its vtable
    // view.
    const bool vtableView = hRefType & VtableViewRef;
    const HREFTYPE index = hRefType & ~VtableViewRef;
    if (index >= types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // The number comes from the caller, so the type is checked again: a vtable view exists only
    // for a dual dispatch interface.
    if (vtableView &&
        (types[index].kind != TypeLibrary::Dispatch || !(types[index].flags & TYPEFLAG_FDUAL)))
        return TYPE_E_ELEMENTNOTFOUND;
    return runAllocating([&] {
        *ppTInfo = create(*m_library, int(index), vtableView).detach();
        return S_OK;
    });
}

HRESULT TypeInfoObject::importedTypeInfo(const TypeLibrary::ImplType &impl, ITypeInfo **ppTInfo)
{
    // No registry of type libraries to load another from: only the standard one resolves.
    const auto &imports = m_library->library().imports;
    // The import index is data from the library file, so its range is checked before it selects an
    // entry.
    if (impl.importIndex < 0 || std::size_t(impl.importIndex) >= imports.size() ||
        !StandardTypeLibrary::isImport(imports[std::size_t(impl.importIndex)]))
        return TYPE_E_LIBNOTREGISTERED;
    return runAllocating([&]() -> HRESULT {
        const std::shared_ptr<const TypeLibrary> standard = StandardTypeLibrary::library();
        if (!standard)
            return TYPE_E_LIBNOTREGISTERED;
        const ComPtr<TypeLibraryObject> lib = TypeLibraryObject::create(standard);
        // The position in the standard library is used when the import recorded one; otherwise the
        // type is found by its GUID.
        if (impl.importedIndex >= 0)
            return lib->GetTypeInfo(UINT(impl.importedIndex), ppTInfo);
        return lib->GetTypeInfoOfGuid(impl.guid, ppTInfo);
    });
}

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib **ppTLib, UINT *pIndex)
{
    if (!ppTLib)
        return E_POINTER;
    *ppTLib = m_library.get();
    // The pointer handed out carries a reference of its own, which the receiver releases.
    m_library->AddRef();
    if (pIndex)
        *pIndex = UINT(m_index);
    return S_OK;
}

// What the library cannot give: no type has variables or modules, calls go through the
// object's own IDispatch, and classes are created through the class registry.
HRESULT TypeInfoObject::GetTypeComp(ITypeComp **ppTComp)
{
    if (!ppTComp)
        return E_POINTER;
    *ppTComp = nullptr;
    return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetVarDesc(UINT, VARDESC **ppVarDesc)
{
    // An index can never be valid here, so the answer is the one for a missing element, and the
    // output is nulled first.
    if (!ppVarDesc)
        return E_POINTER;
    *ppVarDesc = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
}

void TypeInfoObject::ReleaseVarDesc(VARDESC *) {}

HRESULT TypeInfoObject::Invoke(void *, MEMBERID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

HRESULT TypeInfoObject::GetDllEntry(MEMBERID, INVOKEKIND, BSTR *pBstrDllName, BSTR *pBstrName,
                                    WORD *pwOrdinal)
{
    // Each output is optional and is cleared when given, so a caller that frees the strings after
    // the failure frees null.
    if (pBstrDllName)
        *pBstrDllName = nullptr;
    if (pBstrName)
        *pBstrName = nullptr;
    if (pwOrdinal)
        *pwOrdinal = 0;
    return TYPE_E_BADMODULEKIND;
}

HRESULT TypeInfoObject::AddressOfMember(MEMBERID, INVOKEKIND, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return TYPE_E_BADMODULEKIND;
}

HRESULT TypeInfoObject::CreateInstance(IUnknown *, REFIID, void **ppvObj)
{
    if (!ppvObj)
        return E_POINTER;
    *ppvObj = nullptr;
    // Two different refusals: a class could be created in principle but not through this object,
    // while any other kind has no instances to create.
    return type().kind == TypeLibrary::CoClass ? E_NOTIMPL : TYPE_E_WRONGTYPEKIND;
}

HRESULT TypeInfoObject::GetMops(MEMBERID, BSTR *pBstrMops)
{
    if (!pBstrMops)
        return E_POINTER;
    *pBstrMops = nullptr; // no marshalling opcodes
    // Having no opcodes counts as success, with a null string as the answer.
    return S_OK;
}

const IID &TypeInfoObject::interfaceId()
{
    return IID_ITypeInfo;
}

} // namespace ole
