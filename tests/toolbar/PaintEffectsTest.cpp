/*
 * Checks the disabled, transparent and normal painting of pictures pixel by pixel, and that
 * painting neither leaks GDI objects nor alters the caller's contexts. Pictures are written as
 * rows of characters, which pixelsOf turns into colours and bitmapPicture or iconPicture into a
 * StdPicture. They are painted on a Canvas of one known colour, so that an untouched pixel can be
 * recognised. Embossed results are compared with a rule by expectEmbossed, the others at chosen
 * points. The fixture counts live GDI objects around each test, so whatever a test creates must be
 * gone when its body ends.
 */
#include "PaintEffects.h"
#include "Gdi.h"
#include "GdiHelpers.h"
#include "RuntimeError.h"
#include "StdPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF Green = RGB(0, 160, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Grey = RGB(128, 128, 128);
// The embossing tests rely on Dark, Navy and Black-like tones counting as dark, while Light and
// White leave no mark.
constexpr COLORREF Dark = RGB(40, 40, 40);
constexpr COLORREF Light = RGB(210, 210, 210);
constexpr COLORREF Navy = RGB(0, 0, 128);
// Marked as a system colour by its high bit, but its index names none, so translating it fails.
constexpr OLE_COLOR NoSuchSystemColour = 0x80000019;

std::uint32_t argb(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, while these pixels keep blue there, so the two
    // trade places; alpha is set to opaque. Navy, 0x00800000 as a COLORREF, becomes 0xFF000080.
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

// Picture rows: '#' dark, 'o' light, '.' white, 'm' the given mask colour, ' ' transparent (icons).
std::vector<std::uint32_t> pixelsOf(const std::vector<std::string> &rows, COLORREF mask)
{
    std::vector<std::uint32_t> px;
    // Pixels follow row by row from the top without padding, so x, y ends up at y * width + x.
    // This holds only if all rows are equally long. Characters outside the list come out white.
    for (const std::string &row : rows)
        for (char c : row)
            px.push_back(c == '#'   ? argb(Dark)
                         : c == 'o' ? argb(Light)
                         : c == 'm' ? argb(mask)
                         : c == ' ' ? 0u
                                    : argb(White));
    return px;
}

// The first row gives the width, so there must be at least one row. The mask argument matters only
// for 'm' pixels. Nothing here deletes the bitmap: the picture has to free it, or the count in
// TearDown would differ.
PicturePtr bitmapPicture(const std::vector<std::string> &rows, COLORREF mask = White)
{
    const std::vector<std::uint32_t> px = pixelsOf(rows, mask);
    return std::make_shared<StdPicture>(gdi::createBitmapFromPixels(
        static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), px.data()));
}

// Builds an icon from a colour bitmap and a one-bit mask in which a set bit means transparent. As
// with bitmapPicture, the finished handle is left to the picture.
PicturePtr iconPicture(const std::vector<std::string> &rows)
{
    const int w = static_cast<int>(rows[0].size());
    const int h = static_cast<int>(rows.size());
    std::vector<std::uint32_t> px = pixelsOf(rows, White);
    // CreateBitmap expects each row to fill whole 16-bit words: a width of 2 or 16 takes 2 bytes,
    // a width of 32 takes 4.
    const int stride = ((w + 15) / 16) * 2;
    std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == ' ') {
                // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1 with the
                // bit 0x80 >> 2 = 0x20.
                maskBits[y * stride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
                px[y * w + x] = 0xFF000000u; // black under the mask leaves the destination
            }
    HBITMAP colour = gdi::createBitmapFromPixels(w, h, px.data());
    HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps, so the originals still belong to this function and
    // are deleted straight after.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return std::make_shared<StdPicture>(icon);
}

// Calls f with the column first, although the result is indexed by row first: rows[y][x].
std::vector<std::string> grid(int w, int h, const std::function<char(int, int)> &f)
{
    std::vector<std::string> rows(h, std::string(w, ' '));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y][x] = f(x, y);
    return rows;
}

