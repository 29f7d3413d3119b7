/*
 * Answers ITypeLib queries from a decoded TypeLibrary that it shares and does not change. Types
 * are found by index, identity or name, and each hit is handed out as a newly created
 * TypeInfoObject whose reference belongs to the caller. Arguments are checked before the work that
 * allocates, which runs inside runAllocating. Library attributes are separate heap blocks that
 * must come back through ReleaseTLibAttr. The object counts in ModuleCount from construction to
 * destruction.
 */
#include "TypeLibraryObject.h"

#include "AutomationError.h"
#include "Bstr.h"
#include "ModuleCount.h"
#include "TypeInfoObject.h"

#include <algorithm>

namespace ole {

namespace {

// Unnamed parameters never match, and the lengths must agree: the caller's buffer gets the
// name as the library spells it.
bool sameName(const QString &stored, const QString &asked)
{
    return !stored.isEmpty() && stored.size() == asked.size() &&
           stored.compare(asked, Qt::CaseInsensitive) == 0;
}

// Writes no terminator. sameName must have matched first: with equal lengths the text fits the
// caller's buffer and the terminator already there stays in place. A buffer holding "getvalue"
// becomes "GetValue".
void copyStoredCase(const QString &stored, LPOLESTR buffer)
{
    std::copy_n(reinterpret_cast<const OLECHAR *>(stored.utf16()), stored.size(), buffer);
}

} // namespace

ComPtr<TypeLibraryObject> TypeLibraryObject::create(std::shared_ptr<const TypeLibrary> library)
{
    return ComPtr<TypeLibraryObject>::adopt(new TypeLibraryObject(std::move(library)));
}

TypeLibraryObject::TypeLibraryObject(std::shared_ptr<const TypeLibrary> library)
    : m_library(std::move(library))
{
    // A host may keep type information after it released every object it described; the
    // code answering for it must stay loaded until then.
    ModuleCount::increment();
}

// Balances the increment in the constructor, so the count drops only when the last reference to
// this object is gone.
TypeLibraryObject::~TypeLibraryObject()
{
    ModuleCount::decrement();
}

// Compares case-sensitively, unlike IsName and FindName, and gives a null pointer when no type
// matches.
ComPtr<ITypeInfo> TypeLibraryObject::typeInfoNamed(const QString &typeName)
{
    const auto &types = m_library->types;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].name == typeName)
            return TypeInfoObject::create(*this, int(i));
    }
    return nullptr;
}

// Each output is optional. A null docString yields a null BSTR, while an empty one that is not
// null still yields a string. The help context is set to 0 here, so a caller with a real one must
// store it afterwards.
void TypeLibraryObject::document(const QString &name, const QString &docString, BSTR *pBstrName,
                                 BSTR *pBstrDocString, DWORD *pdwHelpContext, BSTR *pBstrHelpFile)
{
    if (pBstrName)
        *pBstrName = bstrFromQString(name);
    if (pBstrDocString)
        *pBstrDocString = docString.isNull() ? nullptr : bstrFromQString(docString);
    if (pdwHelpContext)
        *pdwHelpContext = 0;
    if (pBstrHelpFile)
        *pBstrHelpFile = nullptr; // our libraries name no help file
}

UINT TypeLibraryObject::GetTypeInfoCount()
{
    return UINT(m_library->types.size());
}

