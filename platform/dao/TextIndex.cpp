/*
 * Speeds up a query whose only condition is one LIKE on a column, by means of an FTS5 trigram
 * index on that column. narrow() recognises such a query, has the index built if isPresent() does
 * not find it, and returns a source and condition that let the index pick candidates while LIKE
 * still decides. definition() is the one description of the index and its triggers, used both to
 * create them and to check them. Where the index cannot help, narrow() returns nothing and the
 * caller runs the query as it stands.
 */
#include "TextIndex.h"

#include "DBEngine.h"
#include "QueryText.h"
#include "TrigramMatch.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace dao {

namespace {

QString quoteString(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// A name as the translated query holds it: "quoted" or plain.
QString unquote(const QString &name)
{
    // The size test keeps a lone quote from counting as both ends. "a""b" in the query is the name
    // a"b.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

bool exec(sqlite3 *db, const QString &sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

TextIndex::TextIndex(QString table, QString column)
    : m_table(std::move(table))
    , m_column(std::move(column))
{
}

QString TextIndex::name() const
{
    return m_table + u'_' + m_column + QStringLiteral("_fts");
}

// The table comes first, then the insert, delete and update triggers; isPresent() pairs the
// statements with its names by this order.
QStringList TextIndex::definition() const
{
    const QString index = QueryText::quoteIdentifier(name());
    const QString table = QueryText::quoteIdentifier(m_table);
    const QString column = QueryText::quoteIdentifier(m_column);
    const QString trigger = name() + QStringLiteral("_%1");
    // No positions and no sizes: the pattern checks each candidate, so the index only has to
    // say which rows hold every trigram, which keeps it small beside long page texts.
    const QString add =
        QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, new.%2);").arg(index, column);
    // FTS5's delete command, given through the column named like the table. The index keeps no
    // copy of the text, so it needs the old value to know which entries to take out; an update
    // therefore removes the old before adding the new.
    const QString remove =
        QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, old.%2);")
            .arg(index, column);
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content=%3, content_rowid='rowid', "
                       "tokenize='trigram', detail='none', columnsize=0)")
            .arg(index, column, quoteString(m_table)),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(QueryText::quoteIdentifier(trigger.arg(QStringLiteral("insert"))), table, add),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(QueryText::quoteIdentifier(trigger.arg(QStringLiteral("delete"))), table, remove),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3 %4 END")
            .arg(QueryText::quoteIdentifier(trigger.arg(QStringLiteral("update"))), table, remove,
                 add),
    };
}

// Compares the stored SQL with definition(), spacing aside. A missing trigger or a changed
// definition counts as absent, so altering the wording there makes existing files rebuild their
// index.
bool TextIndex::isPresent(sqlite3 *db) const
{
    QStringList wanted;
    for (const QString &statement : definition())
        wanted.append(statement.simplified());
    const QStringList names = {name(), name() + QStringLiteral("_insert"),
                               name() + QStringLiteral("_delete"),
                               name() + QStringLiteral("_update")};
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", -1, &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    bool present = true;
    for (qsizetype i = 0; present && i < names.size(); ++i) {
        const QByteArray n = names[i].toUtf8();
        // SQLite copies the name, because a binding outlasts the reset below while n ends with
        // each turn of the loop.
        sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        present = sqlite3_step(stmt) == SQLITE_ROW &&
                  QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
                          .simplified() == wanted[i];
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return present;
}

bool TextIndex::build(sqlite3 *db, const QString &path) const
{
    // Nonzero covers a read-only database as well as an unknown one, which gives -1.
    if (sqlite3_db_readonly(db, "main") != 0)
        return false;
    DBEngine::instance().reportIndexBuild(path, true);
    // A savepoint works inside the caller's transaction as well as on its own.
    bool built = exec(db, QStringLiteral("SAVEPOINT kzr_text_index"));
    if (built) {
        const QString index = QueryText::quoteIdentifier(name());
        QStringList steps;
        // The triggers belong to the content table, so dropping the index table would leave them
        // behind and their creation would fail.
        for (const char *suffix : {"_insert", "_delete", "_update"})
            steps << QStringLiteral("DROP TRIGGER IF EXISTS %1")
                         .arg(QueryText::quoteIdentifier(name() + QLatin1String(suffix)));
        // The triggers only see later writes; "rebuild" fills the index from the rows already in
        // the table.
        steps << QStringLiteral("DROP TABLE IF EXISTS %1").arg(index) << definition()
              << QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(index);
        for (const QString &step : std::as_const(steps)) {
            built = exec(db, step);
            if (!built)
                break;
        }
        if (!built)
            exec(db, QStringLiteral("ROLLBACK TO kzr_text_index"));
        // Rolling back to a savepoint leaves it open, so it is released after a failure too.
        // Outside a transaction this release is the commit and can itself fail.
        if (!exec(db, QStringLiteral("RELEASE kzr_text_index")))
            built = false;
    }
    DBEngine::instance().reportIndexBuild(path, false);
    return built;
}

std::optional<TextIndex::KeyQuery> TextIndex::narrow(sqlite3 *db, const QString &path,
                                                     const QueryText &query,
                                                     const QVariantList &parameters)
{
    // The whole tail must be this one condition: where "Body" like ? matches, but with an order by
    // or a second condition it does not, and the query stays as it is.
    static const QRegularExpression likeTail(
        QStringLiteral(R"(^where\s+("(?:[^"]|"")+"|\w+)\s+like\s+\?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch tail = likeTail.match(query.tail());
    if (!tail.hasMatch() || parameters.size() != 1 || parameters[0].isNull())
        return std::nullopt;
    const TextIndex index(unquote(query.table()), unquote(tail.captured(1)));
    // Comes before the pattern is examined, so the first query of this form builds the index even
    // if its own pattern cannot use it.
    if (!index.isPresent(db) && !index.build(db, path))
        return std::nullopt;
    const std::optional<QString> match = TrigramMatch::forPattern(parameters[0].toString());
    if (!match)
        return std::nullopt;
    const QString name = QueryText::quoteIdentifier(index.name());
    // Parameter 1 stays the pattern and 2 is the index expression. For table Notes and column
    // "Body" the list form reads WHERE rowid IN (SELECT rowid FROM "Notes_Body_fts" WHERE
    // "Notes_Body_fts" MATCH ?2) AND "Body" LIKE ?1.
    const QString like = QStringLiteral("%1 LIKE ?1").arg(tail.captured(1));
    if (query.selectList() != u'*') {
        // Names in a list of columns could also be the index's: keep the table alone.
        return KeyQuery{
            query.table(),
            QStringLiteral("WHERE rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?2) AND %2")
                .arg(name, like),
            {parameters[0], *match}};
    }
    // Driven from the index, in its (ascending) key order, each candidate looked up once:
    // the list form first copies every key into a temporary tree.
    return KeyQuery{QStringLiteral("(SELECT rowid AS kzr_key FROM %1 WHERE %1 MATCH ?2) CROSS "
                                   "JOIN %2 ON %2.rowid = kzr_key")
                        .arg(name, query.table()),
                    QStringLiteral("WHERE ") + like,
                    {parameters[0], *match}};
}

} // namespace dao
