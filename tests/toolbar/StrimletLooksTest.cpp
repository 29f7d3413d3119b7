/*
 * Grabs images of the toolbar and compares single pixels with the colours expected at rest, hot,
 * pressed, disabled, over a background picture and cut off by a narrow host. The main fixture adds
 * three items, shows the host and looks up three colours; the tests then change the state with the
 * pointer helpers or the control's own members. An image shows the moment it was taken, so a new
 * grab has to follow each change that is to be checked. Coordinates count from the control's
 * corner, or from an item's icon box when read through boxPixel.
 */
#include "StrimletFixture.h"

#include <functional>

namespace {

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Grey = 0x808080;

class StrimletLooks : public StrimletFixture
{
protected:
    void SetUp() override
    {
        StrimletFixture::SetUp();
        addItems(3);
        showHost();
        face = rgb(0x8000000F);
        highlight = rgb(0x80000014);
        shadow = rgb(0x80000010);
    }

    // A pixel of item n's icon box, in the box's own coordinates, as the screen shows it.
    QRgb boxPixel(const QImage &image, int n, int x, int y)
    {
        // The box's corner is the offset into the grab: with a corner at (100, 5), box pixel (8,
        // 8) is pixel (108, 13) of the image.
        const QPoint origin = bar->x_image()(n).geometry().topLeft();
        return at(image, origin.x() + x, origin.y() + y);
    }

    // Colours in an item's caption label as drawn.
    QSet<QRgb> captionColours(const QImage &image, int n)
    {
        QSet<QRgb> colours;
        // The rectangle grows by one column and one row, so that a shadow lying one pixel right of
        // and below the caption is read to its edge.
        const QRect rect = bar->x_text()(n).pixelRect().adjusted(0, 0, 1, 1);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.insert(at(image, x, y));
        return colours;
    }

