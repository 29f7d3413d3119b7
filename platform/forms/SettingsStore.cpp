/*
 * Reads and writes one text value at a time in an application's INI file, keeping nothing in
 * memory between calls: each call loads and parses the whole file again. A read falls back to the
 * caller's default when the file or the key gives nothing. A save changes one value in the parsed
 * document and writes the whole text back.
 */
#include "SettingsStore.h"

#include "PrivateFiles.h"
#include "RuntimeError.h"
#include "SettingsDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Missing is kept apart from Unreadable because a save may start a new file in the first case, but
// must not replace contents it could not read in the second.
enum class FileState { Missing, Ok, Unreadable };

struct StoredFile
{
    FileState state = FileState::Missing;
    SettingsDocument document;
};

StoredFile readFile(const QString &path)
{
    StoredFile stored;
    QFile file(path);
    if (!file.exists())
        return stored;
    if (!file.open(QIODevice::ReadOnly)) {
        stored.state = FileState::Unreadable;
        return stored;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever bytes it got, so a read that broke off shows only here; parsing the
    // partial text would let a save drop the rest.
    if (file.error() != QFileDevice::NoError) {
        stored.state = FileState::Unreadable;
        return stored;
    }
    stored.state = FileState::Ok;
    stored.document = SettingsDocument::parse(bytes);
    return stored;
}

} // namespace

QString SettingsStore::filePath(const QString &appName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/KZR/"_s +
           appName + u".ini"_s;
}

QString SettingsStore::get(const QString &appName, const QString &section, const QString &key,
                           const QString &defaultValue)
{
    const StoredFile stored = readFile(filePath(appName));
    if (stored.state != FileState::Ok)
        return defaultValue;
    return stored.document.value(section, key).value_or(defaultValue);
}

void SettingsStore::save(const QString &appName, const QString &section, const QString &key,
                         const QString &value)
{
    const QString path = filePath(appName);
    StoredFile stored = readFile(path);
    if (stored.state == FileState::Unreadable)
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    stored.document.setValue(section, key, value);

    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    // A file the user links to from elsewhere keeps its own mode.
    const bool ours = !QFileInfo(path).isSymLink();
    QSaveFile file(path);
    // The steps run in order and stop at the first failure: the mode is set before any content is
    // written, and without a commit the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) || (ours && !PrivateFiles::restrict(file)) ||
        file.write(stored.document.toBytes()) < 0 || !file.commit())
        throw rt::RuntimeError(rt::ErrPathFileAccess);
}

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    return SettingsStore::get(appName, section, key, defaultValue);
}

void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value)
{
    SettingsStore::save(appName, section, key, value);
}
