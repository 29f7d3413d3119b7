#pragma once

#include "App.h"
#include "FakeWebBackend.h"
#include "Form.h"
#include "Forms.h"
#include "LoadSteps.h"
#include "MDIForm1.h"
#include "NotifyIcon.h"
#include "TestConfigHome.h"
#include "WebBrowser.h"
#include "basDosShell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A fresh configuration folder, the process's end turned into a count, no load steps of other
// parts, browsers on the fake engine, and every window gone afterwards.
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
        LoadSteps::clearForTesting();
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
        LoadSteps::clearForTesting();
        WebBrowser::setBackendFactoryForTesting({});
        m_home.reset();
    }

    // The main window, loaded: its load sequence has run and it sits in the tray.
    MDIForm1 *loadMain()
    {
        m_main = new MDIForm1;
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
