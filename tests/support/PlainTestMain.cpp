/*
 * Runs a GoogleTest program without a QApplication, after setting its environment variables.
 */
#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    applyTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
