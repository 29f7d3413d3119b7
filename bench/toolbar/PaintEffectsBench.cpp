// Time per call of the painter operations the toolbar repaints an icon box with.
#include "Gdi.h"
#include "GdiHelpers.h"
#include "PaintEffects.h"
#include "StdPicture.h"
#include "Surface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 32 x 32 with dark, light and transparent parts, as a toolbar picture has.
std::vector<std::uint32_t> samplePixels()
{
    // The dark test comes first: (0,0) is dark, (1,0) is light because 1 * 0 is divisible by 5,
    // and (1,1) is blue. The light value is also the colour that PaintTransparentDC_32 passes as
    // transparent.
    std::vector<std::uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px[y * 32 + x] = (x + y) % 7 == 0   ? 0xFF202020u
                             : (x * y) % 5 == 0 ? 0xFFE0E0E0u
                                                : 0xFF3060A0u;
    return px;
}

PicturePtr sampleIcon()
{
    std::vector<std::uint32_t> px = samplePixels();
    std::vector<unsigned char> mask(4 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 4 || y < 4) {
                // The mask has one bit per pixel, leftmost pixel in the highest bit, and four
                // bytes per row. For x = 10 that is byte 1 of the row and bit 0x80 >> 2 = 0x20. A
                // set bit marks a transparent pixel, whose colour must be black for the background
                // to stay unchanged.
                mask[y * 4 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
                px[y * 32 + x] = 0xFF000000u;
            }
    HBITMAP colour = gdi::createBitmapFromPixels(32, 32, px.data());
    HBITMAP maskBitmap = CreateBitmap(32, 32, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the originals are still this function's to
    // delete.
    DeleteObject(colour);
    DeleteObject(maskBitmap);
    return std::make_shared<StdPicture>(icon);
}

void PaintDisabledStdPic_Icon32(benchmark::State &state)
{
    PaintEffects painter;
    const PicturePtr icon = sampleIcon();
    // Box and icon are made once, outside the timed loop; each pass paints over the result of the
    // one before.
    gdi::Surface box(32, 32, RGB(192, 192, 192));
    for (auto _ : state)
        painter.PaintDisabledStdPic(box.hdc(), 0, 0, 32, 32, icon.get(), 0, 0, 0x80000005,
                                    0x80000014, 0x80000010);
    // Reading a pixel back makes use of what was drawn. (10,10) lies outside the icon's
    // transparent strip, which covers x or y below 4.
    benchmark::DoNotOptimize(GetPixel(box.hdc(), 10, 10));
}
BENCHMARK(PaintDisabledStdPic_Icon32)->Unit(benchmark::kMicrosecond);

void PaintNormalStdPic_Icon32(benchmark::State &state)
{
    PaintEffects painter;
    const PicturePtr icon = sampleIcon();
    gdi::Surface box(32, 32, RGB(192, 192, 192));
    for (auto _ : state)
        painter.PaintNormalStdPic(box.hdc(), 0, 0, 32, 32, icon.get(), 0, 0);
    benchmark::DoNotOptimize(GetPixel(box.hdc(), 10, 10));
}
BENCHMARK(PaintNormalStdPic_Icon32)->Unit(benchmark::kMicrosecond);

void PaintTransparentDC_32(benchmark::State &state)
{
    PaintEffects painter;
    const std::vector<std::uint32_t> px = samplePixels();
    HBITMAP picture = gdi::createBitmapFromPixels(32, 32, px.data());
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, picture);
    gdi::Surface box(32, 32, RGB(192, 192, 192));
    // The last argument equals the light pixels of samplePixels(), so the picture mixes
    // transparent and drawn pixels.
    for (auto _ : state)
        painter.PaintTransparentDC(box.hdc(), 0, 0, 32, 32, src, 0, 0, RGB(0xE0, 0xE0, 0xE0));
    benchmark::DoNotOptimize(GetPixel(box.hdc(), 10, 10));
    // The old bitmap goes back first, because a bitmap must not be deleted while it is selected
    // into a device context.
    SelectObject(src, old);
    DeleteObject(picture);
    DeleteDC(src);
}
BENCHMARK(PaintTransparentDC_32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
