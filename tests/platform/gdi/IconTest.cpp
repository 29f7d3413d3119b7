/*
 * Draws small generated icons onto filled memory bitmaps and samples pixels on both sides of each
 * expected edge. The icons from makeHalfTransparentIcon have a masked left half, so a single
 * drawing shows the effect of the mask and of the scaling together. Each icon is destroyed before
 * its test ends, so that the LeakCheck declared first finds the old object count. The last test
 * checks that a Surface keeps its context when its image is resized.
 */
#include "GdiFixture.h"

#include <cstdint>
#include <vector>

namespace {

// A size x size icon: colour c where the mask is 0, the left half transparent.
HICON makeHalfTransparentIcon(int size, COLORREF c)
{
    // Pixels are 0xAARRGGBB words that start as opaque black; the masked half keeps that value.
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(size) * size, 0xFF000000u);
    // Mask rows are padded to 16-bit words, as CreateBitmap expects: 16 pixels take ((16 + 15) /
    // 16) * 2 = 2 bytes, 17 would take 4.
    const int stride = ((size + 15) / 16) * 2;
    std::vector<unsigned char> mask(static_cast<std::size_t>(stride) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The leftmost pixel is the most significant bit, so x = 3 sets 0x80 >> 3 = 0x10 in
            // the first byte of the row. A set bit leaves the destination visible.
            if (x < size / 2)
                mask[y * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            else
                colour[y * size + x] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    HBITMAP colourBitmap = gdi::createBitmapFromPixels(size, size, colour.data());
    HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these two still belong to this function and would
    // leak if they were not deleted.
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

TEST(DrawIcon, DrawsAtStandardSizeThroughTheMask)
{
    LeakCheck leaks;
    HICON icon = makeHalfTransparentIcon(16, RGB(255, 0, 0));
    MemoryBitmap dst(40, 40);
    dst.fill(RGB(0, 0, 255));
    EXPECT_TRUE(DrawIcon(dst.hdc, 2, 2, icon));
    // 16 x 16 stretched to 32 x 32: transparent half x 2..17, coloured half x 18..33.
    EXPECT_EQ(dst.at(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(17, 20), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(18, 20), RGB(255, 0, 0));
    EXPECT_EQ(dst.at(33, 33), RGB(255, 0, 0));
    EXPECT_EQ(dst.at(34, 33), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(33, 34), RGB(0, 0, 255));
    DestroyIcon(icon);
}

TEST(DrawIconEx, StretchesToTheGivenSizeOrKeepsItsOwn)
{
    LeakCheck leaks;
    HICON icon = makeHalfTransparentIcon(32, RGB(0, 255, 0));
    MemoryBitmap dst(64, 64);
    dst.fill(RGB(0, 0, 0));
    // Shrinking 32 x 32 to 8 x 4 puts the end of the masked half at 8 / 2 = 4, so colour is
    // expected from x = 4 to 7 and down to y = 3.
    EXPECT_TRUE(DrawIconEx(dst.hdc, 0, 0, icon, 8, 4, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dst.at(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(dst.at(4, 3), RGB(0, 255, 0));
    EXPECT_EQ(dst.at(7, 3), RGB(0, 255, 0));
    EXPECT_EQ(dst.at(8, 3), RGB(0, 0, 0));
    EXPECT_EQ(dst.at(4, 4), RGB(0, 0, 0));

    dst.fill(RGB(0, 0, 0));
    EXPECT_TRUE(DrawIconEx(dst.hdc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));  // own size
    EXPECT_EQ(dst.at(31, 31), RGB(0, 255, 0));
    EXPECT_EQ(dst.at(32, 31), RGB(0, 0, 0));
    DestroyIcon(icon);
}

TEST(DrawIconEx, BlendsAnIconWithAlpha)
{
    LeakCheck leaks;
    // Alpha 0x80 is 128 of 255, and the colour is not premultiplied: white over black gives 255 *
    // 128 / 255 = 128 in each channel.
    const std::uint32_t halfWhite = 0x80FFFFFFu;
    HBITMAP colour = gdi::createBitmapFromPixels(1, 1, &halfWhite);
    HBITMAP mask = CreateBitmap(1, 1, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    MemoryBitmap dst(1, 1);
    dst.fill(RGB(0, 0, 0));
    DrawIconEx(dst.hdc, 0, 0, icon, 1, 1, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(dst.at(0, 0), RGB(128, 128, 128));
    DestroyIcon(icon);
}

TEST(Surface, KeepsAContextOntoAPersistentImage)
{
    LeakCheck leaks;
    {
        gdi::Surface surface(4, 3, RGB(10, 20, 30));
        EXPECT_EQ(GetPixel(surface.hdc(), 3, 2), RGB(10, 20, 30));
        SetPixel(surface.hdc(), 1, 1, RGB(1, 1, 1));
        const gdi::PixelBuffer pixels = gdi::readPixels(surface.bitmap());
        EXPECT_EQ(pixels.width, 4);
        EXPECT_EQ(pixels.height, 3);
        // at gives the raw pixel word, here with full alpha in the top byte, while colorAt gives a
        // COLORREF that can be compared with RGB.
        EXPECT_EQ(pixels.at(1, 1), 0xFF010101u);
        EXPECT_EQ(pixels.colorAt(0, 0), RGB(10, 20, 30));

        HDC hdc = surface.hdc();
        // The context handle must stay the same, so code that stored it can go on drawing. The
        // image behind it is now 6 x 2: (5, 1) is its last pixel and (5, 2) lies below it.
        surface.resize(6, 2, RGB(0, 0, 0));
        EXPECT_EQ(surface.hdc(), hdc);
        EXPECT_EQ(GetPixel(hdc, 5, 1), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(hdc, 5, 2), CLR_INVALID);
    }
}

} // namespace
