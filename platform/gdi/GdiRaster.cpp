/*
 * Draws on the bitmaps selected into contexts: block transfers under a ternary raster operation,
 * solid fills and icons. Each drawing call resolves its handles, clips to the surface, and
 * converts colours to the destination's own pixel format before writing raw values.
 * CreateIconIndirect builds the icon objects that DrawIconEx later reads and GetIconInfo turns
 * back into bitmaps. A context without a bitmap accepts drawing calls and reports success with no
 * effect.
 */
#include "Gdi.h"

#include "GdiObjects.h"

#include <algorithm>

using namespace gdi::detail;

namespace {

// Combines all 32 bits at once, so an inverting code also sets bits above the pixel's depth;
// callers trim the result with valueMask. On indexed bitmaps it combines the indices, not the
// colours. The listed cases are shortcuts that agree with the general loop below.
std::uint32_t applyRop(unsigned rop3, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (rop3) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0x33: return ~s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x22: return d & ~s;
    case 0x44: return s & ~d;
    case 0xBB: return d | ~s;
    case 0x55: return ~d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0xAA: return d;
    default: break;
    }
    // Bit i of the code is the result for pattern (bit 2), source (bit 1), destination (bit 0).
    std::uint32_t r = 0;
    // Each set bit adds one product term. 0xC0 has bits 6 and 7, giving (p & s & ~d) | (p & s &
    // d), which is p & s.
    for (unsigned i = 0; i < 8; ++i)
        if ((rop3 >> i) & 1u)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// The value of a colour in a bitmap's own pixel format.
std::uint32_t valueFor(const Bitmap &b, COLORREF c)
{
    if (b.monochrome())
        return isLight(c) ? 1u : 0u;
    if (b.indexed())
        return b.nearestIndex(c);
    // COLORREF keeps red in the low byte and pixels keep it high, so 0x00563412 becomes
    // 0x00123456. The alpha byte is left at 0.
    return argbFromColor(c) & 0x00FFFFFFu;
}

// The bits a raw pixel of this bitmap can hold: 0xF for a 4-bit section, everything including
// alpha at 32 bits.
std::uint32_t valueMask(const Bitmap &b)
{
    if (b.monochrome())
        return 1u;
    if (b.indexed())
        return (1u << b.bitsPerPixel) - 1u;
    return b.bitsPerPixel == 24 ? 0x00FFFFFFu : ~0u;
}

// Values 1 to 31 are system colour indices plus one, so 16 means COLOR_BTNFACE (15); they are
// tested before the handle table is asked. A handle that names no brush gives CLR_INVALID.
COLORREF brushColor(HBRUSH hbr)
{
    const auto value = reinterpret_cast<std::uintptr_t>(hbr);
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
        return GetSysColor(static_cast<int>(value - 1));
    Brush *b = brush(hbr);
    return b ? b->color : CLR_INVALID;
}

// Must accept the same range as brushColor: FillRect relies on it to let through handles that are
// not in the table.
bool isSystemColorBrush(HBRUSH hbr)
{
    const auto value = reinterpret_cast<std::uintptr_t>(hbr);
    return value >= 1 && value <= COLOR_MENUBAR + 1;
}

} // namespace

