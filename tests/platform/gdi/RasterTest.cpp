/*
 * Checks blits, DIB sections, object lifetimes, fills and colour translation of the GDI layer by
 * drawing on small bitmaps and reading pixels back. The two exhaustive blit tests work out the
 * expected pixels themselves: they turn colours into the values a surface stores, combine these
 * bit by bit in expectedByTable and turn the result back into a colour. Objects follow a fixed
 * order throughout: select, use, put the old object back, then delete, because an object that is
 * still selected refuses deletion.
 */
#include "GdiFixture.h"

#include <cstring>

namespace {

// Colours are written as 0x00BBGGRR. The brush is 0 in the cases whose operation does not read the
// pattern.
struct RopCase
{
    const char *name;
    DWORD rop;
    COLORREF source;
    COLORREF dest;
    COLORREF brush;
    COLORREF expected;
};

class RasterOperation : public ::testing::TestWithParam<RopCase>
{
};

TEST_P(RasterOperation, CombinesPatternSourceAndDestinationBitwise)
{
    const RopCase &c = GetParam();
    LeakCheck leaks;
    MemoryBitmap src(1, 1), dst(1, 1);
    SetPixel(src.hdc, 0, 0, c.source);
    SetPixel(dst.hdc, 0, 0, c.dest);
    HBRUSH brush = CreateSolidBrush(c.brush);
    // The pattern comes from the brush selected into the destination context, not from the source.
    HGDIOBJ oldBrush = SelectObject(dst.hdc, brush);
    EXPECT_TRUE(BitBlt(dst.hdc, 0, 0, 1, 1, src.hdc, 0, 0, c.rop));
    // The brush has to leave the context before it is deleted.
    SelectObject(dst.hdc, oldBrush);
    DeleteObject(brush);
    EXPECT_EQ(dst.at(0, 0), c.expected) << c.name;
}

// "dest_and_not_source", for example, inverts the source 0x00FF00 to 0xFF00FF and keeps those bits
// of 0x123456, which leaves 0x120056. The names become part of the test names, so they have to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, RasterOperation,
    ::testing::Values(RopCase{"srccopy", SRCCOPY, 0x123456, 0xABCDEF, 0, 0x123456},
                      RopCase{"srcand", SRCAND, 0x0F0FF0, 0xFF00FF, 0, 0x0F00F0},
                      RopCase{"srcpaint", SRCPAINT, 0x0F0000, 0x00F001, 0, 0x0FF001},
                      RopCase{"dest_and_not_source", 0x00220326, 0x00FF00, 0x123456, 0, 0x120056},
                      RopCase{"srcinvert", SRCINVERT, 0xFFFFFF, 0x0000FF, 0, 0xFFFF00},
                      RopCase{"patcopy", PATCOPY, 0x111111, 0x222222, 0x00AA00, 0x00AA00},
                      RopCase{"blackness", BLACKNESS, 0x123456, 0x654321, 0, 0x000000},
                      RopCase{"notsrccopy", NOTSRCCOPY, 0x123456, 0xABCDEF, 0, 0xEDCBA9},
                      RopCase{"dstinvert", DSTINVERT, 0x123456, 0x0F0F0F, 0, 0xF0F0F0},
                      RopCase{"srcerase", SRCERASE, 0xF0F0F0, 0xCCCCCC, 0, 0x303030},
                      RopCase{"mergepaint", MERGEPAINT, 0xF0F0F0, 0xCCCCCC, 0, 0xCFCFCF},
                      // PSDPxax: (dest xor pattern) and source, xor pattern; table-driven path.
                      RopCase{"psdpxax", 0x00B8074A, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000}),
    [](const auto &info) { return std::string(info.param.name); });

// Every one of the 256 codes, on each kind of surface, against the code's truth table read bit
// by bit: the operations with loops of their own and the general path must agree with it.
struct SurfaceKind
{
    SurfaceKind(const char *n, int b, int w, int at)
        : name(n)
        , bits(b)
        , width(w)
        , x(at)
    {
    }
    const char *name;
    int bits;  // significant bits of a pixel value
    int width; // of both bitmaps
    int x;     // where the blit starts, in both
    HDC src = nullptr;
    HDC dst = nullptr;
    // Filled in a fixed order that the clean-up relies on: the source context's original bitmap,
    // the source bitmap, the destination context's original bitmap, the destination bitmap.
    std::vector<HGDIOBJ> owned;
};

