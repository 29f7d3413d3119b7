/*
 * Checks raster copies, bitmaps with a colour table, handle lifetimes, fills and colour
 * translation by setting a few pixels or values and reading them back. The copy tests use
 * MemoryBitmap for both ends. Copies between colour and monochrome also depend on the background
 * and text colours of a context, so these are set before BitBlt is called. The section test looks
 * at the raw memory too, and the object test creates its handles directly to check which order of
 * selecting, releasing and deleting is accepted.
 */
#include "GdiFixture.h"

#include <cstring>

namespace {

// One raster operation with its three inputs and its result. The operations work bit by bit, so
// the order of the colour channels does not affect the expected value.
struct RopCase {
    const char *name;
    DWORD rop;
    COLORREF source;
    COLORREF dest;
    COLORREF brush;
    COLORREF expected;
};

// Adds nothing of its own; it only gives the test body a RopCase through GetParam.
class RasterOperation : public ::testing::TestWithParam<RopCase>
{
};

TEST_P(RasterOperation, CombinesPatternSourceAndDestinationBitwise)
{
    const RopCase &c = GetParam();
    LeakCheck leaks;
    // One pixel is enough, because a raster operation combines each pixel only with the one at the
    // same place and the brush.
    MemoryBitmap src(1, 1), dst(1, 1);
    SetPixel(src.hdc, 0, 0, c.source);
    SetPixel(dst.hdc, 0, 0, c.dest);
    HBRUSH brush = CreateSolidBrush(c.brush);
    HGDIOBJ oldBrush = SelectObject(dst.hdc, brush);
    EXPECT_TRUE(BitBlt(dst.hdc, 0, 0, 1, 1, src.hdc, 0, 0, c.rop));
    // The old brush goes back first, because a selected object cannot be deleted and would then be
    // counted as a leak.
    SelectObject(dst.hdc, oldBrush);
    DeleteObject(brush);
    EXPECT_EQ(dst.at(0, 0), c.expected) << c.name;
}

// Two cases worked through: for dest_and_not_source, the inverse of 0x00FF00 is 0xFF00FF, and with
// 0x123456 that leaves 0x120056. For psdpxax, 0x00FF00 xor 0xFF0000 is 0xFFFF00, and with source
// 0x0000FF gives 0, xor the pattern gives 0xFF0000. The lambda turns each name into a test name,
// so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, RasterOperation,
    ::testing::Values(RopCase{"srccopy", SRCCOPY, 0x123456, 0xABCDEF, 0, 0x123456},
                      RopCase{"srcand", SRCAND, 0x0F0FF0, 0xFF00FF, 0, 0x0F00F0},
                      RopCase{"srcpaint", SRCPAINT, 0x0F0000, 0x00F001, 0, 0x0FF001},
                      RopCase{"dest_and_not_source", 0x00220326, 0x00FF00, 0x123456, 0, 0x120056},
                      RopCase{"srcinvert", SRCINVERT, 0xFFFFFF, 0x0000FF, 0, 0xFFFF00},
                      RopCase{"patcopy", PATCOPY, 0x111111, 0x222222, 0x00AA00, 0x00AA00},
                      RopCase{"blackness", BLACKNESS, 0x123456, 0x654321, 0, 0x000000},
                      // PSDPxax: (dest xor pattern) and source, xor pattern; table-driven path.
                      RopCase{"psdpxax", 0x00B8074A, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BitBlt, ColourIntoMonochromeSetsPixelsEqualToSourceBackground)
{
    LeakCheck leaks;
    MemoryBitmap src(3, 1), mono(3, 1, true);
    SetPixel(src.hdc, 0, 0, RGB(10, 20, 30));
    SetPixel(src.hdc, 1, 0, RGB(10, 20, 31));  // near is not equal
    SetPixel(src.hdc, 2, 0, RGB(255, 255, 255));
    // The background of the source context decides which pixels turn white. Without this call it
    // would be the default white, and the third pixel would match instead of the first.
    SetBkColor(src.hdc, RGB(10, 20, 30));
    BitBlt(mono.hdc, 0, 0, 3, 1, src.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.at(2, 0), RGB(0, 0, 0));
}

TEST(BitBlt, MonochromeIntoColourUsesDestinationColours)
{
    LeakCheck leaks;
    MemoryBitmap mono(2, 1, true), dst(2, 1);
    SetPixel(mono.hdc, 0, 0, RGB(255, 255, 255));
    SetPixel(mono.hdc, 1, 0, RGB(0, 0, 0));
    SetBkColor(mono.hdc, RGB(1, 1, 1));  // the source's colours play no part
    SetTextColor(mono.hdc, RGB(2, 2, 2));
    // White source pixels take the background colour of the destination and black ones its text
    // colour, so both must be set before the copy.
    SetBkColor(dst.hdc, RGB(200, 0, 0));
    SetTextColor(dst.hdc, RGB(0, 0, 200));
    BitBlt(dst.hdc, 0, 0, 2, 1, mono.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(dst.at(1, 0), RGB(0, 0, 200));
}

TEST(BitBlt, ClipsToBothSurfacesAndIgnoresEmptySizes)
{
    LeakCheck leaks;
    MemoryBitmap src(2, 2), dst(3, 3);
    src.fill(RGB(9, 9, 9));
    dst.fill(RGB(1, 1, 1));
    // Source rectangle hangs off the source's top-left; destination off its bottom-right.
    BitBlt(dst.hdc, 1, 1, 5, 5, src.hdc, -1, -1, SRCCOPY);
    EXPECT_EQ(dst.at(1, 1), RGB(1, 1, 1));  // read from source (-1, -1): outside, untouched
    EXPECT_EQ(dst.at(2, 2), RGB(9, 9, 9));  // source (0, 0)
    // Destination (2, 1) maps to source (0, -1), one row above the source, so it keeps its fill
    // although its column is valid.
    EXPECT_EQ(dst.at(2, 1), RGB(1, 1, 1));
    // Zero and negative sizes must draw nothing, not even a mirrored copy; pixel (0, 0), checked
    // last, would show the source colour otherwise.
    for (int w : {0, -1})
        BitBlt(dst.hdc, 0, 0, w, 3, src.hdc, 0, 0, SRCCOPY);
    BitBlt(dst.hdc, 0, 0, 3, -3, src.hdc, 0, 0, SRCCOPY);
    // The destination ends at INT32_MIN + INT32_MAX = -1, left of the bitmap, while the source x
    // plus the width exceeds the range of a 32-bit int. The clipping has to cope with such sums
    // and draw nothing.
    BitBlt(dst.hdc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, src.hdc, INT32_MAX, 0, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), RGB(1, 1, 1));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsOriginalPixels)
{
    MemoryBitmap b(3, 1);
    SetPixel(b.hdc, 0, 0, RGB(1, 0, 0));
    SetPixel(b.hdc, 1, 0, RGB(2, 0, 0));
    SetPixel(b.hdc, 2, 0, RGB(3, 0, 0));
    // Moves pixels 0 and 1 one step to the right within the same row. A plain copy from left to
    // right would overwrite pixel 1 before reading it and leave red 1 in pixel 2, where 2 is
    // expected.
    BitBlt(b.hdc, 1, 0, 2, 1, b.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(b.at(1, 0), RGB(1, 0, 0));
    EXPECT_EQ(b.at(2, 0), RGB(2, 0, 0));
}

// BITMAPINFO declares room for one colour only, so this struct places a table of two directly
// after the header and is passed by cast.
struct TwoColourInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

TEST(DibSection, TakesNearestTableColourAndReadsThroughTheTable)
{
    LeakCheck leaks;
    // A header of 40 bytes for 4 pixels by 2 rows at one bit each; the negative height makes the
    // image top-down. Table entry 0 is black and entry 1 white.
    TwoColourInfo info{{40, 4, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 255}}};
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits,
                                       nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(section);
    ASSERT_TRUE(bits);
    // This is an absolute count, not a difference, so it holds only while no other section is
    // alive.
    EXPECT_EQ(gdi::liveObjects().sections, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);

    MemoryBitmap src(4, 2);
    src.fill(RGB(255, 255, 255));
    SetPixel(src.hdc, 0, 0, RGB(100, 100, 100));  // dark: entry 0
    SetPixel(src.hdc, 1, 0, RGB(160, 160, 160));  // light: entry 1
    // By squared distance red is 255 * 255 = 65025 from black but twice that, 130050, from white.
    SetPixel(src.hdc, 2, 0, RGB(255, 0, 0));      // red is nearer black
    BitBlt(dc, 0, 0, 4, 2, src.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
    // Top-down: the first row in memory is the top row, most significant bit first.
    EXPECT_EQ(static_cast<unsigned char *>(bits)[0], 0b01010000);
    // Rows are padded to 4 bytes, so the second one starts at byte 4 although its pixels need only
    // half a byte. It is all white, giving 1111, while the first row has the indices 0, 1, 0, 1.
    EXPECT_EQ(static_cast<unsigned char *>(bits)[4], 0b11110000);

    const RGBQUAD inverted[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    // Only the table changes and the stored bits stay as they are: pixel 0 still holds index 0,
    // which now stands for white.
    EXPECT_EQ(SetDIBColorTable(dc, 0, 2, inverted), 2u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));

    // Copying the section into monochrome compares its table colours with the section
    // context's background (white).
    MemoryBitmap mono(4, 2, true);
    BitBlt(mono.hdc, 0, 0, 4, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0));

    // The section has to leave the context before it can be deleted, and both must be gone when
    // the LeakCheck compares its counts.
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
}

TEST(DibSection, RejectsUnsupportedHeaders)
{
    HDC screen = GetDC(nullptr);
    // Each edit spoils one property of the header. The last one is about size: 2^20 by 2^20 pixels
    // at one bit each need 2^40 / 8 = 2^37 bytes, more than a 32-bit size can hold.
    for (auto edit : std::vector<void (*)(BITMAPINFOHEADER &)>{
             [](BITMAPINFOHEADER &h) { h.biWidth = 0; }, [](BITMAPINFOHEADER &h) { h.biHeight = 0; },
             [](BITMAPINFOHEADER &h) { h.biBitCount = 3; }, [](BITMAPINFOHEADER &h) { h.biPlanes = 2; },
             [](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE8; },
             [](BITMAPINFOHEADER &h) { h.biWidth = 1 << 20; h.biHeight = 1 << 20; }}) {
        // Built anew in each pass, so that an edit does not carry over and a refusal can be put
        // down to one change.
        TwoColourInfo info{{40, 4, 4, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {}};
        edit(info.header);
        // Starts as a non-null value, so the check below shows that the failed call itself sets
        // the pointer to null.
        void *bits = reinterpret_cast<void *>(1);
        EXPECT_EQ(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
                  nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    ReleaseDC(nullptr, screen);
}

TEST(Objects, SelectionReturnsPreviousAndGuardsDeletion)
{
    const gdi::LiveObjects before = gdi::liveObjects();
    HDC screen = GetDC(nullptr);
    HDC a = CreateCompatibleDC(screen);
    HDC b = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
    // Compatible with a fresh memory context means monochrome, as its 1 x 1 bitmap.
    HBITMAP mono = CreateCompatibleBitmap(a, 2, 2);
    BITMAP bm{};
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 5), nullptr);

    gdi::LiveObjects expected = before;
    // The screen context counts along with a and b, which makes three. The refused 0 x 5 bitmap
    // adds nothing, so two bitmaps remain.
    expected.contexts += 3;
    expected.bitmaps += 2;
    EXPECT_EQ(gdi::liveObjects(), expected);

    // original is the bitmap the context was created with. It is kept because selecting it again
    // is the way to release mono further down.
    HGDIOBJ original = SelectObject(a, colour);
    ASSERT_TRUE(original);
    EXPECT_EQ(SelectObject(b, colour), nullptr);  // one context at a time
    EXPECT_FALSE(DeleteObject(colour));           // still selected
    EXPECT_EQ(SelectObject(a, mono), colour);
    EXPECT_EQ(SelectObject(a, original), mono);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_FALSE(DeleteObject(colour));           // gone

    HPALETTE halftone = CreateHalftonePalette(screen);
    HPALETTE defaultPalette = SelectPalette(a, halftone, TRUE);
    EXPECT_EQ(defaultPalette, GetStockObject(DEFAULT_PALETTE));
    EXPECT_NE(RealizePalette(a), GDI_ERROR);
    // The palette is still selected into a, so it is refused like the bitmap above; selecting the
    // default palette again releases it.
    EXPECT_FALSE(DeleteObject(halftone));
    EXPECT_EQ(SelectPalette(a, defaultPalette, TRUE), halftone);
    EXPECT_TRUE(DeleteObject(halftone));

    // Deleting a context lets go of what it holds.
    SelectObject(b, mono);
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(screen));  // the screen is released, not deleted
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(gdi::liveObjects(), before);
}

TEST(Objects, ContextColoursAndMappingMode)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // The setters return the value they replace, so this line checks the default and the next one
    // the change.
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, MM_TWIPS), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc), MM_TWIPS);
    DeleteDC(dc);
    // A deleted context is no longer a valid handle, and the getter must report that instead of
    // the last colour set.
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
}

