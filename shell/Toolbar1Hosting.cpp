// The main window's side of the category toolbar Toolbar1: made from the control's class
// identity with the form's stored properties, its events to the window's handlers.
#include "MDIForm1.h"

#include "Toolbar1Component.h"
#include "Twips.h"

#include <Bstr.h>
#include <HostedControl.h>
#include <RuntimeError.h>

namespace {

// The properties stored with the main window for Toolbar1, as the form keeps them.
ole::ComPtr<ole::PropertyBag> storedToolbar1Bag()
{
    auto bag = ole::PropertyBag::create();
    // The extents are the size used in createToolbar1 in hundredths of a millimetre: 7335 twips *
    // 2540 / 1440 gives 12938, and 870 twips gives 1535.
    bag->set(QStringLiteral("_extentx"), ole::Variant::i4(12938));
    bag->set(QStringLiteral("_extenty"), ole::Variant::i4(1535));
    bag->set(QStringLiteral("numberitems"), ole::Variant::i2(0));
    // The cast keeps the bit pattern of a value too large for a signed LONG.
    bag->set(QStringLiteral("textforecolor"), ole::Variant::i4(LONG(0x80000012u)));
    bag->set(QStringLiteral("textfont"), ole::Variant::text(QStringLiteral("MS Sans Serif")));
    bag->set(QStringLiteral("textitalic"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textbold"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textsize"), ole::Variant::r4(8.25f));
    return bag;
}

// An event's by-reference arguments as the handlers take them; what a handler leaves in them
// goes back to the control.
struct ItemEventArgs
{
    explicit ItemEventArgs(DISPPARAMS &p)
        : params(p)
    {
        // Must come before any rgvarg access, since the indexes 0 to 4 below rely on exactly five
        // arguments.
        if (p.cArgs != 5)
            throw rt::RuntimeError(450, "Wrong number of arguments");
        // Dispatch arguments arrive in reverse order, so the first one, the item's key, is at
        // index 4 and y is at index 0. A key not passed as a string by reference leaves ItemID
        // empty.
        BSTR *key = p.rgvarg[4].vt == (VT_BSTR | VT_BYREF) ? p.rgvarg[4].pbstrVal : nullptr;
        ItemID = key ? ole::toQString(*key) : QString();
        Button = number<SHORT>(p.rgvarg[3]);
        Shift = number<SHORT>(p.rgvarg[2]);
        x = number<float>(p.rgvarg[1]);
        y = number<float>(p.rgvarg[0]);
    }
    // Call after the handler and while the event is still being delivered. Arguments that came by
    // value have no place to write to and are skipped.
    void writeBack()
    {
        BSTR *key =
            params.rgvarg[4].vt == (VT_BSTR | VT_BYREF) ? params.rgvarg[4].pbstrVal : nullptr;
        // The control's string is replaced only if the handler changed it; the old one is freed
        // first, as the slot holds a single string.
        if (key && ole::toQString(*key) != ItemID) {
            SysFreeString(*key);
            *key = ole::bstrFromQString(ItemID);
        }
        if (params.rgvarg[3].vt == (VT_I2 | VT_BYREF))
            *params.rgvarg[3].piVal = Button;
        if (params.rgvarg[2].vt == (VT_I2 | VT_BYREF))
            *params.rgvarg[2].piVal = Shift;
        if (params.rgvarg[1].vt == (VT_R4 | VT_BYREF))
            *params.rgvarg[1].pfltVal = x;
        if (params.rgvarg[0].vt == (VT_R4 | VT_BYREF))
            *params.rgvarg[0].pfltVal = y;
    }
    // Accepts a short or a float, by value or by reference, and converts it: a short 12 read for x
    // becomes 12.0, a float 1.9 read for Button becomes 1. Other types throw.
    template <typename T> static T number(const VARIANT &v)
    {
        if (v.vt == (VT_I2 | VT_BYREF))
            return T(*v.piVal);
        if (v.vt == (VT_R4 | VT_BYREF))
            return T(*v.pfltVal);
        if (v.vt == VT_I2)
            return T(v.iVal);
        if (v.vt == VT_R4)
            return T(v.fltVal);
        throw rt::RuntimeError(rt::ErrTypeMismatch);
    }

    // Refers to the caller's arguments, so this object must not outlive the event call.
    DISPPARAMS &params;
    QString ItemID;
    SHORT Button = 0;
    SHORT Shift = 0;
    float x = 0;
    float y = 0;
};

} // namespace

void MDIForm1::createToolbar1()
{
    // Drops an earlier control first, so that two never share Toolbar1Site.
    Toolbar1.reset();
    try {
        Toolbar1 = std::make_unique<ole::HostedControl>(
            Toolbar1Component::ClassId, Toolbar1Component::EventInterface, Toolbar1Site,
            QRect(QPoint(0, 0), twipsSize(7335, 870)), storedToolbar1Bag(),
            [this](DISPID id, DISPPARAMS &params) {
                // Other events leave before their arguments are examined, so a different argument
                // count there raises no error.
                if (id != Toolbar1Component::ItemSelect && id != Toolbar1Component::MouseDown)
                    return;
                ItemEventArgs args(params);
                if (id == Toolbar1Component::ItemSelect)
                    Toolbar1_ItemSelect(args.ItemID, args.Button, args.Shift, args.x, args.y);
                else
                    Toolbar1_MouseDown(args.ItemID, args.Button, args.Shift, args.x, args.y);
                // Skipped when a handler throws, which leaves the control's arguments as they
                // came.
                args.writeBack();
            });
    } catch (const rt::RuntimeError &) {
        // The window loads without its toolbar.
        Toolbar1.reset();
    }
}
