#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace dao {

class Connection;

// An open database file. Record sets opened on it keep the file open after Close.
class Database
{
public:
    explicit Database(std::shared_ptr<Connection> connection);
    ~Database();

    // The query is one of the program's own texts; values reach it only as "?" parameters.
    std::unique_ptr<Recordset> OpenRecordset(const QString &query, int type = dbOpenDynaset,
                                             const QVariantList &parameters = {});
    void Close();
    QString Name() const;

    // One transaction over several reads or writes: reads see one state of the file, and
    // the locking is paid once. Closing the database with one open rolls it back.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

private:
    void run(const QString &sql);
    [[noreturn]] static void noTransaction();

    std::shared_ptr<Connection> m_connection;
};

} // namespace dao
