/*
 * Tests the WebBrowser control without a real web engine, by having its backend factory hand out a
 * FakeWebBackend. Calls on the control end up in the fake's list of operations, and the fake in
 * turn plays the engine by loading pages, hovering links and taking focus, which the control
 * reports as signals. Unless told otherwise the fake finishes a load inside the call, so the tests
 * check signals and location right after Navigate and need no event loop.
 */
#include "FakeWebBackend.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "TestConfigHome.h"
#include "WebBrowser.h"
#include "WebBrowserSettings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every browser made while a fixture lives runs on the fake engine.
class FakeWebBrowserTest : public testing::Test
{
protected:
    // The factory has to be in place before the browser is made, since the browser gets its
    // backend from it when constructed.
    FakeWebBrowserTest()
    {
        WebBrowser::setBackendFactoryForTesting(
            [](QWidget *parent) { return new FakeWebBackend(parent); });
        browser = new WebBrowser(&form);
        fake = FakeWebBackend::of(*browser);
    }
    // The factory is a static setting, so it is reset here to keep it from reaching browsers made
    // by later tests.
    ~FakeWebBrowserTest() override { WebBrowser::setBackendFactoryForTesting({}); }

    // Owns the browser as its child widget, so the two pointers below are never deleted by hand.
    QWidget form;
    WebBrowser *browser = nullptr;
    FakeWebBackend *fake = nullptr;
};

struct Navigation
{
    QString url;
    int flags;
    QString targetFrame;
    QVariant postData;
    QString headers;
};

// Records every BeforeNavigate and answers Cancel with `cancel`.
struct NavigationRecorder
{
    // The connection captures `this` and lasts as long as the browser, so no navigation may happen
    // once the recorder is gone.
    NavigationRecorder(WebBrowser &browser, bool cancelAll = false)
    {
        QObject::connect(
            &browser, &WebBrowser::BeforeNavigate, &browser,
            [this, cancelAll](const QString &url, int flags, const QString &frame,
                              const QVariant &post, const QString &headers, bool &cancel) {
                seen.push_back({url, flags, frame, post, headers});
                // Written through the signal's reference argument. This works only because the
                // slot runs directly, before the emitter reads the answer.
                cancel = cancelAll;
            },
            Qt::DirectConnection);
    }
    std::vector<Navigation> seen;
};

} // namespace

TEST_F(FakeWebBrowserTest, FakeIsSelectedByTheFactory)
{
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->parent(), browser);
}

TEST_F(FakeWebBrowserTest, NavigateRaisesBeforeNavigateWithTheAddressAndEmptyExtras)
{
    NavigationRecorder recorder(*browser);
    // The title is set first because the load is already over when Navigate returns.
    fake->setTitleFor(u"http://example.com/a"_s, u"Page A"_s);
    browser->Navigate(u"http://example.com/a"_s);

    ASSERT_EQ(recorder.seen.size(), 1u);
    const Navigation &n = recorder.seen.front();
    EXPECT_EQ(n.url, u"http://example.com/a"_s);
    EXPECT_EQ(n.flags, 0);
    EXPECT_TRUE(n.targetFrame.isEmpty());
    // An invalid QVariant means that there is no post data, as opposed to empty data.
    EXPECT_FALSE(n.postData.isValid());
    EXPECT_TRUE(n.headers.isEmpty());
    EXPECT_EQ(browser->LocationURL(), u"http://example.com/a"_s);
    EXPECT_EQ(browser->LocationName(), u"Page A"_s);
}

TEST_F(FakeWebBrowserTest, CancelInBeforeNavigateKeepsThePageShown)
{
    // Loaded before the recorder exists, so this page is neither counted nor cancelled.
    fake->simulateLoad(u"http://first/"_s, u"First"_s);
    NavigationRecorder recorder(*browser, /*cancelAll=*/true);
    QSignalSpy progress(browser, &WebBrowser::ProgressChange);

    // Covers both ways in: a load begun by the engine, which reports the refusal as false, and one
    // begun by the control. Both must ask BeforeNavigate and leave address and title alone.
    EXPECT_FALSE(fake->simulateLoad(u"http://second/"_s));
    browser->Navigate(u"http://third/"_s);

    EXPECT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(progress.count(), 0);
    EXPECT_EQ(browser->LocationURL(), u"http://first/"_s);
    EXPECT_EQ(browser->LocationName(), u"First"_s);
}