// A destination context on a colour bitmap filled with one colour.
class Canvas
{
public:
    Canvas(int w, int h, COLORREF fill = Green)
    {
        HDC screen = GetDC(nullptr);
        hdc = CreateCompatibleDC(screen);
        // Has to be made for the screen: a new memory context holds a one-pixel monochrome bitmap,
        // and a bitmap compatible with that would be monochrome too.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        // The original bitmap is kept because it must be selected again before this one can be
        // deleted.
        previous = SelectObject(hdc, bitmap);
        HBRUSH b = CreateSolidBrush(fill);
        const RECT all{0, 0, w, h};
        FillRect(hdc, &all, b);
        DeleteObject(b);
    }
    ~Canvas()
    {
        // Deselecting comes first, as a bitmap should not be deleted while a context still holds
        // it.
        SelectObject(hdc, previous);
        DeleteObject(bitmap);
        DeleteDC(hdc);
    }
    COLORREF at(int x, int y) const { return GetPixel(hdc, x, y); }
    gdi::PixelBuffer pixels() const { return gdi::readPixels(bitmap); }

    HDC hdc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// The embossed look as a rule: dark pixels in the shadow, the highlight one pixel right of and
// below a dark pixel unless that pixel is dark itself, elsewhere the destination.
void expectEmbossed(const Canvas &canvas, int xDest, int yDest,
                    const std::vector<std::string> &rows, const std::function<bool(char)> &isDark,
                    COLORREF shadow, COLORREF highlight, COLORREF background)
{
    // Reads the whole canvas, not just the painted rectangle, so a stray pixel outside it fails as
    // well.
    const gdi::PixelBuffer px = canvas.pixels();
    const int w = static_cast<int>(rows[0].size());
    const int h = static_cast<int>(rows.size());
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            // u and v are the position inside the picture; negative values or values beyond its
            // size belong to the untouched surroundings.
            const int u = x - xDest;
            const int v = y - yDest;
            COLORREF expected = background;
            if (u >= 0 && v >= 0 && u < w && v < h) {
                // The dark test comes first, so shadow wins where both apply. With the picture at
                // 2, 1, a dark pixel at 1, 1 asks for a highlight at 2, 2 of the picture, which is
                // 4, 3 on the canvas. In the first row and column there is no pixel up and to the
                // left to look at.
                if (isDark(rows[v][u]))
                    expected = shadow;
                else if (u > 0 && v > 0 && isDark(rows[v - 1][u - 1]))
                    expected = highlight;
            }
            EXPECT_EQ(px.colorAt(x, y), expected) << "at " << x << "," << y;
        }
}

bool darkOnly(char c)
{
    return c == '#';
}

// Canvases and pictures held in local variables are destroyed before TearDown runs, so they don't
// count; handles a test creates itself must be freed in its body.
class PaintEffectsTest : public ::testing::Test
{
protected:
    // Every test ends with the objects it started with, the painter's palette included.
    void TearDown() override
    {
        // Members are destroyed only after TearDown, so the painter has to be released by hand
        // before the count.
        painter.reset();
        EXPECT_EQ(gdi::liveObjects(), m_before);
    }

private:
    // Must stay declared above painter: members are initialised in this order, and the count has
    // to be taken before the painter creates its palette.
    gdi::LiveObjects m_before = gdi::liveObjects();

protected:
    std::unique_ptr<PaintEffects> painter = std::make_unique<PaintEffects>();
};

TEST_F(PaintEffectsTest, PainterOwnsOneHalftonePalette)
{
    gdi::LiveObjects with = gdi::liveObjects();
    EXPECT_NE(painter->halftonePalette(), nullptr);
    painter.reset();
    // The palette count and the total both fall by exactly one, so the painter held nothing
    // besides the palette.
    EXPECT_EQ(gdi::liveObjects().palettes, with.palettes - 1);
    EXPECT_EQ(gdi::liveObjects().total(), with.total() - 1);
}

