#pragma once

#include "OleInterfaces.h"

// How a property-page frame drives a page on this platform: the frame gives the page a site
// to report to, the objects to edit, a parent window (a QWidget pointer) to show in, and asks
// it to apply. No standard counterpart exists here, so the identities are our own.
constexpr IID IID_IHostedPropertyPageSite = {
    0x7A3C51E2, 0x0B64, 0x4D8F, {0x9E, 0x21, 0x3C, 0x55, 0xA0, 0x17, 0x6B, 0x42}};
constexpr IID IID_IHostedPropertyPage = {
    0x7A3C51E3, 0x0B64, 0x4D8F, {0x9E, 0x21, 0x3C, 0x55, 0xA0, 0x17, 0x6B, 0x42}};

struct IHostedPropertyPageSite : IUnknown
{
    // The page's changed mark changed.
    virtual HRESULT OnStatusChange() = 0;
};

struct IHostedPropertyPage : IUnknown
{
    virtual HRESULT SetPageSite(IHostedPropertyPageSite *pSite) = 0;
    // The objects the page edits; zero objects releases them.
    virtual HRESULT SetObjects(ULONG cObjects, IUnknown **ppUnk) = 0;
    // Shows the page inside the parent window; null takes it out again.
    virtual HRESULT Activate(OLE_HANDLE hwndParent) = 0;
    virtual HRESULT GetWindow(OLE_HANDLE *phwnd) = 0;
    virtual HRESULT GetCaption(BSTR *caption) = 0;
    // S_OK when the page holds edits not yet applied, else S_FALSE.
    virtual HRESULT IsPageDirty() = 0;
    // Fails with DISP_E_EXCEPTION and the error in pExcepInfo when a set was refused.
    virtual HRESULT Apply(EXCEPINFO *pExcepInfo) = 0;
};