// BITMAPINFO declares a single colour after its header. This layout leaves room for a full table
// of 256 in the same place, so a pointer to it can be passed as a BITMAPINFO.
struct TableInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

HBITMAP makeSection(int width, int bits)
{
    TableInfo info{};
    // The negative height makes the single row top-down. The last two zeros leave the colour count
    // at its default, the full table for the bit depth.
    info.header = {40, width, -1, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
    // RGBQUAD stores blue first, so the third member is red. A 1-bit section gets black and white.
    for (int i = 0; i < (1 << bits); ++i)
        info.colors[i] = bits == 1 ? RGBQUAD{BYTE(i * 255), BYTE(i * 255), BYTE(i * 255), 0}
                                   : RGBQUAD{0, 0, BYTE(i), 0}; // entry i is RGB(i, 0, 0)
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, nullptr,
                            nullptr, 0);
}

// Pixel values as the surface holds them, and the colours that stand for them.
COLORREF colourOf(const SurfaceKind &s, std::uint32_t v)
{
    if (s.bits == 1)
        return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (s.bits == 8)
        return RGB(BYTE(v), 0, 0);
    return v;
}
// Undoes colourOf: value 0x5A of the 8-bit section is the colour RGB(0x5A, 0, 0), whose red part
// is 0x5A again.
std::uint32_t valueOf(const SurfaceKind &s, COLORREF c)
{
    if (s.bits == 1)
        return c == RGB(255, 255, 255) ? 1u : 0u;
    if (s.bits == 8)
        return GetRValue(c);
    return c;
}