TEST_F(PaintEffectsTest, EmbossesDarkPartsWithShiftedHighlight)
{
    // Dark in the first row and column, in the last row and column (highlight cut off),
    // next to light and white pixels, and a dark pixel whose highlight lands on a dark one.
    const std::vector<std::string> rows = {
        "#o..#",
        ".#o..",
        "..o#.",
        "o...#",
    };
    const PicturePtr pic = bitmapPicture(rows);
    // The picture covers columns 2 to 6 and rows 1 to 4, which leaves room on every side for paint
    // that strays over the edge.
    Canvas canvas(8, 7);
    painter->PaintDisabledStdPic(canvas.hdc, 2, 1, 5, 4, pic.get(), 0, 0);
    expectEmbossed(canvas, 2, 1, rows, darkOnly, Grey, White, Green);
    EXPECT_EQ(canvas.at(2 + 5, 1 + 1), Green); // highlight of the last column's dark pixel: cut off
    EXPECT_EQ(canvas.at(2 + 4, 1 + 4), Green); // highlight of the last row's: cut off
}

TEST_F(PaintEffectsTest, LightPictureLeavesDestinationUntouched)
{
    const PicturePtr pic = bitmapPicture({"o.o.", "..oo"});
    Canvas canvas(4, 2);
    painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 4, 2, pic.get(), 0, 0);
    // The expected rows contain no dark pixel, so every pixel must still be green.
    expectEmbossed(canvas, 0, 0, {"....", "...."}, darkOnly, Grey, White, Green);
}

TEST_F(PaintEffectsTest, MaskColourOtherThanWhiteNeverShows)
{
    // Navy is dark: as the mask it is left out, with the white default mask it is embossed.
    const std::vector<std::string> rows = {"m#m", "mm.", "#.m"};
    const PicturePtr pic = bitmapPicture(rows, Navy);
    {
        Canvas canvas(3, 3);
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 3, 3, pic.get(), 0, 0, Navy);
        // One highlight has room here: the dark pixel at 1, 0 casts it on 2, 1, while the one at
        // 0, 2 is already in the last row.
        expectEmbossed(canvas, 0, 0, rows, darkOnly, Grey, White, Green);
    }
    {
        Canvas canvas(3, 3);
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 3, 3, pic.get(), 0, 0);
        expectEmbossed(
            canvas, 0, 0, rows, [](char c) { return c == '#' || c == 'm'; }, Grey, White, Green);
    }
}

TEST_F(PaintEffectsTest, KeyColourDiffersFromBothPaintedColours)
{
    // Shadow black / highlight white keys on red, black / red on blue, red / blue on black:
    // a key equal to a painted colour would make that colour vanish.
    const struct
    {
        COLORREF shadow;
        COLORREF highlight;
        COLORREF background;
    } cases[] = {{Black, White, Green},
                 {Black, Red, Green},
                 {Red, Blue, Green},
                 {Red, Blue, Black},
                 {NoSuchSystemColour, White, Green}};
    // The diagonal shows both colours at once: 0, 0 and 1, 1 are shadow, and 2, 2 is the highlight
    // of 1, 1.
    const std::vector<std::string> rows = {"#..", ".#.", "..."};
    const PicturePtr pic = bitmapPicture(rows);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.shadow << " " << c.highlight << " on " << c.background);
        Canvas canvas(3, 3, c.background);
        // The highlight is passed before the shadow, the reverse of the order in the table and in
        // expectEmbossed.
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 3, 3, pic.get(), 0, 0, White, c.highlight,
                                     c.shadow);
        // A colour that does not translate paints black.
        const COLORREF shadow = c.shadow == NoSuchSystemColour ? Black : c.shadow;
        expectEmbossed(canvas, 0, 0, rows, darkOnly, shadow, c.highlight, c.background);
    }
}

TEST_F(PaintEffectsTest, DisabledDcAndSourceOffset)
{
    const PicturePtr pic = bitmapPicture({"....", ".#..", "..#.", "...."});
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, pic->bitmap());
    Canvas canvas(3, 3);
    // The source offset 1, 1 moves the dark pixels at 1, 1 and 2, 2 to 0, 0 and 1, 1.
    painter->PaintDisabledDC(canvas.hdc, 0, 0, 3, 3, src, 1, 1);
    expectEmbossed(canvas, 0, 0, {"#..", ".#.", "..."}, darkOnly, Grey, White, Green);
    // The bitmap belongs to pic, so it is taken out of the context before pic frees it and is not
    // deleted here.
    SelectObject(src, old);
    DeleteDC(src);
}

