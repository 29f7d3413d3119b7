/*
 * Checks the control's IDispatch as a host meets it: names and ids, gets and lets, method calls,
 * failures, events and the end of the parent window. Tests act through the helpers of
 * AutomationFixture and compare the value read back, the changes recorded by the site and the
 * parts of the control reached through bar. The item properties act on the slot last let through
 * Item, so the order of lets within a test matters. Where a test expects no notice, it clears
 * site.changed first, because earlier lets have filled it.
 */
#include "AutomationFixture.h"

#include <AutomationError.h>
#include <DispatchArguments.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

using StrimletDispatch = AutomationFixture;

struct NamedMember
{
    const char16_t *name; // spelt in another case than declared
    DISPID id;
};

TEST_F(StrimletDispatch, GetIDsOfNamesFindsEveryMemberWithoutRegardToCase)
{
    const NamedMember members[] = {
        {u"removebutton", 0x6003000E}, {u"ABOUT", 0x60030010},         {u"edititem", 0x60030013},
        {u"ADDITEM", 0x60030014},      {u"removeITEM", 0x60030015},    {u"itemcaption", 0x6803000D},
        {u"ITEMPICTURE", 0x6803000C},  {u"itemtag", 0x6803000B},       {u"ItemKEY", 0x6803000A},
        {u"itemtooltip", 0x68030009},  {u"ITEM", 0x68030008},          {u"numberitems", 0x68030007},
        {u"backpic", 0x68030006},      {u"TEXTFORECOLOR", 0x68030005}, {u"textfont", 0x68030004},
        {u"textitalic", 0x68030003},   {u"TEXTBOLD", 0x68030002},      {u"textsize", 0x68030001},
        {u"itemenabled", 0x68030000},
    };
    for (const NamedMember &m : members) {
        // GetIDsOfNames takes pointers to writable text, so the constant name is copied into a
        // string of its own.
        std::u16string name(m.name);
        LPOLESTR names[] = {name.data()};
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), S_OK);
        EXPECT_EQ(id, m.id) << QString::fromUtf16(m.name).toStdString();
    }
    // ItemCaption is a member but Caption alone is not: a part of a name does not match. The id is
    // set to DISPID_UNKNOWN along with the error.
    std::u16string unknown(u"Caption");
    LPOLESTR names[] = {unknown.data()};
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, nullptr, 1, 0x409, &id), E_POINTER);
}

// One row of the table below. The value goes in as a BSTR whatever the property's own type, so a
// row tests the conversion too; getType is the type the get has to answer with, and expected is
// that answer turned into text.
struct PropertyCase
{
    const char *name;
    DISPID id;
    VARTYPE getType;
    const char *letText; // let as text, read back as text
    const char *expected;
};

