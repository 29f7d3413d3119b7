#pragma once

#include "OleInterfaces.h"

#include <atomic>
#include <type_traits>

namespace ole {

// Stands for "no second interface" in ComObject.
struct NoSecondInterface
{
};

// Reference counting and QueryInterface for an object that serves one interface besides
// IUnknown, or two. Derived names the first in a static interfaceId() and the second, if any,
// in secondInterfaceId(); it is deleted through its own type when the last reference goes.
template <typename Derived, typename Interface, typename Second = NoSecondInterface>
class ComObject : public Interface, public Second
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == Derived::interfaceId())
            *ppv = static_cast<Interface *>(this);
        else if (void *second = secondInterface(riid))
            *ppv = second;
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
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
    void *secondInterface(REFIID riid)
    {
        if constexpr (std::is_same_v<Second, NoSecondInterface>)
            return nullptr;
        else
            return riid == Derived::secondInterfaceId() ? static_cast<Second *>(this) : nullptr;
    }

    std::atomic<ULONG> m_refs{1};
};

} // namespace ole
