/*
 * Runs WebBrowser on the real web engine against small local pages and checks the address, title,
 * progress, status text and announcements it reports. The fixture writes three pages to a
 * temporary folder and puts one browser in a form; tests load pages through loads() or
 * navigates(), which run the event loop until the backend says a load ended. NavigationLog hooks
 * BeforeNavigate to record or cancel navigations, so it has to be attached before the step it
 * watches. LoopbackServer answers the test that needs a working web address, and RecordingBrowser
 * catches the windows handed to the desktop's browser.
 */
#include "RecordingBrowser.h"
#include "TestConfigHome.h"
#include "WebBackend.h"
#include "WebBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadTimeout = 30000;

// Local pages on the real engine: a form with one browser, pages written to a temporary folder.
class WebEngineBrowserTest : public testing::Test
{
protected:
    WebEngineBrowserTest()
    {
        form.resize(640, 480);
        browser = new WebBrowser(&form);
        // Sizes are in twips, 15 to a pixel: 600 * 15 = 9000 twips makes 600 pixels, 40 fewer than
        // the form is wide.
        browser->setWidth(600 * 15);
        browser->setHeight(440 * 15);
        // With no body margin the link fills the top left 300 by 100 pixels, so the pointer hits
        // it at (50, 50) and misses it at (50, 300).
        writePage(u"first.html"_s,
                  u"<title>First Page</title><body style='margin:0'>"
                  "<a id='next' href='second.html' style='display:block;width:300px;height:100px'>"
                  "Next</a><p>Some words to copy</p></body>"_s);
        writePage(u"second.html"_s, u"<title>Second Page</title><p>second</p>"_s);
        writePage(u"third.html"_s, u"<title>Third Page</title><p>third</p>"_s);
    }

    // A failed ASSERT returns from this function alone, and the caller carries on. The file is
    // closed, and so flushed, on return, before a test navigates to it.
    void writePage(const QString &name, const QString &html)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html.toUtf8());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString fileUrl(const QString &name) const
    {
        return QUrl::fromLocalFile(dir.filePath(name)).toString();
    }

    // Starts something that loads a page and waits until the page has finished loading.
    template <typename Action> bool loads(Action action)
    {
        // The spy's wait counts just the signals that arrive while it runs, so a loadFinished
        // emitted inside action() itself would be missed and end in a timeout. Nothing the signal
        // carries is looked at: true means that a load ended, which includes ending on an error
        // page.
        QSignalSpy finished(browser->backend(), &WebBackend::loadFinished);
        action();
        return finished.wait(LoadTimeout);
    }
    bool navigates(const QString &address)
    {
        return loads([&] { browser->Navigate(address); });
    }

    QWebEnginePage *page() const
    {
        return qobject_cast<QWebEngineView *>(browser->backend()->widget())->page();
    }

    // Members are destroyed in reverse order: the form goes first and takes the browser, its
    // child, with it, and the folder with the pages is removed last.
    QTemporaryDir dir;
    QWidget form;
    WebBrowser *browser = nullptr;
};

// Records each BeforeNavigate with the address shown at that moment; cancels those listed.
struct NavigationLog
{
    // The browser is the connection's context, so the connection lasts as long as the browser and
    // not as long as the log. A log must therefore stay alive while BeforeNavigate can still be
    // emitted, or be disconnected first.
    NavigationLog(WebBrowser &browser, QStringList cancelled = {})
    {
        // The connection is direct because the slot has to run inside the emit: it answers through
        // the cancel reference and reads the address before the navigation changes it.
        QObject::connect(
            &browser, &WebBrowser::BeforeNavigate, &browser,
            [this, &browser, cancelled](const QString &url, int flags, const QString &frame,
                                        const QVariant &post, const QString &headers,
                                        bool &cancel) {
                urls << url;
                shownBefore << browser.LocationURL();
                extrasEmpty = extrasEmpty && flags == 0 && frame.isEmpty() && !post.isValid() &&
                              headers.isEmpty();
                cancel = cancelled.contains(url);
            },
            Qt::DirectConnection);
    }
    QStringList urls;
    QStringList shownBefore;
    bool extrasEmpty = true;
};

// Answers every request with one small page.
class LoopbackServer : public QTcpServer
{
public:
    // The request is not parsed: the first bytes to arrive trigger the reply, whatever path was
    // asked for. Without a port argument listen() takes a free one.
    LoopbackServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                  "<title>Served Page</title><p>served</p>");
                    // The reply gives no length, so closing the connection marks its end.
                    // disconnectFromHost() first lets the written bytes go out.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
};

} // namespace

TEST_F(WebEngineBrowserTest, LocalPathLoadsWithNavigationProgressAddressAndTitle)
{
    NavigationLog log(*browser);
    QSignalSpy progress(browser, &WebBrowser::ProgressChange);
    QSignalSpy status(browser, &WebBrowser::StatusTextChange);
    EXPECT_EQ(browser->LocationURL(), QString());
    ASSERT_TRUE(navigates(path(u"first.html"_s)));

    // Asked for while nothing was shown yet.
    EXPECT_EQ(log.shownBefore, QStringList{QString()});
    EXPECT_EQ(log.urls, QStringList{fileUrl(u"first.html"_s)});
    EXPECT_TRUE(log.extrasEmpty);
    EXPECT_EQ(browser->LocationURL(), fileUrl(u"first.html"_s));
    EXPECT_EQ(browser->LocationName(), u"First Page"_s);
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.first().at(0).toInt(), 0);
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    for (const QList<QVariant> &event : progress)
        EXPECT_EQ(event.at(1).toInt(), 100);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), u"Done"_s);
}