TEST_F(PaintEffectsTest, IconEmbossedAtStandardSizeInSmallerAndLargerField)
{
    // 32 x 32: dark at the top-left corner and in a block at the bottom-right, transparent
    // elsewhere; the field beyond the icon is mask colour.
    const auto rows = grid(32, 32, [](int x, int y) {
        return (x == 0 && y == 0) || (x >= 28 && y >= 28) ? '#' : (x == 5 ? 'o' : ' ');
    });
    const PicturePtr icon = iconPicture(rows);
    // The icon is never scaled to the field. At 16 only its top-left quarter shows, so the block
    // at 28 is missing; at 40 the whole icon shows, and the highlight of its last row and column
    // falls on row and column 32, just outside the icon.
    for (int field : {16, 40}) {
        SCOPED_TRACE(field);
        Canvas canvas(field, field);
        // The source offset 7, 7 must have no effect on an icon, as the expected rows are not
        // shifted. The mask is given as a system colour instead of an RGB value.
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, field, field, icon.get(), 7, 7, 0x80000005);
        const auto expected =
            grid(field, field, [&](int x, int y) { return x < 32 && y < 32 ? rows[y][x] : ' '; });
        expectEmbossed(canvas, 0, 0, expected, darkOnly, Grey, White, Green);
    }
}

TEST_F(PaintEffectsTest, SmallIconIsStretchedToStandardSizeWhenEmbossed)
{
    const PicturePtr icon =
        iconPicture(grid(16, 16, [](int x, int y) { return x == 15 && y == 15 ? '#' : ' '; }));
    Canvas canvas(33, 33);
    painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 33, 33, icon.get(), 0, 0);
    // Doubling from 16 to 32 turns the pixel at 15, 15 into the block from 30 to 31. The field of
    // 33 leaves one more row and column for its highlight at 32, 31, at 31, 32 and at 32, 32.
    const auto expected = grid(
        33, 33, [](int x, int y) { return x >= 30 && x < 32 && y >= 30 && y < 32 ? '#' : ' '; });
    expectEmbossed(canvas, 0, 0, expected, darkOnly, Grey, White, Green);
}

TEST_F(PaintEffectsTest, NormalStretchesIconsAndCopiesBitmapRectangles)
{
    const PicturePtr icon = iconPicture(grid(16, 16, [](int x, int) { return x < 8 ? ' ' : '#'; }));
    {
        Canvas canvas(40, 40);
        painter->PaintNormalStdPic(canvas.hdc, 4, 4, 32, 32, icon.get(), 9, 9);
        const gdi::PixelBuffer px = canvas.pixels();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inIcon = x >= 4 && x < 36 && y >= 4 && y < 36;
                // Icons fill the requested size and ignore the source offset 9, 9: at double width
                // the dark half starts at 4 + 8 * 2 = 20.
                ASSERT_EQ(px.colorAt(x, y), inIcon && x >= 20 ? Dark : Green) << x << "," << y;
            }
    }
    {
        Canvas canvas(8, 8);
        // Width and height scale separately: 16 columns shrink to 8, so the dark half starts at
        // column 4, and 16 rows shrink to 4, so row 4 stays green.
        painter->PaintNormalStdPic(canvas.hdc, 0, 0, 8, 4, icon.get(), 0, 0);
        EXPECT_EQ(canvas.at(3, 3), Green);
        EXPECT_EQ(canvas.at(4, 3), Dark);
        EXPECT_EQ(canvas.at(7, 3), Dark);
        EXPECT_EQ(canvas.at(4, 4), Green);
    }
    const PicturePtr bmp = bitmapPicture({"....", "..#o", "..o#", "...."});
    Canvas canvas(6, 6);
    // A bitmap, unlike an icon, uses the source offset and keeps its scale: the 2 x 2 pixels from
    // 2, 1 are copied to 3, 3.
    painter->PaintNormalStdPic(canvas.hdc, 3, 3, 2, 2, bmp.get(), 2, 1);
    EXPECT_EQ(canvas.at(3, 3), Dark);
    EXPECT_EQ(canvas.at(4, 3), Light);
    EXPECT_EQ(canvas.at(3, 4), Light);
    EXPECT_EQ(canvas.at(4, 4), Dark);
    EXPECT_EQ(canvas.at(2, 3), Green);
    EXPECT_EQ(canvas.at(5, 5), Green);
}

