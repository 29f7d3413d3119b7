/*
 * Sets process-wide state that Qt reads later, hence the call before QApplication is constructed.
 */
#include "WebEngineSetup.h"

#include <QCoreApplication>

#include <unistd.h>

void WebEngineSetup::prepareBeforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
