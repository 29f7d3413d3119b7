#pragma once

#include "ComObject.h"

#include "ComPtr.h"
#include "OleInterfaces.h"
#include "TypeLibrary.h"

#include <QString>
#include <atomic>
#include <memory>

namespace ole {

// A parsed type library served as ITypeLib. It keeps the parsed library alive with shared
// ownership, so one library read per process can back any number of these and of the
// TypeInfoObjects they hand out (each holds a reference to its library object). A live one
// keeps its server library loaded.
class TypeLibraryObject final : public ComObject<TypeLibraryObject, ITypeLib>
{
public:
    static ComPtr<TypeLibraryObject> create(std::shared_ptr<const TypeLibrary> library);

    const TypeLibrary &library() const { return *m_library; }
    // The type information of the type named so; null when the library has no such type.
    ComPtr<ITypeInfo> typeInfoNamed(const QString &typeName);

    // Fills what GetDocumentation asks for; a null out-pointer is skipped.
    static void document(const QString &name, const QString &docString, BSTR *pBstrName,
                         BSTR *pBstrDocString, DWORD *pdwHelpContext, BSTR *pBstrHelpFile);

    // IUnknown
    static const IID &interfaceId();
    // ITypeLib
    UINT GetTypeInfoCount() override;
    HRESULT GetTypeInfo(UINT index, ITypeInfo **ppTInfo) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND *pTKind) override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo **ppTInfo) override;
    HRESULT GetLibAttr(TLIBATTR **ppTLibAttr) override;
    HRESULT GetTypeComp(ITypeComp **ppTComp) override;
    HRESULT GetDocumentation(INT index, BSTR *pBstrName, BSTR *pBstrDocString,
                             DWORD *pdwHelpContext, BSTR *pBstrHelpFile) override;
    HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL *pfName) override;
    HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo **ppTInfo, MEMBERID *rgMemId,
                     USHORT *pcFound) override;
    void ReleaseTLibAttr(TLIBATTR *pTLibAttr) override;

private:
    friend class ComObject<TypeLibraryObject, ITypeLib>; // deletes through the destructor
    explicit TypeLibraryObject(std::shared_ptr<const TypeLibrary> library);
    ~TypeLibraryObject();

    const std::shared_ptr<const TypeLibrary> m_library;
};

} // namespace ole
