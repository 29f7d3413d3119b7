#include "WebInputWait.h"

#include "SendKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <memory>

namespace {

constexpr int kTimeoutMs = 3000;
constexpr int kCopyTimeoutMs = 1000;

QWebEngineView *viewOf(QObject *target)
{
    for (QObject *o = target; o; o = o->parent()) {
        if (auto *view = qobject_cast<QWebEngineView *>(o))
            return view;
    }
    return nullptr;
}

// The engine hands every key event that the page did not take back to the view's parent,
// in order, once the page has processed it. Key releases are hardly ever taken, so the
// return of the last release sent tells that the page is through with all of them.
class ReturnedReleases : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            ++counts[static_cast<QKeyEvent *>(event)->key()];
        return false;
    }
    QHash<int, int> counts;
};

// What the keys sent out (a copy to the clipboard) arrives on another channel; a script's
// answer asked for afterwards comes after it.
void scriptRoundTrip(QWebEngineView *view)
{
    QEventLoop loop;
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    view->page()->runJavaScript(QStringLiteral("0"), [&loop](const QVariant &) { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

forms::KeystrokeFinish prepare(QObject *target)
{
    QWebEngineView *view = viewOf(target);
    if (!view || !view->parentWidget())
        return {};
    auto spy = std::make_shared<ReturnedReleases>();
    QPointer<QWidget> parent = view->parentWidget();
    parent->installEventFilter(spy.get());
    QPointer<QWebEngineView> guard(view);
    return [spy, parent, guard](int lastReleasedKey, int releases) {
        QElapsedTimer waited;
        waited.start();
        while (parent && spy->counts.value(lastReleasedKey) < releases &&
               waited.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(
                QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
        if (parent)
            parent->removeEventFilter(spy.get());
        if (guard)
            scriptRoundTrip(guard);
    };
}

} // namespace

void installWebInputWait()
{
    forms::setKeystrokeWaiter(&prepare);
}

void copyToClipboard(const std::function<void()> &send)
{
    bool changed = false;
    const QMetaObject::Connection watch = QObject::connect(
        QGuiApplication::clipboard(), &QClipboard::dataChanged, [&changed] { changed = true; });
    send();
    const bool inPage = viewOf(QApplication::focusWidget()) != nullptr;
    QElapsedTimer waited;
    waited.start();
    while (inPage && !changed && waited.elapsed() < kCopyTimeoutMs)
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(watch);
}
