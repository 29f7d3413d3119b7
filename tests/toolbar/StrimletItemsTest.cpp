/*
 * Checks how adding, editing and removing items changes the two places an item lives in: its
 * stored slot and its on-screen parts. Slots exist independently of the parts and keep their old
 * contents after a removal, while parts are created and unloaded with the items. Index 0 is the
 * template in both and must survive every operation. Failing calls go through a helper that turns
 * the thrown error into a number, so the tests can go on to check what the failure left behind.
 */
#include "StrimletFixture.h"

#include "RuntimeError.h"

#include <map>

namespace {

using StrimletItems = StrimletFixture;

// Returns the number of the RuntimeError that the call throws, or 0 if it throws nothing.
// Exceptions of other types pass through and fail the test.
int errorNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const rt::RuntimeError &error) {
        return error.number();
    }
    return 0;
}

TEST_F(StrimletItems, AddItemFillsTheSlotAndPlacesItsParts)
{
    // Tag and ToolTip are set before the slot is in use, because AddItem has to leave both alone
    // while it fills the other fields.
    bar->ItemSlots(1).Tag = u"kept tag"_s;
    bar->ItemSlots(1).ToolTip = u"kept tip"_s;
    bar->AddItem(u"First"_s, u"one"_s, iconPath());
    bar->AddItem(u"Second"_s, u"two"_s, iconPath());

    EXPECT_EQ(bar->NumberItems(), 2);
    const ToolItem &slot = bar->ItemSlots(1);
    EXPECT_EQ(slot.Caption, u"First"_s);
    EXPECT_EQ(slot.Key, u"one"_s);
    EXPECT_EQ(slot.Picture, iconPath());
    EXPECT_EQ(slot.Index, 1);
    EXPECT_EQ(slot.Tag, u"kept tag"_s);
    EXPECT_EQ(slot.ToolTip, u"kept tip"_s);
    EXPECT_EQ(bar->ItemSlots(0).Key, u"NONE"_s);

    // Slot 2 starts at 81.667: parts at fractional places, on whole pixels on screen.
    EXPECT_DOUBLE_EQ(bar->x_image()(2).Left(), 81.667 + 18);
    EXPECT_EQ(bar->x_image()(2).geometry(), QRect(100, 5, 32, 32));
    EXPECT_DOUBLE_EQ(bar->x_text()(2).Left(), 83.667);
    EXPECT_EQ(bar->x_text()(2).pixelRect(), QRect(84, 38, 63, 14));
    // The shadow label is the caption moved one pixel right and one down: 83.667 becomes 84.667
    // and row 38 becomes 39.
    EXPECT_DOUBLE_EQ(bar->x_Shadow()(2).Left(), 84.667);
    EXPECT_DOUBLE_EQ(bar->x_Shadow()(2).Top(), 39);
    EXPECT_EQ(bar->x_text()(2).Caption(), u"Second"_s);
    EXPECT_EQ(bar->x_Shadow()(2).Caption(), u"Second"_s);
    EXPECT_TRUE(bar->x_image()(2).Visible());
    EXPECT_TRUE(bar->x_text()(2).Visible());
    EXPECT_FALSE(bar->x_Shadow()(2).Visible());
    EXPECT_FALSE(bar->x_tl()(2).Visible());
    // The right line stands where slot 3 begins, one slot width further on: 81.667 + 66.667 =
    // 148.334.
    EXPECT_DOUBLE_EQ(bar->x_rl()(2).X1(), 148.334);
    EXPECT_DOUBLE_EQ(bar->x_rl()(2).Y2(), bar->ScaleHeight() - 2);
    EXPECT_DOUBLE_EQ(bar->x_ll()(2).Y2(), bar->ScaleHeight() - 3);

    // Four notices for each of the two calls, in this order; the slot number is not part of a
    // notice.
    EXPECT_EQ(notices,
              QStringList({u"ItemKey"_s, u"ItemPicture"_s, u"ItemCaption"_s, u"ItemEnabled"_s,
                           u"ItemKey"_s, u"ItemPicture"_s, u"ItemCaption"_s, u"ItemEnabled"_s}));
}

