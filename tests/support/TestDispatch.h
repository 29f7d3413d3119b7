#pragma once

#include <OleInterfaces.h>

// The IUnknown and IDispatch plumbing of a test's own dispatch object (an event sink, a
// stand-in control). It lives in the test and counts references without ever deleting
// itself, so a test can check the references a call took and gave back. It answers for
// IUnknown and IDispatch; a derived class answers Invoke.
class TestDispatch : public IDispatch
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }

    ULONG refs = 1;
};
