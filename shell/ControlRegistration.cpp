#include "ControlRegistration.h"

#include "Toolbar1Component.h"

#include <ClassRegistry.h>
#include <LibraryResources.h>
#include <RuntimeError.h>
#include <ServerRegistration.h>
#include <VersionInfo.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Whether the file is the control's library, told by its version block without loading it.
bool isToolbarLibrary(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const auto block = ole::readLibraryResource(path, QStringLiteral("VERSION"), 1);
    if (!block)
        return false;
    try {
        return ole::VersionInfo::fromBlock(*block).string(QStringLiteral("InternalName")) ==
               QLatin1String(Toolbar1Component::InternalName);
    } catch (const rt::RuntimeError &) {
        return false;
    }
}

} // namespace

bool ControlRegistration::registerToolbar(const QString &programFolder, QString *error)
{
    std::optional<ole::ClassRegistry::ClassEntry> entry;
    try {
        entry = ole::ClassRegistry().findClass(Toolbar1Component::ClassId);
    } catch (const rt::RuntimeError &e) {
        // A damaged registry is the user's to mend; it is not written over.
        if (error)
            *error = QString::fromStdString(e.description());
        return false;
    }
    // A registration that names a working copy of the control, wherever it is, stays.
    if (entry && isToolbarLibrary(entry->library))
        return true;
    const QString library =
        QDir(programFolder).filePath(QLatin1String(Toolbar1Component::FileName));
    if (!QFileInfo::exists(library)) {
        if (error)
            *error = QStringLiteral("%1 is missing").arg(library);
        return false;
    }
    if (!isToolbarLibrary(library)) {
        if (error)
            *error = QStringLiteral("%1 is not the toolbar control").arg(library);
        return false;
    }
    return SUCCEEDED(ole::registerServer(library, error));
}