HRESULT TypeLibraryObject::GetTypeInfo(UINT index, ITypeInfo **ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    if (index >= m_library->types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // detach passes the new object's reference to the caller, who has to release it. On the
    // earlier failure return the output is already null.
    return runAllocating([&] {
        *ppTInfo = TypeInfoObject::create(*this, int(index)).detach();
        return S_OK;
    });
}

// The cast works because TypeLibrary::Kind uses the numbers of TYPEKIND, from 0 for an enum to 7
// for a union.
HRESULT TypeLibraryObject::GetTypeInfoType(UINT index, TYPEKIND *pTKind)
{
    if (!pTKind)
        return E_POINTER;
    if (index >= m_library->types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *pTKind = TYPEKIND(m_library->types[index].kind);
    return S_OK;
}

HRESULT TypeLibraryObject::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo **ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    // Searches in library order, so the first of several types with the same identity is returned.
    // Types stored without an identity carry GUID_NULL and match a request for it.
    const auto &types = m_library->types;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i].guid == guid) {
            return runAllocating([&] {
                *ppTInfo = TypeInfoObject::create(*this, int(i)).detach();
                return S_OK;
            });
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeLibraryObject::GetLibAttr(TLIBATTR **ppTLibAttr)
{
    if (!ppTLibAttr)
        return E_POINTER;
    *ppTLibAttr = nullptr;
    return runAllocating([&] {
        // Allocated with new to pair with the delete in ReleaseTLibAttr; the braces zero any field
        // not set below.
        auto *attr = new TLIBATTR{};
        attr->guid = m_library->guid;
        attr->lcid = m_library->lcid;
        attr->syskind = SYSKIND(m_library->sysKind);
        attr->wMajorVerNum = m_library->majorVersion;
        attr->wMinorVerNum = m_library->minorVersion;
        // The attribute field has 16 bits, so the upper half of the library's flags is dropped.
        attr->wLibFlags = WORD(m_library->flags);
        *ppTLibAttr = attr;
        return S_OK;
    });
}

void TypeLibraryObject::ReleaseTLibAttr(TLIBATTR *pTLibAttr)
{
    // Accepts null, since deleting a null pointer does nothing.
    delete pTLibAttr;
}

HRESULT TypeLibraryObject::GetTypeComp(ITypeComp **ppTComp)
{
    // Binding by name is left to the host's own tables.
    if (!ppTComp)
        return E_POINTER;
    *ppTComp = nullptr;
    return E_NOTIMPL;
}

HRESULT TypeLibraryObject::GetDocumentation(INT index, BSTR *pBstrName, BSTR *pBstrDocString,
                                            DWORD *pdwHelpContext, BSTR *pBstrHelpFile)
{
    const auto &types = m_library->types;
    // Index -1 stands for the library itself and 0 upward for its types, so -1 is the one negative
    // value let through.
    if (index < -1 || index >= INT(types.size()))
        return TYPE_E_ELEMENTNOTFOUND;
    return runAllocating([&] {
        if (index == -1) {
            document(m_library->name, m_library->helpString, pBstrName, pBstrDocString,
                     pdwHelpContext, pBstrHelpFile);
            // Must follow document, which has just written 0 here. Types keep that 0.
            if (pdwHelpContext)
                *pdwHelpContext = m_library->helpContext;
        } else {
            const TypeLibrary::Type &t = types[std::size_t(index)];
            document(t.name, t.hasDocString ? t.docString : QString(), pBstrName, pBstrDocString,
                     pdwHelpContext, pBstrHelpFile);
        }
        return S_OK;
    });
}

HRESULT TypeLibraryObject::IsName(LPOLESTR szNameBuf, ULONG, BOOL *pfName)
{
    if (!szNameBuf || !pfName)
        return E_POINTER;
    return runAllocating([&] {
        // The question is copied out first because a match overwrites the same buffer.
        const QString asked = fromOleString(szNameBuf);
        *pfName = FALSE;
        // The first match wins. Later calls return at once, so the loops below may run on without
        // changing the result. A type's name is tried first, then each function followed by its
        // parameters.
        auto check = [&](const QString &stored) {
            if (*pfName || !sameName(stored, asked))
                return;
            copyStoredCase(stored, szNameBuf);
            *pfName = TRUE;
        };
        for (const TypeLibrary::Type &t : m_library->types) {
            check(t.name);
            for (const TypeLibrary::Function &f : t.functions) {
                check(f.name);
                for (const TypeLibrary::Param &p : f.params)
                    check(p.name);
            }
        }
        return S_OK;
    });
}

HRESULT TypeLibraryObject::FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo **ppTInfo,
                                    MEMBERID *rgMemId, USHORT *pcFound)
{
    if (!szNameBuf || !ppTInfo || !rgMemId || !pcFound)
        return E_POINTER;
    // On entry pcFound holds the room in both output arrays, on return the number of entries
    // filled. Room for nothing is refused.
    if (*pcFound == 0)
        return E_INVALIDARG;
    return runAllocating([&] {
        const QString asked = fromOleString(szNameBuf);
        const USHORT room = *pcFound;
        USHORT found = 0;
        const auto &types = m_library->types;
        // Adds at most one entry per type and stops when the arrays are full. With room for 2 and
        // three matching types, the third is not reported.
        for (std::size_t i = 0; i < types.size() && found < room; ++i) {
            const TypeLibrary::Type &t = types[i];
            // A member found twice (a property's get and put) counts once.
            MEMBERID member = MEMBERID_NIL;
            QString stored;
            // A match on the type's own name is reported with MEMBERID_NIL and its functions are
            // not searched. Parameter names are not considered, though IsName does accept them.
            if (sameName(t.name, asked)) {
                stored = t.name;
            } else {
                for (const TypeLibrary::Function &f : t.functions) {
                    if (sameName(f.name, asked)) {
                        stored = f.name;
                        member = f.memid;
                        break;
                    }
                }
            }
            // Null reliably means no match, because sameName refuses empty stored names.
            if (stored.isNull())
                continue;
            // Runs for each match, so if types spell the name differently, the buffer ends up with
            // the spelling of the last one reported.
            copyStoredCase(stored, szNameBuf);
            ppTInfo[found] = TypeInfoObject::create(*this, int(i)).detach();
            rgMemId[found] = member;
            ++found;
        }
        *pcFound = found;
        return S_OK;
    });
}

const IID &TypeLibraryObject::interfaceId()
{
    return IID_ITypeLib;
}

} // namespace ole
