/*
 * Checks conversion between twips and pixels at 15 twips to the pixel, rounded and exact.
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
    // Rounding is to the nearest pixel and symmetric around zero: 22 / 15 = 1.47 gives 1, 23 / 15
    // = 1.53 gives 2, and -8 / 15 = -0.53 gives -1.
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

TEST(Twips, ExactConversionsKeepTheFraction)
{
    // Parts sit between whole pixels; only drawing puts them on one.
    EXPECT_DOUBLE_EQ(twipsToExactPixels(875), 875.0 / 15);
    EXPECT_DOUBLE_EQ(twipsToExactPixels(-22), -22.0 / 15);
    // The exact result is 0.53, the rounded one 1.
    EXPECT_NE(twipsToExactPixels(8), double(twipsToPixels(8)));
    EXPECT_DOUBLE_EQ(pixelsToExactTwips(2.5), 37.5);
    EXPECT_DOUBLE_EQ(twipsToExactPixels(pixelsToExactTwips(12.25)), 12.25);
}
