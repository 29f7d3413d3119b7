/*
 * Calls members of the dual interfaces through their function tables, the way an early-bound
 * caller does, and compares the results and error objects with what a dispatch caller would see.
 * Two tests look up a table index by name in the type library with slotOf, then fetch the function
 * with slot and call it on a raw interface pointer. The others go through typed interface
 * pointers. Failed calls leave an error object on the calling thread, so the order of failing
 * calls and GetErrorInfo calls matters.
 */
#include "AutomationFixture.h"

#include "Buttons.h"

#include <AutomationError.h>
#include <ErrorInfo.h>
#include <Guid.h>
#include <LibraryResources.h>
#include <TypeLibrary.h>

#include <QLineEdit>

#include <cstring>

namespace {

using StrimletEarlyBinding = AutomationFixture;

// The slot of a member as the type library gives it (32-bit table offsets of 4 bytes a slot).
int slotOf(const QString &name, int invokeKind,
           const QString &interfaceName = QStringLiteral("_Strimlet"))
{
    // Read once, at the first call, and shared by later lookups. The second argument to find a
    // function is its invoke kind: 1 is a method, 2 a property get, 4 a property put.
    static const ole::TypeLibrary lib(
        *ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("TYPELIB"), 1));
    // A property's get and put share a name but have separate slots, so both name and kind must
    // match. An offset of 28 gives 28 / 4 = 7, the first slot after the three of IUnknown and the
    // four of IDispatch. The interface must exist in the library, as the result of find is
    // dereferenced at once.
    for (const auto &f : lib.find(interfaceName)->functions) {
        if (f.name == name && f.invokeKind == invokeKind)
            return f.vtableOffset / 4;
    }
    // No table index is negative, so -1 can't be confused with a real slot.
    return -1;
}

// An interface pointer points at an object whose first field is the address of its function table.
// Fn must match the member's real signature, with the object pointer as first parameter, because
// the cast checks nothing.
template <typename Fn> Fn slot(IUnknown *object, int index)
{
    void **table = nullptr;
    std::memcpy(&table, static_cast<void *>(object), sizeof table);
    return reinterpret_cast<Fn>(table[index]);
}

TEST_F(StrimletEarlyBinding, MembersAnswerInTheirTypeLibrarySlots)
{
    // Held as IUnknown but asked for by the dual interface's identity, so the table behind this
    // pointer is the one whose slots the type library numbers.
    auto dual = object.query<IUnknown>(IID__Strimlet);
    ASSERT_TRUE(dual);
    using AddItemFn = HRESULT (*)(void *, BSTR *, BSTR *, BSTR *);
    using GetFn = HRESULT (*)(void *, VARIANT *);
    using PutFn = HRESULT (*)(void *, VARIANT);

    // The strings go in by address and stay the caller's, hence the two SysFreeString calls after
    // the call. A null BSTR counts as an empty string.
    BSTR caption = ole::bstrFromQString(QStringLiteral("Early")),
         key = ole::bstrFromQString(QStringLiteral("early")), pic = nullptr;
    ASSERT_EQ(slot<AddItemFn>(dual.get(), slotOf(QStringLiteral("AddItem"), 1))(
                  dual.get(), &caption, &key, &pic),
              S_OK);
    SysFreeString(caption);
    SysFreeString(key);
    EXPECT_EQ(bar->NumberItems(), 1);

    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(slot<GetFn>(dual.get(), slotOf(QStringLiteral("NumberItems"), 2))(dual.get(), &v),
              S_OK);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 1);

    ole::Variant one = ole::Variant::i2(1);
    // Item selects the entry that ItemCaption and ItemKey then work on, so it must be set before
    // them.
    ASSERT_EQ(slot<PutFn>(dual.get(), slotOf(QStringLiteral("Item"), 4))(dual.get(), one.get()),
              S_OK);
    ole::Variant renamed = t("Renamed");
    ASSERT_EQ(slot<PutFn>(dual.get(), slotOf(QStringLiteral("ItemCaption"), 4))(dual.get(),
                                                                                renamed.get()),
              S_OK);
    ASSERT_EQ(slot<GetFn>(dual.get(), slotOf(QStringLiteral("ItemCaption"), 2))(dual.get(), &v),
              S_OK);
    EXPECT_EQ(ole::toQString(v.bstrVal), QStringLiteral("Renamed"));
    // Frees the returned string before the next get writes over the same variant.
    VariantClear(&v);
    ASSERT_EQ(slot<GetFn>(dual.get(), slotOf(QStringLiteral("ItemKey"), 2))(dual.get(), &v), S_OK);
    EXPECT_EQ(ole::toQString(v.bstrVal), QStringLiteral("early"));
    VariantClear(&v);

    // A failure is the runtime error's own result.
    ole::Variant bad = t("abc");
    // 0x800A0000 plus error number 13 (0x0D), type mismatch. HRESULT is signed, so the cast lets
    // it compare with the unsigned literal.
    EXPECT_EQ(std::uint32_t(slot<PutFn>(dual.get(), slotOf(QStringLiteral("Item"), 4))(dual.get(),
                                                                                       bad.get())),
              0x800A000Du);
    EXPECT_EQ(slot<GetFn>(dual.get(), slotOf(QStringLiteral("TextSize"), 2))(dual.get(), nullptr),
              E_POINTER);
}

