#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Temporary copies of the delivered database files, filled through SQLite directly so that
// the layer under test does not set up its own fixtures.
class DaoTestFiles
{
public:
    DaoTestFiles();

    // A fresh copy of the delivered file ("url.mdb" or "webcapt.mdb").
    QString copyOf(const QString &deliveredName);
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes);

    static void exec(const QString &dbPath, const QString &sql);
    // One row per title, its address "u:<title>"; a title "-" gives a row with a null address.
    static void addBookmarks(const QString &dbPath, const QStringList &titles);
    static QByteArray readAll(const QString &path);

private:
    QTemporaryDir m_dir;
};
