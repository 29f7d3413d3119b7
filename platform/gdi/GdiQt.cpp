/*
 * Copies pixels between the layer's bitmap handles and QImage in both directions, with 0xAARRGGBB
 * as the common form. Reading goes through a pixel buffer, and the context overload first fetches
 * the selected bitmap. The icon builder splits an image into colours and a packed 1-bit mask, then
 * lets CreateIconIndirect combine them.
 */
#include "GdiQt.h"

#include "Gdi.h"
#include "GdiHelpers.h"

#include <vector>

namespace gdi {

QImage toImage(HBITMAP bitmap)
{
    const PixelBuffer buffer = readPixels(bitmap);
    if (buffer.width <= 0 || buffer.height <= 0)
        return {};
    QImage image(buffer.width, buffer.height, QImage::Format_ARGB32);
    for (int y = 0; y < buffer.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < buffer.width; ++x)
            line[x] = buffer.at(x, y);
    }
    return image;
}

QImage toImage(HDC hdc)
{
    return toImage(static_cast<HBITMAP>(GetCurrentObject(hdc, OBJ_BITMAP)));
}

HBITMAP createBitmapFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // The cast widens the width before the product, so it is not computed in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(argb.width()) * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            pixels[static_cast<std::size_t>(y) * argb.width() + x] = line[x];
    }
    return createBitmapFromPixels(argb.width(), argb.height(), pixels.data());
}

HICON createIconFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    std::vector<std::uint32_t> colors(static_cast<std::size_t>(w) * h);
    // Mask rows padded to 16 bits, 1 where the pixel is fully transparent.
    const int stride = ((w + 15) / 16) * 2;
    std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride) * h, 0);
    bool translucent = false;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            const bool clear = qAlpha(p) == 0;
            translucent = translucent || (qAlpha(p) != 0 && qAlpha(p) != 255);
            // ARGB32 can hold leftover colour under alpha 0; it is cleared because mask drawing
            // XORs the colour onto the kept destination.
            colors[static_cast<std::size_t>(y) * w + x] = clear ? 0u : p;
            // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1 of the row.
            if (clear)
                maskBits[static_cast<std::size_t>(y) * stride + (x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
        }
    }
    // Fully opaque or fully clear pixels are drawn through the mask; partial alpha blends.
    if (!translucent)
        for (auto &c : colors)
            c |= 0xFF000000u;
    HBITMAP color = createBitmapFromPixels(w, h, colors.data());
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // The icon holds its own copy of the pixels, so both source bitmaps can go, whether or not the
    // icon was made.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

} // namespace gdi
