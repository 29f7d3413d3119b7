// The main window's side of the category toolbar Toolbar1: made from the control's class
// identity with the form's stored properties, its events to the window's handlers.
#include "MDIForm1.h"

#include "Toolbar1Component.h"
#include "Twips.h"

#include <DispatchArguments.h>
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

} // namespace

void MDIForm1::createToolbar1()
{
    Toolbar1.reset();
    try {
        Toolbar1 = std::make_unique<ole::HostedControl>(
            Toolbar1Component::ClassId, Toolbar1Component::EventInterface, Toolbar1Site,
            QRect(QPoint(0, 0), twipsSize(7335, 870)), storedToolbar1Bag(),
            [this](DISPID id, DISPPARAMS &params) {
                if (id != strimlet::DISPID_ItemSelect && id != strimlet::DISPID_MouseDown)
                    return;
                // (ItemID, Button, Shift, x, y), by reference: what a handler leaves in them
                // goes back to the control.
                ole::DispatchArguments args(params);
                if (args.count() != 5)
                    throw rt::RuntimeError(450, "Wrong number of arguments");
                QString ItemID = args.text(0);
                SHORT Button = args.int16(1);
                SHORT Shift = args.int16(2);
                float x = args.single(3);
                float y = args.single(4);
                if (id == strimlet::DISPID_ItemSelect)
                    Toolbar1_ItemSelect(ItemID, Button, Shift, x, y);
                else
                    Toolbar1_MouseDown(ItemID, Button, Shift, x, y);
                args.setText(0, ItemID);
                args.setInt16(1, Button);
                args.setInt16(2, Shift);
                args.setSingle(3, x);
                args.setSingle(4, y);
            });
    } catch (const rt::RuntimeError &) {
        // The window loads without its toolbar.
        Toolbar1.reset();
    }
}
