#pragma once

#include <QString>

namespace dao {

// The engine's query text as SQLite reads it. The system's queries are fixed texts of the
// form "select <columns> from <table> [where ...] [order by ...]"; values come in only as
// "?" parameters.
class QueryText
{
public:
    // Parses and translates; throws rt::RuntimeError for text outside that form.
    explicit QueryText(const QString &engineQuery);

    // [Name] becomes "Name", quoted so that no name can end the identifier.
    static QString translate(const QString &engineQuery);
    static QString quoteIdentifier(const QString &name);

    const QString &selectList() const { return m_selectList; }
    const QString &table() const { return m_table; }
    // Everything after the table: the where and order by clauses.
    const QString &tail() const { return m_tail; }

private:
    QString m_selectList;
    QString m_table;
    QString m_tail;
};

} // namespace dao
