#pragma once

#include "ComPtr.h"
#include "ConnectionEnumerator.h"

#include <vector>

namespace ole {

// One outgoing interface of an object. It lives inside its container and shares the
// container's reference count. Sinks are kept by cookie; firing and enumerating walk a
// snapshot, so a sink may unadvise (or advise) from inside an event or an enumeration.
class ConnectionPoint final : public IConnectionPoint
{
public:
    ConnectionPoint(IConnectionPointContainer *container, const IID &iid);
    ConnectionPoint(const ConnectionPoint &) = delete;
    ConnectionPoint &operator=(const ConnectionPoint &) = delete;
    ~ConnectionPoint();

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID *pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer **ppCPC) override;
    HRESULT Advise(IUnknown *pUnkSink, DWORD *pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections **ppEnum) override;

    const IID &iid() const { return m_iid; }
    std::vector<ComPtr<IUnknown>> sinks() const;
    // Calls each sink's IDispatch::Invoke with 'id' as a method; the sinks' results and
    // failures are theirs (an event source does not fail because a handler did).
    void fire(DISPID id, DISPPARAMS &params);
    void disconnectAll();

private:
    IConnectionPointContainer *m_container;
    IID m_iid;
    DWORD m_nextCookie = 1;
    std::vector<AdvisedSink> m_connections;
};

} // namespace ole
