/*
 * Carries out the platform's drawing calls in software, with pixels held in ordinary memory and
 * objects reached through the handle table. A routine given a handle resolves it there first and
 * reports an unknown one through its return value. A context stores the handles of its selected
 * bitmap, brush and palette, and pixel access goes from context to bitmap to stored value.
 * Selection counts on the objects link the two sides: selecting raises them, freeing a context
 * lowers them, and deletion is refused while one is above zero. Callers therefore select another
 * object or delete the context before they delete what was selected.
 */
#include "Gdi.h"

#include "GdiObjects.h"

#include <algorithm>
#include <cstring>

using namespace gdi::detail;

namespace {

// These fixed values are what GetDeviceCaps and GetSystemMetrics report; ScreenDpi also sets the
// scale of the HiMetric conversions, so changing it changes both.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int ScreenDpi = 96;
constexpr int StandardIconSize = 32;

// Makes each stock brush on first request and caches its handle, so repeated calls give the same
// handle. Index 0 is white and 4 is black; outside 0 to 4 the result is null. If the insert fails,
// the cache entry stays null and the next call tries again.
HBRUSH stockBrush(int index)
{
    static HBRUSH brushes[5] = {};
    static const COLORREF colors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                       RGB(64, 64, 64), RGB(0, 0, 0)};
    if (index < 0 || index > 4)
        return nullptr;
    if (!brushes[index]) {
        auto b = std::make_unique<Brush>();
        b->stock = true;
        b->color = colors[index];
        brushes[index] = static_cast<HBRUSH>(insert(std::move(b)));
    }
    return brushes[index];
}

// The static initialiser runs once, so every caller shares one handle. The stock flag keeps
// DeleteObject from erasing it, which matters because new contexts take this palette without
// checking it.
HPALETTE stockPalette()
{
    static HPALETTE stock = [] {
        auto p = std::make_unique<Palette>();
        p->stock = true;
        // The 20 static colours.
        static const BYTE rgb[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto &c : rgb)
            p->entries.push_back({c[0], c[1], c[2], 0});
        return static_cast<HPALETTE>(insert(std::move(p)));
    }();
    return stock;
}

// Selection bookkeeping: an object counts its contexts so that it cannot be deleted under one.
template <typename H> void swapSelection(H &slot, H next)
{
    // The old object is released before the new one is counted, so putting the same object back
    // leaves its count unchanged. A null handle finds no object, which makes a swap to null a
    // plain release. Stock objects are skipped on both sides, as newContext stores them without
    // counting.
    if (Object *old = lookup(slot); old && !old->stock)
        --old->selections;
    slot = next;
    if (Object *now = lookup(slot); now && !now->stock)
        ++now->selections;
}

HDC newContext(bool screen)
{
    auto dc = std::make_unique<Context>();
    dc->screen = screen;
    // The table takes over ownership, but the context itself stays at the same address, so this
    // pointer remains good after a successful insert. After a failed insert the object is gone,
    // hence the return before raw is used.
    Context *raw = dc.get();
    HDC h = static_cast<HDC>(insert(std::move(dc)));
    if (!h)
        return nullptr;
    // Stock objects are never deleted, so nothing counts their selections.
    if (!screen)
        raw->bitmap = stockBitmap();
    raw->brush = stockBrush(WHITE_BRUSH);
    raw->palette = stockPalette();
    return h;
}

// Selections are released before the context is erased. Without that, the bitmap, brush and
// palette would keep a count for a context that no longer exists, and DeleteObject would refuse
// them from then on.
void freeContext(HDC h, Context *dc)
{
    swapSelection(dc->bitmap, HBITMAP(nullptr));
    swapSelection(dc->brush, HBRUSH(nullptr));
    swapSelection(dc->palette, HPALETTE(nullptr));
    erase(h);
}

