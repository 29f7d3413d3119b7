/*
 * Rewrites an engine query for SQLite and cuts it into select list, table and tail. The
 * constructor first sends the whole text through translate and then scans the result, so bracketed
 * names are already double-quoted and skipQuoted can step over names and literals alike. Failures
 * leave through syntaxError, which reports the query as the caller wrote it.
 */
#include "QueryText.h"

#include "DaoError.h"

namespace dao {

namespace {

[[noreturn]] void syntaxError(const QString &query)
{
    raise(ErrSyntax, QStringLiteral("Syntax error in query expression '%1'.").arg(query));
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past a quoted run that starts at i with quote q ('' or "" inside stay in it).
qsizetype skipQuoted(const QString &s, qsizetype i, QChar q)
{
    // For 'it''s' from index 0, the pair at 3 and 4 is stepped over and the quote at 6 ends the
    // run, giving 7.
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q)
                ++i;
            else
                return i + 1;
        }
    }
    return -1;
}

} // namespace

QString QueryText::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString QueryText::translate(const QString &engineQuery)
{
    QString out;
    out.reserve(engineQuery.size() + 8);
    for (qsizetype i = 0; i < engineQuery.size();) {
        const QChar c = engineQuery[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = skipQuoted(engineQuery, i, c);
            if (end < 0)
                syntaxError(engineQuery);
            out += QStringView(engineQuery).mid(i, end - i);
            i = end;
        } else if (c == u'[') {
            const qsizetype close = engineQuery.indexOf(u']', i + 1);
            if (close < 0)
                syntaxError(engineQuery);
            // The first "]" ends the name, so [Order Date] becomes "Order Date"; a double quote
            // inside the name is doubled.
            out += quoteIdentifier(engineQuery.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QueryText::QueryText(const QString &engineQuery)
{
    const QString sql = translate(engineQuery).trimmed();
    // Find the leading SELECT and the FROM outside quotes and parentheses.
    if (!sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive) || sql.size() < 7 ||
        isWordChar(sql[6]))
        syntaxError(engineQuery);
    qsizetype from = -1;
    int depth = 0;
    for (qsizetype i = 6; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i, c);
            if (i < 0)
                syntaxError(engineQuery);
            continue;
        }
        // Depth keeps the FROM of a subquery out: in "select (select max(x) from t) from u" only
        // the second one is met at depth 0.
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && !isWordChar(sql[i - 1]) &&
                 QStringView(sql).mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) ==
                     0 &&
                 (i + 4 == sql.size() || !isWordChar(sql[i + 4]))) {
            from = i;
            break;
        }
        ++i;
    }
    if (from < 0)
        syntaxError(engineQuery);
    m_selectList = sql.mid(6, from - 6).trimmed();

    // One table name, quoted or plain.
    qsizetype i = from + 4;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    qsizetype tableEnd = i;
    if (i < sql.size() && sql[i] == u'"') {
        tableEnd = skipQuoted(sql, i, u'"');
    } else {
        while (tableEnd < sql.size() && isWordChar(sql[tableEnd]))
            ++tableEnd;
    }
    // Catches both a missing name and the -1 that skipQuoted gives for an unclosed quote.
    if (tableEnd <= i)
        syntaxError(engineQuery);
    m_table = sql.mid(i, tableEnd - i);
    m_tail = sql.mid(tableEnd).trimmed();
    if (m_selectList.isEmpty())
        syntaxError(engineQuery);
    // Text such as "t x" or "t, u" is refused here, because Recordset addresses rows by the plain
    // rowid of one table.
    if (!m_tail.isEmpty() && !m_tail.startsWith(QLatin1String("where"), Qt::CaseInsensitive) &&
        !m_tail.startsWith(QLatin1String("order"), Qt::CaseInsensitive))
        syntaxError(engineQuery);
}

} // namespace dao
