/*
 * Puts a COM face on the Strimlet widget, so that automation hosts can drive it by name, by vtable
 * slot or through a property bag. Late calls enter at Invoke and early ones at the get_, put_ and
 * method slots; both end in getProperty, letProperty or the same widget methods, so the two ways
 * agree. Changes go back out through propertyChanged, and mouse events through the connection
 * point. The widget can die before this object, when the host destroys its parent window or calls
 * Close; member calls then fail in live() with a runtime error.
 */
#include "StrimletControlObject.h"

#include "Strimlet.h"
#include "StrimletIdentity.h"
#include "StrimletPersistence.h"
#include "StrimletTypeLibrary.h"
#include "frmAbout.h"

#include <AutomationError.h>
#include <Bstr.h>
#include <ConnectionPointEnumerator.h>
#include <DispatchArguments.h>
#include <LoadPicture.h>
#include <ModuleCount.h>
#include <VariantConvert.h>

#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

const QString kSource = QStringLiteral("Strimlet");

using Member = ole::DispatchMember;

// The members of _Strimlet as its IDL declares them, made into a table at build time (so the
// control answers by name even from a library file whose type library was damaged); names
// are found without regard to case.
constexpr auto &kMembers = strimlet::_Strimlet_Members;

// Looks up a member of either kind by number. The pointer leads into the constant table, so it
// stays valid and nobody frees it; null means the number is not in the table.
const Member *memberOf(DISPID id)
{
    for (const Member &m : kMembers) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

// Turns a property name from a change notice into its number. Unlike GetIDsOfNames this match is
// case-sensitive, so the names passed to propertyChanged must be spelled as in the table. Methods
// are passed over, and a name without a match gives DISPID_UNKNOWN.
DISPID idOfProperty(const QString &name)
{
    for (const Member &m : kMembers) {
        if (!m.isMethod() && name == QLatin1String(m.name))
            return m.id;
    }
    return DISPID_UNKNOWN;
}

// Half intensity (128 of 255) in each channel. A disabled item keeps this colour whatever
// TextForeColor is set to.
constexpr UserControl::OleColor DisabledCaption = 0x808080;

// Hands a value over to the caller without copying it. The bits move to the caller's VARIANT and
// the local one is then emptied; otherwise its destructor would free a text the caller now holds.
// A null result means the caller does not want the value, which is then simply dropped.
void setResult(VARIANT *result, ole::Variant value)
{
    if (!result)
        return;
    VariantInit(result);
    *result = value.get();
    VariantInit(&value.get()); // the caller owns it now
}

} // namespace

StrimletControlObject *StrimletControlObject::create()
{
    return new StrimletControlObject;
}

// The widget starts without a parent, so this object has to delete it until SetParentWindow gives
// it one.
StrimletControlObject::StrimletControlObject()
    : m_control(new Strimlet(nullptr))
    , m_events(this, strimlet::DIID___Strimlet)
    , m_propertyNotify(this, IID_IPropertyNotifySink)
{
    // Paired with the decrement at the end of the destructor, so the count covers the object's
    // whole life.
    ole::ModuleCount::increment();
    m_control->setEvents(this);
    m_control->setPropertyChangedNotice([this](const QString &name) { propertyChanged(name); });
}

StrimletControlObject::~StrimletControlObject()
{
    // Null here if Close or the parent window has already destroyed the widget. Both links back to
    // this object are cut before the delete, so that nothing the widget does while it is torn down
    // can call into an object that is itself being destroyed.
    if (m_control) {
        m_control->setEvents(nullptr);
        m_control->setPropertyChangedNotice({});
        delete m_control.data();
    }
    ole::ModuleCount::decrement();
}

// The way to the widget for the member calls and for loading and saving. It throws instead of
// returning null, so callers need no check of their own but must run inside one of the ole::run
// wrappers, which stand between a runtime error and the host.
Strimlet &StrimletControlObject::live() const
{
    // The host destroyed the window that held the control.
    if (!m_control)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    return *m_control;
}

// ---- IUnknown

