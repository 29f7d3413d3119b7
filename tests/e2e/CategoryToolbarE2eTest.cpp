#include "KzrScreen.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {
// The category toolbar's row, below the menu bar.
constexpr int kToolbarRow = 50;
// The two test pages' backgrounds, as the screen shows them.
const QString kRed = u"#C00000"_s;
const QString kBlue = u"#0000C0"_s;
// A new window's empty page.
const QString kBlank = u"#FFFFFF"_s;
} // namespace

// The real program's category toolbar: a click on an item brings that category's own window
// forward, seen by the page each window shows.
class CategoryToolbarE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
        beforeStart();
        kzr = x.start(QStringLiteral(KZR_EXECUTABLE));
        ASSERT_EQ(kzr->state(), QProcess::Running);
    }
    void TearDown() override { XSession::stop(kzr.get()); }

    virtual void beforeStart() {}
    QString waitForWindow(const QString &title) { return x.waitForWindow(title); }
    // Start-up screen, OK, then a double-click on the tray icon.
    bool startAndRestore() { return !x.bringUpKzr().isEmpty(); }
    // The main window's X window is made anew when the first browser needs another kind of
    // surface, so it is found by being the largest of the program's windows.
    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    void clickToolbarItem(int n)
    {
        x.click(mainWindow(), int((n - 0.5) * 66.667 + 15), kToolbarRow);
    }
    // The colour shown in the middle of the lower child area, where a maximised child's page is.
    QString pageColour()
    {
        const QRect g = x.geometry(mainWindow());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KZR_IMPORT),
                {u"-window"_s, u"root"_s, u"-crop"_s,
                 u"1x1+%1+%2"_s.arg(g.x() + g.width() / 2).arg(g.y() + g.height() * 7 / 10),
                 u"-depth"_s, u"8"_s, u"txt:-"_s});
        p.waitForFinished(10000);
        const QString out = QString::fromLatin1(p.readAllStandardOutput());
        // The one pixel's line: "0,0: (192,0,0)  #C00000  srgb(192,0,0)".
        static const QRegularExpression colour(u"^0,0:.*(#[0-9A-Fa-f]{6})"_s,
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = colour.match(out);
        return m.hasMatch() ? m.captured(1).toUpper() : QString();
    }
    // The pixels of item n's slot in the toolbar row, as text, one line per pixel.
    QString slotPixels(int n)
    {
        const QRect g = x.geometry(mainWindow());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        p.setProcessEnvironment(env);
        p.start(
            QStringLiteral(KZR_IMPORT),
            {u"-window"_s, u"root"_s, u"-crop"_s,
             u"60x40+%1+%2"_s.arg(g.x() + int((n - 1) * 66.667 + 18)).arg(g.y() + kToolbarRow - 25),
             u"-depth"_s, u"8"_s, u"txt:-"_s});
        p.waitForFinished(10000);
        return QString::fromLatin1(p.readAllStandardOutput());
    }
    void pointTo(int n)
    {
        x.xdotool({u"mousemove"_s, u"--window"_s, mainWindow(),
                   QString::number(int((n - 0.5) * 66.667 + 15)), QString::number(kToolbarRow)});
    }
    bool pageColourBecomes(const QString &colour)
    {
        const bool shown = XSession::waitFor([&] { return pageColour() == colour; });
        if (!shown)
            ADD_FAILURE() << "shown: " << pageColour().toStdString();
        return shown;
    }
    static QString page(const char *name)
    {
        return QDir(QStringLiteral(KZR_TEST_DATA_DIR)).absoluteFilePath(QString::fromLatin1(name));
    }

    XSession x;
    std::unique_ptr<QProcess> kzr;
};

