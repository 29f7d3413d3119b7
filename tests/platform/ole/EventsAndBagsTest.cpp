/*
 * Drives connection points, their enumerators and property bags directly through their interfaces,
 * with stack objects standing in for the container and the event sinks. A sink logs each event it
 * receives and can run a callback, which lets a test write to an argument or unadvise in the
 * middle of an event. Ownership is checked by exact reference counts, so every reference a call
 * hands out has to be released before the next count is compared. Output variables are often
 * preset to odd values, so that a cleared or untouched result can be told apart. The bag tests
 * write values and read them back, by name and by requested type.
 */
#include "Bstr.h"
#include "ConnectionPoint.h"
#include "DispatchArguments.h"
#include "ModuleCount.h"
#include "PropertyBag.h"
#include "TestDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr IID IID_TestEvents = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Lives on the stack, so Release only counts down and never deletes. The count starts at 1 for the
// test's own hold.
class Container final : public IConnectionPointContainer
{
public:
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints **) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID, IConnectionPoint **) override { return E_NOTIMPL; }
    ULONG refs = 1;
};

// Logs the id before running the callback, so an event is counted even when the callback unadvises
// this sink. A count of 1 means that only the test still holds it.
class Sink final : public TestDispatch
{
public:
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                   UINT *) override
    {
        calls.push_back(id);
        if (onCall)
            onCall(params);
        return S_OK;
    }
    std::vector<DISPID> calls;
    std::function<void(DISPPARAMS *)> onCall;
};

TEST(ConnectionPoints, AdviseFireUnadvise)
{
    Container container;
    ole::ConnectionPoint point(&container, IID_TestEvents);
    Sink a, b;
    DWORD cookieA = 0, cookieB = 0;
    ASSERT_EQ(point.Advise(&a, &cookieA), S_OK);
    ASSERT_EQ(point.Advise(&b, &cookieB), S_OK);
    EXPECT_NE(cookieA, 0u);
    EXPECT_NE(cookieA, cookieB);
    EXPECT_EQ(a.refs, 2u); // the point holds its sinks

    // A by-reference argument written by the sink reaches the source.
    SHORT button = 1;
    // The raw VARIANT outlives the temporary wrapper. It carries just the address of button, so a
    // write through it lands in the test's variable.
    VARIANT arg = ole::Variant::byRef(VT_I2, &button).get();
    DISPPARAMS params{&arg, nullptr, 1, 0};
    a.onCall = [](DISPPARAMS *p) { ole::DispatchArguments(*p).setInt16(0, 9); };
    point.fire(4, params);
    EXPECT_EQ(a.calls, std::vector<DISPID>{4});
    EXPECT_EQ(b.calls, std::vector<DISPID>{4});
    EXPECT_EQ(button, 9);

    EXPECT_EQ(point.Unadvise(cookieA), S_OK);
    EXPECT_EQ(a.refs, 1u);
    // A cookie is good for one Unadvise; using it again is an error and leaves the other sink
    // connected.
    EXPECT_EQ(point.Unadvise(cookieA), CONNECT_E_NOCONNECTION);
    point.fire(2, params);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 2u);

    IID iid{};
    EXPECT_EQ(point.GetConnectionInterface(&iid), S_OK);
    EXPECT_TRUE(iid == IID_TestEvents);
    // Preset to a nonzero value, so the 0 below shows that the refused Advise cleared it.
    DWORD cookie = 77;
    EXPECT_EQ(point.Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point.Advise(&a, nullptr), E_POINTER);
    // The sinks are declared after the point and so are destroyed before it; it has to drop its
    // reference to b while b still exists.
    point.disconnectAll();
    EXPECT_EQ(b.refs, 1u);
}