// A failed slot leaves its source and text in the thread's error object, as a failed dispatch
// call gives them in its EXCEPINFO; the number is in the HRESULT.
TEST_F(StrimletEarlyBinding, AFailedSlotLeavesTheStandardErrorObject)
{
    auto dual = object.query<strimlet::_Strimlet>(IID__Strimlet);
    ASSERT_TRUE(dual);
    auto support = object.query<ISupportErrorInfo>(IID_ISupportErrorInfo);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID__Strimlet), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IPersistPropertyBag), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IConnectionPointContainer), S_FALSE);

    const HRESULT hr = dual->put_Item(t("abc").get());
    ASSERT_EQ(hr, ole::hresultFromErrorNumber(rt::ErrTypeMismatch));
    // GetErrorInfo hands the object to the caller and empties the thread's slot. The caller
    // therefore releases it and frees both strings, and a second call gives S_FALSE.
    IErrorInfo *error = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    ASSERT_TRUE(error);
    BSTR description = nullptr, source = nullptr;
    GUID guid{};
    EXPECT_EQ(error->GetDescription(&description), S_OK);
    EXPECT_EQ(error->GetSource(&source), S_OK);
    EXPECT_EQ(error->GetGUID(&guid), S_OK);
    EXPECT_EQ(ole::toQString(description), QStringLiteral("Type mismatch"));
    EXPECT_EQ(ole::toQString(source), QStringLiteral("Strimlet"));
    EXPECT_TRUE(guid == IID__Strimlet);
    SysFreeString(description);
    SysFreeString(source);
    error->Release();
    // Taken once.
    EXPECT_EQ(GetErrorInfo(0, &error), S_FALSE);
    EXPECT_EQ(error, nullptr);

    // The caller's side makes it the runtime error it was.
    dual->put_Item(ole::Variant::i2(41).get());
    VARIANT v;
    VariantInit(&v);
    try {
        // Selecting 41 raises nothing that is checked here; the error under test comes from
        // reading the caption of an entry that doesn't exist.
        ole::throwIfEarlyFailed(dual->get_ItemCaption(&v), dual.get(), IID__Strimlet);
        ADD_FAILURE() << "no error";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrSubscriptOutOfRange);
        EXPECT_EQ(e.description(), "Subscript out of range");
    }
    // A failure without a text of its own leaves no stale object behind.
    dual->put_Item(t("abc").get());
    // The put before it leaves a "Type mismatch" object. If the null-pointer failure didn't clear
    // that, GetErrorInfo would report the wrong error for this call.
    EXPECT_EQ(dual->get_ItemCaption(nullptr), E_POINTER);
    EXPECT_EQ(GetErrorInfo(0, &error), S_FALSE);
}

TEST_F(StrimletEarlyBinding, PropertyPagesInTheirOrder)
{
    auto pages = object.query<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    // Must stop the test on a mismatch, since the three elements are indexed next.
    ASSERT_EQ(list.cElems, 3u);
    EXPECT_EQ(ole::guidToString(list.pElems[0]),
              QStringLiteral("{6119C713-D06B-11D0-8145-444553540000}")); // About
    EXPECT_EQ(ole::guidToString(list.pElems[1]),
              QStringLiteral("{6119C717-D06B-11D0-8145-444553540000}")); // General
    EXPECT_EQ(ole::guidToString(list.pElems[2]),
              QStringLiteral("{6119C711-D06B-11D0-8145-444553540000}")); // Buttons
    // The array was allocated by GetPages with the COM task allocator and belongs to the caller.
    CoTaskMemFree(list.pElems);
    EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
}

} // namespace

TEST_F(StrimletEarlyBinding, ButtonsPageMembersAnswerInTheirTypeLibrarySlots)
{
    ole::ComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Buttons, IID_IClassFactory, factory.putVoid()), S_OK);
    ole::ComPtr<IUnknown> dual;
    // Asks the factory directly for the _Buttons interface, so the table behind dual matches the
    // slots looked up under that name.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID__Buttons, dual.putVoid()), S_OK);
    ole::ComPtr<IHostedPropertyPage> hosted;
    ASSERT_EQ(dual->QueryInterface(IID_IHostedPropertyPage, hosted.putVoid()), S_OK);
    // Goes from the interface to the page base and then down to the concrete class, to reach its
    // widgets. The reference stays valid while hosted or dual holds the object.
    auto &page = *static_cast<::Buttons *>(static_cast<ole::PropertyPage *>(hosted.get()));
    using MemberFn = HRESULT (*)(void *);
    // A name missing from the library gives index -1 and thus E_FAIL, which matches none of the
    // results expected below, instead of a read before the table.
    const auto call = [&](const char *name) {
        const int index = slotOf(QString::fromLatin1(name), 1, QStringLiteral("_Buttons"));
        return index < 0 ? E_FAIL : slot<MemberFn>(dual.get(), index)(dual.get());
    };

    // Filled first, so that the empty text afterwards proves ClearAll did something.
    page.Text1->setText(QStringLiteral("typed"));
    ASSERT_EQ(call("ClearAll"), S_OK);
    EXPECT_EQ(page.Text1->text(), QString());
    ASSERT_EQ(call("DisableBut"), S_OK);
    EXPECT_FALSE(page.Text1->isEnabled());
    ASSERT_EQ(call("EnableBut"), S_OK);
    EXPECT_TRUE(page.Text1->isEnabled());
    // No control is selected, so the two that read one fail with the error they raise.
    EXPECT_EQ(call("SetPicPreview"), ole::hresultFromErrorNumber(rt::ErrSubscriptOutOfRange));
    EXPECT_EQ(call("UpdateInfo"), ole::hresultFromErrorNumber(rt::ErrSubscriptOutOfRange));
    auto support = dual.query<ISupportErrorInfo>(IID_ISupportErrorInfo);
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID__Buttons), S_OK);
    IErrorInfo *error = nullptr;
    // The object left by the failed UpdateInfo call; the support query in between doesn't take it.
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    BSTR description = nullptr;
    error->GetDescription(&description);
    EXPECT_EQ(ole::toQString(description), QStringLiteral("Subscript out of range"));
    SysFreeString(description);
    error->Release();
}