// Shared by the routines that make plain bitmaps. The product is formed in 64 bits so that it
// cannot overflow before the limit is tested: 16384 x 16384 is exactly 2^28 and passes, one more
// column fails.
HBITMAP newBitmap(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Keeps a damaged size from asking for an absurd allocation.
    if (static_cast<long long>(width) * height > (1LL << 28))
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->bitsPerPixel = bitsPerPixel;
    // The storage may be reused and still hold old pixels, in which case blank is set. Code that
    // fills the bitmap must then clear blank itself, or the next lookup through bitmap() wipes
    // what was written.
    b->allocateValues(static_cast<std::size_t>(width) * height);
    return static_cast<HBITMAP>(insert(std::move(b)));
}

} // namespace

HDC GetDC(HWND hWnd)
{
    if (hWnd)
        return nullptr;
    // Each call makes a separate context with default colours and brush, so each result needs its
    // own ReleaseDC.
    return newContext(true);
}

int ReleaseDC(HWND hWnd, HDC hdc)
{
    Context *dc = context(hdc);
    // Only screen contexts are released here; a memory context gives 0 and stays alive. DeleteDC
    // makes the opposite test, so the two routines cannot free each other's contexts.
    if (hWnd || !dc || !dc->screen)
        return 0;
    freeContext(hdc, dc);
    return 1;
}

HDC CreateCompatibleDC(HDC hdc)
{
    // The given context is only checked for validity. Nothing is copied from it, and null is
    // accepted.
    if (hdc && !context(hdc))
        return nullptr;
    return newContext(false);
}