// Treats the code as a table of eight answers. For each bit position, pattern, source and
// destination form an index of 4p + 2s + d, and that bit of the code is the result. With code 0xCC
// and p = 1, s = 1, d = 0 the index is 6, and bit 6 of 0xCC is set; its set bits are 2, 3, 6 and
// 7, exactly those where s is 1, which makes it a plain source copy.
std::uint32_t expectedByTable(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d,
                              int bits)
{
    std::uint32_t r = 0;
    for (int bit = 0; bit < bits; ++bit) {
        const unsigned index =
            (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
        r |= ((code >> index) & 1u) << bit;
    }
    return r;
}

TEST(BitBlt, EveryCodeOnEverySurfaceFollowsItsTruthTable)
{
    LeakCheck leaks;
    // The colour surface is created with 32 bits a pixel, of which 24 carry the colour. The 1-bit
    // section starts at pixel 3 of 21, so its 18 pixels cover five bits of the first byte, the
    // whole second byte and five bits of the third.
    std::vector<SurfaceKind> surfaces = {{"colour", 24, 8, 0},
                                         {"monochrome", 1, 8, 0},
                                         {"section8", 8, 8, 0},
                                         {"section1", 1, 21, 3}};
    for (SurfaceKind &s : surfaces) {
        s.src = CreateCompatibleDC(nullptr);
        s.dst = CreateCompatibleDC(nullptr);
        // The source context comes first, which fixes the order of the entries in owned.
        for (HDC dc : {s.src, s.dst}) {
            HBITMAP b = std::string(s.name) == "colour" ? CreateBitmap(s.width, 1, 1, 32, nullptr)
                        : std::string(s.name) == "monochrome"
                            ? CreateBitmap(s.width, 1, 1, 1, nullptr)
                            : makeSection(s.width, s.bits);
            ASSERT_TRUE(b) << s.name;
            s.owned.push_back(SelectObject(dc, b));
            s.owned.push_back(b);
        }
    }
    // Source, destination and pattern values that meet every combination of bits.
    const std::uint32_t wideSource[] = {0xF0F0F0, 0x0F0F0F, 0x123456, 0xFFFFFF,
                                        0,        0xA5A5A5, 0x5A5A5A, 0x00FF00};
    const std::uint32_t wideDest[] = {0xCCCCCC, 0x333333, 0xABCDEF, 0,
                                      0xFFFFFF, 0x5A5A5A, 0xA5A5A5, 0xFF0000};
    for (unsigned code = 0; code < 256; ++code) {
        for (const SurfaceKind &s : surfaces) {
            // A shift by the depth would also work for 24 bits; for the others it gives 0xFF for 8
            // bits and 1 for 1 bit.
            const std::uint32_t valueMask = s.bits == 24 ? 0xFFFFFFu : (1u << s.bits) - 1;
            for (const std::uint32_t pattern :
                 {0xAAAAAAu & valueMask, 0x555555u & valueMask, valueMask, 0u}) {
                const int n = s.width - s.x;
                std::vector<std::uint32_t> source(n), dest(n);
                for (int i = 0; i < n; ++i) {
                    // On 1-bit surfaces the source runs 0, 0, 1, 1 and the destination 0, 1, 0, 1,
                    // so four neighbouring pixels meet every pairing of the two.
                    source[i] = (s.bits == 1 ? (i >> 1) & 1 : wideSource[i % 8]) & valueMask;
                    dest[i] = (s.bits == 1 ? i & 1 : wideDest[i % 8]) & valueMask;
                    // Both rows are written again for each code and pattern, because the blit
                    // before has overwritten the destination.
                    SetPixel(s.src, s.x + i, 0, colourOf(s, source[i]));
                    SetPixel(s.dst, s.x + i, 0, colourOf(s, dest[i]));
                }
                HBRUSH brush = CreateSolidBrush(colourOf(s, pattern));
                HGDIOBJ oldBrush = SelectObject(s.dst, brush);
                // The code sits in bits 16 to 23, so 0xCC gives 0x00CC0020, which is SRCCOPY. The
                // low word stays the same for all codes, so the operation has to be recognised by
                // the high part.
                ASSERT_TRUE(BitBlt(s.dst, s.x, 0, n, 1, s.src, s.x, 0, (code << 16) | 0x20));
                SelectObject(s.dst, oldBrush);
                DeleteObject(brush);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(valueOf(s, GetPixel(s.dst, s.x + i, 0)),
                              expectedByTable(code, pattern, source[i], dest[i], s.bits))
                        << s.name << " code 0x" << std::hex << code << " pixel " << i
                        << " pattern 0x" << pattern;
            }
        }
    }
    // The original bitmaps go back in first, as the test's own bitmaps cannot be deleted while
    // they are selected.
    for (SurfaceKind &s : surfaces) {
        SelectObject(s.src, s.owned[0]);
        SelectObject(s.dst, s.owned[2]);
        DeleteObject(s.owned[1]);
        DeleteObject(s.owned[3]);
        DeleteDC(s.src);
        DeleteDC(s.dst);
    }
}

// Blits between surfaces of different formats: the source is converted into the destination's
// format (and read in place or row by row), then combined. Every pairing of formats, for the
// codes with loops of their own and some that take the general path, against the conversion
// rules followed by the code's truth table.
struct Format
{
    const char *name;
    int bits; // 32 plain colour, 1 plain monochrome, else a section's depth
    // Separates a 1-bit section from a plain monochrome bitmap. The section converts through its
    // colour table, the plain bitmap by brightness or by comparison with a background colour.
    bool section;
    std::vector<COLORREF> table; // indexed sections
};

// Sections are made top-down through the negative height, so row 0 is the top row. Their table
// entries are turned from COLORREF into RGBQUAD, which stores blue first.
HBITMAP makeSurface(const Format &f, int width, int height)
{
    if (!f.section)
        return CreateBitmap(width, height, 1, f.bits, nullptr);
    TableInfo info{};
    info.header = {40, width, -height, 1, static_cast<WORD>(f.bits), BI_RGB, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < f.table.size(); ++i)
        info.colors[i] = {GetBValue(f.table[i]), GetGValue(f.table[i]), GetRValue(f.table[i]), 0};
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, nullptr,
                            nullptr, 0);
}

