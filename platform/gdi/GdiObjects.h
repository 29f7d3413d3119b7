#pragma once

#include "GdiHelpers.h"
#include "GdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// The handle table behind the platform routines. Private to the layer.
namespace gdi::detail {

enum class Kind { Context, Bitmap, Palette, Brush, Icon };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    int selections = 0;  // contexts this object is selected into
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // 1 or 32 for bitmaps; 1, 4, 8, 24, 32 for sections
    bool section = false;
    bool topDown = true;
    bool hasAlpha = false;
    // Sections keep their pixels in the platform's row layout (rows padded to 32 bits, in
    // the header's order) so the bits pointer is real; bitmaps keep one value per pixel.
    std::vector<std::uint32_t> values;  // bitmaps: 0xAARRGGBB or 0/1
    std::vector<unsigned char> bits;    // sections
    int stride = 0;                     // sections: bytes per row
    std::vector<COLORREF> colorTable;   // sections up to 8 bits per pixel

    bool monochrome() const { return !section && bitsPerPixel == 1; }
    bool indexed() const { return section && bitsPerPixel <= 8; }
    // Raw value: index for indexed sections and monochrome, 0x00RRGGBB (+alpha) otherwise.
    std::uint32_t raw(int x, int y) const;
    void setRaw(int x, int y, std::uint32_t v);
    // The pixel as a colour value 0x00BBGGRR (monochrome: 1 white, 0 black).
    COLORREF color(int x, int y) const;
    BYTE nearestIndex(COLORREF c) const;
};

struct Palette : Object {
    Palette() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    COLORREF color = 0;
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> color;  // 0xAARRGGBB
    std::vector<std::uint8_t> mask;    // 1 keeps the destination
    bool hasAlpha = false;
};

struct Context : Object {
    Context() : Object(Kind::Context) {}
    bool screen = false;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPALETTE palette = nullptr;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int mapMode = MM_TEXT;
};

void *insert(std::unique_ptr<Object> object);
Object *lookup(const void *handle);
bool erase(const void *handle);

template<typename T>
T *lookupAs(const void *handle, Kind kind)
{
    Object *o = lookup(handle);
    return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Context *context(HDC h) { return lookupAs<Context>(h, Kind::Context); }
inline Bitmap *bitmap(const void *h) { return lookupAs<Bitmap>(h, Kind::Bitmap); }
inline Palette *palette(const void *h) { return lookupAs<Palette>(h, Kind::Palette); }
inline Brush *brush(const void *h) { return lookupAs<Brush>(h, Kind::Brush); }
inline Icon *icon(const void *h) { return lookupAs<Icon>(h, Kind::Icon); }

// The stock 1 x 1 monochrome bitmap that fresh memory contexts hold.
HBITMAP stockBitmap();

// Nearest of black and white for a colour, by brightness.
inline bool isLight(COLORREF c)
{
    return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 >= 128 * 1000;
}

inline COLORREF colorFromArgb(std::uint32_t argb)
{
    return RGB(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}
inline std::uint32_t argbFromColor(COLORREF c)
{
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

} // namespace gdi::detail
