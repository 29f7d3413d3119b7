#include "Gdi.h"

#include "GdiObjects.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

using namespace gdi::detail;

// The loops over whole rows are built twice, for the base instruction set and for AVX2, and
// the one the machine runs best is chosen when the program loads.
#define ROW_LOOP __attribute__((target_clones("avx2", "default")))

namespace {

// Bit i of the code is the result for pattern (bit 2), source (bit 1), destination (bit 0).
std::uint32_t truthTable(unsigned rop3, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t r = 0;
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

namespace {

// The values of the four pixels each nibble of a 1-bit row stands for, so that a row is read
// four pixels at a time.
struct NibbleValues
{
    std::uint32_t v[16][4];

    void fill(std::uint32_t zero, std::uint32_t one)
    {
        for (unsigned q = 0; q < 16; ++q)
            for (unsigned k = 0; k < 4; ++k)
                v[q][k] = ((q >> (3 - k)) & 1u) ? one : zero;
    }
    std::uint32_t of(unsigned bit) const { return v[bit ? 15 : 0][0]; }
};

const NibbleValues &rawNibbles()
{
    static const NibbleValues raw = [] {
        NibbleValues n;
        n.fill(0u, 1u);
        return n;
    }();
    return raw;
}

// Work rows, kept between calls so that a blit allocates nothing once they have grown.
struct NearestColour
{
    std::uint32_t rgb;
    std::uint32_t index;
    bool valid;
};

struct Scratch
{
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> row;
    std::vector<std::uint8_t> bytes; // a 1-bit row on its way out, a byte per pixel
    // Per blit: values for the entries of an indexed source, and recent nearest entries of an
    // indexed destination.
    std::uint32_t table[256];
    NibbleValues nibbles;
    static constexpr unsigned RecentBits = 6;
    NearestColour recent[1u << RecentBits];
    std::vector<std::uint32_t> &sized(std::vector<std::uint32_t> &v, std::size_t n)
    {
        if (v.size() < n)
            v.resize(n);
        return v;
    }
};

Scratch &scratch()
{
    thread_local Scratch s;
    return s;
}

const unsigned char *sectionRow(const Bitmap &b, int y)
{
    const int row = b.topDown ? y : b.height - 1 - y;
    return b.bits.data() + static_cast<std::size_t>(row) * b.stride;
}

// Values of n pixels of a section row, from column x0: raw, or through the source's values for
// its entries when given (nibbles for 1 bit per pixel, table for 4).
void readSectionRow(const Bitmap &b, int y, int x0, int n, std::uint32_t *out,
                    const NibbleValues *nibbles = nullptr, const std::uint32_t *table = nullptr)
{
    const unsigned char *p = sectionRow(b, y);
    switch (b.bitsPerPixel) {
    case 1: {
        const NibbleValues &values = nibbles ? *nibbles : rawNibbles();
        auto bitAt = [p](int x) { return (p[x >> 3] >> (7 - (x & 7))) & 1u; };
        int i = 0;
        for (; i < n && ((x0 + i) & 7) != 0; ++i)
            out[i] = values.of(bitAt(x0 + i));
        const unsigned char *q = p + ((x0 + i) >> 3);
        std::uint32_t *o = out + i;
        const int whole = (n - i) >> 3;
        for (int k = 0; k < whole; ++k, o += 8) {
            const unsigned byte = q[k];
            std::memcpy(o, values.v[byte >> 4], sizeof values.v[0]);
            std::memcpy(o + 4, values.v[byte & 0xFu], sizeof values.v[0]);
        }
        i += whole * 8;
        for (; i < n; ++i)
            out[i] = values.of(bitAt(x0 + i));
        break;
    }
    case 4:
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i;
            const unsigned index = (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;
            out[i] = table ? table[index] : index;
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = p[x0 + i];
        break;
    case 24: {
        const unsigned char *q = p + static_cast<std::size_t>(x0) * 3;
        for (int i = 0; i < n; ++i, q += 3)
            out[i] = std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16);
        break;
    }
    default: {
        const unsigned char *q = p + static_cast<std::size_t>(x0) * 4;
        for (int i = 0; i < n; ++i, q += 4)
            out[i] = std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) |
                     (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[3]) << 24);
        break;
    }
    }
}

ROW_LOOP void lowBits(std::uint8_t *__restrict out, const std::uint32_t *__restrict in, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] & 1u);
}