BOOL DeleteDC(HDC hdc)
{
    Context *dc = context(hdc);
    if (!dc || dc->screen)
        return FALSE;
    freeContext(hdc, dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    Context *dc = context(hdc);
    Object *o = lookup(obj);
    if (!dc || !o)
        return nullptr;
    if (o->kind == Kind::Bitmap) {
        // A bitmap lives in one memory context at a time; the screen has no bitmap to swap.
        if (dc->screen)
            return nullptr;
        // Has to come before the count test: the bitmap already selected here has a count of 1 and
        // would otherwise be refused as if another context held it.
        if (dc->bitmap == obj)
            return obj;
        // The stock bitmap is exempt because many memory contexts hold it at the same time.
        if (o->selections > 0 && !o->stock)
            return nullptr;
        // Read before the swap overwrites the slot; the caller needs this handle to restore the
        // earlier selection.
        HBITMAP previous = dc->bitmap;
        swapSelection(dc->bitmap, static_cast<HBITMAP>(obj));
        return previous;
    }
    // Unlike a bitmap, a brush may be selected into several contexts at once, and its count rises
    // by one for each.
    if (o->kind == Kind::Brush) {
        HBRUSH previous = dc->brush;
        swapSelection(dc->brush, static_cast<HBRUSH>(obj));
        return previous;
    }
    // Palettes end here too and give null; they are selected through SelectPalette.
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ obj)
{
    Object *o = lookup(obj);
    // Contexts are freed through ReleaseDC or DeleteDC, which also release their selections;
    // erasing one here would leave those counts raised.
    if (!o || o->kind == Kind::Context || o->kind == Kind::Icon)
        return FALSE;
    // Reports success but leaves the object in place, so callers may pass stock handles to their
    // usual cleanup.
    if (o->stock)
        return TRUE;
    if (o->selections > 0)
        return FALSE;
    erase(obj);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    if (index == DEFAULT_PALETTE)
        return stockPalette();
    return stockBrush(index);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    Context *dc = context(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_BITMAP:
        return dc->bitmap;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_PAL:
        return dc->palette;
    default:
        return nullptr;
    }
}

int GetObject(HGDIOBJ obj, int size, void *out)
{
    // Only the description is read, so the lookup that leaves blank storage uncleared is enough
    // and saves a needless fill.
    Bitmap *b = bitmapToOverwrite(obj);
    if (!b || !out || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
    // Plain bitmaps hold one value per pixel in memory, so their row size is worked out as if rows
    // were packed and padded to 16 bits: 17 pixels at 1 bit give (17 + 15) / 16 = 2 words, or 4
    // bytes. Sections report their real stride.
    bm.bmWidthBytes = b->section ? b->stride : ((b->width * b->bitsPerPixel + 15) / 16) * 2;
    bm.bmBits = b->section ? b->bits.data() : nullptr;
    std::memcpy(out, &bm, sizeof bm);
    return sizeof bm;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    Context *dc = context(hdc);
    if (!dc)
        return nullptr;
    int bpp = 32;
    if (!dc->screen) {
        // Only the format is asked for, so nothing is cleared. A 1-bit section does not count as
        // monochrome() and leads to a 32-bit bitmap.
        Bitmap *selected = bitmapToOverwrite(dc->bitmap);
        if (selected && selected->monochrome())
            bpp = 1;
    }
    return newBitmap(width, height, bpp);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return nullptr;
    HBITMAP h = newBitmap(width, height, static_cast<int>(bitsPerPixel));
    // Without bits a bitmap made on reused storage stays blank, to be cleared when first read.
    Bitmap *b = bitmapToOverwrite(h);
    // If newBitmap refused the size, h is null, the lookup finds nothing and the function returns
    // null without touching bits.
    if (b && bits) {
        const auto *src = static_cast<const unsigned char *>(bits);
        if (bitsPerPixel == 1) {
            // Source rows are padded to 16 bits and the leftmost pixel is the highest bit. Pixel x
            // = 9 is in byte 1, shifted right by 7 - 1 = 6.
            const int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    b->setRaw(x, y, (src[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1u);
        } else {
            // Rows of 32-bit pixels need no padding, so the block is copied whole. The top byte
            // comes along, but hasAlpha stays false and readPixels reports such pixels as opaque.
            std::memcpy(b->values.data(), src, b->values.size() * 4);
        }
        // Every value has been written. Left set on reused storage, the flag would make the first
        // bitmap() lookup zero the new pixels.
        b->blank = false;
    }
    return h;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bitsOut,
                         void *hSection, DWORD offset)
{
    // Cleared before any check, so the early failures below leave the caller with a null pointer
    // rather than an old one.
    if (bitsOut)
        *bitsOut = nullptr;
    if (hdc && !context(hdc))
        return nullptr;
    if (!info || usage != DIB_RGB_COLORS || hSection || offset != 0)
        return nullptr;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    const long long width = h.biWidth;
    // Widened before the sign is changed, because the most negative 32-bit height has no positive
    // 32-bit counterpart.
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (width <= 0 || height <= 0 || width * height > (1LL << 28))
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->section = true;
    b->width = static_cast<int>(width);
    b->height = static_cast<int>(height);
    b->bitsPerPixel = bpp;
    b->topDown = h.biHeight < 0;
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so
    // 16 bytes.
    b->stride = static_cast<int>(((width * bpp + 31) / 32) * 4);
    b->bits.assign(static_cast<std::size_t>(b->stride) * b->height, 0);
    if (bpp <= 8) {
        const std::size_t entries = std::size_t(1) << bpp;
        // A biClrUsed of 0 means a full table. Larger counts are cut to what the depth can index:
        // 300 at 8 bits becomes 256, which bounds the read from the caller's memory.
        const std::size_t given =
            h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, entries) : entries;
        // The table has its full size even when fewer colours are given, so every index the depth
        // can hold has an entry; the rest stay black.
        b->colorTable.assign(entries, RGB(0, 0, 0));
        // The table follows the header, wherever its declared size ends.
        const auto *table = reinterpret_cast<const RGBQUAD *>(
            reinterpret_cast<const unsigned char *>(info) + h.biSize);
        for (std::size_t i = 0; i < given; ++i) {
            const RGBQUAD &q = table[i];
            b->colorTable[i] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
    }
    // Fetched before the move below, which leaves b null.
    void *pixels = b->bits.data();
    HBITMAP handle = static_cast<HBITMAP>(insert(std::move(b)));
    if (bitsOut)
        *bitsOut = pixels;
    return handle;
}

// Changes the table of the section selected into hdc. Pixels store indices, so those already drawn
// take on the new colours without being rewritten.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD *colors)
{
    Context *dc = context(hdc);
    Bitmap *b = dc ? bitmap(dc->bitmap) : nullptr;
    if (!b || !b->indexed() || !colors || start >= b->colorTable.size())
        return 0;
    // The check above ensures that start is below the table size, so the subtraction cannot wrap.
    // With 16 entries, start 10 and count 20, n is 6.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    for (UINT i = 0; i < n; ++i)
        b->colorTable[start + i] = RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    return n;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD *colors)
{
    Context *dc = context(hdc);
    Bitmap *b = dc ? bitmap(dc->bitmap) : nullptr;
    if (!b || !b->indexed() || !colors || start >= b->colorTable.size())
        return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    for (UINT i = 0; i < n; ++i) {
        const COLORREF c = b->colorTable[start + i];
        // RGBQUAD lists blue first, while COLORREF has red in its lowest byte, hence the reversed
        // order.
        colors[i] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    return n;
}

HPALETTE CreateHalftonePalette(HDC hdc)
{
    if (hdc && !context(hdc))
        return nullptr;
    auto p = std::make_unique<Palette>();
    // A 6 x 6 x 6 colour cube and a grey ramp: 256 entries, as the platform's halftone palette.
    static const BYTE levels[6] = {0, 51, 102, 153, 204, 255};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p->entries.push_back({levels[r], levels[g], levels[b], 0});
    while (p->entries.size() < 256) {
        // The cube fills entries 0 to 215, and the 40 left run evenly from black to white: entry
        // 216 gives 0, entry 220 gives 4 * 255 / 39 = 26 and entry 255 gives 255.
        const BYTE v = static_cast<BYTE>((p->entries.size() - 216) * 255 / 39);
        p->entries.push_back({v, v, v, 0});
    }
    return static_cast<HPALETTE>(insert(std::move(p)));
}

HPALETTE CreatePalette(const LOGPALETTE *palette)
{
    // The count is checked before the entries are read; they are then copied, so the caller's
    // structure is not needed afterwards.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 1024)
        return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(insert(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL /*forceBackground*/)
{
    Context *dc = context(hdc);
    // A null handle or one of another kind fails before the context is touched, so a context keeps
    // its valid palette.
    if (!dc || !palette(pal))
        return nullptr;
    HPALETTE previous = dc->palette;
    swapSelection(dc->palette, pal);
    return previous;
}

UINT RealizePalette(HDC hdc)
{
    // True colour: realising maps no entries into a system palette.
    return context(hdc) ? 0 : GDI_ERROR;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    Context *dc = context(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->bkColor;
    // Keeps only the three colour bytes. A stored colour can thus never equal CLR_INVALID, which
    // is 0xFFFFFFFF and marks failure. SetTextColor does the same.
    dc->bkColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetBkColor(HDC hdc)
{
    Context *dc = context(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    Context *dc = context(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    Context *dc = context(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

int SetMapMode(HDC hdc, int mode)
{
    Context *dc = context(hdc);
    // Mapping modes start at 1, so the 0 returned on failure cannot be confused with a previous
    // mode.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    const int previous = dc->mapMode;
    dc->mapMode = mode;
    return previous;
}

int GetMapMode(HDC hdc)
{
    Context *dc = context(hdc);
    return dc ? dc->mapMode : 0;
}

int GetDeviceCaps(HDC hdc, int index)
{
    // The context only has to be valid: memory contexts get the same answers as the screen,
    // whatever bitmap they hold.
    if (!context(hdc))
        return 0;
    switch (index) {
    case HORZRES:
        return ScreenWidth;
    case VERTRES:
        return ScreenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return ScreenDpi;
    default:
        return 0;
    }
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return ScreenWidth;
    case SM_CYSCREEN:
        return ScreenHeight;
    case SM_CXICON:
    case SM_CYICON:
        return StandardIconSize;
    default:
        return 0;
    }
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_unique<Brush>();
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(insert(std::move(b)));
}

// Converts the colour to what the bitmap can store and returns the colour that results, which may
// differ from the one asked for. A screen context has no bitmap and gives CLR_INVALID, as do
// points outside the surface.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    Context *dc = context(hdc);
    Bitmap *b = dc ? bitmap(dc->bitmap) : nullptr;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return CLR_INVALID;
    color &= 0x00FFFFFF;
    // Monochrome goes by weighted brightness: pure green scores 255 * 587 = 149685, above the
    // limit of 128000, and becomes 1; pure red scores 76245 and becomes 0.
    if (b->monochrome())
        b->setRaw(x, y, isLight(color) ? 1u : 0u);
    else if (b->indexed())
        b->setRaw(x, y, b->nearestIndex(color));
    else
        b->setRaw(x, y, argbFromColor(color) & 0x00FFFFFFu);
    return b->color(x, y);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    Context *dc = context(hdc);
    Bitmap *b = dc ? bitmap(dc->bitmap) : nullptr;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return CLR_INVALID;
    return b->color(x, y);
}

namespace gdi {

// Drops alpha and reverses the byte order: 0xFF112233 becomes 0x00332211. The coordinates are not
// checked.
COLORREF PixelBuffer::colorAt(int x, int y) const
{
    return colorFromArgb(at(x, y));
}

PixelBuffer readPixels(HBITMAP handle)
{
    PixelBuffer out;
    // This lookup clears a blank bitmap first, so leftovers in reused storage never reach the
    // result.
    Bitmap *b = bitmap(handle);
    if (!b)
        return out;
    out.width = b->width;
    out.height = b->height;
    out.pixels.resize(static_cast<std::size_t>(b->width) * b->height);
    const bool alpha = b->hasAlpha && !b->section;
    if (!b->section) {
        const bool mono = b->monochrome();
        for (std::size_t k = 0; k < b->values.size(); ++k) {
            const std::uint32_t raw = b->values[k];
            // Plain storage already runs row by row from the top, so one index serves both sides.
            // The value is first made opaque; with alpha the stored byte is then put back, so
            // 0x80112233 passes through 0xFF112233 and comes out as it was.
            std::uint32_t v = mono ? (raw ? 0xFFFFFFFFu : 0xFF000000u) : (0xFF000000u | raw);
            if (alpha)
                v = (v & 0x00FFFFFFu) | (raw & 0xFF000000u);
            out.pixels[k] = v;
        }
        return out;
    }
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            // Sections go pixel by pixel, since color() resolves the row order, the bit depth and
            // the colour table.
            std::uint32_t v = argbFromColor(b->color(x, y));
            if (alpha)
                v = (v & 0x00FFFFFFu) | (b->raw(x, y) & 0xFF000000u);
            out.pixels[static_cast<std::size_t>(y) * b->width + x] = v;
        }
    return out;
}

PixelBuffer readPixels(HDC hdc)
{
    Context *dc = context(hdc);
    // A screen context holds a null bitmap handle, so it yields an empty buffer just as an unknown
    // context does.
    return dc ? readPixels(dc->bitmap) : PixelBuffer{};
}

// Expects pixels to hold width * height values; they are read only once the size has been
// accepted. A single pixel with alpha other than 0xFF makes the whole bitmap count as having
// alpha.
HBITMAP createBitmapFromPixels(int width, int height, const std::uint32_t *pixels)
{
    HBITMAP h = newBitmap(width, height, 32);
    Bitmap *b = bitmapToOverwrite(h);
    if (!b)
        return nullptr;
    // The loop below overwrites every value, so reused storage needs no clearing.
    b->blank = false;
    bool alpha = false;
    for (std::size_t i = 0; i < b->values.size(); ++i) {
        b->values[i] = pixels[i];
        alpha = alpha || (pixels[i] >> 24) != 0xFF;
    }
    // Opaque pixels are stored with a zero alpha byte, as raster operations leave them.
    if (!alpha)
        for (auto &v : b->values)
            v &= 0x00FFFFFFu;
    b->hasAlpha = alpha;
    return h;
}

// Doubling both sides lets half a unit be added in whole numbers. One pixel gives (5080 + 96) /
// 192 = 26, and 96 pixels give 2540.
long himetricFromPixels(int pixels)
{
    // 2540 HiMetric units per inch.
    return static_cast<long>((static_cast<long long>(pixels) * 2540 * 2 + ScreenDpi) /
                             (2 * ScreenDpi));
}

int pixelsFromHimetric(long himetric)
{
    // The same rounding in reverse: 26 gives (4992 + 2540) / 5080 = 1, so one pixel survives the
    // round trip.
    return static_cast<int>((static_cast<long long>(himetric) * ScreenDpi * 2 + 2540) / (2 * 2540));
}

} // namespace gdi
