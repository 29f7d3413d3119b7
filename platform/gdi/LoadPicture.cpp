/*
 * Loads a bitmap or icon file, from a path or from memory, into a StdPicture. The first bytes
 * choose the loader; a bitmap is decoded directly, while an icon file first has one directory
 * entry picked, whose image is either PNG or a bitmap without a file header. Both bitmap forms
 * share the Raster type and the row decoder, and all file access goes through Bytes, which checks
 * each range. Malformed data ends in invalidPicture, which throws, so the loaders need no error
 * returns. Qt decodes only the PNG icons, after their chunks have been checked.
 */
#include "LoadPicture.h"

#include "Gdi.h"
#include "GdiHelpers.h"
#include "GdiQt.h"
#include "RuntimeError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 33,554,432 bytes; a file of exactly this size is still accepted.
constexpr std::size_t MaxFileSize = 32u << 20;
// 16,777,216 pixels, such as 4096 x 4096, which take 64 MiB once decoded to four bytes each.
constexpr long long MaxPixels = 1LL << 24;
constexpr int MaxIconSide = 1024;

[[noreturn]] void invalidPicture()
{
    throw rt::RuntimeError(rt::ErrInvalidPicture);
}

// Every read is checked against the end of the data; a read past it makes the picture invalid.
class Bytes
{
public:
    // Only a view: the data must outlive this object and everything made from it with sub.
    Bytes(const unsigned char *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::size_t size() const { return m_size; }
    bool has(std::uint64_t offset, std::uint64_t count) const
    {
        // Subtracting avoids offset + count, which could wrap around for large values. The first
        // test must come first, as it keeps the subtraction from going below zero.
        return offset <= m_size && count <= m_size - offset;
    }
    const unsigned char *at(std::uint64_t offset, std::uint64_t count) const
    {
        if (!has(offset, count))
            invalidPicture();
        return m_data + offset;
    }
    std::uint8_t u8(std::uint64_t o) const { return *at(o, 1); }
    std::uint16_t u16(std::uint64_t o) const
    {
        // Assembled byte by byte, low byte first, so neither alignment nor the host's byte order
        // matters.
        const unsigned char *p = at(o, 2);
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(std::uint64_t o) const
    {
        const unsigned char *p = at(o, 4);
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int32_t s32(std::uint64_t o) const { return static_cast<std::int32_t>(u32(o)); }
    Bytes sub(std::uint64_t offset, std::uint64_t count) const
    {
        // The new view counts offsets from 0 and has its own end, so an icon image cannot read
        // into its neighbours.
        return Bytes(at(offset, count), count);
    }

private:
    const unsigned char *m_data;
    std::size_t m_size;
};

// Extracts one colour channel from a pixel and scales it to 0..255. Mask 0x7C00 gives shift 10 and
// 5 bits.
struct ChannelMask
{
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(std::uint32_t m = 0)
        : mask(m)
    {
        // A zero mask has no lowest set bit, so the search below would never find one.
        if (!m)
            return;
        while (!((m >> shift) & 1u))
            ++shift;
        // The limit of 32 is tested first, because shifting a 32-bit value by 32 is undefined.
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1u))
            ++bits;
    }
    std::uint32_t value(std::uint32_t pixel) const
    {
        // An absent channel reads as 0; it would otherwise divide by a maximum of 0.
        if (!mask)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
        // Rounds to nearest, in 64 bits so that wide masks cannot overflow. A 5-bit 31 becomes
        // 255, and 16 becomes (4080 + 15) / 31 = 132.
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
};

// The pixel rows of a device-independent bitmap, decoded to 0xAARRGGBB, top row first.
struct Raster
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool alphaPresent = false; // 32-bit data with some non-zero alpha byte
};

// Entries are stored blue, green, red, with an unused fourth byte when entrySize is 4; all become
// opaque. Both callers limit count to 256 before the table is allocated.
std::vector<std::uint32_t> readColorTable(const Bytes &b, std::uint64_t offset, std::uint32_t count,
                                          int entrySize)
{
    std::vector<std::uint32_t> table(count);
    const unsigned char *p = b.at(offset, std::uint64_t(count) * entrySize);
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char *e = p + std::size_t(i) * entrySize;
        table[i] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
    }
    return table;
}