TEST_F(CategoryToolbarE2e, ClickingAnItemBringsItsCategoryWindowForward)
{
    ASSERT_TRUE(startAndRestore()) << "the main window did not come up";

    // News (item 1) opens its window over the empty child area; the address box loads into it.
    // The first browser makes the main window's X window anew, and the screen is black while
    // it is, so only the new window's empty page shows that the window is up.
    ASSERT_NE(pageColour(), kBlank);
    clickToolbarItem(1);
    ASSERT_TRUE(pageColourBecomes(kBlank)) << "no window came up";
    x.enterAddress(page("category-red.html"));
    ASSERT_TRUE(pageColourBecomes(kRed)) << "the News window did not show its page";

    // Search (item 4) opens a second window, without a page of ours, in front.
    clickToolbarItem(4);
    ASSERT_TRUE(pageColourBecomes(kBlank)) << "the Search window did not come forward";
    x.enterAddress(page("category-blue.html"));
    ASSERT_TRUE(pageColourBecomes(kBlue)) << "the Search window did not show its page";

    // News again: its own window comes back to the front with the page it had.
    clickToolbarItem(1);
    EXPECT_TRUE(pageColourBecomes(kRed)) << "the News window did not come forward";
    // The right button selects as well.
    x.click(mainWindow(), int(3.5 * 66.667 + 15), kToolbarRow, 3);
    EXPECT_TRUE(pageColourBecomes(kBlue)) << "a right-click did not bring Search forward";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}

// A registration left behind by a copy of the control that is gone: the program registers the
// control beside it again, and the toolbar works on the first start.
class StaleRegistrationE2e : public CategoryToolbarE2e
{
protected:
    void beforeStart() override
    {
        QTemporaryDir gone;
        ASSERT_TRUE(gone.isValid());
        const QString copy = gone.filePath(u"libstrimlet.so"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(STRIMLET_LIBRARY), copy));
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_s, x.configHome());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(OLE_REGISTER_TOOL), {copy});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        ASSERT_TRUE(registry().contains(copy.toUtf8()));
    }
    QByteArray registry()
    {
        QFile file(QDir(x.configHome()).filePath(u"ole/classes.json"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(StaleRegistrationE2e, TheToolbarWorksOnTheFirstStart)
{
    ASSERT_TRUE(startAndRestore()) << "the main window did not come up";
    ASSERT_NE(pageColour(), kBlank);
    clickToolbarItem(1);
    EXPECT_TRUE(pageColourBecomes(kBlank)) << "the toolbar did not open the News window";
    const QString beside =
        QFileInfo(QStringLiteral(KZR_EXECUTABLE)).dir().filePath(u"libstrimlet.so"_s);
    EXPECT_TRUE(registry().contains(QFileInfo(beside).absoluteFilePath().toUtf8()))
        << registry().toStdString();
}

TEST_F(CategoryToolbarE2e, PointerShowsTheItemUnderItHotAndTheOneItLeftAtRest)
{
    ASSERT_TRUE(startAndRestore()) << "the main window did not come up";
    // Away from the toolbar, both items rest.
    x.xdotool({u"mousemove"_s, u"--window"_s, mainWindow(), u"400"_s, u"400"_s});
    QString rest2 = slotPixels(2);
    ASSERT_TRUE(XSession::waitFor([&] {
        const QString now = slotPixels(2);
        const bool settled = now == rest2 && !now.isEmpty();
        rest2 = now;
        return settled;
    })) << "the toolbar did not settle";
    const QString rest3 = slotPixels(3);

    pointTo(2);
    EXPECT_TRUE(XSession::waitFor([&] { return slotPixels(2) != rest2; }))
        << "item 2 did not turn hot";
    pointTo(3);
    EXPECT_TRUE(XSession::waitFor([&] { return slotPixels(3) != rest3; }))
        << "item 3 did not turn hot";
    // The item left behind shows exactly its resting look again.
    EXPECT_TRUE(XSession::waitFor([&] { return slotPixels(2) == rest2; }))
        << "item 2 did not go back to rest";
    EXPECT_EQ(kzr->state(), QProcess::Running);
}
