#include "ControlRegistration.h"
#include "MainWindowParts.h"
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
    // The windows were designed in that font at 8.25 points, the forms' default; the toolkit's
    // own default is wider and larger, and cuts designed texts off in their controls.
    QFont designed(QStringLiteral("MS Sans Serif"));
    designed.setPointSizeF(8.25);
    QApplication::setFont(designed);
    // Without the control the main window still loads, only without its toolbar.
    ControlRegistration::registerToolbar(QCoreApplication::applicationDirPath(), nullptr);
    MainWindowParts::install();
    ProgramStart::begin();
    return app.exec();
}
