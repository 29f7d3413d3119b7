#include "KzrScreen.h"
#include "XSession.h"

#include <QFile>
#include <QLatin1StringView>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {
// The arrows of the three site directories and of the address box, inside the main window.
constexpr QPoint kDirectoryArrows[] = {{148, 95}, {325, 95}, {485, 95}};
constexpr QPoint kAddressArrow(605, 128);
// The menus' access keys, left to right.
const char *const kMenuKeys[] = {"f", "t", "d", "s", "g", "i", "m", "y", "w", "h"};
// What the engine prints once the main window no longer composes its views.
const char *const kBrokenCompositionLines[] = {"Failed to make context current",
                                               "non-opengl surface"};
} // namespace

// The real program on a desktop: lists, menus, dialogs, the tray and new windows leave the main
// window drawn; the tray stand-in behaves like an icon of the notification area.
class DesktopE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
        if (QStandardPaths::findExecutable(u"import"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty())
            GTEST_SKIP() << "needs ImageMagick's import and xwininfo to read the screen";
        kzr = start();
        ASSERT_EQ(kzr->state(), QProcess::Running);
    }
    void TearDown() override
    {
        XSession::stop(kzr.get());
        XSession::stop(second.get());
    }

    std::unique_ptr<QProcess> start()
    {
        return x.start(QStringLiteral(KZR_EXECUTABLE), {},
                       errors.filePath(u"kzr%1.err"_s.arg(++started)));
    }
    QString errorOutput() const
    {
        QFile file(errors.filePath(u"kzr1.err"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    // Start-up screen, OK: the stand-in of the copy started last, once it is painted.
    QString toTray(const QStringList &iconsBefore = {})
    {
        QString screen;
        XSession::waitFor([&] {
            const QStringList screens = x.visibleWindows(kSplash);
            screen = screens.isEmpty() ? QString() : screens.first();
            return !screen.isEmpty();
        });
        if (screen.isEmpty())
            return {};
        x.click(screen, kOkButton.x(), kOkButton.y());
        if (!iconsBefore.isEmpty()) {
            const QString question = x.waitForWindow(u"Already running"_s);
            if (question.isEmpty())
                return {};
            x.key(question, u"alt+y"_s);
        }
        QString icon;
        XSession::waitFor([&] {
            for (const QString &w : x.visibleWindows(kTray)) {
                if (!iconsBefore.contains(w))
                    icon = w;
            }
            return !icon.isEmpty();
        });
        return !icon.isEmpty() && x.waitUntilPainted(icon) ? icon : QString();
    }
    QString restore(const QString &icon)
    {
        x.click(icon, 20, 20, 1, 2);
        return x.waitForWindow(kMain);
    }
    // The main window's X window is made anew when the first browser needs another kind of
    // surface, so it is found by being the largest of the program's windows.
    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    QStringList windows() { return x.visibleWindowsOfClass(u"kzr"_s); }
    bool gone(const QString &window)
    {
        return XSession::waitFor([&] { return !windows().contains(window); });
    }

    // The parts of the main window that came back black; empty when every part is drawn.
    // Each is compared with what it showed when the window first came up.
    struct Part
    {
        const char *name;
        QRect area; // inside the main window
        double shown = -1;
    };
    QStringList blackParts(const QList<Part> &parts)
    {
        const QRect g = x.geometry(mainWindow());
        QStringList black;
        for (const Part &p : parts) {
            const double now = x.brightness(p.area.translated(g.topLeft()));
            if (now < 0.2 || std::abs(now - p.shown) > 0.1)
                black << u"%1 (%2, was %3)"_s.arg(QLatin1StringView(p.name)).arg(now).arg(p.shown);
        }
        return black;
    }
    QList<Part> mainWindowParts()
    {
        const QRect g = x.geometry(mainWindow());
        QList<Part> parts = {
            {"menu bar", QRect(0, 0, g.width(), 18)},
            {"top strip", QRect(0, 22, 480, 48)},
            {"coolbar", QRect(0, 112, g.width(), 32)},
            {"status bar", QRect(0, g.height() - 20, g.width(), 18)},
        };
        for (Part &p : parts)
            p.shown = x.brightness(p.area.translated(g.topLeft()));
        return parts;
    }

    // Opens a pop-up (a list or a menu) with `open`, then closes it with Escape.
    bool openAndClose(const std::function<void()> &open)
    {
        const QStringList before = windows();
        open();
        const QString popup = x.waitForPopup(u"kzr"_s, before);
        if (popup.isEmpty())
            return false;
        x.key(popup, u"Escape"_s);
        return gone(popup);
    }

    XSession x;
    QTemporaryDir errors;
    int started = 0;
    std::unique_ptr<QProcess> kzr;
    std::unique_ptr<QProcess> second;
};

TEST_F(DesktopE2e, ListsMenusDialogsTheTrayAndNewWindowsLeaveTheMainWindowDrawn)
{
    const QString main = restore(toTray());
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(x.waitUntilPainted(main));
    const QList<Part> parts = mainWindowParts();
    for (const Part &p : parts)
        ASSERT_GT(p.shown, 0.2) << p.name << " is black from the start";
    const int nativeBefore = x.nativeDescendants(main);
    ASSERT_GE(nativeBefore, 0);

    for (const QPoint &arrow : kDirectoryArrows) {
        EXPECT_TRUE(openAndClose([&] { x.click(mainWindow(), arrow.x(), arrow.y()); }))
            << "the list at " << arrow.x() << ", " << arrow.y() << " did not open and close";
    }
    for (const char *menu : kMenuKeys) {
        EXPECT_TRUE(openAndClose([&] { x.key(mainWindow(), u"alt+"_s + QLatin1StringView(menu)); }))
            << "menu " << menu;
    }
    // The Settings dialog, closed with its own button.
    const QStringList before = windows();
    x.key(mainWindow(), u"ctrl+o"_s);
    const QString dialog = x.waitForPopup(u"kzr"_s, before);
    ASSERT_FALSE(dialog.isEmpty()) << "no Settings dialog";
    x.key(dialog, u"alt+c"_s);
    EXPECT_TRUE(gone(dialog));

    EXPECT_EQ(blackParts(parts), QStringList()) << "after the lists, menus and the dialog";
    EXPECT_EQ(x.nativeDescendants(mainWindow()), nativeBefore);

    x.key(mainWindow(), u"F2"_s);
    const QString icon = x.waitForWindow(kTray);
    ASSERT_FALSE(icon.isEmpty()) << "F2 put no icon up";
    ASSERT_FALSE(restore(icon).isEmpty()) << "no way back from the tray";
    ASSERT_TRUE(x.waitUntilPainted(mainWindow()));
    EXPECT_EQ(blackParts(parts), QStringList()) << "after a trip to the tray";

    const qsizetype pages = x.pages().size();
    x.key(mainWindow(), u"F6"_s);
    ASSERT_TRUE(XSession::waitFor([&] { return x.pages().size() > pages; }))
        << "F6 opened no window";
    // The address list holds the new window's address now.
    for (const QPoint &arrow : {kDirectoryArrows[0], kAddressArrow})
        EXPECT_TRUE(openAndClose([&] { x.click(mainWindow(), arrow.x(), arrow.y()); }));
    EXPECT_TRUE(XSession::waitFor([&] { return blackParts(parts).isEmpty(); }))
        << "after F6: " << blackParts(parts).join(u", "_s).toStdString();
    EXPECT_EQ(x.nativeDescendants(mainWindow()), nativeBefore);

    const QString err = errorOutput();
    for (const char *line : kBrokenCompositionLines)
        EXPECT_FALSE(err.contains(QLatin1StringView(line))) << line;
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

TEST_F(DesktopE2e, ClicksOnTheStandInWhileItsMenuIsOpenGoToTheMenu)
{
    const QString icon = toTray();
    ASSERT_FALSE(icon.isEmpty());
    // The menu opens upwards from the pointer and covers the stand-in's top.
    QStringList before = windows();
    x.click(icon, 10, 10, 3);
    const QString menu = x.waitForPopup(u"kzr"_s, before);
    ASSERT_FALSE(menu.isEmpty()) << "no tray menu";
    x.click(icon, 30, 32, 1, 2);
    ASSERT_TRUE(gone(menu)) << "the click beside the menu did not close it";

    // Events arrive in order: once the menu has opened again, the double-click was handled.
    before = windows();
    x.click(icon, 10, 10, 3);
    const QString again = x.waitForPopup(u"kzr"_s, before);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(x.visibleWindows(kMain).isEmpty()) << "the double-click restored the window";
    x.key(again, u"Escape"_s);
    ASSERT_TRUE(gone(again));
    EXPECT_FALSE(restore(icon).isEmpty()) << "a double-click no longer restores";
}

TEST_F(DesktopE2e, EachCopysStandInHasAPlaceOfItsOwnAndBringsBackThatCopy)
{
    const QString first = toTray();
    ASSERT_FALSE(first.isEmpty());
    second = start();
    const QString other = toTray({first});
    ASSERT_FALSE(other.isEmpty()) << "the second copy put no stand-in up";
    EXPECT_FALSE(x.geometry(first).intersects(x.geometry(other)));

    // Each brings back its own copy's main window.
    const QString secondMain = restore(other);
    ASSERT_FALSE(secondMain.isEmpty());
    ASSERT_TRUE(XSession::waitFor([&] { return x.visibleWindows(kMain).size() == 1; }));
    EXPECT_FALSE(restore(first).isEmpty());
    EXPECT_TRUE(XSession::waitFor([&] { return x.visibleWindows(kMain).size() == 2; }));
}

TEST_F(DesktopE2e, ThePointerRestingOnTheStandInShowsItsTip)
{
    const QString icon = toTray();
    ASSERT_FALSE(icon.isEmpty());
    const QStringList before = windows();
    const QRect g = x.geometry(icon);
    // The tip comes once the pointer rests after a move inside; a move the toolkit saw only as
    // the pointer entering starts no wait for it, so the pointer moves again until it comes.
    QString tip;
    for (int attempt = 0; attempt < 8 && tip.isEmpty(); ++attempt) {
        const QString at = QString::number(12 + attempt * 2);
        x.xdotool({u"mousemove"_s, u"--window"_s, icon, at, at});
        XSession::waitFor(
            [&] {
                const QStringList now = windows();
                for (const QString &w : now) {
                    if (!before.contains(w))
                        tip = w;
                }
                return !tip.isEmpty();
            },
            4000);
    }
    ASSERT_FALSE(tip.isEmpty()) << "no tip came up";
    EXPECT_TRUE(x.geometry(tip).adjusted(-60, -60, 60, 60).intersects(g)) << "a tip elsewhere";
    EXPECT_TRUE(x.visibleWindows(kMain).isEmpty());
}
