#include "ControlRegistration.h"
#include "DatabaseLookup.h"
#include "MDIForm1.h"
#include "ProgramStart.h"
#include "WebEngineSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kzr"));
    // Without the control the main window still loads, only without its toolbar.
    ControlRegistration::registerToolbar(QCoreApplication::applicationDirPath(), nullptr);
    DatabaseLookup::install();
    MDIForm1::registerCategoryToolbarStep();
    MDIForm1::registerSiteDirectoryStep();
    ProgramStart::begin();
    return app.exec();
}