TEST_F(PaintEffectsTest, TransparentCopyLeavesMaskColourOut)
{
    const PicturePtr bmp = bitmapPicture({"#mo", "m.m"}, Red);
    {
        HDC src = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(src, bmp->bitmap());
        Canvas canvas(3, 2);
        painter->PaintTransparentDC(canvas.hdc, 0, 0, 3, 2, src, 0, 0, Red);
        EXPECT_EQ(canvas.at(0, 0), Dark);
        EXPECT_EQ(canvas.at(1, 0), Green);
        EXPECT_EQ(canvas.at(2, 0), Light);
        EXPECT_EQ(canvas.at(0, 1), Green);
        // White is copied like any other colour here; only the mask colour is left out.
        EXPECT_EQ(canvas.at(1, 1), White);
        EXPECT_EQ(canvas.at(2, 1), Green);
        SelectObject(src, old);
        DeleteDC(src);
    }
    {
        Canvas canvas(2, 2);
        // Takes one row of two pixels from 1, 1: the white one is copied, the mask one is not, and
        // the row below is outside the rectangle.
        painter->PaintTransparentStdPic(canvas.hdc, 0, 0, 2, 1, bmp.get(), 1, 1, Red);
        EXPECT_EQ(canvas.at(0, 0), White);
        EXPECT_EQ(canvas.at(1, 0), Green);
        EXPECT_EQ(canvas.at(0, 1), Green);
    }
    // An icon goes over the mask colour first, so its transparent parts are left out too.
    const PicturePtr icon =
        iconPicture(grid(32, 32, [](int x, int) { return x < 16 ? ' ' : 'o'; }));
    Canvas canvas(34, 34);
    // The field is two pixels larger than the icon, so column 33 shows that the mask colour around
    // the icon is left out too.
    painter->PaintTransparentStdPic(canvas.hdc, 0, 0, 34, 34, icon.get(), 0, 0, Blue);
    EXPECT_EQ(canvas.at(15, 10), Green);
    EXPECT_EQ(canvas.at(16, 10), Light);
    EXPECT_EQ(canvas.at(33, 10), Green);
}

TEST_F(PaintEffectsTest, MonochromeSourceIsColouredWithSourceColours)
{
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, mono);
    SetPixel(src, 0, 0, White);
    SetBkColor(src, Blue);    // 1-bits
    SetTextColor(src, Black); // 0-bits, the mask
    Canvas canvas(2, 1);
    // A monochrome bitmap has no colours of its own. Its set pixel must come out in the source
    // context's background colour, and its clear pixel in the text colour, which is the mask here
    // and so leaves green.
    painter->PaintTransparentDC(canvas.hdc, 0, 0, 2, 1, src, 0, 0, Black);
    EXPECT_EQ(canvas.at(0, 0), Blue);
    EXPECT_EQ(canvas.at(1, 0), Green);
    SelectObject(src, old);
    DeleteObject(mono);
    DeleteDC(src);
}

TEST_F(PaintEffectsTest, GivenPaletteIsUsedAndNeverDeleted)
{
    // Palette index colours show which palette translated them.
    LOGPALETTE one{0x300, 1, {{0, 0, 128, 0}}};
    HPALETTE pal = CreatePalette(&one);
    const PicturePtr pic = bitmapPicture({"#.", ".."});
    {
        Canvas canvas(2, 2);
        // The shadow 0x01000000 means entry 0 of the palette in use, and the only entry of pal is
        // navy.
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 2, 2, pic.get(), 0, 0, White, White,
                                     0x01000000, pal);
        EXPECT_EQ(canvas.at(0, 0), Navy);
    }
    {
        Canvas canvas(2, 2);
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 2, 2, pic.get(), 0, 0, White, White,
                                     0x01000000);
        EXPECT_EQ(canvas.at(0, 0), Black); // halftone entry 0
    }
    const PicturePtr bmp = bitmapPicture({"#o"});
    Canvas canvas(2, 1);
    painter->PaintNormalStdPic(canvas.hdc, 0, 0, 2, 1, bmp.get(), 0, 0, pal);
    // Passes the same palette through a second kind of call, so that the deletion below covers
    // both.
    painter->PaintTransparentStdPic(canvas.hdc, 0, 0, 2, 1, bmp.get(), 0, 0, White, pal);
    EXPECT_EQ(canvas.at(0, 0), Dark);
    EXPECT_TRUE(DeleteObject(pal)); // still alive and selected nowhere
}