TEST_F(StrimletItems, FortiethAddItemSucceedsAndTheFortyFirstFails)
{
    addItems(39, u""_s);
    bar->AddItem(u"c40"_s, u"k40"_s, u""_s);
    EXPECT_EQ(bar->NumberItems(), 40);
    EXPECT_TRUE(bar->x_image().exists(40));
    notices.clear();
    // At the limit the count stays at 40 and no part is created. This differs from a picture that
    // cannot be loaded, which raises its error only after the item has been counted.
    EXPECT_EQ(errorNumber([&] { bar->AddItem(u"c41"_s, u"k41"_s, u""_s); }),
              rt::ErrSubscriptOutOfRange);
    EXPECT_EQ(bar->NumberItems(), 40);
    EXPECT_EQ(bar->ItemSlots(40).Key, u"k40"_s);
    EXPECT_FALSE(bar->x_image().exists(41));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(StrimletItems, RemoveButtonMovesContentsDown)
{
    struct Row
    {
        const char *name;
        std::int16_t num;
        QStringList keys; // slots 1..3 afterwards
        QStringList captions;
        QString freedKey; // what slot 4 keeps
    };
    // Removing 2 of 4 pulls items 3 and 4 down one slot. A number past the end, such as 9, takes
    // away the last item just as 4 does.
    const Row rows[] = {
        {"middle", 2, {u"k1"_s, u"k3"_s, u"k4"_s}, {u"c1"_s, u"c3"_s, u"c4"_s}, u"k4"_s},
        {"end", 4, {u"k1"_s, u"k2"_s, u"k3"_s}, {u"c1"_s, u"c2"_s, u"c3"_s}, u"k4"_s},
        {"beyond", 9, {u"k1"_s, u"k2"_s, u"k3"_s}, {u"c1"_s, u"c2"_s, u"c3"_s}, u"k4"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new toolbar, since the previous one has had items removed and added;
        // the picture files are kept.
        makeHost(DefaultWidth);
        const QString otherPicture = dir.filePath(u"other.bmp"_s);
        QImage other(32, 32, QImage::Format_RGB32);
        other.fill(Qt::black);
        other.save(otherPicture, "BMP");
        for (int i = 1; i <= 4; ++i) {
            // Item 3 differs from the others in its picture, and below in its enabled state, so
            // the checks can follow both as it moves to slot 2.
            bar->AddItem(u"c%1"_s.arg(i), u"k%1"_s.arg(i), i == 3 ? otherPicture : iconPath());
            bar->ItemSlots(i).Tag = u"t%1"_s.arg(i);
            bar->ItemSlots(i).ToolTip = u"tip%1"_s.arg(i);
        }
        bar->x_image()(3).setEnabled(false);
        // The current item is a number that does not follow the contents: after removing item 2 it
        // is still 3, although slot 3 now holds k4.
        bar->setItem(3);
        // Remembers each picture object under its key. Comparing these pointers later shows that
        // the picture itself was handed down, not loaded anew from its file.
        std::map<QString, PicturePtr> pictures;
        for (int i = 1; i <= 4; ++i)
            pictures[bar->ItemSlots(i).Key] = bar->x_image_tmp()(i).Picture();

        bar->RemoveButton(row.num);

        EXPECT_EQ(bar->NumberItems(), 3);
        EXPECT_EQ(bar->Item(), 3);
        EXPECT_FALSE(bar->x_image().exists(4));
        EXPECT_FALSE(bar->x_tl().exists(4));
        for (int i = 1; i <= 3; ++i) {
            const QString key = row.keys[i - 1];
            EXPECT_EQ(bar->ItemSlots(i).Key, key);
            EXPECT_EQ(bar->ItemSlots(i).Caption, row.captions[i - 1]);
            // Derives the tag from the key: "k3" without its first letter is "3", which gives
            // "t3".
            EXPECT_EQ(bar->ItemSlots(i).Tag, u"t"_s + key.mid(1));
            EXPECT_EQ(bar->x_text()(i).Caption(), row.captions[i - 1]);
            EXPECT_EQ(bar->x_Shadow()(i).Caption(), row.captions[i - 1]);
            EXPECT_EQ(bar->x_image()(i).Enabled(), key != u"k3"_s) << i;
            EXPECT_EQ(bar->ItemSlots(i).Picture, key == u"k3"_s ? otherPicture : iconPath());
            EXPECT_EQ(bar->x_image_tmp()(i).Picture(), pictures[key]) << "picture moved along";
            // The disabled look follows the enabled state after the repaint.
            EXPECT_EQ(bar->x_Shadow()(i).Visible(), key == u"k3"_s);
        }
        // The freed slot is not cleared. In the "middle" row k4 therefore stands in slots 3 and 4
        // alike, and only NumberItems tells which slots are in use.
        const ToolItem &freed = bar->ItemSlots(4);
        EXPECT_EQ(freed.Key, row.freedKey);
        EXPECT_EQ(freed.Tag, u"t4"_s);
        EXPECT_EQ(freed.ToolTip, u"tip4"_s);

        // A new item in the freed slot keeps its Tag and ToolTip.
        bar->AddItem(u"new"_s, u"kn"_s, u""_s);
        EXPECT_EQ(bar->ItemSlots(4).Key, u"kn"_s);
        EXPECT_EQ(bar->ItemSlots(4).Tag, u"t4"_s);
        EXPECT_EQ(bar->ItemSlots(4).ToolTip, u"tip4"_s);
    }
}

TEST_F(StrimletItems, RemovingTheLastItemResetsTheCurrentItem)
{
    addItems(1);
    bar->setItem(1);
    bar->RemoveButton(1);
    EXPECT_EQ(bar->NumberItems(), 0);
    EXPECT_EQ(bar->Item(), 0);
    // Part 0 has to remain when the last item goes, as it is the template.
    EXPECT_TRUE(bar->x_image().exists(0));

    // With no items the template parts cannot go: the call fails and nothing changes.
    EXPECT_NE(errorNumber([&] { bar->RemoveButton(1); }), 0);
    EXPECT_EQ(bar->NumberItems(), 0);
    EXPECT_TRUE(bar->x_text().exists(0));
}

TEST_F(StrimletItems, NumbersAtOrBelowZeroNeverTouchTheTemplate)
{
    addItems(2);
    for (std::int16_t num : {std::int16_t(0), std::int16_t(-1)}) {
        EXPECT_EQ(errorNumber([&] { bar->RemoveButton(num); }), rt::ErrSubscriptOutOfRange);
        EXPECT_EQ(errorNumber([&] { bar->EditItem(num, u"x"_s, u"y"_s, u""_s); }),
                  rt::ErrSubscriptOutOfRange);
    }
    // From -1 the next item would be number 0, the template itself, so AddItem has to fail instead
    // of filling it.
    bar->setNumberItems(-1);
    EXPECT_EQ(errorNumber([&] { bar->AddItem(u"x"_s, u"y"_s, u""_s); }),
              rt::ErrSubscriptOutOfRange);
    EXPECT_EQ(bar->ItemSlots(0).Key, u"NONE"_s);
    EXPECT_EQ(bar->ItemSlots(0).Caption, u""_s);
    EXPECT_EQ(bar->ItemSlots(1).Key, u"k1"_s);
    EXPECT_FALSE(bar->x_image()(0).Visible());
    EXPECT_EQ(bar->x_text()(0).Caption(), u""_s);
}

TEST_F(StrimletItems, EditItemShowsWithoutStoring)
{
    addItems(3);
    showHost();
    notices.clear();
    const QString newPicture = dir.filePath(u"new.bmp"_s);
    // At 16 x 16 this picture differs in size from the 32 x 32 test bitmap, so the size check
    // below proves that the new one was loaded.
    QImage black(16, 16, QImage::Format_RGB32);
    black.fill(Qt::black);
    black.save(newPicture, "BMP");

    bar->EditItem(2, u"Shown"_s, u"ignored"_s, newPicture);

    EXPECT_EQ(bar->x_text()(2).Caption(), u"Shown"_s);
    EXPECT_EQ(bar->x_Shadow()(2).Caption(), u"Shown"_s);
    ASSERT_TRUE(bar->x_image_tmp()(2).Picture());
    EXPECT_EQ(UserControl::pictureSize(*bar->x_image_tmp()(2).Picture()), QSize(16, 16));
    EXPECT_EQ(bar->ItemSlots(2).Caption, u"c2"_s);
    EXPECT_EQ(bar->ItemSlots(2).Key, u"k2"_s);
    EXPECT_EQ(bar->ItemSlots(2).Picture, iconPath());
    // The same notices as for AddItem but without ItemEnabled, and they are sent although the
    // stored fields keep their values.
    EXPECT_EQ(notices, QStringList({u"ItemKey"_s, u"ItemPicture"_s, u"ItemCaption"_s}));

    // The events still report the stored key.
    move(100);
    EXPECT_EQ(recorder.events.back().itemId, u"k2"_s);
}

TEST_F(StrimletItems, EditItemFailures)
{
    addItems(2);
    showHost();
    // No parts for slot 3: nothing changes.
    const int missing = errorNumber([&] { bar->EditItem(3, u"x"_s, u"x"_s, u""_s); });
    EXPECT_NE(missing, 0);
    EXPECT_EQ(bar->NumberItems(), 2);

    // A picture that cannot be loaded: buffer and box emptied, caption unchanged.
    EXPECT_EQ(errorNumber([&] { bar->EditItem(1, u"x"_s, u"x"_s, dir.filePath(u"none.bmp"_s)); }),
              rt::ErrFileNotFound);
    EXPECT_FALSE(bar->x_image_tmp()(1).Picture());
    EXPECT_EQ(bar->x_text()(1).Caption(), u"c1"_s);
    const QImage box = bar->x_image()(1).image();
    EXPECT_EQ(box.pixel(5, 5), box.pixel(20, 20)) << "the box holds no picture";
}

TEST_F(StrimletItems, RemoveItemDoesNothing)
{
    addItems(2);
    bar->RemoveItem();
    EXPECT_EQ(bar->NumberItems(), 2);
    EXPECT_TRUE(bar->x_image().exists(2));
}

} // namespace
