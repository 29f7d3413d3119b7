#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace dao {

// One open database file. Shared by the Database object and the record sets opened on it,
// so that a record set keeps its file open after the Database is closed.
class Connection
{
public:
    // Opens an existing file for reading and writing; never creates one.
    explicit Connection(const QString &path);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_db.get(); }
    const QString &path() const { return m_path; }

    // Counts the transactions begun on this connection, so that what was read in one can be
    // told from what a later one would read.
    void beganTransaction() { ++m_transactions; }
    quint64 transactions() const { return m_transactions; }

private:
    struct Close
    {
        void operator()(sqlite3 *db) const;
    };
    // Closed however the object goes, a constructor that fails half-way included.
    std::unique_ptr<sqlite3, Close> m_db;
    QString m_path;
    quint64 m_transactions = 0;
};

} // namespace dao