TEST_F(WebEngineBrowserTest, CancelledNavigationsLeaveThePageAsItWas)
{
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    NavigationLog log(*browser, {fileUrl(u"second.html"_s)});

    // Both a navigation asked for and a link clicked in the page are cancelled.
    browser->Navigate(fileUrl(u"second.html"_s));
    // Waits for the announcement, since a cancelled navigation brings no new page to wait for.
    // Clicking after it keeps the log's order certain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.urls.size() == 1; }, LoadTimeout));
    page()->runJavaScript(u"document.getElementById('next').click()"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.urls.size() == 2; }, LoadTimeout));
    browser->Navigate(fileUrl(u"third.html"_s));
    // The cancelled navigations may still report their end; wait for the page itself.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return browser->LocationName() == "Third Page"_L1; }, LoadTimeout));

    EXPECT_EQ(log.urls, (QStringList{fileUrl(u"second.html"_s), fileUrl(u"second.html"_s),
                                     fileUrl(u"third.html"_s)}));
    // The third page was asked for while the first still showed.
    EXPECT_EQ(log.shownBefore.last(), fileUrl(u"first.html"_s));
}

TEST_F(WebEngineBrowserTest, BackAndForwardAreAnnouncedAndReturnToTheirPages)
{
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    ASSERT_TRUE(navigates(path(u"second.html"_s)));
    NavigationLog log(*browser);

    ASSERT_TRUE(loads([&] { browser->GoBack(); }));
    EXPECT_EQ(browser->LocationName(), u"First Page"_s);
    ASSERT_TRUE(loads([&] { browser->GoForward(); }));
    EXPECT_EQ(browser->LocationName(), u"Second Page"_s);
    ASSERT_TRUE(loads([&] { browser->Refresh(); }));
    EXPECT_EQ(browser->LocationURL(), fileUrl(u"second.html"_s));

    // A refresh stays on the page it was announced for.
    EXPECT_EQ(log.urls, (QStringList{fileUrl(u"first.html"_s), fileUrl(u"second.html"_s)}));
}

// The engine opens the blank page without asking the page first; it is announced all the same.
TEST_F(WebEngineBrowserTest, BlankPageIsAnnouncedOnceAndCanBeCancelled)
{
    TestConfigHome home; // the default home page, the blank one
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    {
        NavigationLog refused(*browser, {u"about:blank"_s});
        // An empty address asks for the blank page. Its announcement is checked without waiting,
        // so it has to come from within Navigate().
        browser->Navigate(QString());
        EXPECT_EQ(refused.urls, QStringList{u"about:blank"_s});
        EXPECT_EQ(refused.shownBefore, QStringList{fileUrl(u"first.html"_s)});
        // Showing that nothing happens takes the full half second: a page that was loaded after
        // all gets that long to change the title.
        EXPECT_FALSE(
            QTest::qWaitFor([&] { return browser->LocationName() != "First Page"_L1; }, 500));
        // The connection would outlive the log whose lists its lambda fills. This drops every
        // connection to the signal, not just that one.
        QObject::disconnect(browser, &WebBrowser::BeforeNavigate, nullptr, nullptr);
    }
    NavigationLog log(*browser);
    ASSERT_TRUE(loads([&] { browser->GoHome(); }));
    EXPECT_EQ(log.urls, QStringList{u"about:blank"_s});
    EXPECT_EQ(browser->LocationURL(), u"about:blank"_s);

    // The engine's own pages after it still are announced by the engine, once each.
    ASSERT_TRUE(navigates(path(u"second.html"_s)));
    EXPECT_EQ(log.urls, (QStringList{u"about:blank"_s, fileUrl(u"second.html"_s)}));
}

TEST_F(WebEngineBrowserTest, EnginesViewCoversThePlacedControlAtAnySize)
{
    form.show();
    // In pixels these are 241 by 154, 1 by 2 and an empty control.
    for (const QSize twips : {QSize(3615, 2310), QSize(15, 30), QSize(0, 0)}) {
        browser->setWidth(twips.width());
        browser->setHeight(twips.height());
        EXPECT_EQ(browser->size(), twips / 15);
        EXPECT_EQ(browser->backend()->widget()->geometry(), browser->rect());
    }
}

TEST_F(WebEngineBrowserTest, BareHostOpensAsAWebAddress)
{
    LoopbackServer server;
    ASSERT_TRUE(server.isListening());
    const QString typed = u"127.0.0.1:%1/start"_s.arg(server.serverPort());
    ASSERT_TRUE(navigates(typed));
    EXPECT_EQ(browser->LocationURL(), u"http://"_s + typed);
    EXPECT_EQ(browser->LocationName(), u"Served Page"_s);
}

