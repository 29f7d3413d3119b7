/*
 * Drives a control holding eight items with pointer moves, presses and releases, then compares the
 * events it raised and the look it took with fixed expectations. The recorder keeps the events in
 * order, and tests empty it between steps so that indexes count from the step at hand. State
 * carries over from call to call: a move picks the hot item and takes the capture, and a release
 * clears the capture flag but keeps the item hot. Expected positions follow from a 15 pixel grip
 * and slots of 66.667 pixels, so slot n ends at 15 + n * 66.667.
 */
#include "StrimletFixture.h"

#include <QTest>
#include <QWindow>

namespace {

// Has to be a global, because a Qt message handler is a plain function without a context pointer.
// A test that reads it clears it first.
QStringList g_logged;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged << message;
}

class StrimletMouse : public StrimletFixture
{
protected:
    void SetUp() override
    {
        StrimletFixture::SetUp();
        addItems(8);
        showHost();
        // Adding items and showing the host may raise events too; emptying the recorder last lets
        // a test index from its own first action.
        recorder.events.clear();
    }
};

TEST_F(StrimletMouse, HitTestOnWholePixels)
{
    struct Row
    {
        int x;
        const char *key;
        float reportedX;
    };
    // A slot owns its right edge but not its left one: slot 2 runs from 81.667 to 148.333, so 82
    // and 148 hit k2 and 149 hits k3, while 215, exactly 15 + 200, is still k3. Positions beyond
    // 15 are reported less 15, so 16 becomes 1 but 15 stays 15. This also holds past the last
    // slot, where 549 gives 534.
    const Row rows[] = {
        {5, "NONE", 5},   {15, "NONE", 15},   {16, "k1", 1},      {81, "k1", 66},
        {82, "k2", 67},   {148, "k2", 133},   {149, "k3", 134},   {215, "k3", 200},
        {216, "k4", 201}, {281, "k4", 266},   {282, "k5", 267},   {482, "k8", 467},
        {548, "k8", 533}, {549, "NONE", 534}, {590, "NONE", 575},
    };
    for (const Row &row : rows) {
        recorder.events.clear();
        move(row.x);
        // An assertion, not an expectation, since the next line would read an empty list out of
        // bounds.
        ASSERT_EQ(recorder.events.size(), 1u) << row.x;
        const SeenEvent &e = recorder.events[0];
        EXPECT_EQ(e.name, u"Mousemove"_s);
        EXPECT_EQ(e.itemId, QString::fromLatin1(row.key)) << "x " << row.x;
        EXPECT_FLOAT_EQ(e.x, row.reportedX) << "x " << row.x;
        EXPECT_FLOAT_EQ(e.y, 2);
        // Turns the key into the expected item number: k5 without its first letter gives 5, and
        // NONE means 0, no hot item.
        const int hot = QString::fromLatin1(row.key) == u"NONE"_s
                            ? 0
                            : QString::fromLatin1(row.key).mid(1).toInt();
        EXPECT_EQ(bar->HotItem(), hot) << "x " << row.x;
    }
}