HRESULT StrimletControlObject::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    // COM identity requires that asking for IUnknown gives the same pointer every time, so it is
    // tied to one base here, the same one that serves IDispatch and the control's own interface.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == strimlet::IID__Strimlet)
        *ppv = static_cast<strimlet::_Strimlet *>(this);
    else if (riid == IID_ISpecifyPropertyPages)
        *ppv = static_cast<ISpecifyPropertyPages *>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer *>(this);
    else if (riid == IID_IPersistPropertyBag || riid == IID_IPersist)
        *ppv = static_cast<IPersistPropertyBag *>(this);
    else if (riid == IID_IHostedControl)
        *ppv = static_cast<IHostedControl *>(this);
    else if (riid == IID_IProvideClassInfo)
        *ppv = static_cast<IProvideClassInfo *>(this);
    else if (riid == IID_ISupportErrorInfo)
        *ppv = static_cast<ISupportErrorInfo *>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The reference belongs to the caller, who must give it back with Release.
    AddRef();
    return S_OK;
}

ULONG StrimletControlObject::AddRef()
{
    return ++m_refs;
}

ULONG StrimletControlObject::Release()
{
    // The count is kept in a local, because after the delete the member no longer exists and must
    // not be read for the return value.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// ---- IDispatch

HRESULT StrimletControlObject::GetTypeInfoCount(UINT *pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    // Answers 0 when the type information cannot be had, which matches GetTypeInfo refusing index
    // 0 in that case.
    return ole::runAllocating([&] {
        *pctinfo = StrimletTypeLibrary::typeInfo(QStringLiteral("_Strimlet")) ? 1 : 0;
        return S_OK;
    });
}

HRESULT StrimletControlObject::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo **ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0)
        return DISP_E_BADINDEX;
    // detach gives the reference to the caller instead of releasing it when the temporary pointer
    // ends.
    return ole::runAllocating([&] {
        *ppTInfo = StrimletTypeLibrary::typeInfo(QStringLiteral("_Strimlet")).detach();
        return *ppTInfo ? S_OK : DISP_E_BADINDEX;
    });
}