TEST_F(FakeWebBrowserTest, LoadsCanBeLeftForTheTestToFinish)
{
    // Navigate now only hands the address to the engine. BeforeNavigate and the new location
    // follow when simulateLoad plays the engine's part.
    fake->setCompletesLoads(false);
    NavigationRecorder recorder(*browser);
    browser->Navigate(u"http://slow/"_s);
    EXPECT_EQ(fake->operations(), QStringList{u"load http://slow/"_s});
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(browser->LocationURL(), QString());

    EXPECT_TRUE(fake->simulateLoad(u"http://slow/"_s, u"Slow"_s));
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(browser->LocationName(), u"Slow"_s);
}

// How a browser reads what is typed: the address goes to the engine as this URL.
TEST_F(FakeWebBrowserTest, AddressesAreReadAsABrowserReadsThem)
{
    struct Case
    {
        const char *name;
        QString typed;
        QString operation;
    };
    const Case cases[] = {
        {"bare host", u"example"_s, u"load http://example"_s},
        {"host with path", u"www.example.com/x?q=1"_s, u"load http://www.example.com/x?q=1"_s},
        {"full address kept", u"HTTPS://Example.com/CaSe"_s, u"load https://example.com/CaSe"_s},
        {"local path", u"/tmp/page one.html"_s, u"load file:///tmp/page one.html"_s},
        {"file address", u"file:///tmp/x.html"_s, u"load file:///tmp/x.html"_s},
        {"empty", QString(), u"load about:blank"_s},
        {"blanks only", u"   "_s, u"load about:blank"_s},
        {"nonsense", u"a b c"_s, u"invalid a b c"_s},
        {"broken scheme", u"ht tp://x"_s, u"invalid ht tp://x"_s},
        {"blank in the host", u"http://x y/"_s, u"invalid http://x y/"_s},
        {"blanks around", u"  http://example.com/a  "_s, u"load http://example.com/a"_s},
        {"blank in the path", u"http://example.com/a b"_s, u"load http://example.com/a b"_s},
    };
    for (const Case &c : cases) {
        // A new browser for each case, so its list of operations holds just the one entry
        // compared.
        WebBrowser one(&form);
        FakeWebBackend *backend = FakeWebBackend::of(one);
        one.Navigate(c.typed);
        EXPECT_EQ(backend->operations(), QStringList{c.operation}) << c.name;
    }
}

TEST_F(FakeWebBrowserTest, RelativePathOpensAsAFileOnlyWhereThatFileExists)
{
    QTemporaryDir dir;
    QFile page(dir.filePath(u"here.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // The current folder belongs to the whole process, so it is put back before the checks below.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    browser->Navigate(u"here.html"_s);
    browser->Navigate(u"./here.html"_s);
    browser->Navigate(u"elsewhere.html"_s);
    QDir::setCurrent(previous);

    // Built from the same folder by Qt, so the expected text is escaped and spelled as a file URL
    // should be.
    const QString file = QUrl::fromLocalFile(dir.filePath(u"here.html"_s)).toString();
    EXPECT_EQ(fake->operations(),
              (QStringList{u"load "_s + file, u"load "_s + file, u"load http://elsewhere.html"_s}));
}

TEST_F(FakeWebBrowserTest, NonsenseAddressIsAnnouncedAsTypedAndBecomesTheLocation)
{
    NavigationRecorder recorder(*browser);
    browser->Navigate(u"%%%"_s);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen.front().url, u"%%%"_s);
    EXPECT_EQ(browser->LocationURL(), u"%%%"_s);
}

TEST_F(FakeWebBrowserTest, ProgressRunsFromZeroToHundredAndStatusSaysDone)
{
    QSignalSpy progress(browser, &WebBrowser::ProgressChange);
    QSignalSpy status(browser, &WebBrowser::StatusTextChange);
    browser->Navigate(u"http://example/"_s);

    QList<int> values;
    // Each event carries the progress and its maximum; the maximum stays 100 while the progress
    // runs 0, 50, 100.
    for (const QList<QVariant> &event : progress) {
        values << event.at(0).toInt();
        EXPECT_EQ(event.at(1).toInt(), 100);
    }
    EXPECT_EQ(values, (QList<int>{0, 50, 100}));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), u"Done"_s);
}

TEST_F(FakeWebBrowserTest, LinkHoverAndFocusAreReported)
{
    QSignalSpy status(browser, &WebBrowser::StatusTextChange);
    QSignalSpy focus(browser, &WebBrowser::GotFocus);
    fake->simulateLinkHover(u"http://example/link"_s);
    // An empty address means that the pointer has left the link, and it must clear the status text
    // with a signal of its own.
    fake->simulateLinkHover(QString());
    fake->simulateFocus();

    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toString(), u"http://example/link"_s);
    EXPECT_EQ(status.at(1).at(0).toString(), QString());
    EXPECT_EQ(focus.count(), 1);
}

