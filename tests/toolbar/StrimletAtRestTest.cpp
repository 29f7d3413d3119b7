#include "StrimletFixture.h"

#include <QTest>

namespace {

// Counts the paints of the control and of its child windows.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget)
    {
        widget.installEventFilter(this);
        for (QWidget *child : widget.findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Delivers what is pending, repaints included; a paint that asks for the next one keeps the
// count growing however often this runs.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

class StrimletAtRest : public StrimletFixture
{
protected:
    void SetUp() override
    {
        StrimletFixture::SetUp();
        addItems(8);
        counter = std::make_unique<PaintCounter>(*bar);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        settle();
    }
    std::unique_ptr<PaintCounter> counter;
};

TEST_F(StrimletAtRest, AShownToolbarLeftAloneIsNotPaintedAgain)
{
    ASSERT_GT(counter->paints, 0);
    counter->paints = 0;
    settle();
    EXPECT_EQ(counter->paints, 0);
}

TEST_F(StrimletAtRest, APointerMoveOverOneItemCostsAFewPaintsAndThenNone)
{
    counter->paints = 0;
    move(40);
    ASSERT_EQ(bar->HotItem(), 1);
    settle();
    const int hot = counter->paints;
    EXPECT_GT(hot, 0) << "the item lights up";
    EXPECT_LE(hot, 4) << "the hot item's picture and the control once each, give or take";

    counter->paints = 0;
    move(45);
    settle();
    EXPECT_EQ(counter->paints, 0) << "moving within the hot item changes nothing on screen";
}

} // namespace
