#include "App.h"

#include "PrivateFiles.h"
#include "TaskbarEntry.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct AppState
{
    QString path;
    QString title = QStringLiteral("KZR");
    std::unique_ptr<QLockFile> instanceLock;
    std::optional<bool> prevInstance;
    bool taskVisible = true;
    bool filterInstalled = false;
    std::function<void()> endHandler;
};

AppState &state()
{
    static AppState s;
    return s;
}

// Windows shown after the taskbar entry was turned off get none either: the state is set on
// the window before it is mapped, which is when the desktop reads it.
class TaskbarFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window is also re-created under its widget at times (a browser view needing
        // another kind of surface), and the new one starts with the desktop's defaults.
        const bool concerned =
            event->type() == QEvent::Show || event->type() == QEvent::WinIdChange;
        if (concerned && !state().taskVisible && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (TaskbarEntry::canHaveOne(widget))
                TaskbarEntry::setShown(widget, false);
        }
        return false;
    }
};

} // namespace

QString App::Path()
{
    if (!state().path.isEmpty())
        return state().path;
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

void App::setPath(const QString &path)
{
    state().path = path;
}

QString App::Title()
{
    return state().title;
}

void App::setTitle(const QString &title)
{
    state().title = title;
}

bool App::PrevInstance()
{
    AppState &s = state();
    if (!s.prevInstance) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/KZR"_s;
        PrivateFiles::makeFolder(folder);
        const QString lockPath = folder + u"/running.lock"_s;
        s.instanceLock = std::make_unique<QLockFile>(lockPath);
        s.instanceLock->setStaleLockTime(0); // only a dead holder makes a lock stale
        s.prevInstance = !s.instanceLock->tryLock(0);
        if (*s.prevInstance)
            s.instanceLock.reset();
        else
            PrivateFiles::restrict(lockPath);
    }
    return *s.prevInstance;
}

void App::resetInstanceForTesting()
{
    state().instanceLock.reset();
    state().prevInstance.reset();
}

bool App::TaskVisible()
{
    return state().taskVisible;
}

void App::setTaskVisible(bool visible)
{
    AppState &s = state();
    s.taskVisible = visible;
    if (!s.filterInstalled && qApp) {
        qApp->installEventFilter(new TaskbarFilter(qApp));
        s.filterInstalled = true;
    }
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (TaskbarEntry::canHaveOne(w))
            TaskbarEntry::setShown(w, visible);
    }
}

int App::TwipsPerPixelX()
{
    return TwipsPerPixel;
}

int App::TwipsPerPixelY()
{
    return TwipsPerPixel;
}

void App::End()
{
    AppState &s = state();
    if (s.endHandler) {
        s.endHandler();
        return;
    }
    s.instanceLock.reset();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

void App::setEndHandlerForTesting(std::function<void()> handler)
{
    state().endHandler = std::move(handler);
}