TEST_F(StrimletMouse, LeftClickRaisesEventsInOrderWithTheSlotsOwnKey)
{
    move(100);
    EXPECT_TRUE(bar->MouseCaptured());
    EXPECT_EQ(bar->HotItem(), 2);
    press(100, 2, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(bar->x_tl()(2).BorderColor(), 0x808080u) << "sunken while pressed";
    EXPECT_EQ(bar->x_bl()(2).BorderColor(), 0xFFFFFFu);
    EXPECT_TRUE(bar->x_tl()(2).Visible());
    release(100, 2, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(bar->x_tl()(2).BorderColor(), 0xFFFFFFu) << "raised again";
    EXPECT_EQ(bar->HotItem(), 2) << "stays hot";
    EXPECT_FALSE(bar->MouseCaptured());

    ASSERT_EQ(recorder.names(),
              QStringList({u"Mousemove"_s, u"MouseDown"_s, u"MouseUp"_s, u"ItemSelect"_s}));
    for (const SeenEvent &e : recorder.events) {
        EXPECT_FLOAT_EQ(e.x, 85) << e.name.toStdString();
        // MouseUp carries no item key, so just its position, button and shift state are compared.
        if (e.name != u"MouseUp"_s) {
            EXPECT_EQ(e.itemId, u"k2"_s);
            // Compares addresses, not text: the event has to hand out the slot's own string, which
            // is what lets a handler change the key.
            EXPECT_EQ(e.itemIdRef, &bar->ItemSlots(2).Key);
        }
        if (e.name != u"Mousemove"_s) {
            EXPECT_EQ(e.button, 1);
            // Shift counts 1 and Control 2, so both together give 3.
            EXPECT_EQ(e.shift, 3);
        }
    }
}

TEST_F(StrimletMouse, AHandlerAssigningItemIdChangesTheKey)
{
    recorder.onItemSelect = [](QString &id) { id = u"changed"_s; };
    move(100);
    press(100);
    release(100);
    EXPECT_EQ(bar->ItemSlots(2).Key, u"changed"_s);
    EXPECT_EQ(bar->ItemSlots(0).Key, u"NONE"_s);
}

TEST_F(StrimletMouse, RightAndMiddleButtonsSelectWithoutChangingTheBevel)
{
    for (auto [button, number] : {std::pair{Qt::RightButton, 2}, std::pair{Qt::MiddleButton, 4}}) {
        recorder.events.clear();
        move(300);
        press(300, 2, button);
        EXPECT_EQ(bar->x_tl()(5).BorderColor(), 0xFFFFFFu);
        release(300, 2, button);
        ASSERT_EQ(recorder.names(),
                  QStringList({u"Mousemove"_s, u"MouseDown"_s, u"MouseUp"_s, u"ItemSelect"_s}));
        // Starts at 1 because the first event is the move, made with no button down.
        for (std::size_t i = 1; i < recorder.events.size(); ++i)
            EXPECT_EQ(recorder.events[i].button, number);
        EXPECT_EQ(recorder.events[3].itemId, u"k5"_s);
    }
}

TEST_F(StrimletMouse, PressOnOneItemReleaseOnAnother)
{
    move(40);
    press(40);
    EXPECT_EQ(bar->x_tl()(1).BorderColor(), 0x808080u);
    // The button is still down here, yet the hot item follows the pointer. ItemSelect is then
    // decided by the release at 110, in slot 2, and not by the press at 40, in slot 1.
    move(110, 2, Qt::LeftButton);
    EXPECT_EQ(bar->HotItem(), 2);
    EXPECT_FALSE(bar->x_tl()(1).Visible()) << "item 1 back at rest";
    EXPECT_EQ(bar->x_tl()(1).BorderColor(), 0xFFFFFFu) << "with a raised bevel";
    EXPECT_TRUE(bar->x_tl()(2).Visible());
    release(110);
    ASSERT_EQ(recorder.events.back().name, u"ItemSelect"_s);
    EXPECT_EQ(recorder.events.back().itemId, u"k2"_s);
}

TEST_F(StrimletMouse, GripAndBeyondRaiseNoItemSelect)
{
    // 10 lies on the grip and 580 past 548.333, where slot 8 ends; both fall back to slot 0.
    for (int x : {10, 580}) {
        recorder.events.clear();
        move(x);
        press(x);
        release(x);
        EXPECT_EQ(recorder.names(), QStringList({u"Mousemove"_s, u"MouseDown"_s, u"MouseUp"_s}));
        EXPECT_EQ(recorder.events[1].itemId, u"NONE"_s);
        EXPECT_EQ(recorder.events[1].itemIdRef, &bar->ItemSlots(0).Key);
        EXPECT_EQ(bar->HotItem(), 0);
    }
}

TEST_F(StrimletMouse, DisabledItemIsNeverHotButReportsItsKeyOnPress)
{
    bar->x_image()(3).setEnabled(false);
    bar->RefreshItems();
    move(180);
    EXPECT_EQ(bar->HotItem(), 0);
    // The move took the disabled state into account and found no item, but the press goes by
    // position: 180 lies in slot 3, which runs from 148.333 to 215.
    press(180);
    EXPECT_EQ(bar->x_tl()(3).BorderColor(), 0x808080u) << "hidden bevel coloured sunken";
    EXPECT_FALSE(bar->x_tl()(3).Visible());
    release(180);
    ASSERT_EQ(recorder.names(), QStringList({u"Mousemove"_s, u"MouseDown"_s, u"MouseUp"_s}));
    EXPECT_EQ(recorder.events[0].itemId, u"NONE"_s);
    EXPECT_EQ(recorder.events[1].itemId, u"k3"_s);

    // Enabled again, its first hot look shows the bevel that the press left sunken.
    bar->x_image()(3).setEnabled(true);
    move(180);
    EXPECT_EQ(bar->HotItem(), 3);
    EXPECT_TRUE(bar->x_tl()(3).Visible());
    EXPECT_EQ(bar->x_tl()(3).BorderColor(), 0x808080u);
}

TEST_F(StrimletMouse, CaptureIsTakenInsideAndReleasedOnEveryMoveOutside)
{
    move(100);
    EXPECT_TRUE(bar->MouseCaptured());
    EXPECT_TRUE(bar->hasCapture());
    // A few pixels right of the control while the capture is held: outside.
    move(DefaultWidth + 3, 20);
    EXPECT_FALSE(bar->MouseCaptured());
    EXPECT_FALSE(bar->hasCapture());
    EXPECT_EQ(bar->HotItem(), 0);
    EXPECT_FALSE(bar->x_tl()(2).Visible());

    // Leaving through the top edge reports the slot under the pointer's x.
    move(100, 20);
    recorder.events.clear();
    // y 0 already counts as outside although x 100 is over slot 2, so the hot item and the
    // reported key differ here.
    move(100, 0);
    EXPECT_EQ(bar->HotItem(), 0);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].itemId, u"k2"_s);

    // A release clears the flag, so the next move inside takes the capture again.
    move(100);
    release(100);
    EXPECT_FALSE(bar->MouseCaptured());
    move(101);
    EXPECT_TRUE(bar->MouseCaptured());
}

