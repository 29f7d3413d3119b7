#include "KzrScreen.h"
#include "XSession.h"

#include <QDir>
#include <QRect>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {
// The start-up screen's Exit button, in pixels.
constexpr QPoint kExitButton(156, 308);
} // namespace

class KzrE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
        kzr = x.start(QStringLiteral(KZR_EXECUTABLE));
        ASSERT_EQ(kzr->state(), QProcess::Running);
    }
    void TearDown() override
    {
        XSession::stop(kzr.get());
        XSession::stop(second.get());
    }

    QString waitForWindow(const QString &title) { return x.waitForWindow(title); }
    bool waitUntilGone(const QString &title)
    {
        return XSession::waitFor([&] { return x.visibleWindows(title).isEmpty(); });
    }
    static bool ended(QProcess &p, int timeoutMs = 20000)
    {
        return p.state() == QProcess::NotRunning || p.waitForFinished(timeoutMs);
    }

    // Start-up screen, OK, and the program sits in the tray.
    QString toTray()
    {
        const QString screen = waitForWindow(kSplash);
        if (screen.isEmpty())
            return {};
        x.click(screen, kOkButton.x(), kOkButton.y());
        const QString icon = waitForWindow(kTray);
        return !icon.isEmpty() && x.waitUntilPainted(icon) ? icon : QString();
    }
    QString restore(const QString &trayIcon)
    {
        x.click(trayIcon, 20, 20, 1, 2);
        return waitForWindow(kMain);
    }
    // The main window: its title changes after Stop, and its X window is made anew when the
    // first browser needs another kind of surface, so it is found by being the largest.
    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    // F6, then the new child's browser page exists.
    bool newWindow()
    {
        const qsizetype before = x.pages().size();
        x.key(mainWindow(), u"F6"_s);
        return XSession::waitFor([&] { return x.pages().size() > before; }) &&
               !mainWindow().isEmpty();
    }
    QString waitForPopup(const QStringList &before) { return x.waitForPopup(u"kzr"_s, before); }
    // Opens a menu with its access key and chooses an item of it.
    bool chooseFromMenu(const QString &menuKey, const QString &itemKey)
    {
        const QString main = mainWindow();
        const QStringList before = x.visibleWindowsOfClass(u"kzr"_s);
        x.key(main, menuKey);
        const QString menu = waitForPopup(before);
        if (menu.isEmpty())
            return false;
        x.key(menu, itemKey);
        return XSession::waitFor([&] { return !x.visibleWindowsOfClass(u"kzr"_s).contains(menu); });
    }
    // Go > Stop puts the active page's title into the main window's caption. Stop cancels a load
    // that is still running, so it is chosen only once the engine lists the page with its title.
    bool activePageTitleIs(const QString &title, const QString &address)
    {
        const QString url = QUrl::fromLocalFile(address).toString();
        if (!XSession::waitFor([&] { return x.hasPage(url, title); }))
            return false;
        return activeCaptionAfterStop(
            [&](const QString &shown) { return captionIs(shown, title); });
    }
    bool activeCaptionAfterStop(const std::function<bool(const QString &)> &matches)
    {
        return XSession::waitFor([&] {
            return chooseFromMenu(u"alt+g"_s, u"t"_s) && matches(x.windowName(mainWindow()));
        });
    }
    // Names the document the only browser shows ("origin time|ready state"): every document
    // has an origin time of its own, error pages included.
    QString shownDocument()
    {
        const QList<XSession::Page> all = x.pages();
        if (all.size() != 1)
            return {};
        return x.evaluate(all.first(), u"performance.timeOrigin + '|' + document.readyState"_s);
    }
    // For failure messages: the program, the caption and the engine's pages.
    QString pagesText()
    {
        QString text;
        const QList<XSession::Page> all = x.pages();
        for (const XSession::Page &p : all)
            text += u" ["_s + p.url + u" \""_s + p.title + u"\"]"_s;
        return text;
    }
    std::string shown()
    {
        const QString program = kzr->state() == QProcess::Running ? u"running"_s : u"ended"_s;
        return (u"kzr "_s + program + u"; caption \""_s + x.windowName(mainWindow()) +
                u"\"; pages:"_s + pagesText())
            .toStdString();
    }
    // The desktop shows a frame's caption with its maximised child's: "Caption - [Child]".
    static bool captionIs(const QString &shown, const QString &caption)
    {
        return shown == caption || shown.startsWith(caption + u" - ["_s);
    }
    static QString page(const char *name)
    {
        return QDir(QStringLiteral(KZR_TEST_DATA_DIR)).absoluteFilePath(QString::fromLatin1(name));
    }

    XSession x;
    std::unique_ptr<QProcess> kzr;
    std::unique_ptr<QProcess> second;
};

