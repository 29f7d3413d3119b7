#include "ControlRegistration.h"
#include "DatabaseLookup.h"
#include "MDIForm1.h"
#include "PersonalDetails.h"
#include "ProgramStart.h"
#include "WebEngineSetup.h"

#include <QApplication>
#include <QFont>

int main(int argc, char **argv)
{
    WebEngineSetup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kzr"));
    // The designed captions font is not on this system; the toolkit's own fallback is so wide
    // that captions such as "Newsgroups" are cut off in their toolbar slot.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Arial")});
    // Without the control the main window still loads, only without its toolbar.
    ControlRegistration::registerToolbar(QCoreApplication::applicationDirPath(), nullptr);
    DatabaseLookup::install();
    PersonalDetails::install();
    MDIForm1::registerCategoryToolbarStep();
    MDIForm1::registerSiteDirectoryStep();
    MDIForm1::registerStartPageSteps();
    ProgramStart::begin();
    return app.exec();
}
