/*
 * Prepares database files in a temporary folder and fills them through SQLite's own interface. A
 * test copies or creates a file, adds rows, and then opens it through the layer it checks; the
 * folder disappears with the object. Problems are reported as test failures, not thrown.
 */
#include "DaoTestFiles.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

DaoTestFiles::DaoTestFiles()
{
    EXPECT_TRUE(m_dir.isValid());
}

QString DaoTestFiles::copyOf(const QString &deliveredName)
{
    const QString target = path(deliveredName);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KZR_PROGRAM_DIR "/") + deliveredName, target))
        << qPrintable(deliveredName);
    // The copy inherits the permissions of its source, which may be read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString DaoTestFiles::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

void DaoTestFiles::exec(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so SQLite must free it; null is fine.
    sqlite3_free(error);
    sqlite3_close(db);
}

void DaoTestFiles::addBookmarks(const QString &dbPath, const QStringList &titles)
{
    QString sql;
    for (const QString &title : titles) {
        QString quoted = title;
        // Doubling keeps a quote inside the literal: O'Brien is written as 'O''Brien'.
        quoted.replace(u'\'', QStringLiteral("''"));
        if (title == QStringLiteral("-"))
            sql += QStringLiteral("INSERT INTO tURL (Title, URL) VALUES ('-', NULL);");
        else
            sql +=
                QStringLiteral("INSERT INTO tURL (Title, URL) VALUES ('%1', 'u:%1');").arg(quoted);
    }
    exec(dbPath, sql);
}

QByteArray DaoTestFiles::readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}