TEST_F(KzrE2e, StartupScreenOkLeavesTheMainWindowHiddenInTheTray)
{
    ASSERT_FALSE(waitForWindow(kSplash).isEmpty()) << "no start-up screen";
    const QString icon = toTray();
    ASSERT_FALSE(icon.isEmpty()) << "no tray icon or stand-in after OK";
    EXPECT_TRUE(waitUntilGone(kSplash));
    EXPECT_TRUE(x.visibleWindows(kMain).isEmpty()) << "the main window is shown";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

TEST_F(KzrE2e, ExitOnTheStartupScreenEndsTheProgram)
{
    const QString screen = waitForWindow(kSplash);
    ASSERT_FALSE(screen.isEmpty());
    x.click(screen, kExitButton.x(), kExitButton.y());
    EXPECT_TRUE(ended(*kzr));
    EXPECT_EQ(kzr->exitCode(), 0);
}

TEST_F(KzrE2e, DoubleClickRestoresWithoutTaskbarEntryAndF2PutsItBack)
{
    const QString icon = toTray();
    ASSERT_FALSE(icon.isEmpty());
    const QString main = restore(icon);
    ASSERT_FALSE(main.isEmpty()) << "double-click did not show the main window";
    EXPECT_TRUE(waitUntilGone(kTray)) << "the icon stayed";
    EXPECT_TRUE(
        x.xprop({u"-id"_s, main, u"_NET_WM_STATE"_s}).contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s));

    x.key(main, u"F2"_s);
    EXPECT_TRUE(waitUntilGone(kMain)) << "F2 did not hide the main window";
    const QString again = waitForWindow(kTray);
    ASSERT_FALSE(again.isEmpty()) << "F2 did not put the icon back";
    const QString shownAgain = restore(again);
    ASSERT_FALSE(shownAgain.isEmpty());
    EXPECT_TRUE(x.xprop({u"-id"_s, shownAgain, u"_NET_WM_STATE"_s})
                    .contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s));
}

TEST_F(KzrE2e, TrayMenuQuitEndsTheProcess)
{
    const QString icon = toTray();
    ASSERT_FALSE(icon.isEmpty());
    const QStringList before = x.visibleWindowsOfClass(u"kzr"_s);
    x.click(icon, 20, 20, 3);
    const QString menu = waitForPopup(before);
    ASSERT_FALSE(menu.isEmpty())
        << "no tray menu after a right-click on " << icon.toStdString() << "; " << shown()
        << "; pointer: "
        << x.xdotool({u"getmouselocation"_s, u"--shell"_s}).replace(u'\n', u' ').toStdString();
    x.key(menu, u"q"_s);
    EXPECT_TRUE(ended(*kzr)) << "Quit did not end the program";
}