TEST_F(StrimletMouse, PartsForwardInSurfacePixels)
{
    // Icon box 2 lies at 99.667 and reports its own pixels; caption label 2 lies at 83.667 and
    // reports twips at 15 per pixel.
    move(110, 20);
    ASSERT_EQ(recorder.events.size(), 1u);
    // The box widget sits on whole pixel 100 while its logical left edge is 99.667. 10 pixels into
    // the box plus 99.667 less 15 gives 94.667, not the 95 that the surface itself would report.
    EXPECT_NEAR(recorder.events[0].x, 110 - 100 + 99.667 - 15, 1e-3);
    EXPECT_NEAR(recorder.events[0].y, 20, 1e-3);
    // Without the capture the pointer reaches the parts again.
    bar->ReleaseCapture();
    recorder.events.clear();
    move(90, 40);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].itemId, u"k2"_s);
    // 6 pixels into the label are 90 twips; converted back, 6 + 83.667 - 15 gives 74.667.
    EXPECT_NEAR(recorder.events[0].x, (90 - 84) + 83.667 - 15, 1e-3);
    EXPECT_NEAR(recorder.events[0].y, 40, 1e-3);
}

TEST_F(StrimletMouse, DisabledIconBoxPassesThePointerToTheSurface)
{
    bar->x_image()(3).setEnabled(false);
    const QPoint inBox = bar->x_image()(3).geometry().center();
    press(inBox.x(), inBox.y());
    ASSERT_EQ(recorder.names(), QStringList({u"MouseDown"_s}));
    EXPECT_EQ(recorder.events[0].itemId, u"k3"_s);
    EXPECT_FLOAT_EQ(recorder.events[0].x, float(inBox.x() - 15)) << "surface pixels, not the box's";
}

