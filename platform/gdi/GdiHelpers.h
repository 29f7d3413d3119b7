#pragma once

#include "GdiTypes.h"

#include <cstdint>
#include <ostream>
#include <vector>

// The layer's own helpers, apart from the platform's routines.
namespace gdi {

// Objects alive in the handle table, stock objects left out.
struct LiveObjects {
    int contexts = 0;  // screen and memory contexts
    int bitmaps = 0;   // colour and monochrome bitmaps
    int sections = 0;  // DIB sections
    int brushes = 0;
    int palettes = 0;
    int icons = 0;

    int total() const { return contexts + bitmaps + sections + brushes + palettes + icons; }
    bool operator==(const LiveObjects &) const = default;
};

LiveObjects liveObjects();

inline std::ostream &operator<<(std::ostream &out, const LiveObjects &l)
{
    return out << "{contexts " << l.contexts << ", bitmaps " << l.bitmaps << ", sections " << l.sections
               << ", brushes " << l.brushes << ", palettes " << l.palettes << ", icons " << l.icons << "}";
}

// A bitmap's pixels as 0xAARRGGBB, row by row from the top; alpha is 0xFF except for colour
// bitmaps that carry an alpha channel. Monochrome gives black and white, sections go through
// their colour table.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The pixel as a colour value 0x00BBGGRR, for comparing with COLORREFs.
    COLORREF colorAt(int x, int y) const;
};

// Empty buffer for an unknown handle.
PixelBuffer readPixels(HBITMAP bitmap);
// The bitmap selected into a context.
PixelBuffer readPixels(HDC hdc);

// A 32-bit colour bitmap with the given pixels (0xAARRGGBB, top row first); null for a size
// of zero or below. Alpha is kept (an icon's colour bitmap uses it).
HBITMAP createBitmapFromPixels(int width, int height, const std::uint32_t *pixels);

// HiMetric (0.01 mm) from pixels at the screen's 96 pixels per inch, rounded, and back.
long himetricFromPixels(int pixels);
int pixelsFromHimetric(long himetric);

} // namespace gdi