TEST(ConnectionPoints, SinkMayUnadviseItselfDuringAnEvent)
{
    Container container;
    ole::ConnectionPoint point(&container, IID_TestEvents);
    Sink a;
    DWORD cookie = 0;
    point.Advise(&a, &cookie);
    // The cookie is captured by reference and the sink list changes while fire is still running.
    // The second fire must then reach nobody, which leaves one logged call.
    a.onCall = [&](DISPPARAMS *) { point.Unadvise(cookie); };
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    point.fire(1, none);
    point.fire(1, none);
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(a.refs, 1u);
}

// A point with three sinks advised, enumerated as a host would.
class ConnectionEnumeration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(point.Advise(&sinks[i], &cookies[i]), S_OK);
    }
    ole::ComPtr<IEnumConnections> enumerate()
    {
        ole::ComPtr<IEnumConnections> e;
        EXPECT_EQ(point.EnumConnections(e.put()), S_OK);
        return e;
    }
    // One Next call: its result and the cookies it gave, their references given back.
    struct Fetched
    {
        HRESULT hr;
        std::vector<DWORD> cookies;
    };
    // Releases every reference Next handed out, so later counts reflect only the test, the point
    // and live enumerators.
    static Fetched next(IEnumConnections *e, ULONG count)
    {
        // One element more than asked for serves as a guard: its cookie must still be 0xDEAD
        // afterwards. It also keeps the array pointer non-null when count is 0.
        std::vector<CONNECTDATA> items(count + 1, CONNECTDATA{nullptr, 0xDEAD});
        ULONG fetched = 99;
        Fetched out{e->Next(count, items.data(), &fetched), {}};
        EXPECT_LE(fetched, count);
        // Bounded by count as well, because the expectation above does not stop the function if
        // fetched is too large.
        for (ULONG i = 0; i < fetched && i < count; ++i) {
            out.cookies.push_back(items[i].dwCookie);
            items[i].pUnk->Release();
        }
        EXPECT_EQ(items[count].dwCookie, 0xDEADu) << "wrote past the array";
        return out;
    }
    std::vector<DWORD> cookiesAt(const std::vector<int> &indexes) const
    {
        std::vector<DWORD> out;
        for (int i : indexes)
            out.push_back(cookies[i]);
        return out;
    }

    // Declared before the point, so the point lets go of them before they go.
    Sink sinks[3];
    DWORD cookies[3] = {};
    Container container;
    ole::ConnectionPoint point{&container, IID_TestEvents};
};

TEST_F(ConnectionEnumeration, GivesEverySinkWithItsCookieAndAReference)
{
    auto e = enumerate();
    EXPECT_EQ(sinks[0].refs, 3u); // the test's, the point's and the enumerator's
    CONNECTDATA items[4] = {};
    ULONG fetched = 0;
    // Asking for 4 when 3 are left still delivers the 3; S_FALSE only says that the request was
    // not met in full.
    EXPECT_EQ(e->Next(4, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].pUnk, static_cast<IUnknown *>(&sinks[i]));
        EXPECT_EQ(items[i].dwCookie, cookies[i]);
        EXPECT_EQ(sinks[i].refs, 4u) << "the receiver's own reference";
        items[i].pUnk->Release();
    }
    EXPECT_EQ(items[3].pUnk, nullptr);
    // Dropping the enumerator gives back its hold on the sinks, leaving the test's and the
    // point's.
    e.reset();
    EXPECT_EQ(sinks[0].refs, 2u);
}

TEST_F(ConnectionEnumeration, ListsTheSinksAdvisedWhenItWasMade)
{
    auto before = enumerate();
    ASSERT_EQ(point.Unadvise(cookies[1]), S_OK);
    Sink late;
    DWORD lateCookie = 0;
    ASSERT_EQ(point.Advise(&late, &lateCookie), S_OK);
    EXPECT_EQ(sinks[1].refs, 2u) << "the earlier enumerator still holds the unadvised sink";

    EXPECT_EQ(next(before.get(), 5).cookies, cookiesAt({0, 1, 2}));
    // A removed sink leaves no gap and a new one goes to the end: first, third, late.
    std::vector<DWORD> now = cookiesAt({0, 2});
    now.push_back(lateCookie);
    // The temporary enumerator lives until the whole expression ends, so the raw pointer stays
    // valid inside next.
    EXPECT_EQ(next(enumerate().get(), 5).cookies, now);
    before.reset();
    EXPECT_EQ(sinks[1].refs, 1u);
    point.disconnectAll(); // before 'late' goes
}

