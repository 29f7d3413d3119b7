#include "GdiObjects.h"

#include <unordered_map>

namespace gdi::detail {

namespace {

struct Table {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
    // Small, aligned values: never null, and they fit a 32-bit handle slot.
    std::uintptr_t next = 0x10000;
};

} // namespace

static Table &table()
{
    static Table t;
    return t;
}

void *insert(std::unique_ptr<Object> object)
{
    Table &t = table();
    const std::uintptr_t key = t.next;
    t.next += 4;
    if (t.next >= 0x7FFFFFF0u)
        t.next = 0x10000;  // wrapped: skip keys still in use below
    while (t.objects.count(t.next))
        t.next += 4;
    t.objects.emplace(key, std::move(object));
    return reinterpret_cast<void *>(key);
}

Object *lookup(const void *handle)
{
    if (!handle)
        return nullptr;
    Table &t = table();
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

bool erase(const void *handle)
{
    return table().objects.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

HBITMAP stockBitmap()
{
    static HBITMAP stock = [] {
        auto b = std::make_unique<Bitmap>();
        b->stock = true;
        b->width = 1;
        b->height = 1;
        b->bitsPerPixel = 1;
        b->values.assign(1, 0);
        return static_cast<HBITMAP>(insert(std::move(b)));
    }();
    return stock;
}

std::uint32_t Bitmap::raw(int x, int y) const
{
    if (!section)
        return values[static_cast<std::size_t>(y) * width + x];
    const int row = topDown ? y : height - 1 - y;
    const unsigned char *p = bits.data() + static_cast<std::size_t>(row) * stride;
    switch (bitsPerPixel) {
    case 1: return (p[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
    case 8: return p[x];
    case 24: {
        const unsigned char *q = p + x * 3;
        return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16);
    }
    default: {
        const unsigned char *q = p + x * 4;
        return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16)
            | (std::uint32_t(q[3]) << 24);
    }
    }
}

void Bitmap::setRaw(int x, int y, std::uint32_t v)
{
    if (!section) {
        values[static_cast<std::size_t>(y) * width + x] = monochrome() ? (v & 1u) : v;
        return;
    }
    const int row = topDown ? y : height - 1 - y;
    unsigned char *p = bits.data() + static_cast<std::size_t>(row) * stride;
    switch (bitsPerPixel) {
    case 1: {
        const unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
        p[x >> 3] = (v & 1u) ? (p[x >> 3] | bit) : (p[x >> 3] & ~bit);
        break;
    }
    case 4: {
        unsigned char &b = p[x >> 1];
        b = (x & 1) ? ((b & 0xF0) | (v & 0xF)) : ((b & 0x0F) | ((v & 0xF) << 4));
        break;
    }
    case 8: p[x] = static_cast<unsigned char>(v); break;
    case 24:
        p[x * 3] = static_cast<unsigned char>(v);
        p[x * 3 + 1] = static_cast<unsigned char>(v >> 8);
        p[x * 3 + 2] = static_cast<unsigned char>(v >> 16);
        break;
    default:
        p[x * 4] = static_cast<unsigned char>(v);
        p[x * 4 + 1] = static_cast<unsigned char>(v >> 8);
        p[x * 4 + 2] = static_cast<unsigned char>(v >> 16);
        p[x * 4 + 3] = static_cast<unsigned char>(v >> 24);
        break;
    }
}

COLORREF Bitmap::color(int x, int y) const
{
    const std::uint32_t v = raw(x, y);
    if (monochrome())
        return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (indexed())
        return v < colorTable.size() ? colorTable[v] : RGB(0, 0, 0);
    return colorFromArgb(v);
}

BYTE Bitmap::nearestIndex(COLORREF c) const
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < colorTable.size(); ++i) {
        const COLORREF t = colorTable[i];
        const long dr = long(GetRValue(t)) - GetRValue(c);
        const long dg = long(GetGValue(t)) - GetGValue(c);
        const long db = long(GetBValue(t)) - GetBValue(c);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<BYTE>(best);
}

} // namespace gdi::detail

namespace gdi {

LiveObjects liveObjects()
{
    LiveObjects live;
    for (const auto &[key, object] : detail::table().objects) {
        if (object->stock)
            continue;
        switch (object->kind) {
        case detail::Kind::Context: ++live.contexts; break;
        case detail::Kind::Bitmap:
            ++(static_cast<const detail::Bitmap &>(*object).section ? live.sections : live.bitmaps);
            break;
        case detail::Kind::Palette: ++live.palettes; break;
        case detail::Kind::Brush: ++live.brushes; break;
        case detail::Kind::Icon: ++live.icons; break;
        }
    }
    return live;
}

} // namespace gdi
