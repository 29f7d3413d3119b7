/*
 * Hands out numbers for windows and icons from one shared counter and maps them back. A window
 * carries its handle as a dynamic property and an icon is recognised by its cache key, so asking
 * again gives the same number.
 */
#include "HandleTable.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char kHandleProperty[] = "kzrHWnd";

struct Tables
{
    // Starts above 0, which hWnd and hIcon return for a null window or icon.
    std::uint32_t next = 0x100;
    QHash<std::uint32_t, QPointer<QWidget>> windows;
    QHash<std::uint32_t, QIcon> icons;
    QHash<qint64, std::uint32_t> iconKeys;
};

Tables &tables()
{
    static Tables t;
    return t;
}
} // namespace

std::uint32_t HandleTable::hWnd(QWidget *window)
{
    if (!window)
        return 0;
    const QVariant known = window->property(kHandleProperty);
    if (known.isValid())
        return known.toUInt();
    const std::uint32_t handle = tables().next++;
    tables().windows.insert(handle, window);
    window->setProperty(kHandleProperty, QVariant::fromValue(uint(handle)));
    return handle;
}

QWidget *HandleTable::window(std::uint32_t handle)
{
    // An unknown handle yields an empty QPointer, so it too gives nullptr.
    return tables().windows.value(handle).data();
}

std::uint32_t HandleTable::hIcon(const QIcon &icon)
{
    if (icon.isNull())
        return 0;
    Tables &t = tables();
    const auto found = t.iconKeys.constFind(icon.cacheKey());
    if (found != t.iconKeys.constEnd())
        return *found;
    const std::uint32_t handle = t.next++;
    t.icons.insert(handle, icon);
    t.iconKeys.insert(icon.cacheKey(), handle);
    return handle;
}

QIcon HandleTable::icon(std::uint32_t handle)
{
    return tables().icons.value(handle);
}