TEST_F(PaintEffectsTest, CallersContextsComeBackUnchanged)
{
    const PicturePtr bmp = bitmapPicture({"#o", "o#"});
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, bmp->bitmap());
    // None of these colours is a context's default, so resetting to defaults instead of restoring
    // would be noticed.
    SetBkColor(src, RGB(1, 2, 3));
    SetTextColor(src, RGB(4, 5, 6));
    // The map mode also differs from the default, so a painter that changes it to copy pixels has
    // to set it back.
    SetMapMode(src, MM_TWIPS);
    Canvas canvas(2, 2);
    SetBkColor(canvas.hdc, RGB(7, 8, 9));
    SetTextColor(canvas.hdc, RGB(10, 11, 12));
    // Read before any painting, to compare with the palette found in the context afterwards.
    const HGDIOBJ destPalette = GetCurrentObject(canvas.hdc, OBJ_PAL);

    painter->PaintDisabledDC(canvas.hdc, 0, 0, 2, 2, src, 0, 0, Navy, Red, Blue);
    painter->PaintTransparentDC(canvas.hdc, 0, 0, 2, 2, src, 0, 0, White);
    // A bitmap can be selected into only one context at a time, so the painter has to cope with
    // src holding it and must leave it there.
    painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 2, 2, bmp.get(), 0, 0); // its bitmap is in src

    EXPECT_EQ(GetCurrentObject(src, OBJ_BITMAP), bmp->bitmap());
    EXPECT_EQ(GetBkColor(src), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(src), RGB(4, 5, 6));
    EXPECT_EQ(GetMapMode(src), MM_TWIPS);
    EXPECT_EQ(GetCurrentObject(canvas.hdc, OBJ_BITMAP), canvas.bitmap);
    EXPECT_EQ(GetCurrentObject(canvas.hdc, OBJ_PAL), destPalette);
    EXPECT_EQ(GetBkColor(canvas.hdc), RGB(7, 8, 9));
    EXPECT_EQ(GetTextColor(canvas.hdc), RGB(10, 11, 12));
    SelectObject(src, oldSrc);
    DeleteDC(src);
    BITMAP bm{}; // the picture keeps its bitmap
    // GetObject returns the size it filled in only if the handle is still valid.
    EXPECT_EQ(GetObject(bmp->bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
}

TEST_F(PaintEffectsTest, NoPictureEmptyPictureAndEmptySizes)
{
    Canvas canvas(4, 4);
    const auto empty = std::make_shared<StdPicture>();
    const PicturePtr bmp = bitmapPicture({"##", "##"});
    // A null picture and one without an image must act alike: the disabled and normal calls paint
    // nothing, while the transparent call raises error 481.
    for (const StdPicture *pic : std::vector<const StdPicture *>{nullptr, empty.get()}) {
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, 4, 4, pic, 0, 0);
        painter->PaintNormalStdPic(canvas.hdc, 0, 0, 4, 4, pic, 0, 0);
        try {
            painter->PaintTransparentStdPic(canvas.hdc, 0, 0, 4, 4, pic, 0, 0, White);
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_EQ(e.description(), "Invalid picture");
        }
    }
    const PicturePtr icon = iconPicture({"##", "##"});
    // Zero and negative sizes must paint nothing, for width and height separately.
    for (const auto &[w, h] : {std::pair{0, 2}, {2, 0}, {-2, 2}, {2, -1}}) {
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, w, h, bmp.get(), 0, 0);
        painter->PaintDisabledStdPic(canvas.hdc, 0, 0, w, h, icon.get(), 0, 0);
        painter->PaintNormalStdPic(canvas.hdc, 0, 0, w, h, bmp.get(), 0, 0);
        painter->PaintNormalStdPic(canvas.hdc, 0, 0, w, h, icon.get(), 0, 0);
        painter->PaintTransparentStdPic(canvas.hdc, 0, 0, w, h, icon.get(), 0, 0, White);
    }
    const gdi::PixelBuffer px = canvas.pixels();
    // Compares whole pixels, alpha included: the untouched green is 0xFF00A000.
    for (std::uint32_t p : px.pixels)
        ASSERT_EQ(p, argb(Green));
}

