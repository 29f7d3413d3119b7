#include "ShellFixture.h"

#include "CoolBar.h"
#include "HandleTable.h"
#include "TaskbarEntry.h"
#include "Tray.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

class TrayTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = loadMain();
        tray = main->findChild<Tray *>();
        ASSERT_TRUE(tray);
        Form::setPopupMenuRunnerForTesting([this](QMenu *menu) {
            popups << menu;
            if (duringPopup)
                duringPopup();
        });
    }
    void TearDown() override
    {
        Form::setPopupMenuRunnerForTesting({});
        ShellFixture::TearDown();
    }
    void click(std::uint32_t message) { NotifyIcon::simulate(main->TrayIcon.hWnd, 1, message); }

    MDIForm1 *main = nullptr;
    Tray *tray = nullptr;
    QList<QMenu *> popups;
    std::function<void()> duringPopup;
};

TEST_F(TrayTest, OnlyDoubleClickRestoresAndOnlyRightReleaseOpensTheMenu)
{
    for (std::uint32_t message :
         {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, 0x207u}) {
        click(message);
        EXPECT_EQ(tray->trayMessage, int(message));
        EXPECT_FALSE(main->isVisible()) << message;
        EXPECT_TRUE(popups.isEmpty()) << message;
    }
    click(WM_RBUTTONUP);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], main->mnuBar);
    EXPECT_FALSE(main->isVisible());

    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(iconPresent());
    EXPECT_FALSE(main->mnuBar->menuAction()->isVisible());
    EXPECT_FALSE(App::TaskVisible()) << "restoring keeps the taskbar entry off";
    EXPECT_FALSE(TaskbarEntry::isShown(main));
    EXPECT_EQ(main->TrayIcon.uFlags, 7u) << "removal rewrites only cbSize, hWnd and uID";
}

TEST_F(TrayTest, EventsWhileTheMenuIsOpenAreDropped)
{
    duringPopup = [this] { click(WM_LBUTTONDBLCLK); };
    click(WM_RBUTTONUP);
    EXPECT_EQ(tray->trayMessage, int(WM_LBUTTONDBLCLK)) << "the message is still decoded";
    EXPECT_FALSE(main->isVisible()) << "the double-click during the menu was acted on";
    EXPECT_TRUE(iconPresent());
    EXPECT_FALSE(tray->trayBusy);
    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(TrayTest, XIsDecodedToTheNearestMessage)
{
    main->Pichook_MouseMove(0, 0, float(WM_LBUTTONDBLCLK * 15 - 7), 0);
    EXPECT_EQ(tray->trayMessage, int(WM_LBUTTONDBLCLK));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(TrayTest, RestoreAndPlaceInTrayGoBackAndForth)
{
    main->RestoreM_Click();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(iconPresent());
    main->Down->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(iconPresent());
    EXPECT_TRUE(main->mnuBar->menuAction()->isVisible());
    EXPECT_FALSE(App::TaskVisible());
    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(NotifyIcon::count(), 0);
}

TEST_F(TrayTest, QuitRemovesTheIconShowsTheWindowAndShutsDown)
{
    main->mnuMain->trigger();
    EXPECT_FALSE(iconPresent());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(basDosShell::ShuttingDown);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(main->isLoaded()) << "shutdown keeps the main window";
}
