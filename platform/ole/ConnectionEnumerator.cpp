/*
 * Supplies the interface id and the element conversion for enumerating advised sinks.
 */
#include "ConnectionEnumerator.h"

namespace ole {

const IID &ConnectionEnumerator::interfaceId()
{
    return IID_IEnumConnections;
}

// Detaching a temporary copy leaves the caller one reference to release.
CONNECTDATA ConnectionEnumerator::handOut(const AdvisedSink &connection)
{
    return {ComPtr<IUnknown>(connection.sink).detach(), connection.cookie};
}

} // namespace ole