TEST_F(StrimletDispatch, EveryPropertyGetsAndLetsByIdAndReportsItsChange)
{
    // ItemCaption and ItemEnabled reach the label and picture box of the current item, so an item
    // has to exist and be chosen first.
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    let(DISPID_Item, ole::Variant::i2(1));
    site.changed.clear();
    // The rows run in this order on one control. Letting Item to "1.5" rounds to 2, a slot without
    // an item, and the next row goes back to 1 before ItemEnabled needs the parts of an item.
    // "&HFF" is read as hexadecimal, 255, and a true Boolean reads back as -1, the value of
    // VARIANT_TRUE.
    const PropertyCase cases[] = {
        {"ItemCaption", DISPID_ItemCaption, VT_BSTR, "Caption", "Caption"},
        {"ItemTag", DISPID_ItemTag, VT_BSTR, "tag", "tag"},
        {"ItemKey", DISPID_ItemKey, VT_BSTR, "key", "key"},
        {"ItemToolTip", DISPID_ItemToolTip, VT_BSTR, "tip", "tip"},
        {"Item", DISPID_Item, VT_I2, "1.5", "2"},
        {"Item", DISPID_Item, VT_I2, "1", "1"},
        {"TextForeColor", DISPID_TextForeColor, VT_I4, "&HFF", "255"},
        {"TextFont", DISPID_TextFont, VT_BSTR, "Arial", "Arial"},
        {"TextItalic", DISPID_TextItalic, VT_BOOL, "True", "-1"},
        {"TextBold", DISPID_TextBold, VT_BOOL, "1", "-1"},
        {"TextSize", DISPID_TextSize, VT_R4, "9.75", "9.75"},
        {"ItemEnabled", DISPID_ItemEnabled, VT_BOOL, "False", "0"},
        {"NumberItems", DISPID_NumberItems, VT_I2, "1", "1"},
        {"BackPic", DISPID_BackPic, VT_BSTR, "", ""},
    };
    for (const PropertyCase &c : cases) {
        SCOPED_TRACE(c.name);
        site.changed.clear();
        let(c.id, t(c.letText));
        // Exactly one notice with the property's own id, even where the value stays the same, as
        // when NumberItems is let to 1 with one item there.
        EXPECT_EQ(site.changed, std::vector<DISPID>{c.id});
        const ole::Variant value = get(c.id);
        EXPECT_EQ(value.vt(), c.getType);
        EXPECT_EQ(ole::toText(value.get()), QString::fromUtf8(c.expected));
    }
    // The caption shows at once, on the label and its shadow; the style reaches the items.
    EXPECT_EQ(bar->x_text()(1).Caption(), QStringLiteral("Caption"));
    EXPECT_EQ(bar->x_Shadow()(1).Caption(), QStringLiteral("Caption"));
    EXPECT_EQ(bar->x_text()(1).FontName(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(bar->x_text()(1).FontSize(), 9.75);
    EXPECT_TRUE(bar->x_text()(1).FontItalic());
    EXPECT_TRUE(bar->x_text()(1).FontBold());
    EXPECT_EQ(bar->ItemSlots(1).Key, QStringLiteral("key"));

    // ItemPicture alone reports nothing and shows nothing new.
    site.changed.clear();
    let(DISPID_ItemPicture, t("/somewhere/new.ico"));
    EXPECT_EQ(text(DISPID_ItemPicture), QStringLiteral("/somewhere/new.ico"));
    EXPECT_TRUE(site.changed.empty());
    // A null picture and a picture of type PICTYPE_NONE both count as no picture.
    EXPECT_FALSE(bar->x_image_tmp()(1).Picture() &&
                 bar->x_image_tmp()(1).Picture()->Type() != PICTYPE_NONE);
}

// A text property given a BSTR of odd byte length gives its last byte back as a character.
TEST_F(StrimletDispatch, TextOfOddByteLengthKeepsItsLastByte)
{
    // Five bytes are two whole characters, T and a, and one byte over, which has to come back as
    // g. The length must be given in bytes, since a length in characters could not be odd.
    const char bytes[] = {'T', 0, 'a', 0, 'g'};
    ole::Variant odd;
    odd.get().vt = VT_BSTR;
    odd.get().bstrVal = SysAllocStringByteLen(bytes, 5);
    let(DISPID_ItemTag, odd);
    EXPECT_EQ(text(DISPID_ItemTag), QStringLiteral("Tag"));
}

TEST_F(StrimletDispatch, StartValuesOfANewControl)
{
    EXPECT_EQ(get(DISPID_Item).get().iVal, 0);
    EXPECT_EQ(get(DISPID_NumberItems).get().iVal, 0);
    EXPECT_EQ(text(DISPID_BackPic), QString());
    // The top bit is set, so this colour is negative as a signed 32-bit number; the cast brings
    // the expected value to the type of lVal.
    EXPECT_EQ(get(DISPID_TextForeColor).get().lVal, LONG(0x80000012u));
    EXPECT_EQ(text(DISPID_TextFont), QStringLiteral("MS Sans Serif"));
    EXPECT_FLOAT_EQ(get(DISPID_TextSize).get().fltVal, 8.25f);
    EXPECT_EQ(get(DISPID_TextBold).get().boolVal, VARIANT_FALSE);
    EXPECT_EQ(get(DISPID_TextItalic).get().boolVal, VARIANT_FALSE);
    EXPECT_EQ(text(DISPID_ItemKey), QStringLiteral("NONE")); // Item 0 is the template
}

TEST_F(StrimletDispatch, MethodsByIdTakeArgumentsOfAnyConvertibleType)
{
    // AddItem's arguments by reference, as a host passes them, and by value.
    QString caption = QStringLiteral("One");
    BSTR captionText = ole::bstrFromQString(caption);
    // The variant holds the address of captionText and not a string of its own. The test therefore
    // still has the BSTR after the call, can see whether it was written to, and frees it itself.
    std::vector<ole::Variant> args = {ole::Variant::byRef(VT_BSTR, &captionText), t("k1"), t("")};
    ole::callMethod(object.get(), DISPID_AddItem, args);
    EXPECT_EQ(ole::toQString(captionText), caption); // left unchanged
    SysFreeString(captionText);
    addItem(QStringLiteral("Two"), QStringLiteral("k2"));
    // The record keeps text, so the integer 3 and the double 2.5 are stored as "3" and "2.5".
    call(DISPID_AddItem, {ole::Variant::i4(3), ole::Variant::r8(2.5), t("")});
    ASSERT_EQ(bar->NumberItems(), 3);
    EXPECT_EQ(bar->ItemSlots(3).Caption, QStringLiteral("3"));
    EXPECT_EQ(bar->ItemSlots(3).Key, QStringLiteral("2.5"));

    // The index arrives as text and is converted. EditItem changes the label on screen but not the
    // record, which keeps the caption Two and the key k2.
    call(DISPID_EditItem, {t("2"), t("Shown"), t("ignored"), t("")});
    EXPECT_EQ(bar->x_text()(2).Caption(), QStringLiteral("Shown"));
    EXPECT_EQ(bar->ItemSlots(2).Caption, QStringLiteral("Two"));
    // Removing item 1 moves the record of item 2 down into slot 1, which is why k2 is found there.
    call(DISPID_RemoveButton, {ole::Variant::i2(1)});
    EXPECT_EQ(bar->NumberItems(), 2);
    EXPECT_EQ(bar->ItemSlots(1).Key, QStringLiteral("k2"));
    call(DISPID_RemoveItem, {});
    EXPECT_EQ(bar->NumberItems(), 2);
}

TEST_F(StrimletDispatch, CurrentItemRules)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    // Item 0 names the template: its key is what the events report over no item.
    let(DISPID_Item, ole::Variant::i2(0));
    let(DISPID_ItemKey, t("NOWHERE"));
    EXPECT_EQ(bar->ItemSlots(0).Key, QStringLiteral("NOWHERE"));

    let(DISPID_Item, ole::Variant::i2(1));
    site.changed.clear();
    // Item is a 16-bit number with 32767 as its largest value, so 40000 overflows. The three
    // refused lets leave Item at 1 and report nothing.
    EXPECT_EQ(errorOf([&] { let(DISPID_Item, ole::Variant::i4(40000)); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([&] { let(DISPID_Item, t("abc")); }), rt::ErrTypeMismatch);
    EXPECT_EQ(errorOf([&] { let(DISPID_Item, ole::Variant::null()); }), rt::ErrInvalidUseOfNull);
    EXPECT_EQ(get(DISPID_Item).get().iVal, 1);
    EXPECT_TRUE(site.changed.empty());
    // A variant made without a value is Empty, which converts to 0; Null above is an error
    // instead.
    let(DISPID_Item, ole::Variant());
    EXPECT_EQ(get(DISPID_Item).get().iVal, 0);

    // No range check on Item itself; the record properties check it.
    let(DISPID_Item, ole::Variant::i2(41));
    EXPECT_EQ(get(DISPID_Item).get().iVal, 41);
    // The slots end at 40, so 41 is the first index past them. Get and let both check it, and -1
    // below fails in the same way.
    for (DISPID id : {DISPID_ItemCaption, DISPID_ItemPicture, DISPID_ItemTag, DISPID_ItemKey,
                      DISPID_ItemToolTip}) {
        EXPECT_EQ(errorOf([&] { get(id); }), rt::ErrSubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { let(id, t("x")); }), rt::ErrSubscriptOutOfRange);
    }
    let(DISPID_Item, ole::Variant::i2(-1));
    EXPECT_EQ(errorOf([&] { get(DISPID_ItemCaption); }), rt::ErrSubscriptOutOfRange);

    // A slot never used reads as empty text; its parts do not exist.
    let(DISPID_Item, ole::Variant::i2(7));
    EXPECT_EQ(text(DISPID_ItemCaption), QString());
    let(DISPID_ItemTag, t("kept"));
    EXPECT_EQ(bar->ItemSlots(7).Tag, QStringLiteral("kept"));
    // Slot 7 has a record but no picture box or label, and these two properties need them. Just
    // the fact of an error is checked, not its number.
    EXPECT_NE(errorOf([&] { get(DISPID_ItemEnabled); }), 0);
    EXPECT_NE(errorOf([&] { let(DISPID_ItemCaption, t("late")); }), 0);
    EXPECT_EQ(bar->ItemSlots(7).Caption, QStringLiteral("late")); // the record took it first
}

TEST_F(StrimletDispatch, EnabledStateAndCaptionColour)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    addItem(QStringLiteral("B"), QStringLiteral("b"));
    let(DISPID_Item, ole::Variant::i2(2));
    const auto colourBefore = bar->x_text()(2).ForeColor();
    let(DISPID_ItemEnabled, ole::Variant::boolean(false));
    EXPECT_FALSE(bar->x_image()(2).Enabled());
    EXPECT_EQ(bar->x_text()(2).ForeColor(), colourBefore); // not repainted
    EXPECT_FALSE(bar->x_Shadow()(2).Visible());

    // Letting the colour paints the captions anew. Items 0 and 1 take the new colour, while item
    // 2, disabled above without any repaint, now turns grey and gets its shadow.
    let(DISPID_TextForeColor, ole::Variant::i4(0x0000FF));
    EXPECT_EQ(bar->x_text()(0).ForeColor(), 0x0000FFu);
    EXPECT_EQ(bar->x_text()(1).ForeColor(), 0x0000FFu);
    EXPECT_EQ(bar->x_text()(2).ForeColor(), 0x808080u);
    EXPECT_TRUE(bar->x_Shadow()(2).Visible());

    const QString shadowFont = bar->x_Shadow()(1).FontName();
    let(DISPID_TextFont, t("Courier"));
    EXPECT_EQ(bar->x_text()(1).FontName(), QStringLiteral("Courier"));
    EXPECT_EQ(bar->x_Shadow()(1).FontName(), shadowFont); // shadows follow at the next repaint
}

TEST_F(StrimletDispatch, NumberItemsIsOnlyACount)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    addItem(QStringLiteral("B"), QStringLiteral("b"));
    // Lowers the number without touching the labels. Save goes by the number, so it writes no item
    // entries even though two items are still there.
    let(DISPID_NumberItems, ole::Variant::i2(0));
    EXPECT_TRUE(bar->x_text().exists(2)); // the items stay
    auto bag = ole::PropertyBag::create();
    auto persist = object.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
    // The second TRUE asks for all the properties and not just the changed ones, which the count
    // of entries below relies on.
    ASSERT_EQ(persist->Save(bag.get(), TRUE, TRUE), S_OK);
    ASSERT_TRUE(bag->find(QStringLiteral("NumberItems")));
    EXPECT_EQ(bag->find(QStringLiteral("NumberItems"))->get().iVal, 0);
    EXPECT_FALSE(bag->find(QStringLiteral("ItemCaption1")));
    EXPECT_EQ(bag->entries().size(), 7);

    // Set above the parts that exist, the style lets fail at the first missing caption,
    // after the template and the lower items changed and the change was reported.
    let(DISPID_NumberItems, ole::Variant::i2(3));
    site.changed.clear();
    EXPECT_NE(errorOf([&] { let(DISPID_TextFont, t("Courier")); }), 0);
    EXPECT_EQ(bar->x_text()(0).FontName(), QStringLiteral("Courier"));
    EXPECT_EQ(bar->x_text()(2).FontName(), QStringLiteral("Courier"));
    EXPECT_EQ(site.changed, std::vector<DISPID>{DISPID_TextFont});
}

