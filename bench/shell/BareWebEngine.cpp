// The bare program: one window with as many browser views as pages given on the command line,
// printing "MARK shown <ns>" once the views exist and "MARK pages <ns>" once all have loaded.
// With --hidden first, the window is hidden again at once, as kzr hides its main window at the
// end of its load, so neither pays for drawing the pages.
#include <QApplication>
#include <QGridLayout>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
void mark(const char *name)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("MARK %s %lld\n", name, ts.tv_sec * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList pages = app.arguments().mid(1);
    const bool hidden = !pages.isEmpty() && pages.first() == QLatin1String("--hidden");
    if (hidden)
        pages.removeFirst();
    QWidget window;
    auto *grid = new QGridLayout(&window);
    int loaded = 0;
    for (int i = 0; i < pages.size(); ++i) {
        auto *view = new QWebEngineView(&window);
        grid->addWidget(view, i / 3, i % 3);
        QObject::connect(view, &QWebEngineView::loadFinished, view,
                         [&loaded, &pages, done = false](bool) mutable {
                             if (done)
                                 return;
                             done = true;
                             if (++loaded == pages.size())
                                 mark("pages");
                         });
        view->load(QUrl::fromUserInput(pages.at(i)));
    }
    window.resize(900, 700);
    window.show();
    if (hidden)
        window.hide();
    mark("shown");
    return app.exec();
}
