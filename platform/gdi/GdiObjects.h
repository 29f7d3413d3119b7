#pragma once

#include "GdiHelpers.h"
#include "GdiTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The handle table behind the platform routines. Private to the layer.
namespace gdi::detail {

enum class Kind { Context, Bitmap, Palette, Brush, Icon };

struct Object
{
    explicit Object(Kind k)
        : kind(k)
    {
    }
    virtual ~Object() = default;
    // Contexts, bitmaps and brushes come and go by the dozen in every paint: the memory of
    // freed objects is kept for the next ones.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size);
    Kind kind;
    bool stock = false;
    int selections = 0; // contexts this object is selected into
};

struct Bitmap : Object
{
    Bitmap()
        : Object(Kind::Bitmap)
    {
    }
    ~Bitmap() override;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32; // 1 or 32 for bitmaps; 1, 4, 8, 24, 32 for sections
    bool section = false;
    bool topDown = true;
    bool hasAlpha = false;
    // Sections keep their pixels in the platform's row layout (rows padded to 32 bits, in
    // the header's order) so the bits pointer is real; bitmaps keep one value per pixel.
    std::vector<std::uint32_t> values; // bitmaps: 0xAARRGGBB or 0/1
    std::vector<unsigned char> bits;   // sections
    int stride = 0;                    // sections: bytes per row
    std::vector<COLORREF> colorTable;  // sections up to 8 bits per pixel
    // A plain bitmap made on reused storage reads as black, but its storage is cleared only when
    // something reads it or draws on part of it: most are overwritten whole at once.
    bool blank = false;

    // Plain bitmaps of width x height take their storage from the layer's reuse pool.
    void allocateValues(std::size_t count);
    void clearIfBlank()
    {
        if (blank) {
            std::fill(values.begin(), values.end(), 0u);
            blank = false;
        }
    }
    // For a caller about to overwrite the rectangle: a blank bitmap is cleared around it only.
    void clearOutside(int x0, int y0, int cols, int rows)
    {
        if (!blank)
            return;
        blank = false;
        const auto at = [this](int x, int y) {
            return values.begin() + static_cast<std::ptrdiff_t>(y) * width + x;
        };
        std::fill(at(0, 0), at(0, y0), 0u);
        if (x0 > 0 || cols < width)
            for (int y = y0; y < y0 + rows; ++y) {
                std::fill(at(0, y), at(x0, y), 0u);
                std::fill(at(x0 + cols, y), at(width, y), 0u);
            }
        std::fill(at(0, y0 + rows), values.end(), 0u);
    }