HRESULT StrimletControlObject::GetIDsOfNames(REFIID, LPOLESTR *rgszNames, UINT cNames, LCID,
                                             DISPID *rgDispId)
{
    if (!rgszNames || !rgDispId)
        return E_POINTER;
    if (cNames == 0)
        return E_INVALIDARG;
    // Everything is marked unknown first, so that a partial answer is still well defined. For the
    // two names "AddItem" and "pic", the first gets its number, the second stays DISPID_UNKNOWN
    // and the call returns DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    const QString name = ole::fromOleString(rgszNames[0]);
    for (const Member &m : kMembers) {
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) {
            rgDispId[0] = m.id;
            // Named arguments are not taken.
            return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT StrimletControlObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                      DISPPARAMS *pDispParams, VARIANT *pVarResult,
                                      EXCEPINFO *pExcepInfo, UINT *puArgErr)
{
    // IDispatch reserves this parameter: it must be the null GUID.
    if (!(riid == GUID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (!pDispParams)
        return E_POINTER;
    // A null argument array is accepted only with a count of zero.
    if (pDispParams->cArgs && !pDispParams->rgvarg)
        return E_POINTER;
    // The host may release its last reference from inside an event it handles.
    ole::ComPtr<IDispatch> keepAlive(this);
    return ole::runMember(pExcepInfo, kSource, [&] {
        return invokeMember(dispIdMember, wFlags, *pDispParams, pVarResult, puArgErr);
    });
}

// Checks the shape of the call (kind, argument count, named arguments) before touching the widget.
// These refusals come back as plain HRESULTs, while errors from the members themselves are thrown
// and pass through the wrapper in Invoke.
HRESULT StrimletControlObject::invokeMember(DISPID id, WORD flags, DISPPARAMS &params,
                                            VARIANT *result, UINT *argErr)
{
    const Member *member = memberOf(id);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;

    if (!member->isMethod()) {
        // Put is tested before get, so a call carrying both flags is taken as an assignment. Both
        // put kinds are treated alike.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            if (params.cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            // The new value may come unnamed or under the one name automation uses for it,
            // DISPID_PROPERTYPUT. A named count of 1 without the array of names is refused too.
            if (params.cNamedArgs > 1 ||
                (params.cNamedArgs == 1 &&
                 (!params.rgdispidNamedArgs || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
                return DISP_E_PARAMNOTFOUND;
            letProperty(id, ole::DispatchArguments(params).at(0));
            return S_OK;
        }
        // Some hosts cannot tell a property read from a call without arguments and send both
        // flags. With DISPATCH_METHOD | DISPATCH_PROPERTYGET (1 | 2 = 3) a property is read here,
        // and a method still passes the DISPATCH_METHOD test below.
        if (flags & DISPATCH_PROPERTYGET) {
            if (params.cArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            // Read into a local first, so that an error thrown by getProperty leaves the caller's
            // result untouched.
            ole::Variant value;
            getProperty(id, value.get());
            setResult(result, std::move(value));
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    // No parameter is optional: too few arguments are refused just as too many are.
    if (params.cArgs != UINT(member->paramCount))
        return DISP_E_BADPARAMCOUNT;
    // Each argument is converted as the runtime passes a by-reference argument of another
    // type (a copy), and none is written back.
    const ole::DispatchArguments args(params, argErr);

    // Fetched before the switch, so even About, which does not use the widget, fails once the
    // widget is gone. The early-bound About calls live() for the same result.
    Strimlet &control = live();
    switch (id) {
    case strimlet::DISPID_RemoveButton:
        control.RemoveButton(args.int16(0));
        break;
    case strimlet::DISPID_About:
        showAboutWindow();
        break;
    case strimlet::DISPID_EditItem: {
        // All four arguments are converted, in order, before the item is edited, so one that does
        // not convert leaves the item as it was.
        const SHORT num = args.int16(0);
        const QString item = args.text(1);
        const QString key = args.text(2);
        const QString pic = args.text(3);
        control.EditItem(num, item, key, pic);
        break;
    }
    case strimlet::DISPID_AddItem: {
        const QString item = args.text(0);
        const QString key = args.text(1);
        const QString pic = args.text(2);
        control.AddItem(item, key, pic);
        break;
    }
    case strimlet::DISPID_RemoveItem:
        control.RemoveItem();
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // Methods return nothing, so a caller that offers a result gets an empty VARIANT.
    if (result)
        VariantInit(result);
    return S_OK;
}

// Reads one property into out, which must hold nothing that needs freeing, since it is overwritten
// and not cleared. The Item... texts come from the slot that Item selects, and an Item outside 0
// to 40 is a subscript error. The Text... styles come from caption part 0, the template, so they
// can be read even when there are no items.
void StrimletControlObject::getProperty(DISPID id, VARIANT &out)
{
    Strimlet &c = live();
    ole::Variant value;
    switch (id) {
    case strimlet::DISPID_ItemCaption:
        value = ole::Variant::text(c.ItemSlots(c.Item()).Caption);
        break;
    case strimlet::DISPID_ItemPicture:
        value = ole::Variant::text(c.ItemSlots(c.Item()).Picture);
        break;
    case strimlet::DISPID_ItemTag:
        value = ole::Variant::text(c.ItemSlots(c.Item()).Tag);
        break;
    case strimlet::DISPID_ItemKey:
        value = ole::Variant::text(c.ItemSlots(c.Item()).Key);
        break;
    case strimlet::DISPID_ItemToolTip:
        value = ole::Variant::text(c.ItemSlots(c.Item()).ToolTip);
        break;
    case strimlet::DISPID_Item:
        value = ole::Variant::i2(c.Item());
        break;
    case strimlet::DISPID_NumberItems:
        value = ole::Variant::i2(c.NumberItems());
        break;
    case strimlet::DISPID_BackPic:
        value = ole::Variant::text(c.BackPic());
        break;
    case strimlet::DISPID_TextForeColor:
        value = ole::Variant::i4(LONG(c.x_text()(0).ForeColor()));
        break;
    case strimlet::DISPID_TextFont:
        value = ole::Variant::text(c.x_text()(0).FontName());
        break;
    case strimlet::DISPID_TextItalic:
        value = ole::Variant::boolean(c.x_text()(0).FontItalic());
        break;
    case strimlet::DISPID_TextBold:
        value = ole::Variant::boolean(c.x_text()(0).FontBold());
        break;
    case strimlet::DISPID_TextSize:
        value = ole::Variant::r4(float(c.x_text()(0).FontSize()));
        break;
    case strimlet::DISPID_ItemEnabled:
        // The enabled state is held by the item's picture part and not by its slot record, so it
        // is that part array which is indexed here.
        value = ole::Variant::boolean(c.x_image()(c.Item()).Enabled());
        break;
    default:
        throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    }
    // Ownership moves to out; emptying the local keeps its destructor from freeing the same text.
    out = value.get();
    VariantInit(&value.get());
}

// A caption style goes to the template caption, is reported, then walks the items.
template <typename Setter, typename Value>
void StrimletControlObject::setCaptionStyle(Strimlet &c, Setter set, const Value &value,
                                            QStringView name)
{
    (c.x_text()(0).*set)(value);
    // Reported once for the whole set, before the items are walked. A listener that reads the
    // property back already gets the new value, because getProperty reads the template.
    propertyChanged(name.toString());
    for (int i = 1; i <= c.NumberItems(); ++i)
        (c.x_text()(i).*set)(value);
}

// Writes one property, for late and early callers alike. The value is converted before anything is
// stored, so a value that does not convert changes nothing and sends no notice. Steps done before
// a later step fails are not undone.
void StrimletControlObject::letProperty(DISPID id, const VARIANT &value)
{
    Strimlet &c = live();
    // The record properties check the current item before they convert.
    auto slot = [&]() -> ToolItem & { return c.ItemSlots(c.Item()); };
    switch (id) {
    case strimlet::DISPID_ItemCaption: {
        ToolItem &record = slot();
        const QString caption = ole::toText(value);
        record.Caption = caption;
        // The caption is kept in three places: the slot record that getProperty reads, the visible
        // text and its shadow. They have to change together, or the engraved look of a disabled
        // item would show two different texts.
        c.x_text()(c.Item()).setCaption(caption);
        c.x_Shadow()(c.Item()).setCaption(caption);
        propertyChanged(QStringLiteral("ItemCaption"));
        break;
    }
    case strimlet::DISPID_ItemPicture: {
        ToolItem &record = slot();
        record.Picture = ole::toText(value); // shown at the item's next EditItem; no report
        break;
    }
    case strimlet::DISPID_ItemTag: {
        ToolItem &record = slot();
        record.Tag = ole::toText(value);
        propertyChanged(QStringLiteral("ItemTag"));
        break;
    }
    case strimlet::DISPID_ItemKey: {
        ToolItem &record = slot();
        record.Key = ole::toText(value);
        propertyChanged(QStringLiteral("ItemKey"));
        break;
    }
    case strimlet::DISPID_ItemToolTip: {
        ToolItem &record = slot();
        record.ToolTip = ole::toText(value);
        propertyChanged(QStringLiteral("ItemToolTip"));
        break;
    }
    case strimlet::DISPID_Item:
        c.setItem(ole::toInt16(value)); // no range check: the record properties check it
        propertyChanged(QStringLiteral("Item"));
        break;
    case strimlet::DISPID_NumberItems:
        // Changes the count alone. Later style changes and the TextForeColor loop walk the items
        // up to this number.
        c.setNumberItems(ole::toInt16(value));
        propertyChanged(QStringLiteral("NumberItems"));
        break;
    case strimlet::DISPID_BackPic: {
        const QString path = ole::toText(value);
        // The path is stored before the file is loaded, so an error from LoadPicture leaves the
        // new path beside the old picture, with no notice sent.
        c.setBackPic(path);
        c.setPicture(LoadPicture(path));
        propertyChanged(QStringLiteral("BackPic"));
        // Comes after setPicture because the resting looks of the items are drawn from the
        // background picture as well as from their own.
        c.RefreshItems();
        break;
    }
    case strimlet::DISPID_TextForeColor: {
        const auto color = UserControl::OleColor(ole::toInt32(value));
        // The template takes the requested colour even if every item is disabled, so reading
        // TextForeColor gives back what was set.
        c.x_text()(0).setForeColor(color);
        propertyChanged(QStringLiteral("TextForeColor"));
        for (int i = 1; i <= c.NumberItems(); ++i) {
            // Only enabled items take the new colour. A disabled one is put back to grey with its
            // shadow shown, which together make the engraved caption.
            if (c.x_image()(i).Enabled()) {
                c.x_text()(i).setForeColor(color);
            } else {
                c.x_text()(i).setForeColor(DisabledCaption);
                c.x_Shadow()(i).setVisible(true);
            }
        }
        break;
    }
    case strimlet::DISPID_TextFont:
        setCaptionStyle(c, &UserControl::Label::setFontName, ole::toText(value), u"TextFont");
        break;
    case strimlet::DISPID_TextItalic:
        setCaptionStyle(c, &UserControl::Label::setFontItalic, ole::toBool(value), u"TextItalic");
        break;
    case strimlet::DISPID_TextBold:
        setCaptionStyle(c, &UserControl::Label::setFontBold, ole::toBool(value), u"TextBold");
        break;
    case strimlet::DISPID_TextSize:
        setCaptionStyle(c, &UserControl::Label::setFontSize, double(ole::toSingle(value)),
                        u"TextSize");
        break;
    case strimlet::DISPID_ItemEnabled: {
        const bool enabled = ole::toBool(value);
        c.x_image()(c.Item()).setEnabled(
            enabled); // not repainted: the looks follow at the next refresh
        propertyChanged(QStringLiteral("ItemEnabled"));
        break;
    }
    default:
        throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    }
}

// Marks the control as changed, then tells the site and the connected sinks. letProperty calls it
// directly, and the widget reaches it through the notice set in the constructor. A name that is
// not a property goes out as DISPID_UNKNOWN, which tells a sink that something unspecified
// changed.
void StrimletControlObject::propertyChanged(const QString &name)
{
    m_dirty = true;
    const DISPID id = idOfProperty(name);
    // The site and the connection point's sinks; a sink's answer does not stop the control.
    auto tell = [&](IUnknown *sink) {
        // The site is only known as an IUnknown and need not take notices, so each receiver is
        // asked for the interface first and skipped if it lacks it.
        ole::ComPtr<IPropertyNotifySink> notify;
        if (sink && SUCCEEDED(sink->QueryInterface(IID_IPropertyNotifySink, notify.putVoid())))
            notify->OnChanged(id);
    };
    tell(m_site.get());
    for (const auto &sink : m_propertyNotify.sinks())
        tell(sink.get());
}

// ---- events

void StrimletControlObject::fireItemEvent(DISPID id, QString &ItemID, std::int16_t &Button,
                                          std::int16_t &Shift, float &x, float &y)
{
    // ItemID goes out as a reference to a text of its own; what a handler leaves there becomes
    // the slot's key.
    ole::CallArguments args;
    args.add(ItemID).add(Button).add(Shift).add(x).add(y);
    // A handler may release the host's last reference. Without this one the object, and m_events
    // with it, could be destroyed while the event is still being fired.
    ole::ComPtr<IDispatch> keepAlive(this);
    m_events.fire(id, args.params());
    // Must follow the firing: it carries the text the handlers left back into ItemID.
    args.writeBack();
}

// The one event without an item key, so there is no text to write back afterwards.
void StrimletControlObject::MouseUp(std::int16_t &Button, std::int16_t &Shift, float &x, float &y)
{
    ole::CallArguments args;
    args.add(Button).add(Shift).add(x).add(y);
    ole::ComPtr<IDispatch> keepAlive(this);
    m_events.fire(strimlet::DISPID_MouseUp, args.params());
}

void StrimletControlObject::MouseDown(QString &ItemID, std::int16_t &Button, std::int16_t &Shift,
                                      float &x, float &y)
{
    fireItemEvent(strimlet::DISPID_MouseDown, ItemID, Button, Shift, x, y);
}

void StrimletControlObject::Mousemove(QString &ItemID, std::int16_t &Button, std::int16_t &Shift,
                                      float &x, float &y)
{
    fireItemEvent(strimlet::DISPID_Mousemove, ItemID, Button, Shift, x, y);
}

void StrimletControlObject::ItemSelect(QString &ItemID, std::int16_t &Button, std::int16_t &Shift,
                                       float &x, float &y)
{
    fireItemEvent(strimlet::DISPID_ItemSelect, ItemID, Button, Shift, x, y);
}

// ---- _Strimlet's slots, for hosts that bind early: a failure is the runtime error's HRESULT

HRESULT StrimletControlObject::early(const std::function<void()> &body)
{
    return ole::runEarlyMember(
        kSource,
        [&] {
            body();
            return S_OK;
        },
        strimlet::IID__Strimlet);
}

HRESULT StrimletControlObject::getEarly(DISPID id, VARIANT *value)
{
    if (!value)
        return ole::earlyRefusal(E_POINTER);
    // The caller's VARIANT is treated as uninitialised, as an out parameter is, so it is
    // initialised and not cleared. If the read then fails, the caller is left with an empty value
    // and not with garbage.
    VariantInit(value);
    return early([&] { getProperty(id, *value); });
}

HRESULT StrimletControlObject::putEarly(DISPID id, const VARIANT &value)
{
    return early([&] { letProperty(id, value); });
}

HRESULT StrimletControlObject::RemoveButton(SHORT *num)
{
    // The arguments come by reference, so the pointers are checked before the wrapper runs. Only
    // the value goes on to the widget, and the caller's number is never changed.
    if (!num)
        return ole::earlyRefusal(E_POINTER);
    return early([&] { live().RemoveButton(*num); });
}

HRESULT StrimletControlObject::About()
{
    return early([&] {
        live();
        showAboutWindow();
    });
}

HRESULT StrimletControlObject::EditItem(SHORT *num, BSTR *Item, BSTR *ID, BSTR *pic)
{
    if (!num || !Item || !ID || !pic)
        return ole::earlyRefusal(E_POINTER);
    return early([&] {
        live().EditItem(*num, ole::toQString(*Item), ole::toQString(*ID), ole::toQString(*pic));
    });
}

HRESULT StrimletControlObject::AddItem(BSTR *Item, BSTR *ID, BSTR *pic)
{
    if (!Item || !ID || !pic)
        return ole::earlyRefusal(E_POINTER);
    return early(
        [&] { live().AddItem(ole::toQString(*Item), ole::toQString(*ID), ole::toQString(*pic)); });
}

HRESULT StrimletControlObject::RemoveItem()
{
    return early([&] { live().RemoveItem(); });
}

// This and the following accessors hold no logic: each passes its own member number to getEarly or
// putEarly, so a property's behaviour is changed in getProperty and letProperty.
HRESULT StrimletControlObject::get_ItemCaption(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemCaption, value);
}
// The VARIANT stays the caller's to clear, as COM has it for in parameters; it is only read here.
HRESULT StrimletControlObject::put_ItemCaption(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemCaption, value);
}

HRESULT StrimletControlObject::get_ItemPicture(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemPicture, value);
}
HRESULT StrimletControlObject::put_ItemPicture(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemPicture, value);
}

HRESULT StrimletControlObject::get_ItemTag(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemTag, value);
}
HRESULT StrimletControlObject::put_ItemTag(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemTag, value);
}

HRESULT StrimletControlObject::get_ItemKey(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemKey, value);
}
HRESULT StrimletControlObject::put_ItemKey(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemKey, value);
}

HRESULT StrimletControlObject::get_ItemToolTip(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemToolTip, value);
}
HRESULT StrimletControlObject::put_ItemToolTip(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemToolTip, value);
}