TEST_F(StrimletMouse, ThroughTheWindowSystem)
{
    // Through the host's window, so the window system picks the widget under the pointer.
    QWindow *window = host->windowHandle();
    // A widget has no window handle before its native window exists, so this relies on SetUp
    // having shown the host.
    ASSERT_TRUE(window);
    QTest::mouseMove(window, QPoint(100, 20));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_EQ(recorder.names(),
              QStringList({u"Mousemove"_s, u"MouseDown"_s, u"MouseUp"_s, u"ItemSelect"_s}));
    EXPECT_EQ(recorder.events[3].itemId, u"k2"_s);
    EXPECT_EQ(bar->HotItem(), 2);

    // Below the control, over the host: the capture still brings the move to the control.
    QTest::mouseMove(window, QPoint(100, 70));
    EXPECT_EQ(recorder.events.back().name, u"Mousemove"_s);
    EXPECT_FLOAT_EQ(recorder.events.back().y, 70);
    EXPECT_EQ(bar->HotItem(), 0);
    EXPECT_FALSE(bar->hasCapture());
}

TEST_F(StrimletMouse, EmptyKeyIsReported)
{
    bar->AddItem(u""_s, u""_s, u""_s);
    // SetUp filled slots 1 to 8, so the added item is in slot 9, and 30 pixels past the left edge
    // is well inside it.
    move(Strimlet::slotLeft(9) + 30);
    press(Strimlet::slotLeft(9) + 30);
    release(Strimlet::slotLeft(9) + 30);
    ASSERT_EQ(recorder.events.back().name, u"ItemSelect"_s);
    EXPECT_EQ(recorder.events.back().itemId, u""_s);
}

TEST_F(StrimletMouse, HoverClickAndLeaveLogNothing)
{
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // The second round starts from the state the first one left, so a message that needs a
    // repeated enter and leave is caught too.
    for (int round = 0; round < 2; ++round) {
        move(100, 20);
        press(100, 20);
        release(100, 20);
        move(DefaultWidth + 5, 20);
        move(300, 20);
        move(300, 70);
    }
    // Renders the control while the handler is still installed, so messages from painting are
    // caught as well.
    bar->grab();
    // Put back before the checks, so that later output goes to the handler that was there before.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
    EXPECT_EQ(recorder.events.back().name, u"Mousemove"_s) << "the moves did reach the control";
}

TEST_F(StrimletMouse, ALookChangeRedrawsOnlyTheBoxesItConcerns)
{
    // Items count from 1 and the vector from 0, hence before[i - 1]. A box is listed once however
    // often it was refreshed.
    auto redrawnSince = [&](const std::vector<long long> &before) {
        QList<int> boxes;
        for (int i = 1; i <= 8; ++i)
            if (bar->x_image()(i).refreshCount() != before[i - 1])
                boxes << i;
        return boxes;
    };
    auto counts = [&] {
        std::vector<long long> c;
        for (int i = 1; i <= 8; ++i)
            c.push_back(bar->x_image()(i).refreshCount());
        return c;
    };
    move(40);
    auto before = counts();
    // 40 and 45 both lie in slot 1, which ends at 81.667; 110 further down lies in slot 2.
    move(45);
    EXPECT_EQ(redrawnSince(before), QList<int>()) << "within the hot item";
    before = counts();
    move(110);
    EXPECT_EQ(redrawnSince(before), QList<int>({1, 2})) << "the old and the new hot item";
    before = counts();
    press(110);
    release(110);
    EXPECT_EQ(redrawnSince(before), QList<int>()) << "a click only recolours lines";
    before = counts();
    move(110, 70);
    EXPECT_EQ(redrawnSince(before), QList<int>({2})) << "leaving";
}

} // namespace
