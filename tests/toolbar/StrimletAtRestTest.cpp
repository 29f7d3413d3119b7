/*
 * Counts the paints of a shown toolbar with eight items, to prove that leaving it alone or moving
 * within the hot item costs none. Each measurement zeroes the counter, acts, lets
 * PaintCounter::settle run and then reads the count.
 */
#include "PaintCounter.h"
#include "StrimletFixture.h"

#include <QTest>

namespace {

class StrimletAtRest : public StrimletFixture
{
protected:
    void SetUp() override
    {
        StrimletFixture::SetUp();
        addItems(8);
        // Made before the window is shown, so the first paints are counted too.
        counter = std::make_unique<PaintCounter>(*bar);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        PaintCounter::settle();
    }
    std::unique_ptr<PaintCounter> counter;
};

TEST_F(StrimletAtRest, AShownToolbarLeftAloneIsNotPaintedAgain)
{
    // Without a first paint the zero below would prove nothing.
    ASSERT_GT(counter->paints, 0);
    counter->paints = 0;
    PaintCounter::settle();
    EXPECT_EQ(counter->paints, 0);
}

TEST_F(StrimletAtRest, APointerMoveOverOneItemCostsAFewPaintsAndThenNone)
{
    counter->paints = 0;
    move(40);
    ASSERT_EQ(bar->HotItem(), 1);
    PaintCounter::settle();
    const int hot = counter->paints;
    EXPECT_GT(hot, 0) << "the item lights up";
    EXPECT_LE(hot, 4) << "the hot item's picture and the control once each, give or take";

    counter->paints = 0;
    move(45);
    PaintCounter::settle();
    EXPECT_EQ(counter->paints, 0) << "moving within the hot item changes nothing on screen";
}

} // namespace
