/*
 * Reads each category's icon file byte by byte, checks its transparency, and then loads the same
 * file through LoadPicture and QImage. readIcon copies the colour and mask planes of the file's
 * first image into an IconImage, whose accessors turn top-down pixel coordinates into offsets
 * within those bottom-up planes. The test compares the two planes pixel by pixel and gathers the
 * colour bytes in a set to show that no two categories share a picture.
 */
#include "CategoryTable.h"
#include "LoadPicture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QtEndian>

namespace {

// One 32 x 32 icon image as the file stores it: colour bits bottom-up, then the 1-bit mask.
struct IconImage
{
    bool valid = false;
    int bitCount = 0;
    QByteArray colour; // 32-bit BGRA rows, bottom-up
    QByteArray mask;   // 1 bit per pixel, rows padded to 4 bytes, bottom-up

    bool masked(int x, int y) const
    {
        const int row = 31 - y;
        // A set bit means transparent. For x = 10, y = 0 the row is 31, the byte is 31 * 4 + 1 =
        // 125 and the bit is 0x20.
        const auto byte = quint8(mask.at(row * 4 + x / 8));
        return byte & (0x80 >> (x % 8));
    }
    int alpha(int x, int y) const { return quint8(colour.at(((31 - y) * 32 + x) * 4 + 3)); }
};

IconImage readIcon(const QString &path)
{
    IconImage icon;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return icon;
    const QByteArray data = file.readAll();
    auto u16 = [&data](qsizetype at) { return qFromLittleEndian<quint16>(data.constData() + at); };
    auto u32 = [&data](qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    // The size test comes first so that these header reads stay inside the data: 6 bytes of file
    // header plus 16 for the first directory entry make 22.
    if (data.size() < 22 || u16(0) != 0 || u16(2) != 1 || u16(4) < 1)
        return icon;
    if (quint8(data.at(6)) != 32 || quint8(data.at(7)) != 32)
        return icon;
    const quint32 size = u32(14), offset = u32(18);
    if (offset + size > quint32(data.size()) || size < 40)
        return icon;
    const qsizetype dib = offset;
    // The stored height counts colour rows and mask rows together.
    if (u32(dib) != 40 || u32(dib + 4) != 32 || u32(dib + 8) != 64)
        return icon;
    icon.bitCount = u16(dib + 14);
    if (icon.bitCount != 32)
        return icon;
    const qsizetype colourBytes = 32 * 32 * 4, maskBytes = 32 * 4;
    // 40 + 4096 + 128 = 4264 bytes are needed; a larger entry passes.
    if (40 + colourBytes + maskBytes > qsizetype(size))
        return icon;
    icon.colour = data.mid(dib + 40, colourBytes);
    icon.mask = data.mid(dib + 40 + colourBytes, maskBytes);
    icon.valid = true;
    return icon;
}

} // namespace

TEST(CategoryIcons, EachCategoryHasItsOwnMaskedIconInTheProgramFolder)
{
    QSet<QByteArray> distinct;
    for (const Category &c : CategoryTable::all()) {
        const QString path = CategoryTable::picturePath(c, QStringLiteral(KZR_PROGRAM_DIR));
        SCOPED_TRACE(path.toStdString());
        const IconImage icon = readIcon(path);
        // Ends the test on a rejected file, whose planes would be empty and the pixel reads below
        // out of range.
        ASSERT_TRUE(icon.valid);
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Mask and alpha must draw the same outline.
                EXPECT_EQ(icon.masked(x, y), icon.alpha(x, y) == 0) << x << "," << y;
                EXPECT_TRUE(icon.alpha(x, y) == 0 || icon.alpha(x, y) == 255) << x << "," << y;
                opaque += icon.masked(x, y) ? 0 : 1;
            }
        }
        for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
            EXPECT_TRUE(icon.masked(x, y)) << "corner " << x << "," << y;
        EXPECT_GT(opaque, 150);
        EXPECT_LT(opaque, 32 * 32 - 100);
        distinct.insert(icon.colour);

        // The toolbar loads it as an icon.
        const PicturePtr picture = LoadPicture(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Type(), PICTYPE_ICON);
        EXPECT_NE(picture->icon(), nullptr);

        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(image.hasAlphaChannel());
    }
    // Identical colour planes collapse into one entry, so a duplicated picture would lower the
    // count.
    EXPECT_EQ(distinct.size(), 7);
}