std::uint32_t lookup(const std::vector<std::uint32_t> &table, std::uint32_t index)
{
    // An index beyond a short table shows black, as the platform does.
    return index < table.size() ? table[index] : 0xFF000000u;
}

void decodeRows(const Bytes &data, std::uint64_t offset, int bpp, bool topDown,
                const std::vector<std::uint32_t> &table, const ChannelMask (&masks)[4], Raster &r)
{
    // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, which round up to 16 bytes.
    const std::uint64_t stride = ((std::uint64_t(r.width) * bpp + 31) / 32) * 4;
    // This one check covers every row, so the loops below can use plain pointers.
    const unsigned char *rows = data.at(offset, stride * r.height);
    r.pixels.assign(std::size_t(r.width) * r.height, 0);
    for (int y = 0; y < r.height; ++y) {
        // Files normally store the bottom row first; output rows always run from the top.
        const unsigned char *p = rows + stride * (topDown ? y : r.height - 1 - y);
        std::uint32_t *out = r.pixels.data() + std::size_t(y) * r.width;
        for (int x = 0; x < r.width; ++x) {
            switch (bpp) {
            case 1:
                // The leftmost pixel is the top bit of its byte.
                out[x] = lookup(table, (p[x >> 3] >> (7 - (x & 7))) & 1u);
                break;
            case 4:
                // Even columns sit in the high four bits, odd ones in the low four.
                out[x] = lookup(table, (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
                break;
            case 8:
                out[x] = lookup(table, p[x]);
                break;
            case 16: {
                const std::uint32_t v = p[x * 2] | (p[x * 2 + 1] << 8);
                out[x] = 0xFF000000u | (masks[0].value(v) << 16) | (masks[1].value(v) << 8) |
                         masks[2].value(v);
                break;
            }
            case 24:
                out[x] = 0xFF000000u | (std::uint32_t(p[x * 3 + 2]) << 16) |
                         (std::uint32_t(p[x * 3 + 1]) << 8) | p[x * 3];
                break;
            default: {
                const unsigned char *q = p + x * 4;
                const std::uint32_t v = std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) |
                                        (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[3]) << 24);
                // Without an alpha mask the top byte is taken as alpha. Many files leave it zero,
                // so alphaPresent records whether it was ever used; iconFromRaster and the
                // missing-mask case depend on that.
                const std::uint32_t a = masks[3].mask ? masks[3].value(v) : (v >> 24);
                r.alphaPresent = r.alphaPresent || a != 0;
                out[x] = (a << 24) | (masks[0].value(v) << 16) | (masks[1].value(v) << 8) |
                         masks[2].value(v);
                break;
            }
            }
        }
    }
}

