/*
 * Creates or tightens owner-only folders and files, returning false when a step fails; parents
 * already made are not removed.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

bool PrivateFiles::makeFolder(const QString &path)
{
    // With a trailing slash left on, the folder would count as its own parent and mkpath would
    // create it with the usual mode.
    const QString clean = QDir::cleanPath(path);
    if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) == 0)
        return true;
    // There already: a folder of an earlier version was made with the usual mode.
    return QFileInfo(clean).isDir() && ::chmod(QFile::encodeName(clean).constData(), 0700) == 0;
}

bool PrivateFiles::restrict(QFileDevice &file)
{
    return file.handle() >= 0 && ::fchmod(file.handle(), 0600) == 0;
}

bool PrivateFiles::restrict(const QString &path)
{
    return QFile::setPermissions(path, kOwnerOnly);
}
