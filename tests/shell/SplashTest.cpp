/*
 * Drives the splash form through its two buttons and checks which forms stay loaded, which are
 * visible and how often the program has ended.
 */
#include "ShellFixture.h"

#include "GlobalForms.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

class SplashTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        // The pointer is copied to m_main before the release, since the global can no longer
        // supply it afterwards. The base TearDown runs last.
        if (::MDIForm1 *main = kzr::MDIForm1.peek())
            m_main = main;
        kzr::MDIForm1.release();
        kzr::splash.release();
        ShellFixture::TearDown();
    }
};

TEST_F(SplashTest, ShowsWithItsButtonsAndExitEndsBeforeTheMainWindow)
{
    ::splash *screen = kzr::splash.get();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->Command1->isVisible());
    EXPECT_TRUE(screen->Command3->isVisible());
    screen->Command3->click();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Forms::Count(), 0);
    EXPECT_EQ(kzr::MDIForm1.peek(), nullptr);
}

TEST_F(SplashTest, OkHidesTheScreenKeepsItLoadedAndStartsIntoTheTray)
{
    ::splash *screen = kzr::splash.get();
    screen->Command1->click();
    EXPECT_FALSE(kzr::splash.isHeld()) << "the global reference is dropped";
    EXPECT_TRUE(screen->isLoaded());
    EXPECT_FALSE(screen->isVisible());
    ::MDIForm1 *main = kzr::MDIForm1.peek();
    ASSERT_NE(main, nullptr);
    m_main = main;
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(iconPresent());
    // Hiding does not unload the form, so the splash keeps the first place in Forms, ahead of the
    // main window.
    EXPECT_EQ(Forms::item(0), screen);
    EXPECT_EQ(ends, 0);
}