// Run-length data; pixels that the runs never reach stay at table entry 0.
void decodeRle(const Bytes &data, std::uint64_t offset, int bpp,
               const std::vector<std::uint32_t> &table, Raster &r)
{
    // Indices are collected first and coloured at the end, so skipped pixels get table entry 0
    // without special handling.
    std::vector<std::uint8_t> index(std::size_t(r.width) * r.height, 0);
    long long x = 0;
    long long row = 0; // from the bottom
    std::uint64_t p = offset;
    // Pixels beyond the right edge are dropped but still advance x, so an overlong run is cut off
    // and does not wrap into the next row.
    auto put = [&](std::uint8_t v) {
        if (x < r.width && row < r.height)
            index[std::size_t(r.height - 1 - row) * r.width + std::size_t(x)] = v;
        ++x;
    };
    // Each round consumes at least two bytes and reading past the end throws, so the loop ends
    // even without an end marker.
    while (row < r.height) {
        const std::uint8_t count = data.u8(p);
        const std::uint8_t value = data.u8(p + 1);
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates between the two halves of the value: count 3 with 0x12 writes
            // 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(bpp == 8 ? value
                             : static_cast<std::uint8_t>((i & 1) ? (value & 0xF) : (value >> 4)));
        } else if (value == 0) {
            // A zero count introduces an escape. Value 0 ends the row, 1 ends the picture, 2 moves
            // the position, and larger values announce that many literal pixels.
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // The move goes right and up, since rows count from the bottom.
            x += data.u8(p);
            row += data.u8(p + 1);
            p += 2;
        } else {
            // Two 4-bit pixels share a byte, with an odd last one taking a byte of its own.
            const std::uint64_t bytes = bpp == 8 ? value : (value + 1u) / 2;
            const unsigned char *run = data.at(p, bytes);
            for (int i = 0; i < value; ++i)
                put(bpp == 8 ? run[i]
                             : static_cast<std::uint8_t>((i & 1) ? (run[i / 2] & 0xF)
                                                                 : (run[i / 2] >> 4)));
            // Literal runs are padded to an even length: 3 bytes of pixels advance by 4.
            p += (bytes + 1) & ~std::uint64_t(1);
        }
    }
    r.pixels.resize(index.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        r.pixels[i] = lookup(table, index[i]);
}

