#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct sqlite3;

namespace dao {

class QueryText;

// A trigram full-text index over one text column, kept in the database file itself: a
// virtual table over the column and three triggers that keep it true whoever writes the
// table. Searches of the form "where [column] like ?" read their candidate rows from it and
// let the engine's pattern decide each one, so they find exactly the rows of a scan.
class TextIndex
{
public:
    TextIndex(QString table, QString column);

    QString name() const;
    // The statements that make the index, as the delivered files hold them.
    QStringList definition() const;

    // True when the file holds the index and its triggers exactly as defined.
    bool isPresent(sqlite3 *db) const;
    // Makes (or remakes) the index from the table's rows, all or nothing; false when the
    // file cannot take it now (read only, locked, not the expected table).
    bool build(sqlite3 *db, const QString &path) const;

    struct KeyQuery
    {
        // What follows FROM: the table, or the index's candidates joined to it, in which
        // case the query reads "<table>.rowid" and "<table>.*".
        QString source;
        QString where;
        QVariantList parameters;
    };
    // For a key query "where <column> like ?" on a file whose index is there (or can be made
    // now), the same condition narrowed by the index; no value where only the scan is sure.
    // The rows come in the order of the table's keys, as from the scan.
    static std::optional<KeyQuery> narrow(sqlite3 *db, const QString &path, const QueryText &query,
                                          const QVariantList &parameters);

private:
    QString m_table;
    QString m_column;
};

} // namespace dao
