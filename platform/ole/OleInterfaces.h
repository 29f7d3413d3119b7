#pragma once

// The standard automation interfaces, their methods in standard vtable order. No virtual
// destructors: they would add slots and break the layout; objects delete themselves in Release.

#include "OleTypes.h"

#include <cstddef>

// Interface identities of the standard interfaces.
constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IEnumConnectionPoints = {
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IEnumConnections = {
    0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_ISpecifyPropertyPages = {
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IPropertyNotifySink = {
    0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IPropertyBag = {
    0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr IID IID_IPersistPropertyBag = {
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr IID IID_IErrorLog = {
    0x3127CA40, 0x446E, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
constexpr IID IID_ITypeInfo = {
    0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_ITypeLib = {
    0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID IID_IProvideClassInfo = {
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// Our hosting interface (no standard counterpart on this platform).
constexpr IID IID_IHostedControl = {
    0x4E923623, 0x58D7, 0x425E, {0xB1, 0x19, 0x58, 0xFA, 0x71, 0xA3, 0x23, 0xC1}};

// Type information, read from a library's own type library (TypeInfoObject); declared below.
struct ITypeInfo;

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID riid, void **ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT *pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                  DISPID *rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS *pDispParams, VARIANT *pVarResult, EXCEPINFO *pExcepInfo,
                           UINT *puArgErr) = 0;
};

struct IClassFactory : IUnknown
{
    virtual HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

struct IConnectionPoint;
struct IConnectionPointContainer;

// One advised sink as IEnumConnections hands it out; the receiver releases pUnk.
struct CONNECTDATA
{
    IUnknown *pUnk;
    DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA *;

// The standard enumerators: Next gives S_OK when it filled all cConnections entries, else
// S_FALSE; pcFetched may be null only when cConnections is 1.
struct IEnumConnections : IUnknown
{
    virtual HRESULT Next(ULONG cConnections, LPCONNECTDATA rgcd, ULONG *pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections **ppEnum) = 0;
};

struct IEnumConnectionPoints : IUnknown
{
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint **ppCP, ULONG *pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints **ppEnum) = 0;
};

struct IConnectionPoint : IUnknown
{
    virtual HRESULT GetConnectionInterface(IID *pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer **ppCPC) = 0;
    virtual HRESULT Advise(IUnknown *pUnkSink, DWORD *pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections **ppEnum) = 0;
};

struct IConnectionPointContainer : IUnknown
{
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints **ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint **ppCP) = 0;
};

struct IPropertyNotifySink : IUnknown
{
    virtual HRESULT OnChanged(DISPID dispID) = 0;
    virtual HRESULT OnRequestEdit(DISPID dispID) = 0;
};

struct ISpecifyPropertyPages : IUnknown
{
    // The class identities of the object's property pages, in their order.
    virtual HRESULT GetPages(CAUUID *pPages) = 0;
};

struct IErrorLog : IUnknown
{
    virtual HRESULT AddError(LPCOLESTR pszPropName, EXCEPINFO *pExcepInfo) = 0;
};

struct IPropertyBag : IUnknown
{
    // The caller sets pVar->vt to the type it wants, or VT_EMPTY for the stored type.
    virtual HRESULT Read(LPCOLESTR pszPropName, VARIANT *pVar, IErrorLog *pErrorLog) = 0;
    virtual HRESULT Write(LPCOLESTR pszPropName, VARIANT *pVar) = 0;
};

struct IPersist : IUnknown
{
    virtual HRESULT GetClassID(CLSID *pClassID) = 0;
};

struct IPersistPropertyBag : IPersist
{
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag *pPropBag, IErrorLog *pErrorLog) = 0;
    virtual HRESULT Save(IPropertyBag *pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) = 0;
};

// How a host places a control: the site it reports to (property-change notices go to the
// site's IPropertyNotifySink), the parent window (a QWidget pointer), and its rectangle in
// the parent's pixels.
struct IHostedControl : IUnknown
{
    virtual HRESULT SetClientSite(IUnknown *pSite) = 0;
    virtual HRESULT SetParentWindow(OLE_HANDLE hwndParent) = 0;
    virtual HRESULT SetObjectRect(const RECT *prcPos) = 0;
    virtual HRESULT GetWindow(OLE_HANDLE *phwnd) = 0;
    // Destroys the control's window and drops the site; the object lives on until released.
    virtual HRESULT Close() = 0;
};

struct ITypeLib;
struct ITypeComp; // binding helpers are not served
struct VARDESC;   // no type of ours has variables

// Type information: the structures GetTypeAttr and GetFuncDesc hand out stay owned by the
// type information object until the caller gives them back with the matching Release call.
struct ITypeInfo : IUnknown
{
    virtual HRESULT GetTypeAttr(TYPEATTR **ppTypeAttr) = 0;
    virtual HRESULT GetTypeComp(ITypeComp **ppTComp) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC **ppFuncDesc) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC **ppVarDesc) = 0;
    virtual HRESULT GetNames(MEMBERID memid, BSTR *rgBstrNames, UINT cMaxNames, UINT *pcNames) = 0;
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE *pRefType) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT *pImplTypeFlags) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR *rgszNames, UINT cNames, MEMBERID *pMemId) = 0;
    virtual HRESULT Invoke(void *pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS *pDispParams,
                           VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) = 0;
    virtual HRESULT GetDocumentation(MEMBERID memid, BSTR *pBstrName, BSTR *pBstrDocString,
                                     DWORD *pdwHelpContext, BSTR *pBstrHelpFile) = 0;
    virtual HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR *pBstrDllName,
                                BSTR *pBstrName, WORD *pwOrdinal) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void **ppv) = 0;
    virtual HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObj) = 0;
    virtual HRESULT GetMops(MEMBERID memid, BSTR *pBstrMops) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib **ppTLib, UINT *pIndex) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR *pTypeAttr) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC *pFuncDesc) = 0;
    virtual void ReleaseVarDesc(VARDESC *pVarDesc) = 0;
};

struct ITypeLib : IUnknown
{
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND *pTKind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR **ppTLibAttr) = 0;
    virtual HRESULT GetTypeComp(ITypeComp **ppTComp) = 0;
    // index -1 documents the library itself.
    virtual HRESULT GetDocumentation(INT index, BSTR *pBstrName, BSTR *pBstrDocString,
                                     DWORD *pdwHelpContext, BSTR *pBstrHelpFile) = 0;
    virtual HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL *pfName) = 0;
    virtual HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo **ppTInfo,
                             MEMBERID *rgMemId, USHORT *pcFound) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR *pTLibAttr) = 0;
};

// How a host finds an object's class description (and from it the event interface).
struct IProvideClassInfo : IUnknown
{
    virtual HRESULT GetClassInfo(ITypeInfo **ppTI) = 0;
};

// Memory that crosses the boundary (out arrays): allocated by one side, freed by the other.
void *CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void *memory);

// The exports of an in-process server library.
using DllGetClassObjectFunc = HRESULT (*)(REFCLSID rclsid, REFIID riid, void **ppv);
using DllCanUnloadNowFunc = HRESULT (*)();
using DllRegisterServerFunc = HRESULT (*)();
