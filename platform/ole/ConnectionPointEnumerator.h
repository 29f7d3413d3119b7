#pragma once

#include "SnapshotEnumerator.h"

namespace ole {

// A container's connection points as IEnumConnectionPoints hands them out. Each point it
// holds keeps its container alive.
class ConnectionPointEnumerator final
    : public SnapshotEnumerator<ConnectionPointEnumerator, IEnumConnectionPoints,
                                IConnectionPoint *, ComPtr<IConnectionPoint>>
{
public:
    static const IID &interfaceId();
    static IConnectionPoint *handOut(const ComPtr<IConnectionPoint> &point);

private:
    friend SnapshotEnumerator;
    friend ComObject<ConnectionPointEnumerator,
                     IEnumConnectionPoints>; // deletes through the destructor
    using SnapshotEnumerator::SnapshotEnumerator;
    ~ConnectionPointEnumerator() = default;
};

} // namespace ole
