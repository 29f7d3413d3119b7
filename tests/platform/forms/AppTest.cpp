#include "App.h"
#include "TaskbarEntry.h"
#include "TestConfigHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QWidget>
#include <gtest/gtest.h>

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