TEST(FillRect, FillsWithSolidOrSystemColourBrush)
{
    LeakCheck leaks;
    MemoryBitmap b(3, 3);
    b.fill(RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The right and bottom edges are not part of the rectangle, so 1 to 3 covers the pixels 1 and
    // 2.
    const RECT inner{1, 1, 3, 3};
    FillRect(b.hdc, &inner, red);
    DeleteObject(red);
    EXPECT_EQ(b.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.at(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(b.at(2, 2), RGB(255, 0, 0));
    // Reaches past the bitmap on the left, top and bottom. With the right edge at 1 only column 0
    // is filled, so (1, 0) stays black.
    const RECT past{-5, -5, 1, 100};
    // A system colour index plus one may be passed as a brush; the added one keeps index 0 apart
    // from a null handle. No brush is created, so there is none to delete.
    FillRect(b.hdc, &past, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(b.at(0, 2), RGB(192, 192, 192));
    EXPECT_EQ(b.at(1, 0), RGB(0, 0, 0));
}

struct ColourCase {
    OLE_COLOR in;
    HRESULT hr;
    COLORREF out;
};

TEST(OleTranslateColor, PlainSystemAndInvalidColours)
{
    // A top byte of 0x80 selects a system colour by the index in the low bits: 0x8000000F is index
    // 15. Index 0x19 is refused though its neighbour 0x18 is valid, 0x1F lies past the last
    // accepted one, and 0x80010005 has a stray bit above the index.
    const ColourCase cases[] = {
        {0x00123456, S_OK, 0x123456},   {0x8000000F, S_OK, 0xC0C0C0}, {0x80000010, S_OK, 0x808080},
        {0x80000014, S_OK, 0xFFFFFF},   {0x80000005, S_OK, 0xFFFFFF}, {0x80000012, S_OK, 0x000000},
        {0x80000018, S_OK, 0xE1FFFF},   {0x8000001E, S_OK, 0xC0C0C0}, {0x80000019, E_INVALIDARG, 0xDEAD},
        {0x8000001F, E_INVALIDARG, 0xDEAD}, {0x80010005, E_INVALIDARG, 0xDEAD}, {0x40000000, E_INVALIDARG, 0xDEAD},
    };
    for (const ColourCase &c : cases) {
        // Preset to a marker, because a refused colour must leave the output untouched; the
        // invalid rows therefore expect 0xDEAD.
        COLORREF out = 0xDEAD;
        EXPECT_EQ(OleTranslateColor(c.in, nullptr, &out), c.hr) << std::hex << c.in;
        EXPECT_EQ(out, c.out) << std::hex << c.in;
    }
    HPALETTE pal = CreateHalftonePalette(nullptr);
    COLORREF out = 0;
    // A top byte of 0x01 means an index into the given palette. A cube of 6 * 6 * 6 = 216 colours
    // ends at index 215, which is white.
    EXPECT_EQ(OleTranslateColor(0x01000000 + 215, pal, &out), S_OK);  // last entry of the cube
    EXPECT_EQ(out, RGB(255, 255, 255));
    // Index 256 lies past the palette, and without a palette even index 0 cannot be looked up, so
    // both calls must fail.
    EXPECT_EQ(OleTranslateColor(0x01000000 + 256, pal, &out), E_INVALIDARG);
    EXPECT_EQ(OleTranslateColor(0x01000000, nullptr, &out), E_INVALIDARG);
    DeleteObject(pal);
}

} // namespace