    bool monochrome() const { return !section && bitsPerPixel == 1; }
    bool indexed() const { return section && bitsPerPixel <= 8; }
    // Raw value: index for indexed sections and monochrome, 0x00RRGGBB (+alpha) otherwise.
    std::uint32_t raw(int x, int y) const
    {
        return section ? sectionRaw(x, y) : values[static_cast<std::size_t>(y) * width + x];
    }
    void setRaw(int x, int y, std::uint32_t v)
    {
        if (section)
            setSectionRaw(x, y, v);
        else
            values[static_cast<std::size_t>(y) * width + x] = monochrome() ? (v & 1u) : v;
    }
    // The pixel as a colour value 0x00BBGGRR (monochrome: 1 white, 0 black).
    COLORREF color(int x, int y) const
    {
        if (!section) {
            const std::uint32_t v = values[static_cast<std::size_t>(y) * width + x];
            if (bitsPerPixel == 1)
                return v ? 0x00FFFFFFu : 0u;
            return ((v >> 16) & 0xFFu) | (v & 0xFF00u) | ((v & 0xFFu) << 16);
        }
        return sectionColor(x, y);
    }
    std::uint32_t sectionRaw(int x, int y) const;
    void setSectionRaw(int x, int y, std::uint32_t v);
    COLORREF sectionColor(int x, int y) const;
    BYTE nearestIndex(COLORREF c) const;
};

struct Palette : Object
{
    Palette()
        : Object(Kind::Palette)
    {
    }
    std::vector<PALETTEENTRY> entries;
};

struct Brush : Object
{
    Brush()
        : Object(Kind::Brush)
    {
    }
    COLORREF color = 0;
};

struct Icon : Object
{
    Icon()
        : Object(Kind::Icon)
    {
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> color; // 0xAARRGGBB
    std::vector<std::uint8_t> mask;   // 1 keeps the destination
    bool hasAlpha = false;
};

struct Context : Object
{
    Context()
        : Object(Kind::Context)
    {
    }
    bool screen = false;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int mapMode = MM_TEXT;
};

// Handles are 0x10000 + 4 * (generation << SlotBits | slot): small, aligned, never null, and
// below 2^31. A freed slot waits in a queue behind many others before it is used again, with the
// next generation, so a stale handle stays invalid for a long time. Lookups are an index and a
// compare, inline because every routine makes several.
constexpr unsigned SlotBits = 20;
constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;
constexpr std::uintptr_t HandleBase = 0x10000;

struct Slot
{
    std::unique_ptr<Object> object;
    std::uint32_t generation = 0;
    std::uintptr_t handle = 0; // of the object in the slot; 0 while free
};

struct Table
{
    std::vector<Slot> slots;
    // Freed slots in the order they were freed, from index firstFreed on.
    std::vector<std::uint32_t> freed;
    std::size_t firstFreed = 0;
};

// Constant-initialised, so it exists before any other static object and goes after them all.
constinit inline Table handleTable;

inline Table &table()
{
    return handleTable;
}

inline Slot *slotOf(const void *handle)
{
    const auto key = reinterpret_cast<std::uintptr_t>(handle);
    // Keys below the base or out of line wrap to some slot whose handle cannot equal them.
    const std::uintptr_t slot = ((key - HandleBase) >> 2) & SlotMask;
    Table &t = table();
    if (slot >= t.slots.size())
        return nullptr;
    Slot &s = t.slots[slot];
    return s.handle == key && key != 0 ? &s : nullptr;
}

void *insert(std::unique_ptr<Object> object);
inline Object *lookup(const void *handle)
{
    Slot *s = slotOf(handle);
    return s ? s->object.get() : nullptr;
}
bool erase(const void *handle);

template <typename T> T *lookupAs(const void *handle, Kind kind)
{
    Object *o = lookup(handle);
    return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Context *context(HDC h)
{
    return lookupAs<Context>(h, Kind::Context);
}
// The bitmap ready to be read or drawn on in part.
inline Bitmap *bitmap(const void *h)
{
    Bitmap *b = lookupAs<Bitmap>(h, Kind::Bitmap);
    if (b)
        b->clearIfBlank();
    return b;
}
// For a caller that may overwrite every pixel: a blank bitmap is left uncleared, and the caller
// clears it (clearIfBlank) unless it does overwrite all of it.
inline Bitmap *bitmapToOverwrite(const void *h)
{
    return lookupAs<Bitmap>(h, Kind::Bitmap);
}
inline Palette *palette(const void *h)
{
    return lookupAs<Palette>(h, Kind::Palette);
}
inline Brush *brush(const void *h)
{
    return lookupAs<Brush>(h, Kind::Brush);
}
inline Icon *icon(const void *h)
{
    return lookupAs<Icon>(h, Kind::Icon);
}

// The stock 1 x 1 monochrome bitmap that fresh memory contexts hold.
HBITMAP stockBitmap();

// Nearest of black and white for a colour, by brightness.
inline bool isLight(COLORREF c)
{
    return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 >= 128 * 1000;
}

inline COLORREF colorFromArgb(std::uint32_t argb)
{
    return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
               static_cast<BYTE>(argb));
}
inline std::uint32_t argbFromColor(COLORREF c)
{
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

} // namespace gdi::detail