TEST_F(StrimletDispatch, BackPicLoadsAndRepaints)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    // A red background shows in the icon box, which is repainted from it.
    QTemporaryDir dir;
    const QString red = dir.filePath(QStringLiteral("red.bmp"));
    QImage picture(600, 58, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(red, "BMP"));
    // Read before the let, so that a higher count afterwards shows the box was repainted by it.
    const auto refreshes = bar->x_image()(1).refreshCount();
    let(DISPID_BackPic, ole::Variant::text(red));
    EXPECT_EQ(text(DISPID_BackPic), red);
    ASSERT_TRUE(bar->Picture());
    EXPECT_EQ(bar->Picture()->Type(), PICTYPE_BITMAP);
    EXPECT_GT(bar->x_image()(1).refreshCount(), refreshes);
    // QColor made from a QRgb ignores the alpha byte, so just red, green and blue are compared.
    EXPECT_EQ(QColor(bar->x_image()(1).image().pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(site.changed.back(), DISPID_BackPic);

    // "" removes it: the boxes take the control's background colour again.
    let(DISPID_BackPic, t(""));
    EXPECT_FALSE(bar->Picture() && bar->Picture()->Type() != PICTYPE_NONE);
    EXPECT_EQ(bar->x_image()(1).image().pixel(0, 0), bar->translateColor(bar->BackColor()));
    EXPECT_EQ(site.changed.back(), DISPID_BackPic);

    site.changed.clear();
    // The test needs a path at which no file exists.
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-background.bmp"));
    EXPECT_NE(errorOf([&] { let(DISPID_BackPic, ole::Variant::text(missing)); }), 0);
    EXPECT_EQ(text(DISPID_BackPic), missing); // the path was stored before the load failed
    // The load fails after the path is stored and before the change is reported, so the new text
    // can be read although no notice was sent.
    EXPECT_TRUE(site.changed.empty());
}

TEST_F(StrimletDispatch, LetsWithValuesThatDoNotConvertChangeNothing)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    let(DISPID_Item, ole::Variant::i2(1));
    // Pairs a property with a value it cannot take and the error that must follow. Null gives
    // ErrInvalidUseOfNull, text that does not read as the property's type gives ErrTypeMismatch,
    // and a number beyond the type gives ErrOverflow, such as 1e6 for the 16-bit NumberItems or
    // 1e300 for the single-precision TextSize.
    struct Row
    {
        DISPID id;
        ole::Variant value;
        int error;
    };
    const std::vector<Row> rows = {
        {DISPID_ItemCaption, ole::Variant::null(), rt::ErrInvalidUseOfNull},
        {DISPID_ItemKey, ole::Variant::null(), rt::ErrInvalidUseOfNull},
        {DISPID_NumberItems, t("many"), rt::ErrTypeMismatch},
        {DISPID_NumberItems, ole::Variant::r8(1e6), rt::ErrOverflow},
        {DISPID_TextForeColor, t("red"), rt::ErrTypeMismatch},
        {DISPID_TextForeColor, ole::Variant::r8(1e12), rt::ErrOverflow},
        {DISPID_TextFont, ole::Variant::null(), rt::ErrInvalidUseOfNull},
        {DISPID_TextBold, t("maybe"), rt::ErrTypeMismatch},
        {DISPID_TextItalic, ole::Variant::null(), rt::ErrInvalidUseOfNull},
        {DISPID_TextSize, t("big"), rt::ErrTypeMismatch},
        {DISPID_TextSize, ole::Variant::r8(1e300), rt::ErrOverflow},
        {DISPID_ItemEnabled, t("yes"), rt::ErrTypeMismatch},
        {DISPID_BackPic, ole::Variant::null(), rt::ErrInvalidUseOfNull},
    };
    // Cleared once and not per row, so a notice sent by any of the rows is still there for the
    // check after the loop.
    site.changed.clear();
    for (const Row &row : rows) {
        // Read back again after the failed let: the value has to be converted before anything is
        // stored, or the two texts would differ.
        const ole::Variant before = get(row.id);
        EXPECT_EQ(errorOf([&] { let(row.id, row.value); }), row.error) << std::hex << row.id;
        EXPECT_EQ(ole::toText(get(row.id).get()), ole::toText(before.get())) << std::hex << row.id;
    }
    EXPECT_TRUE(site.changed.empty());
    EXPECT_EQ(bar->x_text()(1).Caption(), QStringLiteral("A"));
}