// Fails only for an unknown destination context, or an unknown source context when the operation
// reads the source. With a pattern or destination operation hdcSrc may be null. An empty or fully
// clipped area counts as success.
BOOL BitBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc, DWORD rop)
{
    Context *ddc = context(hdcDest);
    if (!ddc)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFFu;
    // Compares truth table entries that differ only in the source bit; any difference means the
    // source matters. 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so PATCOPY needs no source, while 0xCC
    // gives 0x33.
    const bool usesSource = (((rop3 >> 2) ^ rop3) & 0x33u) != 0;
    // The same test for the pattern bit, four entries apart: 0x5A gives (0x05 ^ 0x5A) & 0x0F =
    // 0x0F, so PATINVERT needs the brush.
    const bool usesPattern = (((rop3 >> 4) ^ rop3) & 0x0Fu) != 0;
    Context *sdc = usesSource ? context(hdcSrc) : nullptr;
    if (usesSource && !sdc)
        return FALSE;
    Bitmap *dst = bitmap(ddc->bitmap);
    Bitmap *src = sdc ? bitmap(sdc->bitmap) : nullptr;
    // The screen has no surface here: drawing on it or reading it does nothing.
    if (!dst || (usesSource && !src))
        return TRUE;
    if (width <= 0 || height <= 0)
        return TRUE;

    // Clip to both surfaces; 64-bit so that extreme coordinates cannot overflow.
    long long i0 = std::max<long long>(0, -static_cast<long long>(x));
    long long j0 = std::max<long long>(0, -static_cast<long long>(y));
    // The limits are offsets into the requested rectangle, not surface coordinates. With x = -5,
    // width 20 and a surface 10 wide, i runs from 5 to 15 and lands on columns 0 to 9.
    long long i1 = std::min<long long>(width, static_cast<long long>(dst->width) - x);
    long long j1 = std::min<long long>(height, static_cast<long long>(dst->height) - y);
    if (src) {
        // The source narrows the same offsets, so source and destination stay aligned after
        // clipping.
        i0 = std::max<long long>(i0, -static_cast<long long>(xSrc));
        j0 = std::max<long long>(j0, -static_cast<long long>(ySrc));
        i1 = std::min<long long>(i1, static_cast<long long>(src->width) - xSrc);
        j1 = std::min<long long>(j1, static_cast<long long>(src->height) - ySrc);
    }
    if (i0 >= i1 || j0 >= j1)
        return TRUE;
    const int cols = static_cast<int>(i1 - i0);
    const int rows = static_cast<int>(j1 - j0);
    const int dx0 = static_cast<int>(x + i0);
    const int dy0 = static_cast<int>(y + j0);

    // Source values in the destination's format, taken first so that overlapping copies
    // within one bitmap read the original pixels.
    std::vector<std::uint32_t> source;
    if (src) {
        source.resize(static_cast<std::size_t>(cols) * rows);
        const int sx0 = static_cast<int>(xSrc + i0);
        const int sy0 = static_cast<int>(ySrc + j0);
        // A monochrome source takes its colours from the destination context: 1 becomes the
        // background colour, 0 the text colour.
        const std::uint32_t onValue = valueFor(*dst, ddc->bkColor);
        const std::uint32_t offValue = valueFor(*dst, ddc->textColor);
        const bool direct = !src->monochrome() && !src->indexed();
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                std::uint32_t v;
                // Going to monochrome, the source context's background colour becomes 1 and every
                // other colour 0. The match is exact; brightness plays no part.
                if (dst->monochrome()) {
                    v = src->monochrome() ? src->raw(sx0 + i, sy0 + j)
                                          : (src->color(sx0 + i, sy0 + j) == sdc->bkColor ? 1u : 0u);
                } else if (src->monochrome()) {
                    v = src->raw(sx0 + i, sy0 + j) ? onValue : offValue;
                } else if (direct && !dst->indexed()) {
                    // The raw value is passed on without a colour conversion, which would drop the
                    // alpha byte.
                    v = src->raw(sx0 + i, sy0 + j);
                } else {
                    v = valueFor(*dst, src->color(sx0 + i, sy0 + j));
                }
                source[static_cast<std::size_t>(j) * cols + i] = v;
            }
    }
    std::uint32_t pattern = 0;
    if (usesPattern) {
        // A context without a usable brush paints white.
        const COLORREF c = brushColor(ddc->brush);
        pattern = valueFor(*dst, c == CLR_INVALID ? RGB(255, 255, 255) : c);
    }
    const std::uint32_t mask = valueMask(*dst);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const std::uint32_t s = src ? source[static_cast<std::size_t>(j) * cols + i] : 0u;
            const std::uint32_t d = dst->raw(dx0 + i, dy0 + j);
            // The mask removes the high bits that inverting operations set, for example ~0 on a
            // 4-bit index.
            dst->setRaw(dx0 + i, dy0 + j, applyRop(rop3, pattern, s, d) & mask);
        }
    return TRUE;
}