// The bytes of a 64-bit word are gathered in memory order.
static_assert(std::endian::native == std::endian::little);

void writeSectionRow(Bitmap &b, int y, int x0, int n, const std::uint32_t *in)
{
    auto *p = const_cast<unsigned char *>(sectionRow(b, y));
    switch (b.bitsPerPixel) {
    case 1: {
        auto one = [&](int i) {
            const int x = x0 + i;
            const auto bit = static_cast<unsigned char>(0x80 >> (x & 7));
            p[x >> 3] = (in[i] & 1u) ? (p[x >> 3] | bit) : (p[x >> 3] & ~bit);
        };
        int i = 0;
        for (; i < n && ((x0 + i) & 7) != 0; ++i)
            one(i);
        // Whole bytes: the low bits narrowed to bytes first, then eight of them gathered by one
        // multiply that puts byte k's bit at bit 7 - k of the top byte, with no carries.
        const int whole = (n - i) & ~7;
        std::vector<std::uint8_t> &bytes = scratch().bytes;
        if (bytes.size() < static_cast<std::size_t>(whole))
            bytes.resize(static_cast<std::size_t>(whole));
        lowBits(bytes.data(), in + i, whole);
        unsigned char *q = p + ((x0 + i) >> 3);
        for (int k = 0; k < whole; k += 8) {
            std::uint64_t lanes;
            std::memcpy(&lanes, bytes.data() + k, sizeof lanes);
            *q++ = static_cast<unsigned char>((lanes * 0x8040201008040201ull) >> 56);
        }
        for (i += whole; i < n; ++i)
            one(i);
        break;
    }
    case 4:
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i;
            unsigned char &c = p[x >> 1];
            c = (x & 1) ? ((c & 0xF0) | (in[i] & 0xF)) : ((c & 0x0F) | ((in[i] & 0xF) << 4));
        }
        break;
    case 8:
        for (int i = 0; i < n; ++i)
            p[x0 + i] = static_cast<unsigned char>(in[i]);
        break;
    case 24: {
        unsigned char *q = p + static_cast<std::size_t>(x0) * 3;
        for (int i = 0; i < n; ++i, q += 3) {
            q[0] = static_cast<unsigned char>(in[i]);
            q[1] = static_cast<unsigned char>(in[i] >> 8);
            q[2] = static_cast<unsigned char>(in[i] >> 16);
        }
        break;
    }
    default: {
        unsigned char *q = p + static_cast<std::size_t>(x0) * 4;
        for (int i = 0; i < n; ++i, q += 4) {
            q[0] = static_cast<unsigned char>(in[i]);
            q[1] = static_cast<unsigned char>(in[i] >> 8);
            q[2] = static_cast<unsigned char>(in[i] >> 16);
            q[3] = static_cast<unsigned char>(in[i] >> 24);
        }
        break;
    }
    }
}

// 1 for the colours (0x00RRGGBB) strictly nearer entry 1 of a two-entry table than entry 0:
// those whose position along the line between them (weights towardsOne) passes halfway.
// o may be in itself.
ROW_LOOP void nearerOfTwo(std::uint32_t *o, const std::uint32_t *in, int n, const int towardsOne[3],
                          int halfway)
{
    const int wr = towardsOne[0], wg = towardsOne[1], wb = towardsOne[2];
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = in[i];
        const int along =
            int((v >> 16) & 0xFFu) * wr + int((v >> 8) & 0xFFu) * wg + int(v & 0xFFu) * wb;
        o[i] = along > halfway ? 1u : 0u;
    }
}

