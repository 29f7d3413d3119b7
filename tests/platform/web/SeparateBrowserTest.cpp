/*
 * Checks that an object created as InternetExplorer.Application starts the desktop's browser once
 * it has been shown, and that the launcher takes its commands from the environment. The fixture
 * points KZR_SEPARATE_BROWSER at a recording script, so a launch leaves a file that the tests read
 * back through runs(). A launch is a process of its own, so a test ends the object's scope, waits
 * for the record and then compares the whole list.
 */
#include "SeparateBrowser.h"
#include "BrowserLauncher.h"
#include "CreateObject.h"
#include "RecordingBrowser.h"
#include "RuntimeError.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The desktop's browser replaced by one that records its runs.
class SeparateBrowserTest : public testing::Test
{
protected:
    QList<QStringList> runs() const { return browser.runs(); }
    bool waitForRuns(qsizetype count) const { return browser.waitForRuns(count); }

    RecordingBrowser browser;
    // Refers into browser, which has to stay declared above it.
    QTemporaryDir &dir = browser.dir;
};

} // namespace

TEST_F(SeparateBrowserTest, ShownAndNavigatedOpensTheAddressOnce)
{
    // Unquoted in a shell, the space, ampersand and quotes would break this address up; the record
    // must show a count of 1 and the same text.
    const QString address = u"http://example.com/a b?x=1&y='2'"_s;
    {
        std::unique_ptr<SeparateBrowser> ie = CreateObject(u"InternetExplorer.Application"_s);
        ie->setVisible(true);
        EXPECT_TRUE(ie->Visible());
        ie->Navigate(address);
    }
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs(), (QList<QStringList>{{u"1"_s, address}}));
}

TEST_F(SeparateBrowserTest, ShownWithoutAnAddressOpensAnEmptyBrowserWhenLetGo)
{
    {
        auto ie = CreateObject(u"InternetExplorer.Application"_s);
        ie->setVisible(true);
        // Checked while the object is alive: a launch without an address belongs to the end of its
        // life.
        EXPECT_TRUE(runs().isEmpty());
    }
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs(), (QList<QStringList>{{u"0"_s}}));
}

TEST_F(SeparateBrowserTest, NothingOpensUntilItIsShown)
{
    {
        auto hidden = CreateObject(u"InternetExplorer.Application"_s);
        hidden->Navigate(u"http://never/"_s);
    }
    {
        auto late = CreateObject(u"InternetExplorer.Application"_s);
        late->Navigate(u"http://late/"_s);
        late->setVisible(true);
    }
    // The second object's run is the only one.
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs(), (QList<QStringList>{{u"1"_s, u"http://late/"_s}}));
}

TEST_F(SeparateBrowserTest, NoBrowserToStartIsNotAnError)
{
    // With an empty folder as PATH and no BROWSER list, no command can be found by its bare name.
    QTemporaryDir emptyPath;
    ScopedEnv path("PATH", emptyPath.path().toLocal8Bit());
    ScopedEnv browserList("BROWSER", QByteArray());
    {
        ScopedEnv missing("KZR_SEPARATE_BROWSER", dir.filePath(u"missing.sh"_s).toLocal8Bit());
        EXPECT_FALSE(BrowserLauncher::open(u"http://example/"_s));
    }
    {
        ScopedEnv none("KZR_SEPARATE_BROWSER", QByteArray());
        EXPECT_FALSE(BrowserLauncher::open(u"http://example/"_s));
        EXPECT_FALSE(BrowserLauncher::open(QString()));
        EXPECT_NO_THROW({
            auto ie = CreateObject(u"InternetExplorer.Application"_s);
            ie->setVisible(true);
            ie->Navigate(u"http://example/"_s);
        });
    }
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(SeparateBrowserTest, BrowserListFromTheEnvironmentComesFirst)
{
    ScopedEnv none("KZR_SEPARATE_BROWSER", QByteArray());
    // The list is split at the colon. The first entry gets the address in place of %s, the second
    // has no %s and gets it appended; without an address the %s argument is dropped.
    ScopedEnv browserList("BROWSER", "mybrowser --new-window %s:other");
    const QList<QStringList> withAddress = BrowserLauncher::candidates(u"http://x/"_s);
    ASSERT_GE(withAddress.size(), 3);
    EXPECT_EQ(withAddress[0], (QStringList{u"mybrowser"_s, u"--new-window"_s, u"http://x/"_s}));
    EXPECT_EQ(withAddress[1], (QStringList{u"other"_s, u"http://x/"_s}));
    EXPECT_EQ(withAddress[2], (QStringList{u"xdg-open"_s, u"http://x/"_s}));

    // xdg-open cannot start a browser without an address.
    const QList<QStringList> empty = BrowserLauncher::candidates(QString());
    ASSERT_GE(empty.size(), 3);
    EXPECT_EQ(empty[0], (QStringList{u"mybrowser"_s, u"--new-window"_s}));
    EXPECT_EQ(empty[1], QStringList{u"other"_s});
    for (const QStringList &command : empty)
        EXPECT_NE(command.first(), u"xdg-open"_s);
}

TEST(CreateObjectTest, KnowsTheBrowserByAnyCaseAndNothingElse)
{
    EXPECT_NE(CreateObject(u"internetexplorer.application"_s), nullptr);
    for (const QString &name : {u"Word.Application"_s, QString(), u"InternetExplorer"_s}) {
        try {
            CreateObject(name);
            // Reached when nothing was thrown, which fails the test for this name.
            ADD_FAILURE() << name.toStdString();
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrCantCreateObject);
            EXPECT_EQ(e.description(), rt::standardErrorText(rt::ErrCantCreateObject));
        }
    }
}
