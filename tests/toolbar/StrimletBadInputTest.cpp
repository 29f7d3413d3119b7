/*
 * Feeds the control broken picture files, counts that do not match its items, extreme coordinates,
 * removals under the pointer and a forced resize, and checks that its state stays consistent. Each
 * test starts from a fresh host and control, sends mouse events or calls handlers, then reads the
 * hot item, the parts and the recorded events. A failed picture load in AddItem is the one error
 * expected here; an exception anywhere else fails the test.
 */
#include "StrimletFixture.h"

#include "RuntimeError.h"

#include <limits>

namespace {

using StrimletBadInput = StrimletFixture;

TEST_F(StrimletBadInput, PictureFilesThatCannotBeLoaded)
{
    QFile::remove(dir.filePath(u"unreadable.bmp"_s));
    const QString unreadable = writeFile(u"unreadable.bmp"_s, QByteArray("BM"));
    // Without permissions the file cannot be opened, except by root. Root gets as far as reading
    // the two bytes, which are no valid picture, so the expected error depends on the probe below.
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    const bool canStillRead = QFile(unreadable).open(QIODevice::ReadOnly); // running as root
    struct Row
    {
        QString path;
        int error;
    };
    const Row rows[] = {
        {dir.filePath(u"missing.ico"_s), rt::ErrFileNotFound},
        {writeFile(u"text.ico"_s, QByteArray("not a picture at all")), rt::ErrInvalidPicture},
        {writeFile(u"empty.bmp"_s, QByteArray()), rt::ErrInvalidPicture},
        {dir.path(), rt::ErrPathFileAccess},
        {unreadable, canStillRead ? rt::ErrInvalidPicture : rt::ErrPathFileAccess},
    };
    showHost();
    int n = 0;
    for (const Row &row : rows) {
        ++n;
        SCOPED_TRACE(row.path.toStdString());
        notices.clear();
        try {
            // A failed load still uses up a slot: the third row becomes item 3 with key3. So n is
            // both the expected count and the slot to inspect.
            bar->AddItem(u"cap"_s, u"key%1"_s.arg(n), row.path);
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError &error) {
            EXPECT_EQ(error.number(), row.error);
        }
        // Counted, recorded, with parts, but never placed or shown, and nothing reported.
        EXPECT_EQ(bar->NumberItems(), n);
        EXPECT_EQ(bar->ItemSlots(n).Picture, row.path);
        EXPECT_TRUE(bar->x_rl().exists(n));
        EXPECT_FALSE(bar->x_image()(n).Visible());
        EXPECT_FALSE(bar->x_text()(n).Visible());
        EXPECT_TRUE(notices.isEmpty());
    }
    // Its slot still reacts to the pointer.
    recorder.events.clear();
    // Slot 2 starts at 81.667, so the pointer lands on column 91. The click has to end with
    // ItemSelect as the last event.
    move(int(Strimlet::slotLeft(2)) + 10);
    press(int(Strimlet::slotLeft(2)) + 10);
    release(int(Strimlet::slotLeft(2)) + 10);
    EXPECT_EQ(bar->HotItem(), 2);
    ASSERT_EQ(recorder.events.back().name, u"ItemSelect"_s);
    EXPECT_EQ(recorder.events.back().itemId, u"key2"_s);
}

TEST_F(StrimletBadInput, CountAboveTheItemsThatExist)
{
    addItems(3);
    showHost();
    // 32767 is the largest value the type holds, so a counter of the same type could not step past
    // it; a negative count must act as no items at all.
    for (std::int16_t count : {std::int16_t(40), std::int16_t(32767), std::int16_t(-5)}) {
        SCOPED_TRACE(count);
        bar->setNumberItems(count);
        recorder.events.clear();
        // Row 10 crosses the icon boxes, while row 70 lies below the 58-pixel control, so the
        // pointer leaves and returns at every step.
        for (int x = -5; x <= bar->width() + 5; x += 3) {
            move(x, 10);
            press(x, 10);
            move(x, 10, Qt::LeftButton);
            release(x, 10);
            move(x, 70);
        }
        // Coming back from outside after the last sweep.
        move(2000, 10);
        bar->grab();
        for (const SeenEvent &e : recorder.events) {
            // MouseUp carries no item key, so its recorded key is empty and cannot be compared.
            if (e.name == u"MouseUp"_s)
                continue;
            const QStringList allowed = count > 0
                                            ? QStringList{u"NONE"_s, u"k1"_s, u"k2"_s, u"k3"_s}
                                            : QStringList{u"NONE"_s};
            ASSERT_TRUE(allowed.contains(e.itemId)) << e.itemId.toStdString();
        }
        EXPECT_LE(bar->HotItem(), 3);
        EXPECT_FALSE(bar->x_image().exists(4));
        EXPECT_EQ(bar->ItemSlots(0).Key, u"NONE"_s);
    }
}

TEST_F(StrimletBadInput, HandlersCalledDirectlyWithWildPositions)
{
    addItems(2);
    bar->setNumberItems(40);
    // 15 is the left edge of slot 1 and 15.0001 lies just inside it. The huge values do not fit an
    // int, and every ordered comparison with NaN is false.
    const float positions[] = {-1e30f,
                               -1,
                               0,
                               15,
                               15.0001f,
                               1e9f,
                               3.4e38f,
                               std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
    for (float x : positions) {
        for (float y : {-1e9f, 0.f, 10.f, 1e9f}) {
            std::int16_t button = 1;
            std::int16_t shift = 0;
            float X = x, Y = y;
            EXPECT_NO_THROW(bar->UserControl_MouseMove(button, shift, X, Y));
            // X is set again before each further call, so a value written back by one handler
            // cannot reach the next.
            X = x;
            EXPECT_NO_THROW(bar->UserControl_MouseDown(button, shift, X, Y));
            X = x;
            EXPECT_NO_THROW(bar->UserControl_MouseUp(button, shift, X, Y));
        }
    }
    EXPECT_LE(bar->HotItem(), 2);
}

TEST_F(StrimletBadInput, RemovingTheHotItemLeavesNoHotItemBehind)
{
    addItems(3);
    showHost();
    move(int(Strimlet::slotLeft(3)) + 10);
    ASSERT_EQ(bar->HotItem(), 3);
    bar->RemoveButton(3);
    EXPECT_EQ(bar->HotItem(), 0);
    // The next moves touch only parts that exist.
    move(int(Strimlet::slotLeft(3)) + 10);
    EXPECT_EQ(bar->HotItem(), 0);
    move(int(Strimlet::slotLeft(2)) + 10);
    EXPECT_EQ(bar->HotItem(), 2);
    // Item 2 is hot and moves down to slot 1, yet nothing stays hot until the pointer moves again.
    bar->RemoveButton(1);
    EXPECT_EQ(bar->HotItem(), 0);
    move(int(Strimlet::slotLeft(1)) + 10);
    EXPECT_EQ(bar->HotItem(), 1);
}

TEST_F(StrimletBadInput, ShowingWithACountAboveThePartsRaisesNothing)
{
    addItems(2);
    bar->setNumberItems(10);
    bar->setBackPic(writeFile(u"bad.bmp"_s, QByteArray("junk")));
    showHost();
    bar->grab();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 58);
}

TEST_F(StrimletBadInput, HeightStaysAt875Twips)
{
    showHost();
    bar->resize(400, 200);
    EXPECT_EQ(bar->height(), 58);
    // The lines sit on the last pixel, one less than the size: column 399 of 400 and row 57 of 58.
    EXPECT_DOUBLE_EQ(bar->tb_rl().X1(), 399);
    EXPECT_DOUBLE_EQ(bar->tb_bl().Y1(), 57);
}

} // namespace