TEST_F(ConnectionEnumeration, NextAndSkipCountFromThePosition)
{
    // One case: skip first, then ask for count items. The given list holds sink indexes, which are
    // turned into cookies for the comparison.
    struct Row
    {
        const char *name;
        ULONG skip;
        HRESULT skipped;
        ULONG count;
        HRESULT result;
        std::vector<int> given;
    };
    // With three sinks, skipping 2 and asking for 2 gives only index 2, hence S_FALSE. Skipping 3
    // lands exactly on the end and succeeds; skipping 4 reports S_FALSE, and nothing is left to
    // fetch.
    const Row rows[] = {
        {"one", 0, S_OK, 1, S_OK, {0}},
        {"exactly all", 0, S_OK, 3, S_OK, {0, 1, 2}},
        {"more than there are", 0, S_OK, 5, S_FALSE, {0, 1, 2}},
        {"none asked", 0, S_OK, 0, S_OK, {}},
        {"after a skip", 2, S_OK, 2, S_FALSE, {2}},
        {"skipped to the end", 3, S_OK, 1, S_FALSE, {}},
        {"skipped past the end", 4, S_FALSE, 1, S_FALSE, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto e = enumerate();
        EXPECT_EQ(e->Skip(row.skip), row.skipped);
        const Fetched got = next(e.get(), row.count);
        EXPECT_EQ(got.hr, row.result);
        EXPECT_EQ(got.cookies, cookiesAt(row.given));
    }
}

TEST_F(ConnectionEnumeration, ResetAndClonesKeepPositionsOfTheirOwn)
{
    // Taken before any enumerator exists, so the checks measure the change and don't depend on
    // what else is alive.
    const long objects = ole::ModuleCount::count();
    auto e = enumerate();
    EXPECT_EQ(next(e.get(), 1).cookies, cookiesAt({0}));
    ole::ComPtr<IEnumConnections> clone;
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    EXPECT_EQ(ole::ModuleCount::count(), objects + 2) << "each enumerator keeps its library";
    EXPECT_EQ(next(clone.get(), 1).cookies, cookiesAt({1})) << "a clone starts where it was made";
    EXPECT_EQ(next(e.get(), 1).cookies, cookiesAt({1})) << "moving the clone left the original";

    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(next(e.get(), 5).cookies, cookiesAt({0, 1, 2}));
    // The clone was made at position 1 and has taken one item, so it still has index 2 to give.
    // Neither the reset nor the release of the first enumerator may disturb that.
    e.reset();
    const Fetched rest = next(clone.get(), 5);
    EXPECT_EQ(rest.hr, S_FALSE);
    EXPECT_EQ(rest.cookies, cookiesAt({2}));
    EXPECT_EQ(sinks[2].refs, 3u) << "the clone holds the list";
    clone.reset();
    EXPECT_EQ(sinks[2].refs, 2u);
    EXPECT_EQ(ole::ModuleCount::count(), objects);
}

TEST_F(ConnectionEnumeration, NullPointersAreRefusedAndTakeNothing)
{
    EXPECT_EQ(point.EnumConnections(nullptr), E_POINTER);
    auto e = enumerate();
    ULONG fetched = 77;
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(fetched, 0u);
    // The 77s reveal any write by the refused call, and the sink's count of 3 shows that no
    // reference was taken.
    CONNECTDATA items[2] = {{nullptr, 77}, {nullptr, 77}};
    EXPECT_EQ(e->Next(2, items, nullptr), E_POINTER) << "more than one needs the count back";
    EXPECT_EQ(items[0].dwCookie, 77u);
    EXPECT_EQ(sinks[0].refs, 3u);
    // One at a time needs no count, and the refused calls did not move the position.
    EXPECT_EQ(e->Next(1, items, nullptr), S_OK);
    EXPECT_EQ(items[0].dwCookie, cookies[0]);
    items[0].pUnk->Release();
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);

    ole::ComPtr<IUnknown> asUnknown;
    EXPECT_EQ(e->QueryInterface(IID_IUnknown, asUnknown.putVoid()), S_OK);
    // COM identity rule: asking an object for IUnknown must give the same pointer each time.
    EXPECT_EQ(asUnknown.get(), static_cast<IUnknown *>(e.get()));
    // Starts non-null, so the null below proves that a failed query clears its output.
    void *other = &fetched;
    EXPECT_EQ(e->QueryInterface(IID_IConnectionPoint, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(PropertyBags, NamesMatchWithoutCaseAndKeepTheirOrder)
{
    auto bag = ole::PropertyBag::create();
    ole::Variant seven = ole::Variant::i2(7);
    ole::Variant font = ole::Variant::text(QStringLiteral("MS Sans Serif"));
    ASSERT_EQ(bag->Write(u"NumberItems", &seven.get()), S_OK);
    ASSERT_EQ(bag->Write(u"TextFont", &font.get()), S_OK);
    ole::Variant eight = ole::Variant::i2(8);
    ASSERT_EQ(bag->Write(u"NUMBERITEMS", &eight.get()), S_OK); // replaces, keeps its place

    ASSERT_EQ(bag->entries().size(), 2);
    EXPECT_EQ(bag->entries()[0].name, QStringLiteral("NumberItems"));
    EXPECT_EQ(bag->entries()[1].name, QStringLiteral("TextFont"));

    VARIANT out;
    // The type in the output on entry is the type requested; VT_EMPTY takes the value as stored,
    // here a VT_I2.
    VariantInit(&out);
    ASSERT_EQ(bag->Read(u"numberitems", &out, nullptr), S_OK);
    EXPECT_EQ(out.vt, VT_I2);
    EXPECT_EQ(out.iVal, 8);

    // A requested type is converted to.
    VariantInit(&out);
    out.vt = VT_BSTR;
    ASSERT_EQ(bag->Read(u"NumberItems", &out, nullptr), S_OK);
    EXPECT_EQ(ole::toQString(out.bstrVal), QStringLiteral("8"));
    // Frees the string that Read allocated and sets the type back to VT_EMPTY.
    VariantClear(&out);

    // The stored font name is text that cannot be read as a number, so the conversion fails.
    out.vt = VT_I2;
    EXPECT_EQ(bag->Read(u"textfont", &out, nullptr), DISP_E_TYPEMISMATCH);
    // Clears the VT_I2 request, so the VT_EMPTY check below shows that a missing name leaves the
    // output empty.
    VariantInit(&out);
    EXPECT_EQ(bag->Read(u"BackPic", &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(out.vt, VT_EMPTY);
    EXPECT_EQ(bag->Read(nullptr, &out, nullptr), E_POINTER);
    EXPECT_EQ(bag->Write(u"x", nullptr), E_POINTER);
}

TEST(PropertyBags, WriteStoresTheValueNotTheReference)
{
    auto bag = ole::PropertyBag::create();
    SHORT n = 3;
    ole::Variant ref = ole::Variant::byRef(VT_I2, &n);
    ASSERT_EQ(bag->Write(u"n", &ref.get()), S_OK);
    // Changed after the write: a bag that kept the reference would now show 4. The stored type has
    // also lost its VT_BYREF flag.
    n = 4;
    const ole::Variant *stored = bag->find(QStringLiteral("N"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->vt(), VT_I2);
    EXPECT_EQ(stored->get().iVal, 3);
}

} // namespace