// Returns 0 for an unknown context, a null rectangle or a handle that is no brush. The right and
// bottom edges are excluded, so an empty or reversed rectangle draws nothing and still returns 1.
int FillRect(HDC hdc, const RECT *rect, HBRUSH hbr)
{
    Context *dc = context(hdc);
    if (!dc || !rect || (!isSystemColorBrush(hbr) && !brush(hbr)))
        return 0;
    Bitmap *b = bitmap(dc->bitmap);
    if (!b)
        return 1;
    const COLORREF c = brushColor(hbr);
    const std::uint32_t v = valueFor(*b, c);
    const int left = std::max<LONG>(rect->left, 0);
    const int top = std::max<LONG>(rect->top, 0);
    const int right = std::min<LONG>(rect->right, b->width);
    const int bottom = std::min<LONG>(rect->bottom, b->height);
    for (int yy = top; yy < bottom; ++yy)
        for (int xx = left; xx < right; ++xx)
            b->setRaw(xx, yy, v);
    return 1;
}

// Copies the pixels out of the given bitmaps, which stay the caller's to delete. The mask is
// required; without a colour bitmap a 32 x 64 mask makes a 32 x 32 icon.
HICON CreateIconIndirect(const ICONINFO *info)
{
    if (!info)
        return nullptr;
    Bitmap *mask = bitmap(info->hbmMask);
    Bitmap *color = bitmap(info->hbmColor);
    if (!mask)
        return nullptr;
    auto ic = std::make_unique<Icon>();
    if (color) {
        ic->width = color->width;
        ic->height = color->height;
    } else {
        // No colour bitmap: the mask holds the AND half above the XOR half.
        if (mask->height < 2)
            return nullptr;
        ic->width = mask->width;
        ic->height = mask->height / 2;
    }
    const std::size_t n = static_cast<std::size_t>(ic->width) * ic->height;
    // Starting values for pixels that a mask smaller than the colour bitmap does not reach: mask
    // 1, which keeps the destination.
    ic->color.assign(n, 0xFF000000u);
    ic->mask.assign(n, 1);
    for (int yy = 0; yy < ic->height; ++yy)
        for (int xx = 0; xx < ic->width; ++xx) {
            const std::size_t k = static_cast<std::size_t>(yy) * ic->width + xx;
            if (xx < mask->width && yy < mask->height)
                ic->mask[k] = mask->monochrome() ? std::uint8_t(mask->raw(xx, yy))
                                                 : std::uint8_t(isLight(mask->color(xx, yy)));
            if (color) {
                std::uint32_t v = argbFromColor(color->color(xx, yy));
                // argbFromColor has forced the alpha to 0xFF, so the real alpha byte is fetched
                // again from the raw value. One non-zero byte turns the whole icon into an alpha
                // icon.
                if (!color->monochrome() && !color->indexed() && color->bitsPerPixel == 32) {
                    const std::uint32_t a = color->raw(xx, yy) & 0xFF000000u;
                    v = (v & 0x00FFFFFFu) | a;
                    ic->hasAlpha = ic->hasAlpha || a != 0;
                }
                ic->color[k] = v;
            } else {
                // The XOR row lies one icon height below the matching AND row.
                const bool white = mask->monochrome() ? mask->raw(xx, yy + ic->height) != 0
                                                      : isLight(mask->color(xx, yy + ic->height));
                ic->color[k] = white ? 0xFFFFFFFFu : 0xFF000000u;
            }
        }
    if (!ic->hasAlpha)
        for (auto &v : ic->color)
            v &= 0x00FFFFFFu;
    return static_cast<HICON>(insert(std::move(ic)));
}

BOOL DestroyIcon(HICON h)
{
    // The kind check keeps erase from removing a bitmap or context passed here by mistake.
    if (!icon(h))
        return FALSE;
    erase(h);
    return TRUE;
}

