#pragma once

#include "App.h"
#include "FakeWebBackend.h"
#include "Form.h"
#include "Forms.h"
#include "MDIForm1.h"
#include "NotifyIcon.h"
#include "SettingsStore.h"
#include "TestConfigHome.h"
#include "WebBrowser.h"
#include "basDosShell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A fresh configuration folder where no category start page is ticked (unless a fixture asks
// for the first-start state), the process's end turned into a count, browsers on the fake
// engine, and every window gone afterwards.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = std::make_unique<TestConfigHome>();
        App::resetInstanceForTesting();
        App::setTaskVisible(true);
        App::setEndHandlerForTesting([this] { ++ends; });
        basDosShell::ShuttingDown = false;
        if (!m_firstStart)
            untickStartPages();
        // Browsers on the engine-less fake: pages "load" at once and the test drives them.
        WebBrowser::setBackendFactoryForTesting(
            [](QWidget *parent) { return new FakeWebBackend(parent); });
    }

    void TearDown() override
    {
        if (m_main && NotifyIcon::contains(m_main->TrayIcon.hWnd, 1))
            Shell_NotifyIconA(NIM_DELETE, &m_main->TrayIcon);
        // Last loaded first: a child window goes before the main window that holds it.
        // Once per window: a window that stays listed after its deletion must not loop forever.
        for (int left = Forms::Count(); left > 0 && Forms::Count() > 0; --left)
            delete Forms::item(Forms::Count() - 1)->frame();
        EXPECT_EQ(Forms::Count(), 0);
        delete m_main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(NotifyIcon::count(), 0) << "a tray icon outlived the test that added it";
        App::setEndHandlerForTesting({});
        App::resetInstanceForTesting();
        WebBrowser::setBackendFactoryForTesting({});
        m_home.reset();
    }

    // The store as the user leaves it after unticking every row of the Settings dialog.
    static void untickStartPages()
    {
        for (int n = 1; n <= 6; ++n)
            SaveSetting(QStringLiteral("moKZR3"), QStringLiteral("Startup"),
                        QStringLiteral("c") + QString::number(n), QStringLiteral("0"));
    }

    // Set by a fixture's constructor: the store stays empty, as on the first start.
    bool m_firstStart = false;

    // The main window, loaded: its load sequence has run and it sits in the tray.
    // beforeLoad sees the window made and not yet loaded.
    MDIForm1 *loadMain(const std::function<void(MDIForm1 &)> &beforeLoad = {})
    {
        m_main = new MDIForm1;
        if (beforeLoad)
            beforeLoad(*m_main);
        m_main->Load();
        return m_main;
    }

    // The program never destroys a main window whose tray icon is present (its end leaves
    // the process at once); a test that does removes the icon first, as Restore does.
    void destroyMain(MDIForm1 *main)
    {
        if (NotifyIcon::contains(main->TrayIcon.hWnd, 1))
            Shell_NotifyIconA(NIM_DELETE, &main->TrayIcon);
        delete main;
    }

    bool iconPresent() const { return NotifyIcon::contains(m_main->TrayIcon.hWnd, 1); }

    int ends = 0;
    QPointer<MDIForm1> m_main;

private:
    std::unique_ptr<TestConfigHome> m_home;
};
