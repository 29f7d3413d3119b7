/*
 * Saves a toolbar's state as named values in a host's property bag and builds it up again from
 * them. Both directions use the same key names, which are therefore the stored format: renaming
 * one makes earlier saves lose that value. Slots are numbered from 1, and text label 0 holds the
 * style common to them. The helpers turn a failed bag call into an exception, which ends the save
 * or load at that point with the earlier steps already done.
 */
#include "StrimletPersistence.h"

#include "Strimlet.h"

#include <AutomationError.h>
#include <Bstr.h>
#include <VariantConvert.h>

#include <optional>

namespace {

// The value under 'name' as the bag holds it; nullopt when the bag has no such key.
std::optional<ole::Variant> read(IPropertyBag &bag, const QString &name)
{
    // The bag expects a null-terminated UTF-16 string, which c_str() on this copy supplies.
    const std::u16string key(reinterpret_cast<const char16_t *>(name.utf16()),
                             std::size_t(name.size()));
    ole::Variant value;
    const HRESULT hr = bag.Read(key.c_str(), value.out(), nullptr);
    // Tested before throwIfFailed, because a missing key is an ordinary case here and must not end
    // the load; other failures still throw.
    if (hr == E_INVALIDARG)
        return std::nullopt;
    ole::throwIfFailed(hr);
    return value;
}

void write(IPropertyBag &bag, const QString &name, ole::Variant value)
{
    const std::u16string key(reinterpret_cast<const char16_t *>(name.utf16()),
                             std::size_t(name.size()));
    ole::throwIfFailed(bag.Write(key.c_str(), &value.get()));
}

// For example, "ItemKey" and 12 give "ItemKey12", with no padding or separator.
QString numbered(const char *name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

} // namespace

void StrimletPersistence::UserControl_WriteProperties(Strimlet &control, IPropertyBag &PropBag)
{
    write(PropBag, QStringLiteral("NumberItems"), ole::Variant::i2(control.NumberItems()));
    const Strimlet::Label &style = control.x_text()(0);
    // Stored as a signed 32-bit number, so a colour with the top bit set, such as 0x80000012, goes
    // in as -2147483630 and is cast back on load.
    write(PropBag, QStringLiteral("TextForeColor"), ole::Variant::i4(LONG(style.ForeColor())));
    write(PropBag, QStringLiteral("TextFont"), ole::Variant::text(style.FontName()));
    write(PropBag, QStringLiteral("TextItalic"), ole::Variant::boolean(style.FontItalic()));
    write(PropBag, QStringLiteral("TextBold"), ole::Variant::boolean(style.FontBold()));
    write(PropBag, QStringLiteral("TextSize"), ole::Variant::r4(float(style.FontSize())));
    // With two items this writes ItemPicture1 to ItemEnabled1, then ItemPicture2 to ItemEnabled2;
    // with none it writes no item keys.
    for (int n = 1; n <= control.NumberItems(); ++n) {
        const ToolItem &slot = control.ItemSlots(n);
        write(PropBag, numbered("ItemPicture", n), ole::Variant::text(slot.Picture));
        write(PropBag, numbered("ItemCaption", n), ole::Variant::text(slot.Caption));
        write(PropBag, numbered("ItemKey", n), ole::Variant::text(slot.Key));
        write(PropBag, numbered("ItemTag", n), ole::Variant::text(slot.Tag));
        write(PropBag, numbered("ItemToolTip", n), ole::Variant::text(slot.ToolTip));
        // The enabled state lives on the slot's image, not in its ToolItem.
        write(PropBag, numbered("ItemEnabled", n),
              ole::Variant::boolean(control.x_image()(n).Enabled()));
    }
    write(PropBag, QStringLiteral("BackPic"), ole::Variant::text(control.BackPic()));
}

void StrimletPersistence::UserControl_ReadProperties(Strimlet &control, IPropertyBag &PropBag)
{
    // A key the bag lacks leaves what the control has (its own save always writes them all);
    // a missing item text reads as empty.
    const auto count = read(PropBag, QStringLiteral("NumberItems"));
    // Without a count no items are loaded, even if numbered keys exist, but the style and BackPic
    // are still read.
    const int k = count ? ole::toInt16(count->get()) : 0;

    // The style is read before the items because the loop below copies its colour to each new
    // label.
    Strimlet::Label &style = control.x_text()(0);
    if (const auto v = read(PropBag, QStringLiteral("TextForeColor")))
        style.setForeColor(UserControl::OleColor(ole::toInt32(v->get())));
    if (const auto v = read(PropBag, QStringLiteral("TextFont")))
        style.setFontName(ole::toText(v->get()));
    if (const auto v = read(PropBag, QStringLiteral("TextItalic")))
        style.setFontItalic(ole::toBool(v->get()));
    if (const auto v = read(PropBag, QStringLiteral("TextBold")))
        style.setFontBold(ole::toBool(v->get()));
    if (const auto v = read(PropBag, QStringLiteral("TextSize")))
        style.setFontSize(ole::toSingle(v->get()));

    auto text = [&](const char *name, int n) {
        const auto v = read(PropBag, numbered(name, n));
        return v ? ole::toText(v->get()) : QString();
    };
    for (int n = 1; n <= k; ++n) {
        const QString caption = text("ItemCaption", n);
        const QString key = text("ItemKey", n);
        const QString picture = text("ItemPicture", n);
        // Slot n must be the one this call fills, so the control has to be without items when
        // loading starts. Tag and tooltip follow afterwards, since AddItem doesn't take them.
        control.AddItem(caption, key, picture);
        control.ItemSlots(n).Tag = text("ItemTag", n);
        control.ItemSlots(n).ToolTip = text("ItemToolTip", n);
        control.x_text()(n).setForeColor(style.ForeColor());
        // If the key is missing, the image keeps the state it has after AddItem.
        if (const auto v = read(PropBag, numbered("ItemEnabled", n)))
            control.x_image()(n).setEnabled(ole::toBool(v->get()));
    }
    if (const auto v = read(PropBag, QStringLiteral("BackPic")))
        control.setBackPic(ole::toText(v->get()));
}