// The destination's value for a colour: nearest entry (the first of equally near ones),
// black or white by brightness, or the colour itself.
std::uint32_t valueIn(const Format &f, COLORREF c)
{
    // The weights add up to 1000, so a grey of 128 reaches the limit of 128000 exactly and turns
    // white, while 127 stays black. RGB(127, 128, 128) gives 127701 and is black too.
    if (f.bits == 1 && !f.section)
        return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 >= 128000 ? 1u : 0u;
    if (f.table.empty())
        return c;
    std::uint32_t best = 0;
    // A negative distance stands for no entry looked at yet, so the first entry is taken whatever
    // its distance.
    long bestDistance = -1;
    for (std::size_t i = 0; i < f.table.size(); ++i) {
        const long dr = long(GetRValue(f.table[i])) - GetRValue(c);
        const long dg = long(GetGValue(f.table[i])) - GetGValue(c);
        const long db = long(GetBValue(f.table[i])) - GetBValue(c);
        const long d = dr * dr + dg * dg + db * db;
        // Strictly less, so that the first of two equally near entries stays. RGB(11, 20, 30) is
        // at distance 1 from both entries of the tinted table and gets index 0.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

// The way back from a stored value to a colour. For a format with a table the value has to be a
// valid index, which the caller ensures with its mask.
COLORREF colourIn(const Format &f, std::uint32_t v)
{
    if (f.bits == 1 && !f.section)
        return v ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return f.table.empty() ? v & 0xFFFFFFu : f.table[v];
}

// Builds new surfaces for every combination of formats, placement and code, takes a snapshot of
// both, blits, and compares every pixel, including those outside the target columns, which have to
// keep their colour.
TEST(BitBlt, AcrossFormatsConvertsTheSourceThenFollowsTheTruthTable)
{
    LeakCheck leaks;
    // Entry 1 of the 16-colour ramp is RGB(17, 238, 0), which is also one of the colours drawn
    // below, so exact matches are covered as well as nearest ones.
    std::vector<COLORREF> ramp16, ramp256;
    for (int i = 0; i < 16; ++i)
        ramp16.push_back(RGB(BYTE(i * 17), BYTE(255 - i * 17), 0));
    for (int i = 0; i < 256; ++i)
        ramp256.push_back(RGB(BYTE(i), 0, BYTE(255 - i)));
    const std::vector<Format> formats = {
        {"colour", 32, false, {}},
        {"monochrome", 1, false, {}},
        {"section1", 1, true, {RGB(0, 0, 0), RGB(255, 255, 255)}},
        // Entries one step apart: RGB(11, 20, 30) lies exactly between them.
        {"section1tinted", 1, true, {RGB(10, 20, 30), RGB(12, 20, 30)}},
        {"section4", 4, true, ramp16},
        {"section8", 8, true, ramp256},
        {"section24", 24, true, {}},
        {"section32", 32, true, {}}};
    const COLORREF colours[] = {RGB(0, 0, 0),       RGB(255, 255, 255),    RGB(11, 20, 30),
                                RGB(12, 20, 30),    RGB(10, 20, 30),       RGB(127, 128, 128),
                                RGB(128, 127, 127), RGB(0x12, 0x34, 0x56), RGB(200, 10, 90),
                                RGB(17, 238, 0),    RGB(60, 60, 60),       RGB(190, 200, 210)};
    constexpr int Width = 21, Height = 2;
    // The third placement moves column 1 to column 5. Source and destination then start at
    // different bits of their bytes, so a 1-bit row cannot be copied byte by byte.
    struct Placement
    {
        int xDest, xSrc, cols;
    };
    // Whole rows, and parts that start and end inside bytes of a 1-bit row.
    const Placement placements[] = {{0, 0, Width}, {3, 3, 15}, {5, 1, 13}};
    // In all of these codes the upper four bits repeat the lower four, so the pattern has no
    // influence. That is why no brush is selected and expectedByTable gets 0 for it.
    const unsigned codes[] = {0xCC, 0x88, 0xEE, 0x22, 0x66, 0x33, 0xBB};
    const COLORREF destBk = RGB(200, 10, 90), destText = RGB(17, 238, 0);

    for (const Format &from : formats)
        for (const Format &to : formats)
            for (const Placement &at : placements)
                for (const unsigned code : codes) {
                    HDC sdc = CreateCompatibleDC(nullptr), ddc = CreateCompatibleDC(nullptr);
                    HBITMAP sbm = makeSurface(from, Width, Height);
                    HBITMAP dbm = makeSurface(to, Width, Height);
                    ASSERT_TRUE(sbm && dbm) << from.name << " " << to.name;
                    HGDIOBJ sold = SelectObject(sdc, sbm), dold = SelectObject(ddc, dbm);
                    for (int y = 0; y < Height; ++y)
                        for (int x = 0; x < Width; ++x) {
                            // A surface may store a nearby colour instead of the one drawn. The
                            // expectations are therefore built from pixels read back, not from
                            // this list.
                            SetPixel(sdc, x, y, colours[(x + 3 * y) % std::size(colours)]);
                            SetPixel(ddc, x, y, colours[(2 * x + y + 5) % std::size(colours)]);
                        }
                    // Taken from the source as stored, so at least one pixel matches the
                    // background when the target is monochrome. A colour that the format cannot
                    // hold might match none.
                    const COLORREF srcBk = GetPixel(sdc, 2, 0);
                    SetBkColor(sdc, srcBk);
                    SetBkColor(ddc, destBk);
                    SetTextColor(ddc, destText);
                    // Both snapshots have to be taken before the blit, which overwrites the
                    // destination.
                    const gdi::PixelBuffer before = gdi::readPixels(ddc);
                    const gdi::PixelBuffer source = gdi::readPixels(sdc);

                    ASSERT_TRUE(BitBlt(ddc, at.xDest, 0, at.cols, Height, sdc, at.xSrc, 0,
                                       (code << 16) | 0x20));

                    const bool fromMono = from.bits == 1 && !from.section;
                    const bool toMono = to.bits == 1 && !to.section;
                    // Keeps the bits that a destination value can have, for instance 15 for a
                    // table of 16. Codes that invert set all 32 bits of the computed result, which
                    // would otherwise be no valid table index.
                    const std::uint32_t mask = toMono ? 1u
                                               : to.table.empty()
                                                   ? 0xFFFFFFu
                                                   : std::uint32_t(to.table.size() - 1);
                    for (int y = 0; y < Height; ++y)
                        for (int x = 0; x < Width; ++x) {
                            const COLORREF was = before.colorAt(x, y);
                            COLORREF expected = was;
                            if (x >= at.xDest && x < at.xDest + at.cols) {
                                // Maps the destination column back to the source. In the third
                                // placement column 5 reads source column 1.
                                const COLORREF sc = source.colorAt(x - at.xDest + at.xSrc, y);
                                std::uint32_t sv;
                                // Four ways to convert the source: monochrome to monochrome keeps
                                // the bit, colour to monochrome gives white where the source
                                // background is matched, monochrome to colour takes the
                                // destination's background for white and its text colour for
                                // black, and the rest goes by the destination's own conversion.
                                if (toMono)
                                    sv = fromMono ? (sc == RGB(255, 255, 255)) : (sc == srcBk);
                                else if (fromMono)
                                    sv = valueIn(to, sc == RGB(255, 255, 255) ? destBk : destText);
                                else
                                    sv = valueIn(to, sc);
                                expected = colourIn(
                                    to, expectedByTable(code, 0, sv, valueIn(to, was), 32) & mask);
                            }
                            ASSERT_EQ(GetPixel(ddc, x, y), expected)
                                << from.name << " into " << to.name << " code 0x" << std::hex
                                << code << std::dec << " at (" << x << ", " << y << ") placement "
                                << at.xDest << "/" << at.xSrc;
                        }
                    // Puts the old bitmaps back before deleting, since thousands of rounds would
                    // otherwise pile up undeleted surfaces.
                    SelectObject(sdc, sold);
                    SelectObject(ddc, dold);
                    DeleteObject(sbm);
                    DeleteObject(dbm);
                    DeleteDC(sdc);
                    DeleteDC(ddc);
                }
}

TEST(BitBlt, FreshBitmapsReadBlackAlsoWhenTheirStorageIsReused)
{
    LeakCheck leaks;
    // The first round leaves white bitmaps behind when it ends. Later rounds may get the same
    // memory again and still have to read black where nothing was drawn.
    for (int round = 0; round < 3; ++round) {
        MemoryBitmap b(4, 3);
        // Pixels no drawing reached, beside a fill and a copy of part of the bitmap.
        EXPECT_EQ(b.at(3, 2), RGB(0, 0, 0)) << "round " << round;
        // Right and bottom are exclusive, so this covers pixels 0 and 1 of the top row and leaves
        // pixel 2 black.
        const RECT part{0, 0, 2, 1};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(b.hdc, &part, white);
        // FillRect takes the brush as an argument and nothing selected it, so it can be deleted at
        // once.
        DeleteObject(white);
        EXPECT_EQ(b.at(1, 0), RGB(255, 255, 255));
        EXPECT_EQ(b.at(2, 0), RGB(0, 0, 0));
        MemoryBitmap c(4, 3);
        BitBlt(c.hdc, 1, 1, 2, 1, b.hdc, 0, 0, SRCCOPY);
        EXPECT_EQ(c.at(1, 1), RGB(255, 255, 255));
        EXPECT_EQ(c.at(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(c.at(3, 2), RGB(0, 0, 0));
        // Leaves both filled white for the next round's bitmaps to reuse.
        b.fill(RGB(255, 255, 255));
        c.fill(RGB(255, 255, 255));
    }
}

TEST(BitBlt, ColourIntoMonochromeSetsPixelsEqualToSourceBackground)
{
    LeakCheck leaks;
    MemoryBitmap src(3, 1), mono(3, 1, true);
    SetPixel(src.hdc, 0, 0, RGB(10, 20, 30));
    SetPixel(src.hdc, 1, 0, RGB(10, 20, 31)); // near is not equal
    SetPixel(src.hdc, 2, 0, RGB(255, 255, 255));
    // The source context's background is the colour to match. It equals the first pixel, while the
    // second differs by one step of blue and turns black.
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
    SetBkColor(mono.hdc, RGB(1, 1, 1)); // the source's colours play no part
    SetTextColor(mono.hdc, RGB(2, 2, 2));
    // White bits take this background and black bits the text colour set below.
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
    EXPECT_EQ(dst.at(1, 1), RGB(1, 1, 1)); // read from source (-1, -1): outside, untouched
    EXPECT_EQ(dst.at(2, 2), RGB(9, 9, 9)); // source (0, 0)
    // Would read source (0, -1), above the top row. Here a source coordinate is the destination's
    // minus 2.
    EXPECT_EQ(dst.at(2, 1), RGB(1, 1, 1));
    // Zero or negative sizes draw nothing; they do not mirror the image.
    for (int w : {0, -1})
        BitBlt(dst.hdc, 0, 0, w, 3, src.hdc, 0, 0, SRCCOPY);
    BitBlt(dst.hdc, 0, 0, 3, -3, src.hdc, 0, 0, SRCCOPY);
    // The destination ends at x = -1, so nothing is visible. Source position plus width exceeds a
    // 32-bit integer, so the clipping has to manage without that sum in 32 bits.
    BitBlt(dst.hdc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, src.hdc, INT32_MAX, 0, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), RGB(1, 1, 1));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsOriginalPixels)
{
    MemoryBitmap b(3, 1);
    SetPixel(b.hdc, 0, 0, RGB(1, 0, 0));
    SetPixel(b.hdc, 1, 0, RGB(2, 0, 0));
    SetPixel(b.hdc, 2, 0, RGB(3, 0, 0));
    // Copying from left to right in place would read pixel 1 after it had been overwritten and
    // give 1 in both places instead of 1 and 2.
    BitBlt(b.hdc, 1, 0, 2, 1, b.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(b.at(1, 0), RGB(1, 0, 0));
    EXPECT_EQ(b.at(2, 0), RGB(2, 0, 0));
}

// A BITMAPINFO with room for the two colours of a 1-bit table.
struct TwoColourInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

TEST(DibSection, TakesNearestTableColourAndReadsThroughTheTable)
{
    LeakCheck leaks;
    // Four pixels wide, two rows, top-down, one bit a pixel, with black as entry 0 and white as
    // entry 1.
    TwoColourInfo info{{40, 4, -2, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
                       {{0, 0, 0, 0}, {255, 255, 255, 255}}};
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&info),
                                       DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(section);
    ASSERT_TRUE(bits);
    EXPECT_EQ(gdi::liveObjects().sections, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);

    MemoryBitmap src(4, 2);
    // Distances are squared sums over the three channels. Red is 255² = 65025 away from black but
    // twice that from white, so it becomes black, though it is a bright colour to the eye.
    src.fill(RGB(255, 255, 255));
    SetPixel(src.hdc, 0, 0, RGB(100, 100, 100)); // dark: entry 0
    SetPixel(src.hdc, 1, 0, RGB(160, 160, 160)); // light: entry 1
    SetPixel(src.hdc, 2, 0, RGB(255, 0, 0));     // red is nearer black
    BitBlt(dc, 0, 0, 4, 2, src.hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
    // Top-down: the first row in memory is the top row, most significant bit first.
    EXPECT_EQ(static_cast<unsigned char *>(bits)[0], 0b01010000);
    // Rows are padded to four bytes, so the second row starts at byte 4. Its four white pixels
    // fill the upper half of that byte and the unused bits stay zero.
    EXPECT_EQ(static_cast<unsigned char *>(bits)[4], 0b11110000);

    // Replaces the table but not the bits, so the same pixel values now read as the opposite
    // colours.
    const RGBQUAD inverted[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(SetDIBColorTable(dc, 0, 2, inverted), 2u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));

    // Copying the section into monochrome compares its table colours with the section
    // context's background (white).
    MemoryBitmap mono(4, 2, true);
    BitBlt(mono.hdc, 0, 0, 4, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.at(1, 0), RGB(0, 0, 0));

    // The section has to leave the context before it is deleted. Deleting it also ends the life of
    // the memory behind bits.
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
}

// Each function changes a header of 4 x 4 pixels at one bit so that it can no longer be accepted.
// The header is built anew every round, so the changes do not add up.
TEST(DibSection, RejectsUnsupportedHeaders)
{
    HDC screen = GetDC(nullptr);
    for (auto edit : std::vector<void (*)(BITMAPINFOHEADER &)>{
             [](BITMAPINFOHEADER &h) { h.biWidth = 0; },
             [](BITMAPINFOHEADER &h) { h.biHeight = 0; },
             [](BITMAPINFOHEADER &h) { h.biBitCount = 3; },
             [](BITMAPINFOHEADER &h) { h.biPlanes = 2; },
             [](BITMAPINFOHEADER &h) { h.biCompression = BI_RLE8; },
             [](BITMAPINFOHEADER &h) {
                 // Both sides are within range on their own, but together they need 2^37 bytes
                 // even at one bit a pixel.
                 h.biWidth = 1 << 20;
                 h.biHeight = 1 << 20;
             }}) {
        TwoColourInfo info{{40, 4, 4, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {}};
        edit(info.header);
        // Starts as something other than null, so that the null found afterwards proves the failed
        // call cleared it.
        void *bits = reinterpret_cast<void *>(1);
        EXPECT_EQ(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                                   &bits, nullptr, 0),
                  nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    ReleaseDC(nullptr, screen);
}

TEST(Objects, SelectionReturnsPreviousAndGuardsDeletion)
{
    // The counts are compared with this snapshot, so objects that other tests may have left alive
    // do not matter.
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

    // Three contexts, counting the one for the screen, and two bitmaps. The request with zero
    // width has to leave no trace in the counts.
    gdi::LiveObjects expected = before;
    expected.contexts += 3;
    expected.bitmaps += 2;
    EXPECT_EQ(gdi::liveObjects(), expected);

    HGDIOBJ original = SelectObject(a, colour);
    ASSERT_TRUE(original);
    EXPECT_EQ(SelectObject(b, colour), nullptr); // one context at a time
    EXPECT_FALSE(DeleteObject(colour));          // still selected
    // Each selection hands back the object it replaces. After these two calls neither bitmap is
    // selected, and the colour one can be deleted.
    EXPECT_EQ(SelectObject(a, mono), colour);
    EXPECT_EQ(SelectObject(a, original), mono);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_FALSE(DeleteObject(colour)); // gone

    // Palettes follow the same rule as bitmaps: deletion is refused while one is selected and
    // works once the default palette is back.
    HPALETTE halftone = CreateHalftonePalette(screen);
    HPALETTE defaultPalette = SelectPalette(a, halftone, TRUE);
    EXPECT_EQ(defaultPalette, GetStockObject(DEFAULT_PALETTE));
    EXPECT_NE(RealizePalette(a), GDI_ERROR);
    EXPECT_FALSE(DeleteObject(halftone));
    EXPECT_EQ(SelectPalette(a, defaultPalette, TRUE), halftone);
    EXPECT_TRUE(DeleteObject(halftone));

    // Deleting a context lets go of what it holds.
    SelectObject(b, mono);
    // Takes the place of selecting the original bitmap again: mono was still selected here, yet
    // its deletion on the next line succeeds.
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(screen)); // the screen is released, not deleted
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // Holds only if everything created above has been deleted or released and no refused call
    // changed a count.
    EXPECT_EQ(gdi::liveObjects(), before);
}

TEST(Objects, ContextColoursAndMappingMode)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // The setters return the value they replace, which for the first call is the default of a new
    // context.
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, MM_TWIPS), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc), MM_TWIPS);
    DeleteDC(dc);
    // The handle of a deleted context is recognised and answered with an error value.
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
}

TEST(FillRect, FillsWithSolidOrSystemColourBrush)
{
    LeakCheck leaks;
    MemoryBitmap b(3, 3);
    b.fill(RGB(0, 0, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive, so this is the 2 x 2 block from (1, 1) to (2, 2).
    const RECT inner{1, 1, 3, 3};
    FillRect(b.hdc, &inner, red);
    DeleteObject(red);
    EXPECT_EQ(b.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.at(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(b.at(2, 2), RGB(255, 0, 0));
    // Reaches past the bitmap on three sides. After clipping, column 0 remains over the full
    // height, so (1, 0) keeps its black.
    const RECT past{-5, -5, 1, 100};
    // A system colour index plus one may stand in for a brush handle; the one keeps index 0 apart
    // from a null handle. No object is created, so there is nothing to delete.
    FillRect(b.hdc, &past, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(b.at(0, 2), RGB(192, 192, 192));
    EXPECT_EQ(b.at(1, 0), RGB(0, 0, 0));
}

struct ColourCase
{
    OLE_COLOR in;
    HRESULT hr;
    // For a rejected colour this is the value the variable held before the call, which has to be
    // left alone.
    COLORREF out;
};

TEST(OleTranslateColor, PlainSystemAndInvalidColours)
{
    // The high bit marks a system colour with its index in the low part. Index 0x1E is accepted
    // and 0x1F is not, 0x19 is refused although it lies within that range, and 0x80010005 fails
    // although its low part, 5, is accepted on its own.
    const ColourCase cases[] = {
        {0x00123456, S_OK, 0x123456},       {0x8000000F, S_OK, 0xC0C0C0},
        {0x80000010, S_OK, 0x808080},       {0x80000014, S_OK, 0xFFFFFF},
        {0x80000005, S_OK, 0xFFFFFF},       {0x80000012, S_OK, 0x000000},
        {0x80000018, S_OK, 0xE1FFFF},       {0x8000001E, S_OK, 0xC0C0C0},
        {0x80000019, E_INVALIDARG, 0xDEAD}, {0x8000001F, E_INVALIDARG, 0xDEAD},
        {0x80010005, E_INVALIDARG, 0xDEAD}, {0x40000000, E_INVALIDARG, 0xDEAD},
    };
    for (const ColourCase &c : cases) {
        // Set again for each case, so a result from the case before cannot pass for an untouched
        // variable.
        COLORREF out = 0xDEAD;
        EXPECT_EQ(OleTranslateColor(c.in, nullptr, &out), c.hr) << std::hex << c.in;
        EXPECT_EQ(out, c.out) << std::hex << c.in;
    }
    // Colours of the form 0x01000000 + n name entry n of the palette passed in, so an index past
    // its end and a missing palette are both refused.
    HPALETTE pal = CreateHalftonePalette(nullptr);
    COLORREF out = 0;
    EXPECT_EQ(OleTranslateColor(0x01000000 + 215, pal, &out), S_OK); // last entry of the cube
    EXPECT_EQ(out, RGB(255, 255, 255));
    EXPECT_EQ(OleTranslateColor(0x01000000 + 256, pal, &out), E_INVALIDARG);
    EXPECT_EQ(OleTranslateColor(0x01000000, nullptr, &out), E_INVALIDARG);
    DeleteObject(pal);
}

} // namespace