TEST_F(FakeWebBrowserTest, BackAndForwardWalkTheHistoryAndAnnounceEachStep)
{
    browser->Navigate(u"http://one/"_s);
    browser->Navigate(u"http://two/"_s);
    // Connected after the two page loads, so only steps through the history are recorded.
    NavigationRecorder recorder(*browser);

    browser->GoBack();
    EXPECT_EQ(browser->LocationURL(), u"http://one/"_s);
    // The request still reaches the engine and is listed as a second "back", but nothing is
    // announced because no page changes.
    browser->GoBack(); // nothing further back
    EXPECT_EQ(browser->LocationURL(), u"http://one/"_s);
    browser->GoForward();
    EXPECT_EQ(browser->LocationURL(), u"http://two/"_s);
    // Neither Refresh nor Stop raises BeforeNavigate, which leaves two announcements for five
    // operations.
    browser->Refresh();
    browser->Stop();

    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].url, u"http://one/"_s);
    EXPECT_EQ(recorder.seen[1].url, u"http://two/"_s);
    EXPECT_EQ(fake->operations().mid(2),
              (QStringList{u"back"_s, u"back"_s, u"forward"_s, u"reload"_s, u"stop"_s}));
}

// Twips to pixels at 15 twips per pixel, rounded to the nearest pixel.
TEST_F(FakeWebBrowserTest, PlacedAndSizedInTwipsInsideItsParent)
{
    browser->setTop(1200);
    browser->setLeft(960);
    browser->setWidth(3615);
    browser->setHeight(2310);
    // Left 960 / 15 = 64, top 1200 / 15 = 80, width 3615 / 15 = 241 and height 2310 / 15 = 154,
    // all without a remainder, so the getters return the values that were set.
    EXPECT_EQ(browser->geometry(), QRect(64, 80, 241, 154));
    EXPECT_EQ(browser->Top(), 1200);
    EXPECT_EQ(browser->Left(), 960);
    EXPECT_EQ(browser->Width(), 3615);
    EXPECT_EQ(browser->Height(), 2310);

    // The fit uses 1 twip, which is less than a pixel.
    browser->setTop(1);
    // 8 / 15 is 0.53 and rounds up to 1 pixel, which reads back as 15 twips; the 1 twip above
    // rounds to 0. The position is kept in pixels, not in the twips that were set.
    browser->setLeft(8);
    EXPECT_EQ(browser->pos(), QPoint(1, 0));
    EXPECT_EQ(browser->Top(), 0);
    EXPECT_EQ(browser->Left(), 15);
    // The engine's widget always covers the whole control.
    form.show();
    EXPECT_EQ(fake->widget()->geometry(), browser->rect());
}

TEST_F(FakeWebBrowserTest, NegativeSizeIsAnInvalidPropertyValueAndChangesNothing)
{
    browser->setWidth(1500);
    browser->setHeight(1500);
    const struct
    {
        const char *property;
        std::function<void(WebBrowser &, int)> set;
    } setters[] = {{"Width", [](WebBrowser &b, int twips) { b.setWidth(twips); }},
                   {"Height", [](WebBrowser &b, int twips) { b.setHeight(twips); }}};
    for (const auto &setter : setters) {
        try {
            // -15 twips would be -1 pixel. The setter has to refuse it before it touches the
            // geometry.
            setter.set(*browser, -15);
            ADD_FAILURE() << setter.property << ": no error";
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrInvalidPropertyValue) << setter.property;
        }
    }
    // Still the 1500 / 15 = 100 pixels set at the start.
    EXPECT_EQ(browser->size(), QSize(100, 100));
}

TEST_F(FakeWebBrowserTest, HomeAndSearchPagesComeFromTheControlsOwnSettings)
{
    // Made after the fixture's browser, which is early enough because the pages are looked up when
    // GoHome and GoSearch are called.
    TestConfigHome home;
    browser->GoHome();
    browser->GoSearch();
    EXPECT_EQ(fake->operations(),
              (QStringList{u"load "_s + WebBrowserSettings::defaultStartPage(),
                           u"load "_s + WebBrowserSettings::defaultSearchPage()}));

    SaveSetting(u"WebBrowserControl"_s, u"Main"_s, u"Start Page"_s, u"http://home.example/start"_s);
    SaveSetting(u"WebBrowserControl"_s, u"Main"_s, u"Search Page"_s, u"search.example"_s);
    browser->GoHome();
    browser->GoSearch();
    EXPECT_EQ(fake->operations().mid(2),
              (QStringList{u"load http://home.example/start"_s, u"load http://search.example"_s}));
}