TEST_F(PaintEffectsTest, EachOperationFreesWhatItMadeAndKeepsThePicture)
{
    const PicturePtr bmp = bitmapPicture({"#m", "o#"}, Navy);
    const PicturePtr icon = iconPicture({"# ", " #"});
    // The source context gets its own copy of the pixels, so the bitmap in bmp stays free for the
    // painter to select.
    HBITMAP srcBitmap = gdi::createBitmapFromPixels(2, 2, pixelsOf({"#m", "o#"}, Navy).data());
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ srcOld = SelectObject(src, srcBitmap);
    const struct
    {
        const char *name;
        std::function<void(HDC)> paint;
    } operations[] = {
        {"disabled bitmap",
         [&](HDC d) { painter->PaintDisabledStdPic(d, 0, 0, 2, 2, bmp.get(), 0, 0); }},
        {"disabled bitmap, other mask",
         [&](HDC d) { painter->PaintDisabledStdPic(d, 0, 0, 2, 2, bmp.get(), 0, 0, Navy); }},
        {"disabled icon",
         [&](HDC d) { painter->PaintDisabledStdPic(d, 0, 0, 2, 2, icon.get(), 0, 0); }},
        {"disabled icon, other mask",
         [&](HDC d) { painter->PaintDisabledStdPic(d, 0, 0, 2, 2, icon.get(), 0, 0, Navy); }},
        {"disabled context",
         [&](HDC d) { painter->PaintDisabledDC(d, 0, 0, 2, 2, src, 0, 0, Navy); }},
        {"transparent context",
         [&](HDC d) { painter->PaintTransparentDC(d, 0, 0, 2, 2, src, 0, 0, Navy); }},
        {"transparent bitmap",
         [&](HDC d) { painter->PaintTransparentStdPic(d, 0, 0, 2, 2, bmp.get(), 0, 0, Navy); }},
        {"transparent icon",
         [&](HDC d) { painter->PaintTransparentStdPic(d, 0, 0, 2, 2, icon.get(), 0, 0, Navy); }},
        {"normal bitmap",
         [&](HDC d) { painter->PaintNormalStdPic(d, 0, 0, 2, 2, bmp.get(), 0, 0); }},
        {"normal icon",
         [&](HDC d) { painter->PaintNormalStdPic(d, 0, 0, 2, 2, icon.get(), 0, 0); }},
    };
    for (const auto &op : operations) {
        SCOPED_TRACE(op.name);
        Canvas canvas(2, 2);
        // Counted after the canvas is made, so its own objects appear on both sides of the
        // comparison.
        const gdi::LiveObjects before = gdi::liveObjects();
        op.paint(canvas.hdc);
        EXPECT_EQ(gdi::liveObjects(), before);
        // The expected colour depends on the first letter of the name, so a new entry must start
        // with 'd' only if it embosses. Each source is dark at 0, 0, which gives the grey shadow
        // when embossed and the dark colour itself when copied.
        EXPECT_EQ(canvas.at(0, 0), op.name[0] == 'd' ? Grey : Dark) << "the call painted";
        BITMAP bm{};
        EXPECT_EQ(GetObject(bmp->bitmap(), sizeof bm, &bm), static_cast<int>(sizeof bm));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon->icon(), &info));
        // GetIconInfo hands out new copies of both bitmaps, which would be counted as leaks in
        // TearDown if they were kept.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(GetCurrentObject(src, OBJ_BITMAP), srcBitmap);
    }
    // Deselect first, then delete: the bitmap is still held by src until this call.
    SelectObject(src, srcOld);
    DeleteObject(srcBitmap);
    DeleteDC(src);
}

} // namespace
