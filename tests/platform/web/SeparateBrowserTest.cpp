#include "SeparateBrowser.h"
#include "BrowserLauncher.h"
#include "CreateObject.h"
#include "RuntimeError.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A stand-in for the desktop's browser: each run writes its arguments, one a line, to a file
// of its own in the folder it lies in.
class SeparateBrowserTest : public testing::Test
{
protected:
    SeparateBrowserTest()
        : script(dir.filePath(u"browser.sh"_s))
        , redirect("KZR_SEPARATE_BROWSER", script.toLocal8Bit())
    {
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "out=\"$(dirname \"$0\")/run.$$\"\n"
                   "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    // The argument lists of the runs so far, "<count>" then the arguments.
    QList<QStringList> runs() const
    {
        QList<QStringList> result;
        const QStringList files = QDir(dir.path()).entryList({u"run.*"_s}, QDir::Files);
        for (const QString &name : files) {
            if (name.endsWith(".tmp"_L1))
                continue;
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                result << QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        return result;
    }
    bool waitForRuns(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return runs().size() >= count; }, 10000);
    }

    QTemporaryDir dir;
    QString script;
    ScopedEnv redirect;
};

} // namespace

TEST_F(SeparateBrowserTest, ShownAndNavigatedOpensTheAddressOnce)
{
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
            ADD_FAILURE() << name.toStdString();
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrCantCreateObject);
            EXPECT_EQ(e.description(), rt::standardErrorText(rt::ErrCantCreateObject));
        }
    }
}
