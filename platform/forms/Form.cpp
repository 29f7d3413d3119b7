/*
 * Takes a window through load, show, hide and unload, keeping the Forms list in step. Show loads
 * first when needed, and a close event is turned into an Unload whose result accepts or refuses
 * it. Two flags, m_loaded and m_unloading, keep the handlers from running twice when they call
 * back into these methods.
 */
#include "Form.h"

#include "Forms.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace {
std::function<void(QMenu *)> &popupMenuRunner()
{
    static std::function<void(QMenu *)> runner;
    return runner;
}
} // namespace

Form::Form(QWidget *self, const QString &name)
    : m_self(self)
    , m_name(name)
{
}

Form::~Form()
{
    // Forms holds plain pointers, so a form destroyed without an Unload has to leave the list
    // here.
    Forms::remove(this);
}

void Form::PopupMenu(QMenu *menu)
{
    if (popupMenuRunner())
        popupMenuRunner()(menu);
    else
        menu->exec(QCursor::pos());
}

void Form::setPopupMenuRunnerForTesting(std::function<void(QMenu *)> runner)
{
    popupMenuRunner() = std::move(runner);
}

QWidget *Form::frame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(m_self->parentWidget()))
        return sub;
    return m_self;
}

void Form::Load()
{
    if (m_loaded)
        return;
    // Set before Form_Load runs: a Show from inside the handler then does not run it again, and an
    // Unload there takes effect.
    m_loaded = true;
    Forms::add(this);
    Form_Load();
}

void Form::Show(int modal)
{
    Load();
    if (!m_loaded)
        return; // its load handler unloaded it
    QWidget *window = frame();
    if (modal != vbModal) {
        showFrame();
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    showFrame();
    // The window can be destroyed while the nested loop runs, so afterwards it is reached only
    // through this guard.
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    // The loop ends when the window is hidden, unloaded or destroyed.
    struct HideWatcher : QObject
    {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}

void Form::showFrame()
{
    frame()->show();
}

void Form::Hide()
{
    frame()->hide();
}

bool Form::Visible() const
{
    return frame()->isVisible();
}

bool Form::Unload(int unloadMode)
{
    // A handler that calls Unload again gets true at once, without recursion; the outer call still
    // decides whether the window goes.
    if (!m_loaded || m_unloading)
        return true;
    m_unloading = true;
    int cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel == 0)
        Form_Unload(cancel);
    m_unloading = false;
    if (cancel != 0)
        return false;
    // Cleared before the deferred deletion, so a close event arriving in between is accepted
    // without asking the handlers again.
    m_loaded = false;
    Forms::remove(this);
    QWidget *window = frame();
    window->hide();
    // Deferred: an unload often starts in one of the window's own handlers.
    window->deleteLater();
    return true;
}

void Form::Form_QueryUnload(int &, int) {}

void Form::Form_Unload(int &) {}

void Form::handleCloseEvent(QCloseEvent *event)
{
    if (!m_loaded) {
        event->accept();
        return;
    }
    if (Unload(vbFormControlMenu))
        event->accept();
    else
        event->ignore();
}
