#pragma once

#include "ComObject.h"
#include "ComPtr.h"
#include "ModuleCount.h"

#include <memory>
#include <new>
#include <vector>

namespace ole {

// The body of the standard enumerators (Next, Skip, Reset, Clone) over a list taken when the
// first enumerator was made. The list holds its own references, so what it hands out stays
// alive however the source changes; clones share the list and keep a position of their own.
// Derived names its interface in interfaceId() and makes an Item from an Entry in handOut(),
// taking the reference the receiver of Next releases.
template <typename Derived, typename Interface, typename Item, typename Entry>
class SnapshotEnumerator : public ComObject<Derived, Interface>
{
public:
    using Snapshot = std::shared_ptr<const std::vector<Entry>>;

    // A new enumerator at the start of a copy of 'entries', handed out in *out (null on
    // failure).
    static HRESULT create(const std::vector<Entry> &entries, Interface **out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            return make(std::make_shared<const std::vector<Entry>>(entries), 0, out);
        } catch (const std::bad_alloc &) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT Next(ULONG count, Item *items, ULONG *fetched) override
    {
        if (fetched)
            *fetched = 0;
        // Without a count back, a caller asking for more than one could not know how many
        // references it received.
        if (!items || (count != 1 && !fetched))
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_snapshot->size())
            items[given++] = Derived::handOut((*m_snapshot)[m_position++]);
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = m_snapshot->size() - m_position;
        if (count > left) {
            m_position = m_snapshot->size();
            return S_FALSE;
        }
        m_position += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(Interface **ppEnum) override
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = nullptr;
        return make(m_snapshot, m_position, ppEnum);
    }

protected:
    SnapshotEnumerator(Snapshot snapshot, std::size_t position)
        : m_snapshot(std::move(snapshot))
        , m_position(position)
    {
        // Code of this module runs behind the enumerator: the library stays loaded for it.
        ModuleCount::increment();
    }
    ~SnapshotEnumerator() { ModuleCount::decrement(); }

private:
    static HRESULT make(Snapshot snapshot, std::size_t position, Interface **out)
    {
        Derived *made = new (std::nothrow) Derived(std::move(snapshot), position);
        if (!made)
            return E_OUTOFMEMORY;
        *out = made;
        return S_OK;
    }

    Snapshot m_snapshot;
    std::size_t m_position;
};

} // namespace ole
