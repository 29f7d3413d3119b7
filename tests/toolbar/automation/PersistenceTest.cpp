/*
 * Saves a toolbar control into a property bag and loads it back, checking which names are stored,
 * in what order and type, and what state a load leaves behind. The fixture works with its own
 * control, driven through let and addItem, and with copies that load() creates from a bag, keeping
 * the HRESULT for the test to judge. The tests go from a full round trip through other key cases,
 * bad values and repeated initialisation to interrupted saves and the dirty flag. A control
 * accepts one InitNew or Load in its life, so each load needs a new object.
 */
#include "AutomationFixture.h"

#include <AutomationError.h>
#include <ErrorInfo.h>

namespace {

// The fixture's control arrives here with neither InitNew nor Load called, which
// AControlIsInitialisedOnce relies on when its first InitNew must return S_OK.
class StrimletPersistence : public AutomationFixture
{
protected:
    void SetUp() override
    {
        AutomationFixture::SetUp();
        persist = object.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
        ASSERT_TRUE(persist);
    }
    void TearDown() override
    {
        // The extra reference goes first; held past the base's teardown it would keep the control
        // alive.
        persist.reset();
        AutomationFixture::TearDown();
    }
    // A second control, loaded from 'bag'.
    struct Loaded
    {
        ole::ComPtr<IDispatch> object;
        ole::ComPtr<IPersistPropertyBag> persist;
        ::Strimlet *bar = nullptr;
        HRESULT hr = E_FAIL;
    };
    // Gives the control its parent window before loading, so that a test can inspect bar even when
    // Load fails. The outcome goes into hr and is not asserted here. bar owns nothing, so keep the
    // returned struct while using it.
    Loaded load(ole::PropertyBag *bag)
    {
        Loaded out;
        ole::ComPtr<IClassFactory> factory;
        DllGetClassObject(CLSID_Strimlet, IID_IClassFactory, factory.putVoid());
        factory->CreateInstance(nullptr, IID_IDispatch, out.object.putVoid());
        out.persist = out.object.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
        auto hosting = out.object.query<IHostedControl>(IID_IHostedControl);
        hosting->SetParentWindow(reinterpret_cast<OLE_HANDLE>(host.get()));
        OLE_HANDLE window = 0;
        hosting->GetWindow(&window);
        // The handle is a QWidget pointer stored as an integer. It is turned back into QWidget
        // first and then cast down, because a direct reinterpret_cast to Strimlet would skip any
        // base-class pointer adjustment.
        out.bar = static_cast<::Strimlet *>(reinterpret_cast<QWidget *>(window));
        out.hr = out.persist->Load(bag, nullptr);
        return out;
    }
    // Keeps the order of entries(), so the tests can check order as well as presence.
    static QStringList keys(const ole::PropertyBag &bag)
    {
        QStringList out;
        for (const auto &e : bag.entries())
            out << e.name;
        return out;
    }