// Rows of the source rectangle in the destination's pixel format. Monochrome targets take 1
// where the source shows its context's background colour; monochrome sources take the
// destination context's background (1) and text (0) colours; sections go through their tables.
class SourceRows
{
public:
    SourceRows(const Bitmap &src, const Context &sdc, const Bitmap &dst, const Context &ddc, int x0,
               int y0, int cols)
        : m_src(src)
        , m_dst(dst)
        , m_x0(x0)
        , m_y0(y0)
        , m_cols(cols)
        , m_target(dst.monochrome() ? Target::Mono
                   : dst.indexed()  ? Target::Indexed
                                    : Target::Direct)
        , m_srcBackground(argbFromColor(sdc.bkColor) & 0x00FFFFFFu)
        , m_background(sdc.bkColor)
    {
        if (src.monochrome() && m_target != Target::Mono) {
            m_onValue = valueFor(dst, ddc.bkColor);
            m_offValue = valueFor(dst, ddc.textColor);
        }
        if (src.indexed()) {
            const std::size_t entries = std::size_t(1) << src.bitsPerPixel;
            std::fill(m_table, m_table + entries, Unknown);
            // Small tables are worked out at once, so that rows are plain lookups.
            if (entries <= 16)
                for (std::uint32_t i = 0; i < entries; ++i)
                    entry(i);
            if (entries == 2)
                m_nibbles->fill(m_table[0], m_table[1]);
        } else if (m_target == Target::Indexed && dst.colorTable.size() == 2) {
            // Two entries: the nearest is decided by which side of the plane halfway between
            // them a colour lies, 1 only when strictly nearer to entry 1.
            const COLORREF t0 = dst.colorTable[0], t1 = dst.colorTable[1];
            m_towardsOne[0] = 2 * (int(GetRValue(t1)) - GetRValue(t0));
            m_towardsOne[1] = 2 * (int(GetGValue(t1)) - GetGValue(t0));
            m_towardsOne[2] = 2 * (int(GetBValue(t1)) - GetBValue(t0));
            auto square = [](COLORREF c) {
                return int(GetRValue(c)) * GetRValue(c) + int(GetGValue(c)) * GetGValue(c) +
                       int(GetBValue(c)) * GetBValue(c);
            };
            m_halfway = square(t1) - square(t0);
            m_twoEntries = true;
        } else if (m_target == Target::Indexed) {
            for (std::size_t i = 0; i < (std::size_t(1) << Scratch::RecentBits); ++i)
                m_recent[i].valid = false;
        }
    }

    // Row j of the rectangle: into buffer (cols values), or straight from the bitmap where its
    // values need no conversion.
    const std::uint32_t *row(int j, std::uint32_t *buffer)
    {
        if (m_src.indexed() && m_src.bitsPerPixel <= 4) {
            readSectionRow(m_src, m_y0 + j, m_x0, m_cols, buffer, m_nibbles, m_table);
            return buffer;
        }
        const std::uint32_t *in;
        if (m_src.section) {
            readSectionRow(m_src, m_y0 + j, m_x0, m_cols, buffer);
            in = buffer;
        } else {
            in = m_src.values.data() + static_cast<std::size_t>(m_y0 + j) * m_src.width + m_x0;
        }
        std::uint32_t *o = buffer;
        const int n = m_cols;
        if (m_src.indexed()) {
            for (int i = 0; i < n; ++i)
                o[i] = entry(in[i]);
        } else if (m_src.monochrome()) {
            if (m_target == Target::Mono)
                return in;
            for (int i = 0; i < n; ++i)
                o[i] = in[i] ? m_onValue : m_offValue;
        } else if (m_target == Target::Mono) {
            for (int i = 0; i < n; ++i)
                o[i] = (in[i] & 0x00FFFFFFu) == m_srcBackground ? 1u : 0u;
        } else if (m_target == Target::Direct) {
            return in;
        } else if (m_twoEntries) {
            nearerOfTwo(o, in, n, m_towardsOne, m_halfway);
        } else {
            // Neighbouring pixels mostly repeat one of the last two colours.
            std::uint32_t lastRgb = ~0u, lastIndex = 0;
            std::uint32_t otherRgb = ~0u, otherIndex = 0;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t rgb = in[i] & 0x00FFFFFFu;
                if (rgb != lastRgb) {
                    std::swap(lastRgb, otherRgb);
                    std::swap(lastIndex, otherIndex);
                    if (rgb != lastRgb) {
                        lastRgb = rgb;
                        lastIndex = nearest(rgb);
                    }
                }
                o[i] = lastIndex;
            }
        }
        return o;
    }