PicturePtr loadBitmap(const Bytes &file)
{
    // Offsets here count from the start of the file, where a 14-byte file header precedes the
    // information header. Fields of the latter therefore sit 14 higher than in loadIconImage.
    const std::uint32_t pixelOffset = file.u32(10);
    const std::uint32_t headerSize = file.u32(14);
    Raster r;
    int bpp = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    bool topDown = false;
    int entrySize = 4;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // The short header has unsigned 16-bit sizes and three-byte colour entries. It has no
    // compression field, and its rows run bottom up.
    if (headerSize == 12) {
        r.width = file.u16(18);
        r.height = file.u16(20);
        if (file.u16(22) != 1)
            invalidPicture();
        bpp = file.u16(24);
        entrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        file.at(14, headerSize);
        const std::int32_t w = file.s32(18);
        const std::int32_t h = file.s32(22);
        // INT32_MIN has no positive counterpart, so negating it below would overflow.
        if (w <= 0 || h == 0 || h == INT32_MIN)
            invalidPicture();
        r.width = w;
        // A negative height marks rows stored from the top.
        topDown = h < 0;
        r.height = topDown ? -h : h;
        if (file.u16(26) != 1)
            invalidPicture();
        bpp = file.u16(28);
        compression = file.u32(30);
        colorsUsed = file.u32(46);
        if (compression == BI_BITFIELDS) {
            // Masks follow a plain header and sit inside the longer ones.
            for (int i = 0; i < 3; ++i)
                masks[i] = file.u32(54 + 4 * i);
            // Only headers of 56 bytes or more have a field for the alpha mask; in shorter ones
            // these bytes lie beyond the header.
            if (headerSize >= 56)
                masks[3] = file.u32(66);
        }
    } else {
        invalidPicture();
    }
    // Must come before any decoding, as it bounds the pixel buffers. The product is taken in 64
    // bits because the sides can each be near 2^31.
    if (r.width <= 0 || r.height <= 0 || static_cast<long long>(r.width) * r.height > MaxPixels)
        invalidPicture();
    const bool validDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    const bool validCompression = compression == BI_RGB || (compression == BI_RLE8 && bpp == 8) ||
                                  (compression == BI_RLE4 && bpp == 4) ||
                                  (compression == BI_BITFIELDS && (bpp == 16 || bpp == 32));
    // Run-length data is refused for top-down bitmaps, which is why decodeRle takes no direction.
    if (!validDepth || !validCompression ||
        (topDown && (compression == BI_RLE8 || compression == BI_RLE4)))
        invalidPicture();

    std::vector<std::uint32_t> table;
    if (bpp <= 8) {
        const std::uint32_t entries = 1u << bpp;
        if (colorsUsed > entries)
            invalidPicture();
        std::uint64_t tableOffset = 14 + std::uint64_t(headerSize);
        // A count of 0 means the full table, for example 16 entries at 4 bits.
        table = readColorTable(file, tableOffset, colorsUsed ? colorsUsed : entries, entrySize);
    }
    if (compression == BI_RGB) {
        // Uncompressed 16-bit pixels are 5-5-5, with the top bit unused.
        if (bpp == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (bpp >= 24) {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    } else if (compression == BI_BITFIELDS && (!masks[0] || !masks[1] || !masks[2])) {
        invalidPicture();
    }
    const ChannelMask channels[4] = {ChannelMask(masks[0]), ChannelMask(masks[1]),
                                     ChannelMask(masks[2]), ChannelMask(masks[3])};
    if (compression == BI_RLE8 || compression == BI_RLE4)
        decodeRle(file, pixelOffset, bpp, table, r);
    else
        decodeRows(file, pixelOffset, bpp, topDown, table, channels, r);

    // Bitmap pictures are opaque.
    for (auto &p : r.pixels)
        p |= 0xFF000000u;
    // Only the handle can signal failure here, so a null one is turned into the same error as bad
    // data.
    HBITMAP bitmap = gdi::createBitmapFromPixels(r.width, r.height, r.pixels.data());
    if (!bitmap)
        invalidPicture();
    return std::make_shared<StdPicture>(bitmap, true);
}

// The mask holds one byte per pixel, top row first, non-zero where the destination shows through.
// It must have width x height entries.
PicturePtr iconFromRaster(const Raster &r, const std::vector<std::uint8_t> &mask)
{
    // CreateBitmap takes rows padded to 16 bits, unlike the 32 bits of the file: 17 pixels need 4
    // bytes.
    const int stride = ((r.width + 15) / 16) * 2;
    std::vector<unsigned char> maskBits(std::size_t(stride) * r.height, 0);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (mask[std::size_t(y) * r.width + x])
                maskBits[std::size_t(y) * stride + (x >> 3)] |=
                    static_cast<unsigned char>(0x80 >> (x & 7));
    std::vector<std::uint32_t> colors = r.pixels;
    // Alpha bytes that are all zero mean the data has no alpha, not that the picture is invisible,
    // so the pixels are made opaque.
    if (!r.alphaPresent)
        for (auto &c : colors)
            c |= 0xFF000000u;
    HBITMAP color = gdi::createBitmapFromPixels(r.width, r.height, colors.data());
    HBITMAP maskBitmap = CreateBitmap(r.width, r.height, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, color};
    HICON icon = (color && maskBitmap) ? CreateIconIndirect(&info) : nullptr;
    // Both bitmaps are released before the check below, so the throw leaves neither behind.
    DeleteObject(color);
    DeleteObject(maskBitmap);
    if (!icon)
        invalidPicture();
    return std::make_shared<StdPicture>(icon, true);
}

// PNG stores its numbers high byte first, the reverse of what Bytes::u32 reads.
std::uint32_t bigEndian32(const Bytes &b, std::uint64_t offset)
{
    const unsigned char *p = b.at(offset, 4);
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// The standard PNG checksum, one byte at a time. The table is built once, on the first call.
std::uint32_t crc32(const unsigned char *data, std::size_t size)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Expects the 13 data bytes of the header chunk: two 4-byte sizes, then depth, colour type,
// compression, filter and interlace. The sizes are left to loadIconImage.
bool validPngHeader(const unsigned char *h)
{
    const int depth = h[8];
    const int colourType = h[9];
    const bool depthFits =
        (colourType == 0 &&
         (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
        (colourType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
        ((colourType == 2 || colourType == 4 || colourType == 6) && (depth == 8 || depth == 16));
    return depthFits && h[10] == 0 && h[11] == 0 && h[12] <= 1;
}

// The decoder reports a damaged stream on the console before it fails, so a stream whose chunks
// do not all lie inside the data with sound checksums, in a sound order, never reaches it.
void checkPngChunks(const Bytes &png)
{
    // Starts behind the 8-byte signature, which the caller has already matched.
    std::uint64_t offset = 8;
    bool header = false, palette = false, data = false;
    int colourType = 0;
    for (;;) {
        const std::uint32_t length = bigEndian32(png, offset);
        if (length > 0x7FFFFFFFu)
            invalidPicture();
        // The pointer starts at the chunk type, with the data 4 bytes further on, since the
        // checksum covers both but not the length.
        const unsigned char *chunk = png.at(offset + 4, std::uint64_t(length) + 4);
        if (crc32(chunk, std::size_t(length) + 4) != bigEndian32(png, offset + 8 + length))
            invalidPicture();
        const auto isType = [chunk](const char *name) { return std::memcmp(chunk, name, 4) == 0; };
        // The first chunk must be the header. Later chunks of types not named here are accepted
        // once their checksum matches.
        if (!header) {
            if (!isType("IHDR") || length != 13 || !validPngHeader(chunk + 4))
                invalidPicture();
            header = true;
            // Four bytes of type plus offset 9 in the header data.
            colourType = chunk[13];
        } else if (isType("PLTE")) {
            palette = true;
        } else if (isType("IDAT")) {
            // Colour type 3 stores palette indices, so the palette must come before the pixels.
            if (colourType == 3 && !palette)
                invalidPicture();
            data = true;
        } else if (isType("IEND")) {
            if (!data)
                invalidPicture();
            // Bytes after the end chunk are ignored.
            return;
        }
        // Length, type and checksum add 12 bytes to the data, so the 13-byte header chunk moves
        // the offset from 8 to 33.
        offset += 12 + std::uint64_t(length);
    }
}

PicturePtr loadIconImage(const Bytes &image)
{
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (image.has(0, 8) && std::equal(pngSignature, pngSignature + 8, image.at(0, 8))) {
        checkPngChunks(image);
        // The declared size is checked before anything is decoded.
        QByteArray bytes =
            QByteArray::fromRawData(reinterpret_cast<const char *>(image.at(0, image.size())),
                                    static_cast<qsizetype>(image.size()));
        // fromRawData does not copy, so the buffer reads the caller's memory, which stays valid
        // throughout this call.
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        const QSize declared = reader.size();
        if (!declared.isValid() || declared.isEmpty() || declared.width() > MaxIconSide ||
            declared.height() > MaxIconSide)
            invalidPicture();
        const QImage png = reader.read();
        // The limits were checked on the declared size, so a decoded image of another size is
        // refused.
        if (png.isNull() || png.size() != declared)
            invalidPicture();
        HICON icon = gdi::createIconFromImage(png);
        if (!icon)
            invalidPicture();
        return std::make_shared<StdPicture>(icon, true);
    }
    const std::uint32_t headerSize = image.u32(0);
    if (headerSize < 40 || !image.has(0, headerSize))
        invalidPicture();
    Raster r;
    const std::int32_t w = image.s32(4);
    const std::int32_t h2 = image.s32(8);
    // The height covers the colour rows and the mask rows.
    if (w <= 0 || w > MaxIconSide || h2 < 2 || h2 > 2 * MaxIconSide)
        invalidPicture();
    r.width = w;
    // A 32 x 32 icon declares a height of 64. An odd value loses its last row to the division.
    r.height = h2 / 2;
    const int bpp = image.u16(14);
    if (image.u16(12) != 1 || image.u32(16) != BI_RGB)
        invalidPicture();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        invalidPicture();
    std::vector<std::uint32_t> table;
    // The parts follow each other without stored positions: header, colour table, colour rows,
    // mask rows. The offset is moved past each in turn, so every size must be computed exactly as
    // it was read.
    std::uint64_t offset = headerSize;
    if (bpp <= 8) {
        const std::uint32_t used = image.u32(32);
        const std::uint32_t entries = 1u << bpp;
        if (used > entries)
            invalidPicture();
        table = readColorTable(image, offset, used ? used : entries, 4);
        offset += std::uint64_t(table.size()) * 4;
    }
    // The empty fourth mask makes decodeRows take alpha from the top byte of 32-bit pixels.
    const ChannelMask channels[4] = {ChannelMask(0xFF0000), ChannelMask(0xFF00), ChannelMask(0xFF),
                                     ChannelMask()};
    decodeRows(image, offset, bpp, false, table, channels, r);
    // Must use the same row size as decodeRows, or the mask would be read from the wrong place.
    offset += ((std::uint64_t(r.width) * bpp + 31) / 32) * 4 * r.height;

    std::vector<std::uint8_t> mask(std::size_t(r.width) * r.height, 0);
    const std::uint64_t maskStride = ((std::uint64_t(r.width) + 31) / 32) * 4;
    // Mask rows are padded to 32 bits and run bottom up. The presence test does not throw, which
    // leaves room for the fallback on alpha; images with neither mask nor alpha are refused.
    if (image.has(offset, maskStride * r.height)) {
        const unsigned char *rows = image.at(offset, maskStride * r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                mask[std::size_t(y) * r.width + x] =
                    (rows[maskStride * (r.height - 1 - y) + (x >> 3)] >> (7 - (x & 7))) & 1u;
    } else if (bpp == 32 && r.alphaPresent) {
        // Some writers leave the mask out of images with an alpha channel.
        for (std::size_t i = 0; i < mask.size(); ++i)
            mask[i] = (r.pixels[i] >> 24) == 0;
    } else {
        invalidPicture();
    }
    return iconFromRaster(r, mask);
}

PicturePtr loadIcon(const Bytes &file)
{
    if (file.u16(0) != 0 || file.u16(2) != 1)
        invalidPicture();
    const int count = file.u16(4);
    if (count == 0)
        invalidPicture();
    // Checks the whole directory at once: 16 bytes per entry after the 6-byte header.
    file.at(6, std::uint64_t(count) * 16);
    // The standard size when there is one, the richest colour among those; otherwise the nearest.
    int best = -1;
    int bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t e = 6 + std::uint64_t(i) * 16;
        // The size fields are one byte wide, and 0 stands for 256.
        const int w = file.u8(e) ? file.u8(e) : 256;
        const int h = file.u8(e + 1) ? file.u8(e + 1) : 256;
        const int bits = file.u16(e + 6);
        const int distance = std::abs(w - 32) + std::abs(h - 32);
        // Size outweighs depth, as the bit count can take off at most 999. A 32 x 32 entry scores
        // -32 at 32 bits and -4 at 4 bits, while 16 x 16 at 32 bits scores 31968.
        const int score = distance * 1000 - std::min(bits, 999);
        // Scores can be negative, so the first entry is taken through best < 0. On a tie the
        // earlier entry stays.
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const std::uint64_t e = 6 + std::uint64_t(best) * 16;
    const std::uint32_t size = file.u32(e + 8);
    const std::uint32_t offset = file.u32(e + 12);
    if (size == 0 || !file.has(offset, size))
        invalidPicture();
    // The image gets a view of its own, limited to the size in its directory entry.
    return loadIconImage(file.sub(offset, size));
}

} // namespace

namespace gdi {

PicturePtr loadPictureFromMemory(const unsigned char *data, std::size_t size)
{
    const Bytes file(data, size);
    // The length is tested before the bytes are touched, so short or empty input falls through to
    // the error.
    if (file.has(0, 2) && data[0] == 'B' && data[1] == 'M')
        return loadBitmap(file);
    // A zero word followed by type 1, low byte first; loadIcon reads the same two words.
    if (file.has(0, 4) && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
        return loadIcon(file);
    invalidPicture();
}

} // namespace gdi

PicturePtr LoadPicture(const QString &path)
{
    // An empty path is a valid request for an empty picture, not an error.
    if (path.isEmpty())
        return std::make_shared<StdPicture>();
    const QFileInfo info(path);
    if (!info.exists())
        throw rt::RuntimeError(rt::ErrFileNotFound);
    if (info.isDir())
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    // Asking for one byte more than allowed reveals an oversized file without reading all of it.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > static_cast<qsizetype>(MaxFileSize))
        invalidPicture();
    return gdi::loadPictureFromMemory(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size()));
}