    ole::ComPtr<IPersistPropertyBag> persist;
};

TEST_F(StrimletPersistence, TwelveItemsRoundTrip)
{
    for (int i = 1; i <= 12; ++i) {
        addItem(QStringLiteral("Caption %1").arg(i), QStringLiteral("key%1").arg(i));
        // Item picks the target of the per-item properties: the tag and tooltip that follow land
        // on item i.
        let(DISPID_Item, ole::Variant::i2(SHORT(i)));
        let(DISPID_ItemTag, ole::Variant::text(QStringLiteral("tag %1").arg(i)));
        let(DISPID_ItemToolTip,
            ole::Variant::text(i == 5 ? QString() : QStringLiteral("tip %1").arg(i)));
    }
    let(DISPID_Item, ole::Variant::i2(3));
    // With item 3 still selected this disables that item alone, which the i != 3 check on the copy
    // depends on.
    let(DISPID_ItemEnabled, ole::Variant::boolean(false));
    let(DISPID_TextBold, ole::Variant::boolean(true));
    // 9.75, like the 8.25 used further down, is exact in binary, so a Single widened to double
    // compares equal without a tolerance.
    let(DISPID_TextSize, ole::Variant::r4(9.75f));
    let(DISPID_TextForeColor, ole::Variant::i4(0x00FF00));
    let(DISPID_BackPic, t(""));

    auto bag = ole::PropertyBag::create();
    ASSERT_EQ(persist->Save(bag.get(), TRUE, TRUE), S_OK);
    const QStringList names = keys(*bag);
    // Seven single entries (the count, five text settings, BackPic) plus six for each item: 7 + 72
    // = 79.
    ASSERT_EQ(names.size(), 7 + 6 * 12);
    EXPECT_EQ(names.mid(0, 6),
              QStringList({QStringLiteral("NumberItems"), QStringLiteral("TextForeColor"),
                           QStringLiteral("TextFont"), QStringLiteral("TextItalic"),
                           QStringLiteral("TextBold"), QStringLiteral("TextSize")}));
    EXPECT_EQ(names.mid(6, 6),
              QStringList({QStringLiteral("ItemPicture1"), QStringLiteral("ItemCaption1"),
                           QStringLiteral("ItemKey1"), QStringLiteral("ItemTag1"),
                           QStringLiteral("ItemToolTip1"), QStringLiteral("ItemEnabled1")}));
    // Six leading names and eleven full item blocks put ItemPicture12 at index 72, so its caption
    // is at 73.
    EXPECT_EQ(names.at(6 + 6 * 11 + 1), QStringLiteral("ItemCaption12"));
    EXPECT_EQ(names.last(), QStringLiteral("BackPic"));
    // Every value stored with its type, defaults and empty texts included.
    EXPECT_EQ(bag->find(QStringLiteral("NumberItems"))->vt(), VT_I2);
    EXPECT_EQ(bag->find(QStringLiteral("TextForeColor"))->vt(), VT_I4);
    EXPECT_EQ(bag->find(QStringLiteral("TextBold"))->vt(), VT_BOOL);
    EXPECT_EQ(bag->find(QStringLiteral("TextSize"))->vt(), VT_R4);
    EXPECT_EQ(bag->find(QStringLiteral("ItemToolTip5"))->vt(), VT_BSTR);
    EXPECT_EQ(bag->find(QStringLiteral("ItemEnabled3"))->get().boolVal, VARIANT_FALSE);

    Loaded copy = load(bag.get());
    ASSERT_EQ(copy.hr, S_OK);
    ASSERT_EQ(copy.bar->NumberItems(), 12);
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.bar->ItemSlots(i).Caption, QStringLiteral("Caption %1").arg(i));
        EXPECT_EQ(copy.bar->ItemSlots(i).Key, QStringLiteral("key%1").arg(i));
        EXPECT_EQ(copy.bar->ItemSlots(i).Tag, QStringLiteral("tag %1").arg(i));
        EXPECT_EQ(copy.bar->ItemSlots(i).ToolTip,
                  i == 5 ? QString() : QStringLiteral("tip %1").arg(i));
        EXPECT_EQ(copy.bar->x_image()(i).Enabled(), i != 3);
        EXPECT_EQ(copy.bar->x_text()(i).ForeColor(), 0x00FF00u); // the template colour until shown
        EXPECT_TRUE(copy.bar->x_text()(i).FontBold());
    }
    EXPECT_DOUBLE_EQ(copy.bar->x_text()(0).FontSize(), 9.75);
    EXPECT_EQ(copy.bar->BackPic(), QString());

    // Saving the copy gives the same bag.
    auto again = ole::PropertyBag::create();
    ASSERT_EQ(copy.persist->Save(again.get(), TRUE, TRUE), S_OK);
    // Matching names are required before the loop, which dereferences find() for each of them.
    ASSERT_EQ(keys(*again), names);
    for (const auto &e : bag->entries())
        EXPECT_EQ(ole::toText(again->find(e.name)->get()), ole::toText(e.value.get()))
            << e.name.toStdString();
}

