#pragma once

// The per-thread error object of the standard automation runtime: a server that fails a call
// made through a vtable slot leaves the error's source and text here, and says through
// ISupportErrorInfo for which interfaces it does; the caller takes the object once after the
// failed call. The error number travels in the HRESULT itself.

#include "OleInterfaces.h"

#include <QString>

constexpr IID IID_IErrorInfo = {
    0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
constexpr IID IID_ISupportErrorInfo = {
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

struct IErrorInfo : IUnknown
{
    // The interface that defined the error.
    virtual HRESULT GetGUID(GUID *pGUID) = 0;
    virtual HRESULT GetSource(BSTR *pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR *pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR *pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD *pdwHelpContext) = 0;
};

struct ICreateErrorInfo : IUnknown
{
    virtual HRESULT SetGUID(REFGUID rguid) = 0;
    virtual HRESULT SetSource(LPOLESTR szSource) = 0;
    virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;
};

struct ISupportErrorInfo : IUnknown
{
    // S_OK when the interface's failures leave an error object, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// A new, empty error object with one reference.
HRESULT CreateErrorInfo(ICreateErrorInfo **pperrinfo);
// Replaces the calling thread's error object (null clears it); 'dwReserved' must be 0.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo *perrinfo);
// Hands over the thread's error object and clears it: S_FALSE (and null) when there is none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo **pperrinfo);

namespace ole {

// Sets the thread's error object from the failure of a member of 'iid'.
void setThreadError(const IID &iid, const QString &source, const QString &description);

} // namespace ole