    QRgb face = 0, highlight = 0, shadow = 0;
};

TEST_F(StrimletLooks, GripAndOuterBevel)
{
    const QImage image = grab();
    const int SH = bar->ScaleHeight();
    const int SW = bar->ScaleWidth();
    // The fixed rows used below fit a control 58 pixels high, so another height ends the test
    // here.
    ASSERT_EQ(SH, 58);
    // Two bars of three columns: white, button face, grey.
    const QRgb columns[] = {face, White, face, Grey, White, face, Grey, face};
    // The table starts at column 4: x = 5 reads columns[1], white, and x = 10 reads columns[6],
    // grey.
    for (int x = 4; x <= 11; ++x)
        EXPECT_EQ(at(image, x, 20), columns[x - 4]) << "column " << x;
    // With SH at 58 this is row 55, where grey runs through columns 5 to 10 in place of the
    // pattern above.
    for (int x = 5; x <= 10; ++x)
        EXPECT_EQ(at(image, x, SH - 3), Grey) << "bottom row, column " << x;
    EXPECT_EQ(at(image, 7, 2), face) << "above the grip";
    EXPECT_EQ(at(image, 12, 20), face) << "between grip and first slot";

    // The top edge has a row of button face above its white line, while the left, right and bottom
    // lines lie on the outermost pixels.
    EXPECT_EQ(at(image, 300, 0), face);
    EXPECT_EQ(at(image, 300, 1), White);
    EXPECT_EQ(at(image, 0, 30), White);
    EXPECT_EQ(at(image, SW - 1, 30), Grey);
    EXPECT_EQ(at(image, 300, SH - 1), Grey);
    EXPECT_EQ(at(image, 300, 30), face) << "right of the last item only background";
}

TEST_F(StrimletLooks, RestingHotAndPressed)
{
    // Picture: black block at (4..11, 4..11), red block at (16..23, 16..23), white elsewhere.
    QImage image = grab();
    EXPECT_EQ(boxPixel(image, 1, 0, 0), face) << "resting: background shows where light";
    EXPECT_EQ(boxPixel(image, 1, 8, 8), shadow) << "dark parts embossed in shadow";
    // The highlight is the dark shape moved one pixel right and down. The block ends at column 11,
    // so column 12 turns light, while column 3 on the other side stays background.
    EXPECT_EQ(boxPixel(image, 1, 12, 8), highlight) << "highlight edge right of them";
    EXPECT_EQ(boxPixel(image, 1, 8, 12), highlight) << "and below them";
    EXPECT_EQ(boxPixel(image, 1, 4, 4), shadow);
    EXPECT_EQ(boxPixel(image, 1, 3, 4), face);
    EXPECT_EQ(at(image, 20, 3), face) << "no bevel at rest";

    // x = 40 is over item 1, whose bevel runs from column 15 to column 82.
    move(40);
    image = grab();
    EXPECT_EQ(boxPixel(image, 1, 20, 20), qRgb(255, 0, 0) & 0xFFFFFF) << "hot: in colour";
    EXPECT_EQ(boxPixel(image, 1, 8, 8), 0u);
    EXPECT_EQ(boxPixel(image, 1, 0, 0), White);
    EXPECT_EQ(boxPixel(image, 2, 8, 8), shadow) << "other items stay at rest";
    // Raised bevel: top and left white, bottom and right grey; the right line closes the corner.
    EXPECT_EQ(at(image, 20, 3), White);
    EXPECT_EQ(at(image, 15, 30), White);
    EXPECT_EQ(at(image, 20, 55), Grey);
    EXPECT_EQ(at(image, 82, 30), Grey);
    EXPECT_EQ(at(image, 82, 55), Grey);

    press(40);
    image = grab();
    EXPECT_EQ(at(image, 20, 3), Grey) << "pressed: sunken";
    EXPECT_EQ(at(image, 15, 30), Grey);
    EXPECT_EQ(at(image, 20, 55), White);
    EXPECT_EQ(at(image, 82, 30), White);
    EXPECT_EQ(boxPixel(image, 1, 20, 20), qRgb(255, 0, 0) & 0xFFFFFF);

    release(40);
    // x = 300 is right of the third item, so no item is under the pointer and item 1 loses its
    // colour and bevel.
    move(300);
    image = grab();
    EXPECT_EQ(boxPixel(image, 1, 0, 0), face) << "back at rest";
    EXPECT_EQ(boxPixel(image, 1, 8, 8), shadow);
    EXPECT_EQ(at(image, 20, 3), face);
}

TEST_F(StrimletLooks, DisabledCaptionIsGreyOverWhiteShadow)
{
    QImage image = grab();
    QSet<QRgb> enabled = captionColours(image, 3);
    EXPECT_TRUE(enabled.contains(rgb(0x80000012))) << "enabled caption in the template colour";
    EXPECT_FALSE(enabled.contains(Grey));
    EXPECT_FALSE(enabled.contains(White));

    bar->x_image()(3).setEnabled(false);
    // The caption follows the enabled state only once the items are laid out anew, so this has to
    // come before the grab.
    bar->RefreshItems();
    image = grab();
    const QSet<QRgb> disabled = captionColours(image, 3);
    EXPECT_TRUE(disabled.contains(Grey));
    EXPECT_TRUE(disabled.contains(White));
    EXPECT_FALSE(disabled.contains(rgb(0x80000012)));
    // The shadow lies behind: a grey pixel is never painted over white.
    const QRect rect = bar->x_text()(3).pixelRect();
    int engraved = 0;
    // The last row and column are left out because the test inside also reads the pixel one right
    // and one below.
    for (int y = rect.top(); y < rect.bottom(); ++y)
        for (int x = rect.left(); x < rect.right(); ++x)
            if (at(image, x, y) == Grey && at(image, x + 1, y + 1) == White)
                ++engraved;
    EXPECT_GT(engraved, 0);
    // Never hot, so its picture stays embossed.
    move(180);
    EXPECT_EQ(boxPixel(grab(), 3, 8, 8), shadow);
}

// However a disabled item was laid out, its grey caption stands over its white shadow: no
// grey pixel the caption draws on its own is covered by the shadow.
TEST_F(StrimletLooks, DisabledItemsShadowIsBehindItsCaptionAfterEveryStep)
{
    // Grabs the item with its shadow and again with the shadow hidden. A pixel that is grey alone
    // but not in the first grab has the shadow over it and counts as covered. At least one grey
    // pixel is required, or a caption that draws nothing would pass as well. The shadow is shown
    // again before the counting, so the next step finds it as it was.
    auto checkEngraved = [&](int n) {
        auto &shadow = bar->x_Shadow()(n);
        // A failed ASSERT leaves the lambda and not the test, so the later steps still run.
        ASSERT_TRUE(shadow.Visible());
        const QImage engraved = grab();
        shadow.setVisible(false);
        const QImage alone = grab();
        shadow.setVisible(true);
        const QRect rect = bar->x_text()(n).pixelRect();
        int grey = 0, covered = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (at(alone, x, y) == Grey) {
                    ++grey;
                    covered += at(engraved, x, y) != Grey;
                }
        EXPECT_GT(grey, 0);
        EXPECT_EQ(covered, 0);
        EXPECT_TRUE(captionColours(engraved, n).contains(White));
    };
    struct Step
    {
        const char *name;
        std::function<int()> run; // gives the item it laid out
    };
    // The steps share one toolbar and build on each other: AddItem makes item 4 after the three of
    // the fixture, and RefreshItems then lays that item out again.
    const Step steps[] = {
        {"EditItem",
         [&] {
             bar->x_image()(2).setEnabled(false);
             bar->EditItem(2, QStringLiteral("Edited"), QStringLiteral("k2"), iconPath());
             return 2;
         }},
        {"AddItem with the template disabled",
         [&] {
             // Item 0 is the template. A new item takes over its disabled state, so item 4 has its
             // shadow from the start.
             bar->x_image()(0).setEnabled(false);
             bar->AddItem(QStringLiteral("Added"), QStringLiteral("k4"), iconPath());
             return 4;
         }},
        {"RefreshItems", [&] {
             bar->RefreshItems();
             return 4;
         }}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        checkEngraved(step.run());
    }
}

TEST_F(StrimletLooks, RefreshWhileHotKeepsTheBevelAndShowsTheRestingPicture)
{
    move(40);
    // This puts the resting picture back while item 1 stays hot and keeps its bevel. The move to
    // 41 stays within the hot item and so does not bring the colour back.
    bar->RefreshItems();
    QImage image = grab();
    EXPECT_EQ(boxPixel(image, 1, 8, 8), shadow);
    EXPECT_EQ(at(image, 20, 3), White);
    move(41);
    EXPECT_EQ(boxPixel(grab(), 1, 8, 8), shadow) << "colour only after leaving and coming back";
    move(300);
    move(40);
    EXPECT_EQ(boxPixel(grab(), 1, 8, 8), 0u);
}

TEST_F(StrimletLooks, BackAtRestAnItemShowsTheLookOfWhatItIsDrawnFromNow)
{
    // QImage shares its data until one side is changed, so this keeps the first look whatever the
    // item shows later.
    const QImage resting = bar->x_image()(1).image();
    auto visit = [this] {
        move(40);  // item 1 hot
        move(110); // item 2 hot, item 1 back at rest
    };
    visit();
    EXPECT_EQ(bar->x_image()(1).image(), resting);

    // A new colour of the control shows in the resting look at the next return to rest: the
    // white of the picture lets the background through.
    ASSERT_EQ(boxPixel(grab(), 1, 0, 0), face);
    // A colour of the control has red in its low byte and a QRgb has blue there, but green is in
    // the middle of both, so the same number serves for the let and the check.
    bar->setBackColor(0x00FF00);
    // The first visit left item 2 hot. Going to 300 takes the pointer off the items, so the next
    // visit enters item 1 afresh.
    move(300);
    visit();
    // QImage::pixel gives 0xAARRGGBB; the mask drops the alpha byte, which the expected colours do
    // not have.
    EXPECT_EQ(bar->x_image()(1).image().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(bar->x_image()(1).image().pixel(8, 8) & 0xFFFFFF, shadow);

    // So does a new picture.
    QImage other(32, 32, QImage::Format_RGB32);
    other.fill(Qt::white);
    QPainter painter(&other);
    // The block covers columns 20 to 27 and rows 2 to 9: it holds (24, 6) but not (8, 8), which
    // lay in the old picture's block.
    painter.fillRect(20, 2, 8, 8, Qt::black);
    painter.end();
    const QString path = dir.filePath(u"other.bmp"_s);
    other.save(path, "BMP");
    bar->EditItem(1, u"c1"_s, u"k1"_s, path);
    move(300);
    visit();
    const QImage edited = bar->x_image()(1).image();
    EXPECT_EQ(edited.pixel(8, 8) & 0xFFFFFF, 0x00FF00u) << "the old picture's block is gone";
    EXPECT_EQ(edited.pixel(24, 6) & 0xFFFFFF, shadow);
}

TEST_F(StrimletLooks, EmptyItemShowsOnlyTheBackground)
{
    bar->AddItem(u""_s, u""_s, u""_s);
    const int left = int(Strimlet::slotLeft(4));
    // Makes the empty item the one under the pointer, so the box is checked in the state in which
    // other items show their picture in colour.
    move(left + 30);
    const QImage image = grab();
    const QRect box = bar->x_image()(4).geometry();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ASSERT_EQ(at(image, x, y), face) << x << "," << y;
}

TEST_F(StrimletLooks, BackgroundPictureShowsUnderTheBoxes)
{
    // Each pixel of the background encodes its own place.
    QImage background(600, 58, QImage::Format_RGB32);
    // Red is the low byte of x, green is y and blue is 100 plus the rest of x. Pixel (300, 0) is
    // (44, 0, 101), and no two places share a colour, so a copy taken one pixel off is noticed.
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 600; ++x)
            background.setPixel(x, y, qRgb(x & 0xFF, y, 100 + (x >> 8)));
    const QString path = dir.filePath(u"back.bmp"_s);
    background.save(path, "BMP");
    bar->setBackPic(path);
    host->hide();
    host->show();
    const QImage image = grab();
    EXPECT_EQ(at(image, 300, 0), background.pixel(300, 0) & 0xFFFFFF) << "the control's picture";
    // Box 2 lies at 99.667: its copy starts at column 100, row 5 of the background.
    EXPECT_EQ(boxPixel(image, 2, 0, 0), background.pixel(100, 5) & 0xFFFFFF);
    EXPECT_EQ(boxPixel(image, 2, 31, 31), background.pixel(131, 36) & 0xFFFFFF);
    EXPECT_EQ(boxPixel(image, 2, 8, 8), shadow);

    // An icon as the background: the whole icon, stretched into each box.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 255));
    // Stretched from 16 to 32 pixels, this one red pixel covers (0..1, 0..1) of the box. An icon
    // drawn at its own size would be blue at (1, 1) and would not reach (31, 31).
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QString iconFile = dir.filePath(u"back.ico"_s);
    ASSERT_TRUE(icon.save(iconFile, "ICO"));
    bar->setBackPic(iconFile);
    host->hide();
    host->show();
    const QImage stretched = grab();
    for (int n : {1, 3}) {
        EXPECT_EQ(boxPixel(stretched, n, 1, 1), 0xFF0000u) << n; // red, 0xRRGGBB
        EXPECT_EQ(boxPixel(stretched, n, 31, 31), 0x0000FFu) << n;
    }

    // A file that cannot be loaded: shown without a background picture, no error.
    bar->setBackPic(dir.filePath(u"missing.bmp"_s));
    host->hide();
    host->show();
    const QImage plain = grab();
    EXPECT_EQ(at(plain, 300, 0), face);
    EXPECT_EQ(boxPixel(plain, 2, 0, 0), face);
}

TEST_F(StrimletLooks, SmallPictureSitsTopLeftAndIconsKeepTheirTransparentParts)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::black);
    const QString smallPath = dir.filePath(u"small.bmp"_s);
    small.save(smallPath, "BMP");
    // An icon, transparent but for a black block at (4..11, 4..11).
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            icon.setPixel(x, y, qRgba(0, 0, 0, 255));
    const QString iconFile = dir.filePath(u"block.ico"_s);
    ASSERT_TRUE(icon.save(iconFile, "ICO"));
    bar->AddItem(u"small"_s, u"s"_s, smallPath);
    bar->AddItem(u"icon"_s, u"i"_s, iconFile);
    const int smallX = int(Strimlet::slotLeft(4)) + 30;
    const int iconX = int(Strimlet::slotLeft(5)) + 30;

    QImage image = grab();
    EXPECT_EQ(boxPixel(image, 4, 15, 15), shadow);
    EXPECT_EQ(boxPixel(image, 4, 16, 8), face) << "the highlight edge is cut at the picture's size";
    EXPECT_EQ(boxPixel(image, 4, 20, 20), face) << "outside the top-left quarter";
    EXPECT_EQ(boxPixel(image, 5, 8, 8), shadow);
    EXPECT_EQ(boxPixel(image, 5, 12, 8), highlight);
    EXPECT_EQ(boxPixel(image, 5, 20, 20), face);

    move(smallX);
    image = grab();
    EXPECT_EQ(boxPixel(image, 4, 15, 15), 0u);
    EXPECT_EQ(boxPixel(image, 4, 20, 20), face);

    move(iconX);
    image = grab();
    EXPECT_EQ(boxPixel(image, 5, 8, 8), 0u) << "hot: the icon in colour";
    // The icon's block ends at column 11, so the icon is transparent here and leaves what was
    // drawn before it.
    EXPECT_EQ(boxPixel(image, 5, 12, 8), highlight) << "the resting edge shows through";
    EXPECT_EQ(boxPixel(image, 5, 20, 20), face);
}

