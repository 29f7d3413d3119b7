#!/usr/bin/env python3
"""Writes the picture files the raster layer's tests load: sound ones here, broken ones in
malformed/ (each named after what it breaks). Run from this folder; the output is committed."""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
BAD = HERE / "malformed"


def file_header(total, offset):
    return b"BM" + struct.pack("<IHHI", total, 0, 0, offset)


def info_header(w, h, bpp, compression=0, used=0, planes=1, size=40):
    return struct.pack("<IiiHHIIiiII", size, w, h, planes, bpp, compression, 0, 0, 0, used, 0)


def bmp(w, h, bpp, rows, table=b"", compression=0, used=0, planes=1, extra=b""):
    head = info_header(w, h, bpp, compression, used, planes) + extra + table
    offset = 14 + len(head)
    data = head + rows
    return file_header(14 + len(data), offset) + data


def pad(row):
    return row + b"\0" * ((4 - len(row) % 4) % 4)


def bgr(c):
    r, g, b = c
    return bytes([b, g, r])


def bmp24(pixels):
    """pixels: rows top first of (r, g, b); stored bottom-up."""
    h, w = len(pixels), len(pixels[0])
    rows = b"".join(pad(b"".join(bgr(c) for c in row)) for row in reversed(pixels))
    return bmp(w, h, 24, rows)


def mask_rows(mask, w):
    """mask: rows top first of 0/1; stored bottom-up, padded to 32 bits."""
    out = b""
    for row in reversed(mask):
        bits = 0
        data = bytearray((w + 7) // 8)
        for x, m in enumerate(row):
            if m:
                data[x // 8] |= 0x80 >> (x % 8)
        out += pad(bytes(data))
    return out


def icon_image(w, h, pixels, mask, bpp=24, alpha=None):
    head = info_header(w, 2 * h, bpp)
    if bpp == 24:
        xor = b"".join(pad(b"".join(bgr(c) for c in row)) for row in reversed(pixels))
    else:
        xor = b"".join(b"".join(bgr(c) + bytes([alpha[y][x]]) for x, c in enumerate(row))
                       for y, row in reversed(list(enumerate(pixels))))
    return head + xor + mask_rows(mask, w)


def ico(images, kind=1):
    """images: list of (w, h, bpp, data)."""
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = b""
    for w, h, bpp, data in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, bpp, len(data), offset + len(blobs))
        blobs += data
    return out + blobs


def png(w, h, rgba):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rgba)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_header_changed(data, depth=8, colour_type=6):
    """The same stream with other header fields and the header's checksum made to fit."""
    out = bytearray(data)
    out[24] = depth
    out[25] = colour_type
    out[29:33] = struct.pack(">I", zlib.crc32(bytes(out[12:29])) & 0xFFFFFFFF)
    return bytes(out)


def solid(w, h, c):
    return [[c] * w for _ in range(h)]


def write(path, data):
    path.write_bytes(data)


