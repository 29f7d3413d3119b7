/*
 * Looks the toolbar control's class up in the registry and, when it is not found, registers the
 * library file lying in the program folder.
 */
#include "ControlRegistration.h"

#include "Toolbar1Component.h"

#include <ClassRegistry.h>
#include <RuntimeError.h>
#include <ServerRegistration.h>

#include <QDir>
#include <QFileInfo>

bool ControlRegistration::registerToolbar(const QString &programFolder, QString *error)
{
    try {
        if (ole::ClassRegistry().findClass(Toolbar1Component::ClassId))
            return true;
    } catch (const rt::RuntimeError &e) {
        // A damaged registry is the user's to mend; it is not written over.
        if (error)
            *error = QString::fromStdString(e.description());
        return false;
    }
    const QString library =
        QDir(programFolder).filePath(QLatin1String(Toolbar1Component::FileName));
    // Checked before registering, so that 'error' can name the full path of the absent file.
    if (!QFileInfo::exists(library)) {
        if (error)
            *error = QStringLiteral("%1 is missing").arg(library);
        return false;
    }
    return SUCCEEDED(ole::registerServer(library, error));
}
