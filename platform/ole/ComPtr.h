#pragma once

#include "OleInterfaces.h"

#include <utility>

namespace ole {

// Holds one reference to an automation object.
template <typename T> class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference.
    explicit ComPtr(T *p)
        : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr &o)
        : ComPtr(o.m_p)
    {
    }
    ComPtr(ComPtr &&o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    ~ComPtr() { reset(); }
    ComPtr &operator=(const ComPtr &o)
    {
        ComPtr(o).swap(*this);
        return *this;
    }
    ComPtr &operator=(ComPtr &&o) noexcept
    {
        ComPtr(std::move(o)).swap(*this);
        return *this;
    }

    // Takes over a reference the caller already holds (an out parameter's result).
    static ComPtr adopt(T *p)
    {
        ComPtr out;
        out.m_p = p;
        return out;
    }

    void reset()
    {
        if (T *p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(ComPtr &o) noexcept { std::swap(m_p, o.m_p); }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    T &operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out parameters: releases what it held and hands out the slot.
    T **put()
    {
        reset();
        return &m_p;
    }
    void **putVoid() { return reinterpret_cast<void **>(put()); }
    T *detach() { return std::exchange(m_p, nullptr); }

    template <typename U> ComPtr<U> query(REFIID iid) const
    {
        ComPtr<U> out;
        if (m_p)
            m_p->QueryInterface(iid, out.putVoid());
        return out;
    }

private:
    T *m_p = nullptr;
};

} // namespace ole