// Makes two new bitmaps on every call, and their handles pass to the caller. Icons do not store a
// hotspot, so the centre is reported whatever CreateIconIndirect was given.
BOOL GetIconInfo(HICON h, ICONINFO *info)
{
    Icon *ic = icon(h);
    if (!ic || !info)
        return FALSE;
    HBITMAP maskBitmap = CreateBitmap(ic->width, ic->height, 1, 1, nullptr);
    HBITMAP colorBitmap = gdi::createBitmapFromPixels(ic->width, ic->height, ic->color.data());
    // CreateIconIndirect zeroed the alpha bytes of such icons, so the bitmap is marked as having
    // no alpha.
    if (!ic->hasAlpha)
        if (Bitmap *c = bitmap(colorBitmap))
            c->hasAlpha = false;
    Bitmap *m = bitmap(maskBitmap);
    for (int yy = 0; yy < ic->height; ++yy)
        for (int xx = 0; xx < ic->width; ++xx)
            m->setRaw(xx, yy, ic->mask[static_cast<std::size_t>(yy) * ic->width + xx]);
    *info = ICONINFO{TRUE, static_cast<DWORD>(ic->width / 2), static_cast<DWORD>(ic->height / 2),
                     maskBitmap, colorBitmap};
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int width, int height, UINT /*step*/,
                HBRUSH flickerFreeBrush, UINT flags)
{
    Context *dc = context(hdc);
    Icon *ic = icon(h);
    if (!dc || !ic || (flags & DI_NORMAL) == 0)
        return FALSE;
    // A zero size means the icon's own size, or the system icon size under DI_DEFAULTSIZE. Each
    // dimension is decided separately.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : ic->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ic->height;
    Bitmap *b = bitmap(dc->bitmap);
    if (!b || width <= 0 || height <= 0)
        return TRUE;
    // The background must be filled before the loop, which reads the destination to blend or mask
    // against it.
    if (flickerFreeBrush) {
        const RECT r{x, y, x + width, y + height};
        FillRect(hdc, &r, flickerFreeBrush);
    }
    const bool useMask = flags & DI_MASK;
    const bool useImage = flags & DI_IMAGE;
    const long long i0 = std::max<long long>(0, -static_cast<long long>(x));
    const long long j0 = std::max<long long>(0, -static_cast<long long>(y));
    const long long i1 = std::min<long long>(width, static_cast<long long>(b->width) - x);
    const long long j1 = std::min<long long>(height, static_cast<long long>(b->height) - y);
    const std::uint32_t vmask = valueMask(*b);
    for (long long j = j0; j < j1; ++j) {
        // Picks the nearest lower source row. A 16-row icon drawn 32 high uses row 0 for j = 0 and
        // 1, and row 15 for j = 31; j stays below height, so the row stays inside the icon.
        const int sy = static_cast<int>(j * ic->height / height);
        for (long long i = i0; i < i1; ++i) {
            const int sx = static_cast<int>(i * ic->width / width);
            const std::size_t k = static_cast<std::size_t>(sy) * ic->width + sx;
            const int dx = static_cast<int>(x + i);
            const int dy = static_cast<int>(y + j);
            const std::uint32_t argb = ic->color[k];
            std::uint32_t d = b->raw(dx, dy);
            // Blending needs both flags and a direct-colour destination; alpha icons on monochrome
            // or indexed bitmaps fall through to the mask.
            if (useMask && useImage && ic->hasAlpha && !b->monochrome() && !b->indexed()) {
                // Alpha icons blend; the mask is not used.
                const COLORREF under = b->color(dx, dy);
                const unsigned a = argb >> 24;
                // Adding 127 rounds to nearest: source 255 over 0 at alpha 128 gives 32767 / 255 =
                // 128. Alpha 0 returns the destination and 255 the source exactly.
                auto mix = [a](unsigned s, unsigned t) { return (s * a + t * (255 - a) + 127) / 255; };
                const COLORREF out = RGB(static_cast<BYTE>(mix((argb >> 16) & 0xFF, GetRValue(under))),
                                         static_cast<BYTE>(mix((argb >> 8) & 0xFF, GetGValue(under))),
                                         static_cast<BYTE>(mix(argb & 0xFF, GetBValue(under))));
                b->setRaw(dx, dy, valueFor(*b, out));
                continue;
            }
            const std::uint32_t image = valueFor(*b, colorFromArgb(argb));
            const std::uint32_t maskValue = ic->mask[k] ? vmask : 0u;
            // Mask 0 replaces the pixel with the image. Mask 1 keeps it where the image is black
            // and inverts its colour bits where the image is white.
            if (useMask && useImage)
                d = (d & maskValue) ^ image;
            else if (useMask)
                d = maskValue;
            else
                d = image;
            b->setRaw(dx, dy, d & vmask);
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON h)
{
    // Zero sizes with DI_DEFAULTSIZE stretch the icon to the system icon size, whatever its own
    // size is.
    return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
