/*
 * Checks how the control offers its connection points: what the enumerator yields, what keeps the
 * control alive, and which sinks a point lists. Interface pointers from the enumerators arrive
 * with a reference that the test must release or adopt, or the later counts would be off. Counts
 * are compared with a starting value, because the fixture holds references of its own.
 */
#include "AutomationFixture.h"

#include <ModuleCount.h>

namespace {

class StrimletConnectionPoints : public AutomationFixture
{
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        container = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
        ASSERT_TRUE(container);
    }
    ole::ComPtr<IEnumConnectionPoints> enumerate()
    {
        ole::ComPtr<IEnumConnectionPoints> points;
        EXPECT_EQ(container->EnumConnectionPoints(points.put()), S_OK);
        return points;
    }
    // COM has no call that just reads the count, so a reference is added and dropped again;
    // Release returns what is left.
    static ULONG refsOf(IUnknown *o)
    {
        o->AddRef();
        return o->Release();
    }

    // Not released by TearDown, so the control object lives on after Close until the fixture
    // itself is destroyed.
    ole::ComPtr<IConnectionPointContainer> container;
};

TEST_F(StrimletConnectionPoints, EnumeratesThePointsFindConnectionPointFinds)
{
    EXPECT_EQ(container->EnumConnectionPoints(nullptr), E_POINTER);
    auto points = enumerate();
    IConnectionPoint *got[3] = {};
    ULONG fetched = 0;
    // Asking for three where two exist gives S_FALSE, with the real number in fetched and null in
    // the unused place.
    EXPECT_EQ(points->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[2], nullptr);
    // The event interface first, then the property-change notices.
    const IID expected[] = {DIID___Strimlet, IID_IPropertyNotifySink};
    for (int i = 0; i < 2; ++i) {
        // adopt takes over the reference that Next added; adding another would keep the control
        // alive.
        auto point = ole::ComPtr<IConnectionPoint>::adopt(got[i]);
        IID iid{};
        EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
        EXPECT_TRUE(iid == expected[i]) << i;
        ole::ComPtr<IConnectionPoint> found;
        ASSERT_EQ(container->FindConnectionPoint(expected[i], found.put()), S_OK);
        // Both ways must lead to the same point, or a sink advised through one would be missing
        // from the other.
        EXPECT_EQ(point.get(), found.get());
        ole::ComPtr<IConnectionPointContainer> owner;
        ASSERT_EQ(point->GetConnectionPointContainer(owner.put()), S_OK);
        EXPECT_EQ(owner.get(), container.get());
    }

    EXPECT_EQ(points->Reset(), S_OK);
    EXPECT_EQ(points->Skip(1), S_OK);
    IConnectionPoint *last = nullptr;
    // The count pointer may be null when a single element is asked for. After Reset and Skip(1)
    // this is the second point, so the next Skip finds the end.
    EXPECT_EQ(points->Next(1, &last, nullptr), S_OK);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(points->Skip(1), S_FALSE);
    last->Release();
}

TEST_F(StrimletConnectionPoints, HandedOutPointsHoldTheControl)
{
    const ULONG base = refsOf(object.get());
    auto points = enumerate();
    EXPECT_EQ(refsOf(object.get()), base + 2) << "the enumerator holds both points";
    IConnectionPoint *point = nullptr;
    ASSERT_EQ(points->Next(1, &point, nullptr), S_OK);
    EXPECT_EQ(refsOf(object.get()), base + 3) << "the receiver's own reference";
    point->Release();
    points.reset();
    EXPECT_EQ(refsOf(object.get()), base);

    // A control the host has let go of lives on for its enumerator.
    const long objects = ole::ModuleCount::count();
    auto other = ole::ComPtr<IConnectionPointContainer>::adopt(StrimletControlObject::create());
    ASSERT_EQ(other->EnumConnectionPoints(points.put()), S_OK);
    other.reset();
    // The two extra objects are the control, already let go by the test, and its enumerator.
    EXPECT_EQ(ole::ModuleCount::count(), objects + 2);
    ASSERT_EQ(points->Next(1, &point, nullptr), S_OK);
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(iid == DIID___Strimlet);
    point->Release();
    points.reset();
    EXPECT_EQ(ole::ModuleCount::count(), objects);
}

TEST_F(StrimletConnectionPoints, EnumeratedEventPointListsItsSinks)
{
    IConnectionPoint *point = nullptr;
    // The temporary enumerator is gone after this statement; the point lives on by the reference
    // handed out with it.
    ASSERT_EQ(enumerate()->Next(1, &point, nullptr), S_OK);
    auto events = ole::ComPtr<IConnectionPoint>::adopt(point);
    RecordingSink first, second;
    DWORD cookies[2] = {};
    ASSERT_EQ(events->Advise(&first, &cookies[0]), S_OK);
    ASSERT_EQ(events->Advise(&second, &cookies[1]), S_OK);

    // Makes a new enumerator on each call, so it shows the connections of that moment. The
    // returned pointers are already released and serve for comparing addresses.
    auto listed = [&]() {
        std::vector<std::pair<IUnknown *, DWORD>> out;
        ole::ComPtr<IEnumConnections> connections;
        EXPECT_EQ(events->EnumConnections(connections.put()), S_OK);
        CONNECTDATA data[3] = {};
        ULONG fetched = 0;
        EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
        for (ULONG i = 0; i < fetched; ++i) {
            out.emplace_back(data[i].pUnk, data[i].dwCookie);
            data[i].pUnk->Release();
        }
        return out;
    };
    using Listed = std::vector<std::pair<IUnknown *, DWORD>>;
    EXPECT_EQ(listed(), (Listed{{&first, cookies[0]}, {&second, cookies[1]}}));
    ASSERT_EQ(events->Unadvise(cookies[0]), S_OK);
    EXPECT_EQ(listed(), (Listed{{&second, cookies[1]}}));
    ASSERT_EQ(events->Unadvise(cookies[1]), S_OK);
    // Both sinks live on the stack, so the point must have dropped its references before the test
    // ends.
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(second.refs, 1u);
}

} // namespace
