#include "PageDatabaseFile.h"

#include "App.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Copies the delivered file under a temporary name beside the copy's place, then moves it
// there unless a copy appeared meanwhile (another running KZR): no half-copied file is ever
// seen under the name, and no copy is ever replaced.
void makeCopy(const QString &delivered, const QString &copy)
{
    QFile source(delivered);
    if (!PrivateFiles::makeFolder(QFileInfo(copy).absolutePath()) ||
        !source.open(QIODevice::ReadOnly))
        return;
    QTemporaryFile staged(copy + u".XXXXXX"_s);
    if (!staged.open() || !PrivateFiles::restrict(staged) || staged.write(source.readAll()) < 0 ||
        !staged.flush() || ::fsync(staged.handle()) != 0 || source.error() != QFileDevice::NoError)
        return;
    // Fails where the copy exists: renaming never replaces a file.
    if (staged.rename(copy))
        staged.setAutoRemove(false);
}

} // namespace

QString PageDatabaseFile::path(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString delivered = QDir(App::Path()).filePath(name);
    // The engine writes a journal beside the file, so the folder must take new files too.
    if (writable(App::Path()) && (!QFileInfo::exists(delivered) || writable(delivered)))
        return delivered;
    const QString copy =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/KZR/"_s + name;
    if (!QFileInfo::exists(copy) && QFileInfo::exists(delivered))
        makeCopy(delivered, copy);
    // Without a delivered file there is nothing to copy: opening the missing copy fails and
    // says which file is missing, as it would in the program's folder.
    return copy;
}
