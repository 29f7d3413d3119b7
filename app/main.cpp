#include "ControlRegistration.h"
#include "MDIForm1.h"
#include "ProgramStart.h"
#include "WebEngineSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kzr"));
    QString error;
    if (!ControlRegistration::registerToolbar(QCoreApplication::applicationDirPath(), &error))
        qWarning("The toolbar control is not registered: %s", qPrintable(error));
    MDIForm1::registerSiteDirectoryStep();
    ProgramStart::begin();
    return app.exec();
}