HRESULT StrimletControlObject::get_Item(VARIANT *value)
{
    return getEarly(strimlet::DISPID_Item, value);
}
HRESULT StrimletControlObject::put_Item(VARIANT value)
{
    return putEarly(strimlet::DISPID_Item, value);
}

HRESULT StrimletControlObject::get_NumberItems(VARIANT *value)
{
    return getEarly(strimlet::DISPID_NumberItems, value);
}
HRESULT StrimletControlObject::put_NumberItems(VARIANT value)
{
    return putEarly(strimlet::DISPID_NumberItems, value);
}

HRESULT StrimletControlObject::get_BackPic(VARIANT *value)
{
    return getEarly(strimlet::DISPID_BackPic, value);
}
HRESULT StrimletControlObject::put_BackPic(VARIANT value)
{
    return putEarly(strimlet::DISPID_BackPic, value);
}

HRESULT StrimletControlObject::get_TextForeColor(VARIANT *value)
{
    return getEarly(strimlet::DISPID_TextForeColor, value);
}
HRESULT StrimletControlObject::put_TextForeColor(VARIANT value)
{
    return putEarly(strimlet::DISPID_TextForeColor, value);
}

HRESULT StrimletControlObject::get_TextFont(VARIANT *value)
{
    return getEarly(strimlet::DISPID_TextFont, value);
}
HRESULT StrimletControlObject::put_TextFont(VARIANT value)
{
    return putEarly(strimlet::DISPID_TextFont, value);
}