TEST_F(StrimletPersistence, MainProgramsStoredBagInLowerCase)
{
    auto bag = ole::PropertyBag::create();
    // No assertion reads the two extents; the load has to succeed with such extra names in the
    // bag.
    bag->set(QStringLiteral("_extentx"), ole::Variant::i4(12938));
    bag->set(QStringLiteral("_extenty"), ole::Variant::i4(1535));
    bag->set(QStringLiteral("numberitems"), ole::Variant::i2(0));
    // The top bit is set, so the value is negative as the signed VT_I4 in the bag. ForeColor()
    // must give back the same 32 bits as unsigned.
    bag->set(QStringLiteral("textforecolor"), ole::Variant::i4(LONG(0x80000012u)));
    bag->set(QStringLiteral("textfont"), t("MS Sans Serif"));
    bag->set(QStringLiteral("textitalic"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textbold"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textsize"), ole::Variant::r4(8.25f));
    Loaded c = load(bag.get());
    ASSERT_EQ(c.hr, S_OK);
    EXPECT_EQ(c.bar->NumberItems(), 0);
    EXPECT_EQ(c.bar->x_text()(0).FontName(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(c.bar->x_text()(0).FontSize(), 8.25);
    EXPECT_EQ(c.bar->x_text()(0).ForeColor(), 0x80000012u);
    // This bag has no BackPic entry, which must load as an empty path and not as an error.
    EXPECT_EQ(c.bar->BackPic(), QString());

    // Keys written in one case are found in the other.
    auto upper = ole::PropertyBag::create();
    upper->set(QStringLiteral("NUMBERITEMS"), ole::Variant::i2(1));
    upper->set(QStringLiteral("ITEMCAPTION1"), t("Up"));
    upper->set(QStringLiteral("itemkey1"), t("up"));
    upper->set(QStringLiteral("BACKPIC"), t(""));
    Loaded u = load(upper.get());
    ASSERT_EQ(u.hr, S_OK);
    ASSERT_EQ(u.bar->NumberItems(), 1);
    EXPECT_EQ(u.bar->ItemSlots(1).Caption, QStringLiteral("Up"));
    EXPECT_EQ(u.bar->ItemSlots(1).Key, QStringLiteral("up"));
    EXPECT_EQ(u.bar->x_text()(0).FontName(),
              QStringLiteral("MS Sans Serif")); // missing keys keep the start
}

TEST_F(StrimletPersistence, BadBagsEndTheLoadWhereTheyFail)
{
    // An error of 0 marks a failure whose number and text are left unchecked. itemsAfter is the
    // item count on the control once the load has stopped.
    struct Row
    {
        const char *name;
        std::vector<std::pair<const char *, ole::Variant>> entries;
        int error;
        int itemsAfter;
    };
    // The last column shows how far each load got. A bad NumberItems or text setting fails before
    // the first item exists, hence 0 even with a count of 1. A bad ItemEnabled1 or ItemPicture1
    // fails with item 1 already added, hence 1 of 2. 100000 does not fit the 16-bit count and
    // overflows, while 32767 fits and the load runs on until 40 items exist.
    const std::vector<Row> rows = {
        {"TextCount", {{"NumberItems", t("three")}}, rt::ErrTypeMismatch, 0},
        {"NullCount", {{"NumberItems", ole::Variant::null()}}, rt::ErrInvalidUseOfNull, 0},
        {"HugeCount", {{"NumberItems", ole::Variant::i4(100000)}}, rt::ErrOverflow, 0},
        {"TextSize",
         {{"NumberItems", ole::Variant::i2(1)}, {"TextSize", t("large")}},
         rt::ErrTypeMismatch,
         0},
        {"BadEnabled",
         {{"NumberItems", ole::Variant::i2(2)},
          {"ItemCaption1", t("a")},
          {"ItemEnabled1", t("no")}},
         rt::ErrTypeMismatch,
         1},
        {"MissingPicture",
         {{"NumberItems", ole::Variant::i2(2)}, {"ItemPicture1", t("/no/such/picture.ico")}},
         0 /* the file error */,
         1},
        {"ManyItems", {{"NumberItems", ole::Variant::i2(32767)}}, rt::ErrSubscriptOutOfRange, 40},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto bag = ole::PropertyBag::create();
        for (const auto &[key, value] : row.entries)
            bag->set(QLatin1String(key), value);
        Loaded c = load(bag.get());
        EXPECT_TRUE(FAILED(c.hr));
        // The text comes as the error object of the persistence interface.
        IErrorInfo *error = nullptr;
        // The call hands over the pending error object, so it is fetched straight after the load
        // and released below.
        ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
        BSTR text = nullptr;
        error->GetDescription(&text);
        error->Release();
        if (row.error) {
            EXPECT_EQ(ole::errorNumberFromHresult(c.hr), row.error);
            EXPECT_EQ(ole::toQString(text).toStdString(), rt::standardErrorText(row.error));
        }
        SysFreeString(text);
        EXPECT_EQ(c.bar->NumberItems(), row.itemsAfter);
    }
    EXPECT_EQ(persist->Load(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(persist->Save(nullptr, TRUE, TRUE), E_POINTER);
}

// The persistence contract: one InitNew or one Load per object; anything after it is refused and
// changes nothing.
TEST_F(StrimletPersistence, AControlIsInitialisedOnce)
{
    auto bag = ole::PropertyBag::create();
    bag->set(QStringLiteral("NumberItems"), ole::Variant::i2(1));
    bag->set(QStringLiteral("ItemCaption1"), t("First"));
    bag->set(QStringLiteral("ItemKey1"), t("first"));
    bag->set(QStringLiteral("ItemTag1"), t("tag"));
    // A truth value as the runtime writes it without a locale.
    bag->set(QStringLiteral("TextBold"), t("#TRUE#"));
    Loaded c = load(bag.get());
    ASSERT_EQ(c.hr, S_OK);
    EXPECT_TRUE(c.bar->x_text()(0).FontBold());

    // Carried out, this load would add a second item; the count of 1 and the empty tag in slot 2
    // show that it was not.
    EXPECT_EQ(c.persist->Load(bag.get(), nullptr), E_UNEXPECTED);
    EXPECT_EQ(c.persist->InitNew(), E_UNEXPECTED);
    EXPECT_EQ(c.bar->NumberItems(), 1);
    EXPECT_EQ(c.bar->ItemSlots(1).Tag, QStringLiteral("tag"));
    EXPECT_EQ(c.bar->ItemSlots(2).Tag, QString());

    // The fixture's control covers the other order: InitNew first, then both calls refused.
    ASSERT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->InitNew(), E_UNEXPECTED);
    EXPECT_EQ(persist->Load(bag.get(), nullptr), E_UNEXPECTED);
    EXPECT_EQ(bar->NumberItems(), 0);
}

TEST_F(StrimletPersistence, SaveEndsAtTheFirstMissingPart)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    // Raises the count without adding an item, so it claims a second item whose icon box was not
    // created.
    let(DISPID_NumberItems, ole::Variant::i2(2));
    auto bag = ole::PropertyBag::create();
    EXPECT_TRUE(FAILED(persist->Save(bag.get(), TRUE, TRUE)));
    const QStringList names = keys(*bag);
    ASSERT_EQ(names.size(), 6 + 6 + 5); // item 2's five texts, then its missing icon box
    // ItemEnabled2 would be next, but its value comes from the icon box. The save stops there and
    // leaves the 17 names already written in the bag.
    EXPECT_EQ(names.last(), QStringLiteral("ItemToolTip2"));

    let(DISPID_NumberItems, ole::Variant::i2(41));
    auto beyond = ole::PropertyBag::create();
    const HRESULT hr = persist->Save(beyond.get(), TRUE, TRUE);
    EXPECT_TRUE(FAILED(hr));
}

TEST_F(StrimletPersistence, ChangesMarkTheControlDirtyAndASaveClearsIt)
{
    // The dirty flag is not part of IPersistPropertyBag, so the test reaches past the interface to
    // the concrete class behind object.
    auto *control = static_cast<StrimletControlObject *>(object.get());
    EXPECT_FALSE(control->isDirty());
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    EXPECT_TRUE(control->isDirty());
    auto bag = ole::PropertyBag::create();
    // The second argument decides whether the save clears the flag: with FALSE the bag is written
    // and the control stays dirty.
    ASSERT_EQ(persist->Save(bag.get(), FALSE, TRUE), S_OK);
    EXPECT_TRUE(control->isDirty());
    ASSERT_EQ(persist->Save(bag.get(), TRUE, TRUE), S_OK);
    EXPECT_FALSE(control->isDirty());
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_Strimlet);
}

} // namespace