private:
    enum class Target { Mono, Direct, Indexed };
    static constexpr std::uint32_t Unknown = ~0u;

    // The value for an entry of an indexed source, worked out when first met.
    std::uint32_t entry(std::uint32_t index)
    {
        std::uint32_t &v = m_table[index];
        if (v == Unknown) {
            const COLORREF c = m_src.colorTable[index];
            v = m_target == Target::Mono ? (c == m_background ? 1u : 0u) : valueFor(m_dst, c);
        }
        return v;
    }

    // The nearest entry of an indexed destination for a colour (0x00RRGGBB); a picture has
    // few colours, so recent answers are kept.
    std::uint32_t nearest(std::uint32_t rgb)
    {
        NearestColour &r = m_recent[(rgb * 2654435761u) >> (32 - Scratch::RecentBits)];
        if (!r.valid || r.rgb != rgb)
            r = {rgb, m_dst.nearestIndex(colorFromArgb(rgb)), true};
        return r.index;
    }

    const Bitmap &m_src;
    const Bitmap &m_dst;
    int m_x0, m_y0, m_cols;
    Target m_target;
    std::uint32_t m_srcBackground;
    COLORREF m_background;
    std::uint32_t m_onValue = 0, m_offValue = 0;
    std::uint32_t *m_table = scratch().table;
    NibbleValues *m_nibbles = &scratch().nibbles;
    NearestColour *m_recent = scratch().recent;
    bool m_twoEntries = false;
    int m_towardsOne[3] = {};
    int m_halfway = 0;
};

// Values in a bitmap are always within its format's mask, and so are the results of these.
enum class FastOp { Copy, And, Or, AndNot };

// Conversions of a plain bitmap's values into the destination's format, done inside the
// operation's loop: no row is converted into a buffer first.
struct Unchanged
{
    std::uint32_t operator()(std::uint32_t v) const { return v; }
};
struct FromMonochrome
{
    std::uint32_t on, off; // the destination context's background and text colours
    std::uint32_t operator()(std::uint32_t v) const { return v ? on : off; }
};
struct IntoMonochrome
{
    std::uint32_t background; // the source context's, 0x00RRGGBB
    std::uint32_t operator()(std::uint32_t v) const
    {
        return (v & 0x00FFFFFFu) == background ? 1u : 0u;
    }
};

// The rows never overlap: a blit within one bitmap reads a staged copy of its source.
template <FastOp op, typename Convert>
ROW_LOOP void combineRow(std::uint32_t *__restrict d, const std::uint32_t *__restrict s, int n,
                         Convert convert)
{
    for (int i = 0; i < n; ++i) {
        const std::uint32_t v = convert(s[i]);
        if constexpr (op == FastOp::Copy)
            d[i] = v;
        else if constexpr (op == FastOp::And)
            d[i] &= v;
        else if constexpr (op == FastOp::Or)
            d[i] |= v;
        else
            d[i] &= ~v;
    }
}

} // namespace