TEST_F(StrimletDispatch, InvokeRejectsBadCallsWithClearResults)
{
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(rawInvoke(0x12345, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    // AddItem takes three arguments and RemoveItem none, so one argument is the wrong count for
    // both.
    EXPECT_EQ(rawInvoke(DISPID_AddItem, DISPATCH_METHOD, {t("x").get()}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(rawInvoke(DISPID_RemoveItem, DISPATCH_METHOD, {t("x").get()}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(rawInvoke(DISPID_Item, DISPATCH_PROPERTYGET, {t("x").get()}, &result),
              DISP_E_BADPARAMCOUNT);
    // A let with no value at all is a wrong count too.
    EXPECT_EQ(rawInvoke(DISPID_Item, DISPATCH_PROPERTYPUT, {}, nullptr, nullptr, false),
              DISP_E_BADPARAMCOUNT);
    // The id exists, but as a method; asked for as a property it counts as not found.
    EXPECT_EQ(rawInvoke(DISPID_AddItem, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(object->Invoke(DISPID_Item, GUID_NULL, 0x409, DISPATCH_PROPERTYGET, nullptr, &result,
                             nullptr, nullptr),
              E_POINTER);
    // Claims two arguments but has no array to hold them. The call has to notice this before it
    // reads an argument.
    DISPPARAMS broken{nullptr, nullptr, 2, 0};
    EXPECT_EQ(object->Invoke(DISPID_AddItem, GUID_NULL, 0x409, DISPATCH_METHOD, &broken, nullptr,
                             nullptr, nullptr),
              E_POINTER);
    EXPECT_EQ(bar->NumberItems(), 0);

    // A method argument that does not convert names itself.
    ole::Variant nullArg = ole::Variant::null(), key = t("k"), pic = t("");
    std::vector<VARIANT> args = {pic.get(), key.get(),
                                 nullArg.get()}; // reversed: the caption is Null
    EXCEPINFO info{};
    DISPPARAMS p{args.data(), nullptr, 3, 0};
    UINT argErr = 99;
    EXPECT_EQ(object->Invoke(DISPID_AddItem, GUID_NULL, 0x409, DISPATCH_METHOD, &p, nullptr, &info,
                             &argErr),
              DISP_E_EXCEPTION);
    // The low half of scode is the run-time error number: 0x5E is 94, invalid use of Null.
    EXPECT_EQ(std::uint32_t(info.scode), 0x800A005Eu); // 94
    // The position counts in the reversed array: the picture is 0, the key 1 and the caption 2.
    // Starting from 99 shows that the call really set it.
    EXPECT_EQ(argErr, 2u);
    ole::clearExcepInfo(&info);
    EXPECT_EQ(bar->NumberItems(), 0);
    // A get with no place for the result still succeeds.
    EXPECT_EQ(rawInvoke(DISPID_Item, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, nullptr), S_OK);
}

TEST_F(StrimletDispatch, FailuresCarryTheRuntimeErrorInExcepinfo)
{
    // Forty items, even with empty text, fill the slots up to the last one, so the next AddItem
    // has no record to go to.
    for (int i = 0; i < 40; ++i)
        addItem(QString(), QString());
    ole::Variant caption = t("41st"), key = t("k"), pic = t("");
    std::vector<VARIANT> args = {pic.get(), key.get(), caption.get()};
    EXCEPINFO info{};
    // An old value, to show that the failing call writes scode anew.
    info.scode = 123;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(rawInvoke(DISPID_AddItem, DISPATCH_METHOD, args, &result, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(std::uint32_t(info.scode), 0x800A0009u);
    EXPECT_EQ(ole::toQString(info.bstrDescription), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(result.vt, VT_EMPTY);
    // The texts in EXCEPINFO belong to the caller, so the record is cleared, but not before the
    // description has been compared.
    ole::clearExcepInfo(&info);
    EXPECT_EQ(bar->NumberItems(), 40);
}

TEST_F(StrimletDispatch, EventsReachTheSinkByReference)
{
    addItem(QStringLiteral("A"), QStringLiteral("one"));
    addItem(QStringLiteral("B"), QStringLiteral("two"));
    auto container = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    ole::ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID___Strimlet, point.put()), S_OK);
    ole::ComPtr<IConnectionPoint> none;
    // The sink is itself a plain IDispatch, but the connection point is found by the id of the
    // event interface and not by IID_IDispatch.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.put()), CONNECT_E_NOCONNECTION);
    RecordingSink sink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    // A handler that writes ItemID changes that slot's key.
    sink.onEvent = [](DISPID id, DISPPARAMS &p) {
        if (id == DISPID_ItemSelect)
            ole::DispatchArguments(p).setText(0, QStringLiteral("renamed"));
    };

    std::int16_t button = 1, shift = 2;
    float x = 40, y = 20; // over item 1
    bar->UserControl_MouseDown(button, shift, x, y);
    // Set again so that the call starts over item 1 whatever the one before left in x.
    x = 40;
    bar->UserControl_MouseUp(button, shift, x, y);

    ASSERT_GE(sink.seen.size(), 3u);
    const auto &down = sink.seen[0];
    EXPECT_EQ(down.id, DISPID_MouseDown);
    EXPECT_EQ(down.itemId, QStringLiteral("one"));
    EXPECT_EQ(down.types,
              (std::vector<VARTYPE>{VT_BSTR | VT_BYREF, VT_I2 | VT_BYREF, VT_I2 | VT_BYREF,
                                    VT_R4 | VT_BYREF, VT_R4 | VT_BYREF}));
    EXPECT_EQ(down.button, 1);
    EXPECT_EQ(down.shift, 2);
    EXPECT_FLOAT_EQ(down.x, 25); // reduced by 15 right of the grip
    EXPECT_FLOAT_EQ(down.y, 20);
    // Counted from the end: ItemSelect is the last event and MouseUp the one before it, however
    // many events came earlier.
    const auto &up = sink.seen[sink.seen.size() - 2];
    EXPECT_EQ(up.id, DISPID_MouseUp);
    EXPECT_EQ(up.types.size(), 4u);
    EXPECT_EQ(sink.seen.back().id, DISPID_ItemSelect);
    // The sink noted the text before its handler renamed it, so the old key stands here and the
    // new one in the record.
    EXPECT_EQ(sink.seen.back().itemId, QStringLiteral("one"));
    EXPECT_EQ(bar->ItemSlots(1).Key, QStringLiteral("renamed"));
    EXPECT_EQ(bar->ItemSlots(2).Key, QStringLiteral("two"));

    // The sink is a local of this test and the control lives on until TearDown, so the connection
    // has to end here. The click after it must leave the number of events unchanged.
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    const auto count = sink.seen.size();
    x = 40;
    bar->UserControl_MouseDown(button, shift, x, y);
    EXPECT_EQ(sink.seen.size(), count);
}

TEST_F(StrimletDispatch, HostedInItsParentAndClosedWithIt)
{
    EXPECT_EQ(bar->parentWidget(), host.get());
    EXPECT_EQ(bar->height(), 58); // 875 twips
    // A QPointer turns null when its widget is deleted. The plain pointer bar does not, and must
    // not be used after the host is gone.
    QPointer<::Strimlet> watched(bar);
    host.reset(); // the window goes, and the control with it
    EXPECT_TRUE(watched.isNull());
    // The automation object outlives its widget, as object and hosting still hold it. Calls that
    // need the widget then fail with an error, and TearDown can still call Close.
    EXPECT_EQ(errorOf([&] { get(DISPID_NumberItems); }), rt::ErrObjectNotSet);
    // Starts at 1 so that the 0 below shows the failing call cleared it.
    OLE_HANDLE window = 1;
    EXPECT_EQ(hosting->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, 0);
}

} // namespace
