#include "ProgramStart.h"

#include "App.h"
#include "GlobalForms.h"
#include "ResumeNext.h"
#include "TerminationSignal.h"

#include <QGuiApplication>
#include <QSessionManager>

void ProgramStart::begin()
{
    // Decided now, so a copy started later sees this one.
    App::PrevInstance();
    qGuiApp->setQuitOnLastWindowClosed(false);
    new TerminationSignal([] { endRequested(vbAppTaskManager); }, qGuiApp);
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
                     [](QSessionManager &) { endRequested(vbAppWindows); });
    kzr::splash.get();
}

void ProgramStart::endRequested(int unloadMode)
{
    if (::MDIForm1 *main = kzr::MDIForm1.peek()) {
        rt::resumeNext([&] { main->Unload(unloadMode); });
        return;
    }
    // Before the main window exists nothing needs closing.
    App::End();
}
