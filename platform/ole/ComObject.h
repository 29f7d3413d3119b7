#pragma once

#include "OleInterfaces.h"

#include <atomic>

namespace ole {

// Reference counting and QueryInterface for an object that serves one interface besides
// IUnknown. Derived names that interface in a static interfaceId() and is deleted through its
// own type when the last reference goes.
template <typename Derived, typename Interface> class ComObject : public Interface
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == Derived::interfaceId()) {
            *ppv = static_cast<Interface *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete static_cast<Derived *>(this);
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() = default;
    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;

private:
    std::atomic<ULONG> m_refs{1};
};

} // namespace ole