HRESULT StrimletControlObject::get_TextItalic(VARIANT *value)
{
    return getEarly(strimlet::DISPID_TextItalic, value);
}
HRESULT StrimletControlObject::put_TextItalic(VARIANT value)
{
    return putEarly(strimlet::DISPID_TextItalic, value);
}

HRESULT StrimletControlObject::get_TextBold(VARIANT *value)
{
    return getEarly(strimlet::DISPID_TextBold, value);
}
HRESULT StrimletControlObject::put_TextBold(VARIANT value)
{
    return putEarly(strimlet::DISPID_TextBold, value);
}

HRESULT StrimletControlObject::get_TextSize(VARIANT *value)
{
    return getEarly(strimlet::DISPID_TextSize, value);
}
HRESULT StrimletControlObject::put_TextSize(VARIANT value)
{
    return putEarly(strimlet::DISPID_TextSize, value);
}

HRESULT StrimletControlObject::get_ItemEnabled(VARIANT *value)
{
    return getEarly(strimlet::DISPID_ItemEnabled, value);
}
HRESULT StrimletControlObject::put_ItemEnabled(VARIANT value)
{
    return putEarly(strimlet::DISPID_ItemEnabled, value);
}

// ---- ISpecifyPropertyPages

HRESULT StrimletControlObject::GetPages(CAUUID *pPages)
{
    if (!pPages)
        return E_POINTER;
    // The array must come from the COM task allocator, because the caller frees it with
    // CoTaskMemFree. If that fails, the count is set to 0 to go with the null pointer.
    const ULONG count = ULONG(std::size(strimlet::PropertyPages));
    pPages->pElems = static_cast<GUID *>(CoTaskMemAlloc(sizeof(GUID) * count));
    if (!pPages->pElems) {
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    std::copy(std::begin(strimlet::PropertyPages), std::end(strimlet::PropertyPages),
              pPages->pElems);
    pPages->cElems = count;
    return S_OK;
}

// ---- IConnectionPointContainer

HRESULT StrimletControlObject::EnumConnectionPoints(IEnumConnectionPoints **ppEnum)
{
    // The points FindConnectionPoint finds, the default event source first.
    return ole::ConnectionPointEnumerator::create(
        {ole::ComPtr<IConnectionPoint>(&m_events),
         ole::ComPtr<IConnectionPoint>(&m_propertyNotify)},
        ppEnum);
}

HRESULT StrimletControlObject::FindConnectionPoint(REFIID riid, IConnectionPoint **ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    ole::ConnectionPoint *point = riid == strimlet::DIID___Strimlet ? &m_events
                                  : riid == IID_IPropertyNotifySink ? &m_propertyNotify
                                                                    : nullptr;
    // The point is handed out with a reference of its own for the caller.
    if (!point)
        return CONNECT_E_NOCONNECTION;
    *ppCP = point;
    point->AddRef();
    return S_OK;
}

// ---- IPersistPropertyBag

HRESULT StrimletControlObject::GetClassID(CLSID *pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = strimlet::CLSID_Strimlet;
    return S_OK;
}

HRESULT StrimletControlObject::InitNew()
{
    // Shares its flag with Load: an object is initialised once, by one or the other, and a second
    // attempt of either kind is refused.
    if (m_initialized)
        return E_UNEXPECTED;
    m_initialized = true;
    return S_OK; // a new control keeps its initial values
}

HRESULT StrimletControlObject::Load(IPropertyBag *pPropBag, IErrorLog *)
{
    if (!pPropBag)
        return E_POINTER;
    // Once per object, and not after InitNew: a second load would append its items to the
    // first one's. A load that fails half-way counts too; what it made stays.
    if (m_initialized)
        return E_UNEXPECTED;
    m_initialized = true;
    // A failure comes back as the runtime error's own HRESULT (facility control, its number).
    return ole::runEarlyMember(
        kSource,
        [&] {
            StrimletPersistence::UserControl_ReadProperties(live(), *pPropBag);
            // Cleared after the reading, because any change notice raised on the way sets it, and
            // a control that has just been loaded has nothing to save.
            m_dirty = false;
            return S_OK;
        },
        IID_IPersistPropertyBag);
}

HRESULT StrimletControlObject::Save(IPropertyBag *pPropBag, BOOL fClearDirty, BOOL)
{
    if (!pPropBag)
        return E_POINTER;
    return ole::runEarlyMember(
        kSource,
        [&] {
            // An error while writing skips the lines below, so the control stays marked as changed
            // and can be saved again.
            StrimletPersistence::UserControl_WriteProperties(live(), *pPropBag);
            if (fClearDirty)
                m_dirty = false;
            return S_OK;
        },
        IID_IPersistPropertyBag);
}

// ---- ISupportErrorInfo

HRESULT StrimletControlObject::InterfaceSupportsErrorInfo(REFIID riid)
{
    // These are the two interfaces whose IIDs are passed to runEarlyMember, so the answer must
    // change along with those calls.
    return riid == strimlet::IID__Strimlet || riid == IID_IPersistPropertyBag ? S_OK : S_FALSE;
}

// ---- IHostedControl

// ---- IProvideClassInfo

HRESULT StrimletControlObject::GetClassInfo(ITypeInfo **ppTI)
{
    if (!ppTI)
        return E_POINTER;
    *ppTI = nullptr;
    // Asks for the class "Strimlet", whereas GetTypeInfo describes its interface "_Strimlet".
    return ole::runAllocating([&] {
        *ppTI = StrimletTypeLibrary::typeInfo(QStringLiteral("Strimlet")).detach();
        return *ppTI ? S_OK : E_FAIL;
    });
}

HRESULT StrimletControlObject::SetClientSite(IUnknown *pSite)
{
    // A null site is accepted and ends the notices to the former one.
    m_site = ole::ComPtr<IUnknown>(pSite);
    return S_OK;
}

HRESULT StrimletControlObject::SetParentWindow(OLE_HANDLE hwndParent)
{
    if (!m_control)
        return E_UNEXPECTED;
    // The handle carries a QWidget pointer and not a native window handle, so the host must live
    // in the same process. GetWindow uses the same convention.
    auto *parent = reinterpret_cast<QWidget *>(hwndParent);
    // From here the parent window owns the control widget.
    m_control->setParent(parent);
    // Qt hides a widget when its parent changes, so it has to be shown again. With a null parent
    // it stays hidden and is once more this object's to delete.
    if (parent)
        m_control->show();
    return S_OK;
}

HRESULT StrimletControlObject::SetObjectRect(const RECT *prcPos)
{
    if (!prcPos)
        return E_POINTER;
    if (!m_control)
        return E_UNEXPECTED;
    // A RECT holds edges while Qt wants a size: left 10 and right 210 give a width of 200.
    m_control->setGeometry(prcPos->left, prcPos->top, prcPos->right - prcPos->left,
                           prcPos->bottom - prcPos->top);
    return S_OK;
}

HRESULT StrimletControlObject::GetWindow(OLE_HANDLE *phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = reinterpret_cast<OLE_HANDLE>(static_cast<QWidget *>(m_control.data()));
    // Once the widget is gone the handle is null and the call fails.
    return m_control ? S_OK : E_FAIL;
}

// Ends the connection to the host while the object itself lives on until its last Release. Sinks
// and site go first, then the widget's links back, so deleting the widget sends nothing out.
// Afterwards member calls fail in live(), and the destructor finds no widget left to delete.
HRESULT StrimletControlObject::Close()
{
    m_events.disconnectAll();
    m_propertyNotify.disconnectAll();
    m_site.reset();
    if (m_control) {
        m_control->setEvents(nullptr);
        m_control->setPropertyChangedNotice({});
        delete m_control.data();
    }
    return S_OK;
}
