/*
 * Keeps a list of event sinks for one outgoing interface and calls them. Advise() adds a sink and
 * returns a cookie, Unadvise() removes it by that cookie, and fire() invokes the sinks in the
 * order they were added. Code that may call into a sink works on copies or on entries already
 * taken out of the list, because the sink can call back and change it.
 */
#include "ConnectionPoint.h"

#include "AutomationError.h"

namespace ole {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer *container, const IID &iid)
    : m_container(container)
    , m_iid(iid)
{
}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG ConnectionPoint::AddRef()
{
    return m_container->AddRef();
}
ULONG ConnectionPoint::Release()
{
    return m_container->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID *pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer **ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = m_container;
    m_container->AddRef();
    return S_OK;
}

// On failure the cookie is 0. Advising the same sink twice makes two connections, and it then gets
// events twice.
HRESULT ConnectionPoint::Advise(IUnknown *pUnkSink, DWORD *pdwCookie)
{
    if (!pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    if (!pUnkSink)
        return E_POINTER;
    // The sink answers for the outgoing interface itself or, for an event dispinterface,
    // as a plain IDispatch.
    ComPtr<IUnknown> sink;
    if (FAILED(pUnkSink->QueryInterface(m_iid, sink.putVoid())) &&
        FAILED(pUnkSink->QueryInterface(IID_IDispatch, sink.putVoid())))
        return CONNECT_E_CANNOTCONNECT;
    // Counts up from 1 and does not reuse a freed number: after Advise, Unadvise(1) and Advise,
    // the new cookie is 2.
    const DWORD cookie = m_nextCookie++;
    m_connections.push_back({cookie, std::move(sink)});
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->cookie == dwCookie) {
            ComPtr<IUnknown> released = std::move(it->sink); // released after the erase
            // Releasing the sink may run code that calls back into this object, so the list must
            // be consistent by then.
            m_connections.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections **ppEnum)
{
    return ConnectionEnumerator::create(m_connections, ppEnum);
}

std::vector<ComPtr<IUnknown>> ConnectionPoint::sinks() const
{
    std::vector<ComPtr<IUnknown>> out;
    for (const AdvisedSink &c : m_connections)
        out.push_back(c.sink);
    return out;
}

void ConnectionPoint::fire(DISPID id, DISPPARAMS &params)
{
    for (const ComPtr<IUnknown> &sink : sinks()) {
        // Sinks are stored as the interface they answered for; event interfaces derive
        // from IDispatch either way.
        auto *dispatch = static_cast<IDispatch *>(sink.get());
        // Fresh for each sink, so one handler's error details do not carry over to the next. The
        // params are shared by all sinks.
        EXCEPINFO info{};
        UINT argErr = 0;
        dispatch->Invoke(id, GUID_NULL, LOCALE_EN_US, DISPATCH_METHOD, &params, nullptr, &info,
                         &argErr);
        clearExcepInfo(&info);
    }
}

// The list is emptied before the sinks are released at the end of the function, so a sink that
// calls back finds no connections.
void ConnectionPoint::disconnectAll()
{
    std::vector<AdvisedSink> gone;
    gone.swap(m_connections);
}

} // namespace ole