TEST_F(KzrE2e, AddressBoxLoadsLocalPagesIntoTheActiveChildAndKeepsThemInTheHistory)
{
    ASSERT_FALSE(restore(toTray()).isEmpty());
    ASSERT_TRUE(newWindow());
    x.enterAddress(page("one.html"));
    EXPECT_TRUE(activePageTitleIs(u"Local One"_s, page("one.html"))) << shown();
    x.enterAddress(page("two.html"));
    EXPECT_TRUE(activePageTitleIs(u"Local Two"_s, page("two.html"))) << shown();
    EXPECT_TRUE(x.xprop({u"-id"_s, mainWindow(), u"_NET_WM_STATE"_s})
                    .contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s))
        << "the main window's new X window got a taskbar entry";

    // The history holds the new window's home page, then the two pages: pick the first page.
    const QString main = mainWindow();
    x.click(main, kAddressBox.x(), kAddressBox.y());
    const QStringList before = x.visibleWindowsOfClass(u"kzr"_s);
    x.key(main, u"alt+Down"_s);
    const QString list = waitForPopup(before);
    ASSERT_FALSE(list.isEmpty()) << "the address list did not open";
    x.key(list, u"Home Down Return"_s);
    EXPECT_TRUE(activePageTitleIs(u"Local One"_s, page("one.html"))) << shown();
}

TEST_F(KzrE2e, NewWindowOpensAnotherChildWindow)
{
    ASSERT_FALSE(restore(toTray()).isEmpty());
    ASSERT_TRUE(newWindow());
    x.enterAddress(page("one.html"));
    ASSERT_TRUE(activePageTitleIs(u"Local One"_s, page("one.html"))) << shown();
    ASSERT_TRUE(newWindow());
    // The new window is active and holds no page of ours.
    EXPECT_TRUE(activeCaptionAfterStop(
        [](const QString &shown) { return !captionIs(shown, u"Local One"_s); }));
    // The first window is still there: the Window menu's first entry.
    EXPECT_TRUE(chooseFromMenu(u"alt+w"_s, u"1"_s));
    EXPECT_TRUE(activeCaptionAfterStop(
        [](const QString &shown) { return captionIs(shown, u"Local One"_s); }));
}

TEST_F(KzrE2e, UnreachableAddressShowsTheEnginesPageAndNothingElseChanges)
{
    ASSERT_FALSE(restore(toTray()).isEmpty());
    ASSERT_TRUE(newWindow());
    // Each address is typed once the engine has shown its page for the one before: an address
    // given while that page is still being committed can be dropped by the engine.
    for (const QString &address : {u"http://nonexistent.invalid/"_s, u"::: not an address :::"_s}) {
        const QString before = shownDocument();
        x.enterAddress(address);
        EXPECT_TRUE(XSession::waitFor([&] {
            const QString now = shownDocument();
            return now != before && now.endsWith(u"|complete"_s);
        })) << "no page for "
            << address.toStdString() << "; " << shown();
    }
    EXPECT_TRUE(x.visibleWindows(kSplash).isEmpty()) << "a message box (titled KZR) came up";
    x.enterAddress(page("two.html"));
    EXPECT_TRUE(activePageTitleIs(u"Local Two"_s, page("two.html"))) << shown();
    EXPECT_TRUE(x.visibleWindows(kSplash).isEmpty()) << "a message box (titled KZR) came up";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

TEST_F(KzrE2e, SecondCopyAnsweredNoEndsBeforeAnyIconExists)
{
    ASSERT_FALSE(toTray().isEmpty());
    second = x.start(QStringLiteral(KZR_EXECUTABLE));
    const QString screen = XSession::waitFor([&] { return x.visibleWindows(kSplash).size() == 1; })
                               ? x.visibleWindows(kSplash).first()
                               : QString();
    ASSERT_FALSE(screen.isEmpty());
    x.click(screen, kOkButton.x(), kOkButton.y());
    const QString question = waitForWindow(u"Already running"_s);
    ASSERT_FALSE(question.isEmpty()) << "no already-running question";
    x.key(question, u"alt+n"_s);
    EXPECT_TRUE(ended(*second)) << "No did not end the second copy";
    EXPECT_EQ(x.visibleWindows(kTray).size(), 1) << "the second copy left an icon";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

TEST_F(KzrE2e, SigtermEndsTheProgramInOrder)
{
    ASSERT_FALSE(toTray().isEmpty());
    ::kill(pid_t(kzr->processId()), SIGTERM);
    EXPECT_TRUE(ended(*kzr));
    EXPECT_EQ(kzr->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kzr->exitCode(), 0);
}
