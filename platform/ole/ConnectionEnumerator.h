#pragma once

#include "SnapshotEnumerator.h"

namespace ole {

// One advised sink as a connection point keeps it: the sink's own reference and its cookie.
struct AdvisedSink
{
    DWORD cookie;
    ComPtr<IUnknown> sink;
};

// A connection point's advised sinks as IEnumConnections hands them out.
class ConnectionEnumerator final
    : public SnapshotEnumerator<ConnectionEnumerator, IEnumConnections, CONNECTDATA, AdvisedSink>
{
public:
    static const IID &interfaceId();
    static CONNECTDATA handOut(const AdvisedSink &connection);

private:
    friend SnapshotEnumerator;
    friend ComObject<ConnectionEnumerator, IEnumConnections>; // deletes through the destructor
    using SnapshotEnumerator::SnapshotEnumerator;
    ~ConnectionEnumerator() = default;
};

} // namespace ole