TEST_F(WebEngineBrowserTest, UnreachableAndNonsenseAddressesShowAnErrorPage)
{
    // Nothing listens on a port that was just freed.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString unreachable = u"http://127.0.0.1:%1/"_s.arg(port);
    ASSERT_TRUE(navigates(unreachable));
    EXPECT_EQ(browser->LocationURL(), unreachable);

    NavigationLog log(*browser);
    ASSERT_TRUE(navigates(u"a b c"_s));
    EXPECT_EQ(log.urls, QStringList{u"a b c"_s});
    EXPECT_EQ(browser->LocationURL(), u"a b c"_s);
    EXPECT_EQ(browser->LocationName(), u"Cannot open this address"_s);

    // The browser goes on working afterwards.
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    EXPECT_EQ(browser->LocationURL(), fileUrl(u"first.html"_s));
}

TEST_F(WebEngineBrowserTest, FocusedPageTakesSelectAllAndCopyAsKeystrokes)
{
    QSignalSpy gotFocus(browser, &WebBrowser::GotFocus);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    QApplication::clipboard()->setText(u"before"_s);

    browser->setFocus();
    // The focus has to end up inside the browser, perhaps not at once, and the whole hand-over
    // must count as one GotFocus.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused && browser->isAncestorOf(focused);
    }));
    EXPECT_EQ(gotFocus.count(), 1);

    // As the keystroke sender does: key events to whatever holds the focus.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_C}) {
        // The text follows from the key: for Key_C, 'a' + 2 gives c. Select all has to come before
        // copy, or there is no selection to copy.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier,
                        QString(QChar(u'a' + (key - Qt::Key_A))));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, press.text());
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QApplication::clipboard()->text().contains("Some words to copy"_L1); },
        LoadTimeout))
        << QApplication::clipboard()->text().toStdString();
}

TEST_F(WebEngineBrowserTest, BrowserCanGoAwayWhileLoadingOrFocused)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    browser->setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return browser->isAncestorOf(QApplication::focusWidget()); }));
    // Nothing returns to the event loop between these two lines, so the browser is deleted with
    // the navigation just started and the focus still inside it.
    browser->Navigate(path(u"second.html"_s));
    delete browser;

    // Another browser in the same form still works.
    browser = new WebBrowser(&form);
    // A child added to a form already visible stays hidden until shown. Storing it in the
    // fixture's pointer lets navigates() work on the new one.
    browser->show();
    ASSERT_TRUE(navigates(path(u"third.html"_s)));
    EXPECT_EQ(browser->LocationName(), u"Third Page"_s);
}

TEST_F(WebEngineBrowserTest, HoveringALinkReportsItsAddress)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(navigates(path(u"first.html"_s)));
    QSignalSpy status(browser, &WebBrowser::StatusTextChange);

    const auto statusIs = [&](const QString &text) {
        return !status.isEmpty() && status.last().at(0).toString() == text;
    };
    // The engine's view hands its input to its focus proxy, so mouse events are sent there rather
    // than to the view.
    QWidget *surface = browser->backend()->widget()->focusProxy();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Moved again on each poll, because a move made before the page reacts to the pointer
            // would be lost.
            QTest::mouseMove(surface, QPoint(50, 50));
            return statusIs(fileUrl(u"second.html"_s));
        },
        LoadTimeout));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::mouseMove(surface, QPoint(50, 300));
            return statusIs(QString());
        },
        LoadTimeout));
}

TEST_F(WebEngineBrowserTest, NewWindowsOfAPageOpenInTheDesktopsBrowser)
{
    RecordingBrowser desktop;
    writePage(
        u"opener.html"_s,
        u"<title>Opener</title><body style='margin:0'>"
        "<a target='_blank' href='second.html' style='display:block;width:300px;height:100px'>"
        "Out</a></body>"_s);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(navigates(path(u"opener.html"_s)));
    NavigationLog log(*browser);

    // A link that opens a new window.
    QWidget *surface = browser->backend()->widget()->focusProxy();
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(desktop.waitForRuns(1)) << "the link's window did not open";
    // The first element is the argument count: one run with one argument, the address resolved
    // against the opener's.
    EXPECT_EQ(desktop.runs(), (QList<QStringList>{{u"1"_s, fileUrl(u"second.html"_s)}}));

    // A script's windows: an empty one has nothing to pass on. The engine hands the windows
    // over in the order they were opened, so once the second one's run is there, a run for the
    // empty one would have been started before it.
    page()->runJavaScript(u"window.open(''); window.open('third.html');"_s);
    const QStringList third{u"1"_s, fileUrl(u"third.html"_s)};
    // Looks for the entry instead of an index: runs() lists files by name, which ends in the
    // process id, so its order need not be the launch order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.runs().contains(third); }, 10000))
        << "the script's window did not open";
    EXPECT_EQ(desktop.runs().size(), 2);

    // The opener stays where it was, and nothing was announced for it.
    EXPECT_EQ(browser->LocationURL(), fileUrl(u"opener.html"_s));
    EXPECT_TRUE(log.urls.isEmpty());
}
