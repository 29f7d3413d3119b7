#include "WebInputWait.h"

#include "SendKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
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

// A wait on a nested event loop that ends when end() is called or the time is up. What calls
// end() may come after the wait is over, even after this object is gone: it then does nothing.
class BoundedWait
{
public:
    // Ends the wait (or the next one, when none runs yet).
    std::function<void()> ender() const
    {
        return [state = m_state] {
            state->ended = true;
            if (state->loop)
                state->loop->quit();
        };
    }
    void wait(int timeoutMs)
    {
        if (m_state->ended)
            return;
        QEventLoop loop;
        m_state->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

private:
    struct State
    {
        QPointer<QEventLoop> loop;
        bool ended = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The engine hands every key event that the page did not take back to the view's parent,
// in order, once the page has processed it. Key releases are hardly ever taken, so the
// return of the last release sent tells that the page is through with all of them.
class ReturnedReleases : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (++counts[key] == awaited.second && key == awaited.first && arrived)
                arrived();
        }
        return false;
    }
    QHash<int, int> counts;
    std::pair<int, int> awaited{Qt::Key_unknown, -1}; // key, releases
    std::function<void()> arrived;
};

// What the keys sent out (a copy to the clipboard) arrives on another channel; a script's
// answer asked for afterwards comes after it. The answer may come after the wait, or never.
void scriptRoundTrip(QWebEngineView *view)
{
    BoundedWait answer;
    view->page()->runJavaScript(QStringLiteral("0"),
                                [end = answer.ender()](const QVariant &) { end(); });
    answer.wait(kTimeoutMs);
}

forms::KeystrokeFinish prepare(QObject *target)
{
    QWebEngineView *view = viewOf(target);
    if (!view || !view->parentWidget())
        return {};
    // The filter is the parent's child, so it goes with it.
    QPointer<QWidget> parent = view->parentWidget();
    QPointer<ReturnedReleases> spy = new ReturnedReleases;
    spy->setParent(parent);
    parent->installEventFilter(spy);
    QPointer<QWebEngineView> guard(view);
    return [spy, guard](int lastReleasedKey, int releases) {
        if (spy && spy->counts.value(lastReleasedKey) < releases) {
            BoundedWait returned;
            spy->awaited = {lastReleasedKey, releases};
            spy->arrived = returned.ender();
            returned.wait(kTimeoutMs);
        }
        delete spy;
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
    BoundedWait copied;
    const QMetaObject::Connection watch =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, copied.ender());
    send();
    if (viewOf(QApplication::focusWidget()))
        copied.wait(kCopyTimeoutMs);
    QObject::disconnect(watch);
}
