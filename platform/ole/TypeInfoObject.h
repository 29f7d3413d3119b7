#pragma once

#include "ComObject.h"

#include "ComPtr.h"
#include "OleInterfaces.h"
#include "TypeLibrary.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace ole {

class TypeLibraryObject;

// One type of a TypeLibraryObject served as ITypeInfo, with what the library holds for it:
// attributes, functions, names, implemented types. Table offsets and sizes are given for this
// process's pointer size, whatever pointer size the library was compiled for, so a caller can
// index the vtable it holds.
class TypeInfoObject final : public ComObject<TypeInfoObject, ITypeInfo>
{
public:
    // With vtableView, a dual interface's view as TKIND_INTERFACE, beside the dispatch view
    // its library records.
    static ComPtr<ITypeInfo> create(TypeLibraryObject &library, int typeIndex,
                                    bool vtableView = false);

    // References that GetRefTypeOfImplType gives besides a type index of the same library:
    // the implemented type of that index when it is another library's, and a dual
    // interface's vtable view.
    static constexpr HREFTYPE ImportedRef = 0x80000000;
    static constexpr HREFTYPE VtableViewRef = 0x40000000;

    // IUnknown
    static const IID &interfaceId();
    // ITypeInfo
    HRESULT GetTypeAttr(TYPEATTR **ppTypeAttr) override;
    HRESULT GetTypeComp(ITypeComp **ppTComp) override;
    HRESULT GetFuncDesc(UINT index, FUNCDESC **ppFuncDesc) override;
    HRESULT GetVarDesc(UINT index, VARDESC **ppVarDesc) override;
    HRESULT GetNames(MEMBERID memid, BSTR *rgBstrNames, UINT cMaxNames, UINT *pcNames) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE *pRefType) override;
    HRESULT GetImplTypeFlags(UINT index, INT *pImplTypeFlags) override;
    HRESULT GetIDsOfNames(LPOLESTR *rgszNames, UINT cNames, MEMBERID *pMemId) override;
    HRESULT Invoke(void *pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS *pDispParams,
                   VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) override;
    HRESULT GetDocumentation(MEMBERID memid, BSTR *pBstrName, BSTR *pBstrDocString,
                             DWORD *pdwHelpContext, BSTR *pBstrHelpFile) override;
    HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR *pBstrDllName, BSTR *pBstrName,
                        WORD *pwOrdinal) override;
    HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo **ppTInfo) override;
    HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void **ppv) override;
    HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObj) override;
    HRESULT GetMops(MEMBERID memid, BSTR *pBstrMops) override;
    HRESULT GetContainingTypeLib(ITypeLib **ppTLib, UINT *pIndex) override;
    void ReleaseTypeAttr(TYPEATTR *pTypeAttr) override;
    void ReleaseFuncDesc(FUNCDESC *pFuncDesc) override;
    void ReleaseVarDesc(VARDESC *pVarDesc) override;

private:
    friend class ComObject<TypeInfoObject, ITypeInfo>; // deletes through the destructor
    struct FuncDescBlock;

    TypeInfoObject(TypeLibraryObject &library, int typeIndex, bool vtableView);
    ~TypeInfoObject();

    const TypeLibrary::Type &type() const;
    const TypeLibrary::Function *function(MEMBERID memid) const;
    int pointerScale() const;
    bool isDual() const;
    HRESULT importedTypeInfo(const TypeLibrary::ImplType &impl, ITypeInfo **ppTInfo);

    const ComPtr<TypeLibraryObject> m_library;
    const int m_index;
    const bool m_vtableView;
    // What GetTypeAttr and GetFuncDesc handed out, until given back.
    std::mutex m_mutex;
    std::map<const TYPEATTR *, std::unique_ptr<TYPEATTR>> m_typeAttrs;
    std::map<const FUNCDESC *, std::unique_ptr<FuncDescBlock>> m_funcDescs;
};

} // namespace ole