def sound():
    # Three sizes; the 32 x 32 one is second. Its left half is red, its right half
    # transparent (mask 1, black colour); the other sizes are green, so a wrong pick shows.
    big = [[(255, 0, 0) if x < 16 else (0, 0, 0) for x in range(32)] for _ in range(32)]
    big_mask = [[0 if x < 16 else 1 for x in range(32)] for _ in range(32)]
    small = icon_image(16, 16, solid(16, 16, (0, 255, 0)), solid(16, 16, 0))
    large = icon_image(48, 48, solid(48, 48, (0, 255, 0)), solid(48, 48, 0))
    write(HERE / "three_sizes.ico",
          ico([(16, 16, 24, small), (32, 32, 24, icon_image(32, 32, big, big_mask)), (48, 48, 24, large)]))

    # 32 bits with alpha: top half opaque blue, bottom half half-transparent white.
    pix = [[(0, 0, 255) if y < 16 else (255, 255, 255) for x in range(32)] for y in range(32)]
    alpha = [[255 if y < 16 else 128 for x in range(32)] for y in range(32)]
    write(HERE / "alpha.ico", ico([(32, 32, 32, icon_image(32, 32, pix, solid(32, 32, 0), 32, alpha))]))

    # A PNG-compressed entry: opaque yellow with a fully clear first row.
    rgba = [[(0, 0, 0, 0) if y == 0 else (255, 255, 0, 255) for x in range(32)] for y in range(32)]
    write(HERE / "png_entry.ico", ico([(32, 32, 32, png(32, 32, rgba))]))

    # 3 x 2, 24 bits, bottom-up, rows padded.
    write(HERE / "rgb24.bmp", bmp24([[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
                                     [(10, 20, 30), (255, 255, 255), (0, 0, 0)]]))

    # 8 bits, top-down, a four-entry table.
    table = b"".join(bgr(c) + b"\0" for c in [(0, 0, 0), (200, 100, 50), (1, 2, 3), (255, 255, 255)])
    rows = pad(bytes([1, 2, 3])) + pad(bytes([3, 0, 1]))
    write(HERE / "indexed8_topdown.bmp", bmp(3, -2, 8, rows, table, used=4))

    # 1 bit, 10 x 1: alternate entries, table red/blue.
    table = bgr((255, 0, 0)) + b"\0" + bgr((0, 0, 255)) + b"\0"
    write(HERE / "mono10.bmp", bmp(10, 1, 1, pad(bytes([0b01010101, 0b01000000])), table))

    # RLE8 4 x 2: bottom row run of 4 x index 1, top row absolute 2,1,2,1.
    table = b"".join(bgr(c) + b"\0" for c in [(0, 0, 0), (9, 9, 9), (250, 0, 250)])
    rle = bytes([4, 1, 0, 0, 0, 4, 2, 1, 2, 1, 0, 0, 0, 1])
    write(HERE / "rle8.bmp", bmp(4, 2, 8, rle, table, compression=1, used=3))

    # 16 bits 5-5-5: one pixel pure red (0x7C00), one pure blue (0x001F).
    write(HERE / "rgb555.bmp", bmp(2, 1, 16, pad(struct.pack("<HH", 0x7C00, 0x001F))))

    # 32 bits with bit fields in B-G-R-A order swapped: red in the low byte.
    masks = struct.pack("<III", 0x000000FF, 0x0000FF00, 0x00FF0000)
    write(HERE / "bitfields32.bmp", bmp(1, 1, 32, struct.pack("<I", 0x00302010), compression=3, extra=masks))


def malformed():
    ok24 = bmp24(solid(4, 4, (1, 2, 3)))
    write(BAD / "empty_file.bmp", b"")
    write(BAD / "not_a_picture.bmp", b"hello, this is text and not a picture\n")
    write(BAD / "bmp_signature_only.bmp", b"BM")
    write(BAD / "bmp_header_truncated.bmp", ok24[:30])
    write(BAD / "bmp_pixels_truncated.bmp", ok24[:-5])
    write(BAD / "bmp_offset_past_end.bmp", ok24[:10] + struct.pack("<I", 100000) + ok24[14:])
    write(BAD / "bmp_offset_overflow.bmp", ok24[:10] + struct.pack("<I", 0xFFFFFFF0) + ok24[14:])
    write(BAD / "bmp_zero_width.bmp", bmp(0, 4, 24, b"\0" * 64))
    write(BAD / "bmp_zero_height.bmp", bmp(4, 0, 24, b"\0" * 64))
    write(BAD / "bmp_negative_width.bmp", bmp(-4, 4, 24, b"\0" * 64))
    write(BAD / "bmp_min_int_height.bmp", bmp(4, -2**31, 24, b"\0" * 64))
    write(BAD / "bmp_huge_dimensions.bmp", bmp(100000, 100000, 24, b"\0" * 64))
    write(BAD / "bmp_huge_width_one_row.bmp", bmp(0x7FFFFFFF, 1, 32, b"\0" * 64))
    write(BAD / "bmp_bad_bit_depth.bmp", bmp(4, 4, 7, b"\0" * 64))
    write(BAD / "bmp_zero_bit_depth.bmp", bmp(4, 4, 0, b"\0" * 64))
    write(BAD / "bmp_bad_planes.bmp", bmp(4, 4, 24, b"\0" * 64, planes=3))
    write(BAD / "bmp_bad_header_size.bmp", ok24[:14] + struct.pack("<I", 20) + ok24[18:])
    write(BAD / "bmp_header_size_past_end.bmp", ok24[:14] + struct.pack("<I", 124) + ok24[18:40])
    write(BAD / "bmp_too_many_colours_used.bmp", bmp(2, 2, 8, b"\0" * 8, b"\0" * 1200, used=300))
    write(BAD / "bmp_colour_table_past_end.bmp", bmp(2, 2, 8, b"", b"\0" * 16, used=0))
    write(BAD / "bmp_rle8_on_24_bits.bmp", bmp(4, 4, 24, b"\0" * 64, compression=1))
    write(BAD / "bmp_rle4_on_8_bits.bmp", bmp(4, 4, 8, b"\0" * 64, b"\0" * 1024, compression=2))
    write(BAD / "bmp_rle8_truncated.bmp", bmp(4, 4, 8, bytes([4, 1, 0, 0, 0, 200, 1]), b"\0" * 1024, compression=1))
    write(BAD / "bmp_rle8_top_down.bmp", bmp(4, -4, 8, bytes([0, 1]), b"\0" * 1024, compression=1))
    write(BAD / "bmp_unknown_compression.bmp", bmp(4, 4, 24, b"\0" * 64, compression=9))
    write(BAD / "bmp_bitfields_zero_mask.bmp",
          bmp(1, 1, 32, b"\0" * 4, compression=3, extra=struct.pack("<III", 0, 0xFF00, 0xFF)))
    write(BAD / "bmp_bitfields_masks_missing.bmp", bmp(1, 1, 32, b"", compression=3)[:56])
    write(BAD / "bmp_bitfields_on_8_bits.bmp", bmp(1, 1, 8, b"\0" * 4, b"\0" * 1024, compression=3))

    img = icon_image(32, 32, solid(32, 32, (5, 5, 5)), solid(32, 32, 0))
    good = ico([(32, 32, 24, img)])
    write(BAD / "ico_header_only.ico", good[:6])
    write(BAD / "ico_zero_images.ico", struct.pack("<HHH", 0, 1, 0))
    write(BAD / "ico_directory_truncated.ico", struct.pack("<HHH", 0, 1, 5) + good[6:22])
    write(BAD / "ico_cursor_type.ico", good[:2] + struct.pack("<H", 2) + good[4:])
    write(BAD / "ico_reserved_not_zero.ico", struct.pack("<H", 7) + good[2:])
    write(BAD / "ico_offset_past_end.ico", good[:18] + struct.pack("<I", 999999) + good[22:])
    write(BAD / "ico_size_past_end.ico", good[:14] + struct.pack("<I", 999999) + good[18:])
    write(BAD / "ico_size_zero.ico", good[:14] + struct.pack("<I", 0) + good[18:])
    write(BAD / "ico_offset_and_size_overflow.ico",
          good[:14] + struct.pack("<II", 0xFFFFFFF0, 0x20) + good[22:])
    write(BAD / "ico_image_truncated.ico", good[:-200])
    write(BAD / "ico_bad_bit_depth.ico", ico([(32, 32, 24, info_header(32, 64, 5) + img[40:])]))
    write(BAD / "ico_bad_planes.ico", ico([(32, 32, 24, info_header(32, 64, 24, planes=0) + img[40:])]))
    write(BAD / "ico_zero_width.ico", ico([(32, 32, 24, info_header(0, 64, 24) + img[40:])]))
    write(BAD / "ico_negative_height.ico", ico([(32, 32, 24, info_header(32, -64, 24) + img[40:])]))
    write(BAD / "ico_huge_dimensions.ico", ico([(32, 32, 24, info_header(100000, 200000, 24) + img[40:])]))
    write(BAD / "ico_compressed_image.ico", ico([(32, 32, 24, info_header(32, 64, 24, compression=1) + img[40:])]))
    write(BAD / "ico_header_size_too_small.ico", ico([(32, 32, 24, struct.pack("<I", 12) + img[4:])]))
    write(BAD / "ico_header_size_past_image.ico", ico([(32, 32, 24, struct.pack("<I", 100000) + img[4:])]))
    write(BAD / "ico_mask_missing.ico", ico([(32, 32, 24, img[:40 + 32 * 32 * 3])]))
    write(BAD / "ico_too_many_colours_used.ico",
          ico([(32, 32, 8, info_header(32, 64, 8, used=257) + b"\0" * 1028 + b"\0" * 1024 + b"\0" * 128)]))
    write(BAD / "ico_colour_table_truncated.ico", ico([(32, 32, 8, info_header(32, 64, 8) + b"\0" * 100)]))
    write(BAD / "ico_png_garbage.ico", ico([(32, 32, 32, b"\x89PNG\r\n\x1a\n" + b"\x00garbage" * 10)]))
    write(BAD / "ico_png_truncated.ico", ico([(32, 32, 32, png(32, 32, solid(32, 32, (1, 2, 3, 255)))[:40])]))
    huge = bytearray(png(1, 1, [[(1, 2, 3, 255)]]))
    huge[16:24] = struct.pack(">II", 100000, 100000)
    huge[29:33] = struct.pack(">I", zlib.crc32(bytes(huge[12:29])) & 0xFFFFFFFF)
    write(BAD / "ico_png_huge_dimensions.ico", ico([(0, 0, 32, bytes(huge))]))
    write(BAD / "ico_image_too_small_for_header.ico", ico([(32, 32, 24, b"\x28\0\0")]))
    good = png(32, 32, solid(32, 32, (1, 2, 3, 255)))
    flipped = bytearray(good)
    flipped[45] ^= 0xFF  # inside the image data: its checksum no longer matches
    write(BAD / "ico_png_bad_checksum.ico", ico([(32, 32, 32, bytes(flipped))]))
    write(BAD / "ico_png_no_image_data.ico", ico([(32, 32, 32, good[:33] + good[-12:])]))
    write(BAD / "ico_png_bad_bit_depth.ico", ico([(32, 32, 32, png_header_changed(good, depth=3))]))
    write(BAD / "ico_png_palette_missing.ico", ico([(32, 32, 32, png_header_changed(good, colour_type=3))]))


if __name__ == "__main__":
    BAD.mkdir(exist_ok=True)
    sound()
    malformed()
