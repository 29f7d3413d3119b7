/*
 * Replaces the session's settings file before launching the program, clicks through the start-up
 * screen into the tray, and then polls the engine's page list for both stored local pages.
 */
#include "KzrScreen.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {

QString page(const char *name)
{
    // This text is compared for equality with the address the engine reports, so it has to be a
    // complete file URL and not a bare path.
    return QUrl::fromLocalFile(QStringLiteral(KZR_TEST_DATA_DIR "/") + QLatin1String(name))
        .toString();
}
} // namespace

// The real program at start opens the stored additional page and the ticked category start
// page in the real engine.
TEST(StartPagesE2e, StoredPagesOpenAtStart)
{
    XSession x;
    ASSERT_TRUE(x.ready()) << "Xvfb did not start";
    QDir(x.configHome()).mkpath(u"KZR"_s);
    // The XSession constructor has already written this file with c1 to c6 set to 0; Truncate
    // discards that text, so the string below is the whole content.
    QFile settings(x.configHome() + u"/KZR/moKZR3.ini"_s);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Both markers are filled in one pass, so an escape such as %20 inside the first URL is not
    // taken for a marker.
    const QString ini = u"[Startup]\nc1=0\nc2=1\nc3=0\nc4=0\nc5=0\nc6=0\nstwo=%1\n"
                        u"[Startup1]\nc1=1\nsone=%2\n"_s.arg(page("one.html"), page("two.html"));
    settings.write(ini.toUtf8());
    settings.close();

    std::unique_ptr<QProcess> kzr = x.start(QStringLiteral(KZR_EXECUTABLE));
    ASSERT_EQ(kzr->state(), QProcess::Running);
    const QString screen = x.waitForWindow(kSplash);
    ASSERT_FALSE(screen.isEmpty()) << "no start-up screen";
    x.click(screen, kOkButton.x(), kOkButton.y());
    ASSERT_FALSE(x.waitForWindow(kTray).isEmpty()) << "not in the tray";

    EXPECT_TRUE(XSession::waitFor([&] { return x.hasPage(page("one.html"), u"Local One"_s); }))
        << "the Tools start page";
    EXPECT_TRUE(XSession::waitFor([&] { return x.hasPage(page("two.html"), u"Local Two"_s); }))
        << "additional page 1";
    EXPECT_EQ(x.pages().size(), 2) << "unticked rows open nothing";

    XSession::stop(kzr.get());
}
