#include "MDIForm1.h"
#include "ProgramStart.h"
#include "WebEngineSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kzr"));
    MDIForm1::registerSiteDirectoryStep();
    ProgramStart::begin();
    return app.exec();
}
