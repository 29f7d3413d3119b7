/*
 * Supplies the interface id and the element conversion for enumerating connection points.
 */
#include "ConnectionPointEnumerator.h"

namespace ole {

const IID &ConnectionPointEnumerator::interfaceId()
{
    return IID_IEnumConnectionPoints;
}

// The caller receives its own reference, detached from a temporary copy.
IConnectionPoint *ConnectionPointEnumerator::handOut(const ComPtr<IConnectionPoint> &point)
{
    return ComPtr<IConnectionPoint>(point).detach();
}

} // namespace ole
