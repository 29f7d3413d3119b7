// Starts like kzr, presses OK on the start-up screen at once, and prints monotonic-clock
// marks: "MARK loaded <ns>" once the load sequence has run and the pages of KZR_BENCH_PAGES
// (separated by '|') are opened, "MARK pages <ns>" once every one has finished loading.
#include "GlobalForms.h"
#include "MDIForm1.h"
#include "ProgramStart.h"
#include "SettingsStore.h"
#include "WebBrowser.h"
#include "WebEngineSetup.h"
#include "form1.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {
long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void mark(const char *name)
{
    std::printf("MARK %s %lld\n", name, nowNs());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kzr"));

    const QStringList pages =
        qEnvironmentVariable("KZR_BENCH_PAGES").split(u'|', Qt::SkipEmptyParts);
    // The category start pages are the user's; the probe opens its own pages instead.
    for (int n = 1; n <= 6; ++n)
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c"_s + QString::number(n), u"0"_s);
    int loaded = 0;
    auto openPages = [&pages, &loaded] {
        for (const QString &page : pages) {
            form1 *child = kzr::MDIForm1->createForm1();
            child->Show();
            QObject::connect(child->Web1, &WebBrowser::ProgressChange, child->Web1,
                             [&loaded, &pages, done = false](int p, int max) mutable {
                                 if (done || p < max)
                                     return;
                                 done = true;
                                 if (++loaded == pages.size())
                                     mark("pages");
                             });
            child->Web1->Navigate(page);
        }
    };

    ProgramStart::begin();
    QTimer::singleShot(0, [&openPages] {
        kzr::splash->Command1_Click();
        openPages();
        mark("loaded");
    });
    return app.exec();
}
