/*
 * Checks conversion between twips and pixels, at 15 twips to the pixel, for single values and a
 * rectangle.
 */
#include "Twips.h"

#include <gtest/gtest.h>

TEST(Twips, ConvertsToNearestPixelBothWays)
{
    struct Case
    {
        int twips;
        int pixels;
    };
    // 22 / 15 = 1.47 gives 1 and 23 / 15 = 1.53 gives 2; negative values round by the same
    // distance, so -8 gives -1.
    const Case cases[] = {
        {0, 0},  {7, 0},      {8, 1},  {15, 1},  {22, 1},
        {23, 2}, {7335, 489}, {-7, 0}, {-8, -1}, {-15, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips << " twips";
    EXPECT_EQ(pixelsToTwips(489), 7335);
    EXPECT_EQ(pixelsToTwips(-2), -30);
    EXPECT_EQ(twipsRect(960, 1200, 3615, 2310), QRect(64, 80, 241, 154));
}
