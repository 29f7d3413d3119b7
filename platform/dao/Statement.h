#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

// One prepared SQLite statement; errors are raised with the engine's text.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // index from 1
    bool step();                                 // true while a row is there
    void reset();                                // releases the read lock the step took
    int columnCount() const;
    QVariant column(int index) const;
    qint64 columnInt64(int index) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace dao
