// Starts like kzr, presses OK on the start-up screen at once, and prints monotonic-clock
// marks: "MARK loaded <ns>" at the end of the load sequence, "MARK pages <ns>" once every page
// of KZR_BENCH_PAGES (separated by '|') has finished loading.
#include "GlobalForms.h"
#include "LoadSteps.h"
#include "MDIForm1.h"
#include "ProgramStart.h"
#include "WebBrowser.h"
#include "WebEngineSetup.h"
#include "form1.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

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
    int loaded = 0;
    LoadSteps::set(LoadStep::LoadSites, [&pages, &loaded](MDIForm1 &main) {
        for (const QString &page : pages) {
            form1 *child = main.createForm1();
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
    });

    ProgramStart::begin();
    QTimer::singleShot(0, [] {
        kzr::splash->Command1_Click();
        mark("loaded");
    });
    return app.exec();
}