BOOL BitBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
            DWORD rop)
{
    Context *ddc = context(hdcDest);
    if (!ddc)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFFu;
    const bool usesSource = (((rop3 >> 2) ^ rop3) & 0x33u) != 0;
    const bool usesPattern = (((rop3 >> 4) ^ rop3) & 0x0Fu) != 0;
    const bool usesDest = (((rop3 >> 1) ^ rop3) & 0x55u) != 0;
    Context *sdc = usesSource ? context(hdcSrc) : nullptr;
    if (usesSource && !sdc)
        return FALSE;
    Bitmap *dst = bitmapToOverwrite(ddc->bitmap);
    Bitmap *src = sdc ? bitmap(sdc->bitmap) : nullptr;
    // The screen has no surface here: drawing on it or reading it does nothing.
    if (!dst || (usesSource && !src))
        return TRUE;
    if (width <= 0 || height <= 0)
        return TRUE;

    // Clip to both surfaces; 64-bit so that extreme coordinates cannot overflow.
    long long i0 = std::max<long long>(0, -static_cast<long long>(x));
    long long j0 = std::max<long long>(0, -static_cast<long long>(y));
    long long i1 = std::min<long long>(width, static_cast<long long>(dst->width) - x);
    long long j1 = std::min<long long>(height, static_cast<long long>(dst->height) - y);
    if (src) {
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
    const int sx0 = static_cast<int>(xSrc + i0);
    const int sy0 = static_cast<int>(ySrc + j0);
    // A blank destination is cleared where the blit does not write it, or wholly if it reads it.
    if (usesDest)
        dst->clearIfBlank();
    else
        dst->clearOutside(dx0, dy0, cols, rows);

    const bool fastOp = rop3 == 0xCC || rop3 == 0x88 || rop3 == 0xEE || rop3 == 0x22;
    // A plain source into a plain or direct-colour destination is read in place.
    const bool inPlace = fastOp && src && !src->section && src != dst && !dst->indexed();

    Scratch &work = scratch();
    const std::size_t n = static_cast<std::size_t>(cols);
    std::uint32_t *destRow = work.sized(work.row, n).data();
    std::optional<SourceRows> reader;
    const std::uint32_t *staged = nullptr;
    if (src && !inPlace) {
        reader.emplace(*src, *sdc, *dst, *ddc, sx0, sy0, cols);
        std::vector<std::uint32_t> &buffer =
            work.sized(work.source, src == dst ? n * static_cast<std::size_t>(rows) : n);
        if (src == dst) {
            // Within one bitmap the source is taken whole first, so that overlapping copies read
            // the original pixels.
            for (int j = 0; j < rows; ++j) {
                std::uint32_t *out = buffer.data() + n * static_cast<std::size_t>(j);
                const std::uint32_t *r = reader->row(j, out);
                if (r != out)
                    std::copy(r, r + cols, out);
            }
            staged = buffer.data();
        }
    }
    // Plain bitmaps read in place whose rows the blit covers whole run on as one long row.
    const bool oneRun = !dst->section && dx0 == 0 && cols == dst->width &&
                        (!src || (inPlace && sx0 == 0 && cols == src->width));
    const int runs = oneRun ? 1 : rows;
    const int runLength = oneRun ? cols * rows : cols;
    const std::size_t srcStride = src ? static_cast<std::size_t>(src->width) : 0;
    const std::uint32_t *srcOrigin =
        inPlace ? src->values.data() + static_cast<std::size_t>(sy0) * srcStride + sx0 : nullptr;
    auto sourceRowAt = [&](int j) -> const std::uint32_t * {
        if (!src)
            return nullptr;
        if (inPlace)
            return srcOrigin + static_cast<std::size_t>(j) * srcStride;
        if (staged)
            return staged + n * static_cast<std::size_t>(j);
        return reader->row(j, work.source.data());
    };

    const std::size_t dstStride = static_cast<std::size_t>(dst->width);
    std::uint32_t *dstOrigin =
        dst->section ? nullptr
                     : dst->values.data() + static_cast<std::size_t>(dy0) * dstStride + dx0;
    auto eachRow = [&](auto combine) {
        for (int j = 0; j < runs; ++j) {
            const std::uint32_t *s = sourceRowAt(j);
            if (dstOrigin) {
                combine(dstOrigin + static_cast<std::size_t>(j) * dstStride, s);
                continue;
            }
            if (rop3 == 0xCC && !inPlace) {
                // Source rows are already in the section's format.
                writeSectionRow(*dst, dy0 + j, dx0, cols, s);
                continue;
            }
            if (usesDest)
                readSectionRow(*dst, dy0 + j, dx0, cols, destRow);
            combine(destRow, s);
            writeSectionRow(*dst, dy0 + j, dx0, cols, destRow);
        }
    };
    // The operations the painter uses run on their own loops; every other code goes through
    // the truth table.
    auto runFast = [&](auto convert) {
        switch (rop3) {
        case 0xCC:
            eachRow([&](std::uint32_t *d, const std::uint32_t *s) {
                combineRow<FastOp::Copy>(d, s, runLength, convert);
            });
            break;
        case 0x88:
            eachRow([&](std::uint32_t *d, const std::uint32_t *s) {
                combineRow<FastOp::And>(d, s, runLength, convert);
            });
            break;
        case 0xEE:
            eachRow([&](std::uint32_t *d, const std::uint32_t *s) {
                combineRow<FastOp::Or>(d, s, runLength, convert);
            });
            break;
        default:
            eachRow([&](std::uint32_t *d, const std::uint32_t *s) {
                combineRow<FastOp::AndNot>(d, s, runLength, convert);
            });
            break;
        }
    };
    if (inPlace) {
        if (src->monochrome() == dst->monochrome())
            runFast(Unchanged{});
        else if (src->monochrome())
            runFast(FromMonochrome{valueFor(*dst, ddc->bkColor), valueFor(*dst, ddc->textColor)});
        else
            runFast(IntoMonochrome{argbFromColor(sdc->bkColor) & 0x00FFFFFFu});
        return TRUE;
    }
    if (rop3 == 0xCC && dstOrigin && !staged) {
        // Converted rows go straight into the destination.
        for (int j = 0; j < rows; ++j) {
            std::uint32_t *d = dstOrigin + static_cast<std::size_t>(j) * dstStride;
            const std::uint32_t *r = reader->row(j, d);
            if (r != d)
                std::copy(r, r + cols, d);
        }
        return TRUE;
    }
    if (fastOp) {
        runFast(Unchanged{});
        return TRUE;
    }

    std::uint32_t pattern = 0;
    if (usesPattern) {
        const COLORREF c = brushColor(ddc->brush);
        pattern = valueFor(*dst, c == CLR_INVALID ? RGB(255, 255, 255) : c);
    }
    const std::uint32_t mask = valueMask(*dst);
    eachRow([&](std::uint32_t *d, const std::uint32_t *s) {
        for (int i = 0; i < runLength; ++i)
            d[i] = truthTable(rop3, pattern, s ? s[i] : 0u, d[i]) & mask;
    });
    return TRUE;
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH hbr)
{
    Context *dc = context(hdc);
    if (!dc || !rect || (!isSystemColorBrush(hbr) && !brush(hbr)))
        return 0;
    Bitmap *b = bitmapToOverwrite(dc->bitmap);
    if (!b)
        return 1;
    const COLORREF c = brushColor(hbr);
    const std::uint32_t v = valueFor(*b, c);
    const int left = std::max<LONG>(rect->left, 0);
    const int top = std::max<LONG>(rect->top, 0);
    const int right = std::min<LONG>(rect->right, b->width);
    const int bottom = std::min<LONG>(rect->bottom, b->height);
    if (left >= right || top >= bottom) {
        b->clearIfBlank();
        return 1;
    }
    const int cols = right - left;
    b->clearOutside(left, top, cols, bottom - top);
    if (!b->section) {
        const std::uint32_t value = b->monochrome() ? (v & 1u) : v;
        for (int yy = top; yy < bottom; ++yy) {
            std::uint32_t *d = b->values.data() + static_cast<std::size_t>(yy) * b->width + left;
            std::fill(d, d + cols, value);
        }
        return 1;
    }
    Scratch &work = scratch();
    std::vector<std::uint32_t> &row = work.sized(work.row, static_cast<std::size_t>(cols));
    std::fill(row.begin(), row.begin() + cols, v);
    for (int yy = top; yy < bottom; ++yy)
        writeSectionRow(*b, yy, left, cols, row.data());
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

namespace {

// The destination kept where the mask is 1, then the image (no alpha) laid over it by XOR.
ROW_LOOP void andXorRow(std::uint32_t *__restrict d, const std::uint8_t *__restrict mask,
                        const std::uint32_t *__restrict image, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = (d[i] & (0u - mask[i])) ^ (image[i] & 0x00FFFFFFu);
}

} // namespace

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int width, int height, UINT /*step*/,
                HBRUSH flickerFreeBrush, UINT flags)
{
    Context *dc = context(hdc);
    Icon *ic = icon(h);
    if (!dc || !ic || (flags & DI_NORMAL) == 0)
        return FALSE;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : ic->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ic->height;
    Bitmap *b = bitmap(dc->bitmap);
    if (!b || width <= 0 || height <= 0)
        return TRUE;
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
    if (!b->section) {
        // Plain bitmaps: straight on their values, row by row.
        const bool mono = b->monochrome();
        const bool blend = useMask && useImage && ic->hasAlpha && !mono;
        for (long long j = j0; j < j1; ++j) {
            const int sy = static_cast<int>(j * ic->height / height);
            const std::uint32_t *colors =
                ic->color.data() + static_cast<std::size_t>(sy) * ic->width;
            const std::uint8_t *masks = ic->mask.data() + static_cast<std::size_t>(sy) * ic->width;
            std::uint32_t *d = b->values.data() + static_cast<std::size_t>(y + j) * b->width + x;
            if (width == ic->width && !blend && !mono && useMask && useImage) {
                // The common case: an icon at its own size through its mask.
                andXorRow(d + i0, masks + i0, colors + i0, static_cast<int>(i1 - i0));
                continue;
            }
            const bool scaled = width != ic->width;
            for (long long i = i0; i < i1; ++i) {
                const int sx =
                    scaled ? static_cast<int>(i * ic->width / width) : static_cast<int>(i);
                const std::uint32_t argb = colors[sx];
                if (blend) {
                    const unsigned a = argb >> 24;
                    auto mix = [a](unsigned s, unsigned t) {
                        return (s * a + t * (255 - a) + 127) / 255;
                    };
                    const std::uint32_t under = d[i];
                    d[i] = (mix((argb >> 16) & 0xFF, (under >> 16) & 0xFF) << 16) |
                           (mix((argb >> 8) & 0xFF, (under >> 8) & 0xFF) << 8) |
                           mix(argb & 0xFF, under & 0xFF);
                    continue;
                }
                const std::uint32_t image =
                    mono ? (isLight(colorFromArgb(argb)) ? 1u : 0u) : (argb & 0x00FFFFFFu);
                const std::uint32_t maskValue = masks[sx] ? vmask : 0u;
                std::uint32_t v;
                if (useMask && useImage)
                    v = (d[i] & maskValue) ^ image;
                else if (useMask)
                    v = maskValue;
                else
                    v = image;
                d[i] = v & vmask;
            }
        }
        return TRUE;
    }
    for (long long j = j0; j < j1; ++j) {
        const int sy = static_cast<int>(j * ic->height / height);
        for (long long i = i0; i < i1; ++i) {
            const int sx = static_cast<int>(i * ic->width / width);
            const std::size_t k = static_cast<std::size_t>(sy) * ic->width + sx;
            const int dx = static_cast<int>(x + i);
            const int dy = static_cast<int>(y + j);
            const std::uint32_t argb = ic->color[k];
            std::uint32_t d = b->raw(dx, dy);
            if (useMask && useImage && ic->hasAlpha && !b->monochrome() && !b->indexed()) {
                // Alpha icons blend; the mask is not used.
                const COLORREF under = b->color(dx, dy);
                const unsigned a = argb >> 24;
                auto mix = [a](unsigned s, unsigned t) {
                    return (s * a + t * (255 - a) + 127) / 255;
                };
                const COLORREF out =
                    RGB(static_cast<BYTE>(mix((argb >> 16) & 0xFF, GetRValue(under))),
                        static_cast<BYTE>(mix((argb >> 8) & 0xFF, GetGValue(under))),
                        static_cast<BYTE>(mix(argb & 0xFF, GetBValue(under))));
                b->setRaw(dx, dy, valueFor(*b, out));
                continue;
            }
            const std::uint32_t image = valueFor(*b, colorFromArgb(argb));
            const std::uint32_t maskValue = ic->mask[k] ? vmask : 0u;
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
