#include "App.h"
#include "BusyPointer.h"
#include "Screen.h"
#include "TaskbarEntry.h"
#include "TestConfigHome.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(App, PathIsTheExecutablesFolder)
{
    EXPECT_EQ(App::Path(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(App::Path().endsWith(u'/'));
}

TEST(App, PrevInstanceSeesAnotherHolderOfTheUsersLock)
{
    {
        TestConfigHome home;
        App::resetInstanceForTesting();
        EXPECT_FALSE(App::PrevInstance());
        // The lock names the user's host and program: the user's alone, like the folder.
        EXPECT_EQ(QFileInfo(home.path() + u"/KZR"_s).permissions() & 0x7077,
                  QFile::Permissions(0x7000));
        EXPECT_EQ(QFileInfo(home.path() + u"/KZR/running.lock"_s).permissions() & 0x7077,
                  QFile::Permissions(0x6000));
        QLockFile other(home.path() + u"/KZR/running.lock"_s);
        EXPECT_FALSE(other.tryLock(0)) << "the first copy does not hold the lock";
        App::resetInstanceForTesting();
    }
    {
        TestConfigHome home;
        QLockFile first(home.path() + u"/KZR/running.lock"_s);
        QDir().mkpath(home.path() + u"/KZR"_s);
        ASSERT_TRUE(first.tryLock(0));
        App::resetInstanceForTesting();
        EXPECT_TRUE(App::PrevInstance());
        App::resetInstanceForTesting();
    }
}

TEST(App, TaskbarOffAppliesToWindowsShownLater)
{
    QWidget before;
    before.show();
    App::setTaskVisible(false);
    QWidget later;
    later.show();
    EXPECT_FALSE(App::TaskVisible());
    EXPECT_FALSE(TaskbarEntry::isShown(&before));
    EXPECT_FALSE(TaskbarEntry::isShown(&later));
    App::setTaskVisible(true);
    EXPECT_TRUE(TaskbarEntry::isShown(&before));
}

TEST(App, OnlyParentlessWindowsCanHaveATaskbarEntry)
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({u"one"_s, u"two"_s});
    QMenu menu(&window);
    QDialog dialog(&window);
    QWidget tool(nullptr, Qt::Tool);
    QWidget tip(nullptr, Qt::ToolTip);
    QWidget popup(nullptr, Qt::Popup);
    combo->showPopup(); // its list is a window of its own
    QWidget *list = combo->view()->window();
    combo->hidePopup();
    const struct
    {
        const char *name;
        const QWidget *widget;
        bool entry;
    } rows[] = {
        {"main window", &window, true},
        {"tool window", &tool, true},
        {"dialog of a window", &dialog, false},
        {"menu", &menu, false},
        {"list of a combo box", list, false},
        {"tooltip", &tip, false},
        {"pop-up", &popup, false},
        {"child", combo, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TaskbarEntry::canHaveOne(row.widget), row.entry) << row.name;
}

TEST(Screen, BusyPointerComesAndGoesOnce)
{
    Screen::setMousePointer(vbHourglass);
    // Override cursors form a stack in Qt; pushing one per call would survive the single vbDefault
    // below.
    Screen::setMousePointer(vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen::setMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr)
        << "a second hourglass left an override behind";
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
}

TEST(Screen, BusyPointerGuardPutsBackThePointerItFoundOnEveryWayOut)
{
    {
        BusyPointer busy;
        EXPECT_EQ(Screen::MousePointer(), vbHourglass);
        {
            BusyPointer nested;
        }
        EXPECT_EQ(Screen::MousePointer(), vbHourglass) << "a nested guard ended the outer one";
    }
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    try {
        BusyPointer busy;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Screen::MousePointer(), vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