// A host too narrow for its eight items: 489 pixels, at 15 twips each 7335 twips, hold seven whole
// slots and part of the eighth. SetUp calls makeHost with this width in place of the base SetUp,
// and the colours looked up by StrimletLooks do not exist here.
class StrimletNarrowHost : public StrimletFixture
{
protected:
    void SetUp() override
    {
        makeHost(489); // 7335 twips
        addItems(8);
        showHost();
    }
};

TEST_F(StrimletNarrowHost, EighthSlotIsCutAtTheRightEdge)
{
    EXPECT_EQ(bar->ScaleWidth(), 489);
    EXPECT_GE(bar->x_image()(8).geometry().left(), 489) << "icon box wholly outside";
    EXPECT_LT(bar->x_image()(7).geometry().right(), 489) << "seven whole slots";
    // The slot and not the icon box decides which item is hot: x = 485 is in slot 8 although its
    // box starts at 489 or beyond.
    move(485);
    EXPECT_EQ(bar->HotItem(), 8);
    const QImage image = grab();
    EXPECT_EQ(image.width(), 489);
    EXPECT_EQ(at(image, 485, 3), White) << "its bevel shows up to the edge";
    EXPECT_EQ(at(image, 488, 30), Grey) << "outer bevel at the edge";
}

} // namespace
