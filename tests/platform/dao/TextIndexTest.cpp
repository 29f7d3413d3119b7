/*
 * Checks that a search through the trigram index returns the rows the pattern itself matches, in
 * the same order. One helper searches through the engine, another reads the rows with SQLite
 * directly and applies LikePattern to them, and the tests compare the two lists or state the
 * addresses outright. Rows are largely written past the engine, so it is the triggers in the file
 * that have to keep the index current. Other tests cover when the index is built, by recording the
 * engine's build notices, and what happens if the file cannot be written.
 */
#include "TextIndex.h"
#include "DBEngine.h"
#include "DaoTestFiles.h"
#include "LikePattern.h"
#include "RuntimeError.h"
#include "TrigramMatch.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

using namespace dao;

namespace {

// The tables of the two files as they were before the search index.
const QString kOldBookmarkSchema = QStringLiteral(
    "CREATE TABLE tURL (Title VARCHAR(255) COLLATE NOCASE CHECK (length(Title) <= 255),"
    " URL VARCHAR(255) CHECK (length(URL) <= 255)); CREATE UNIQUE INDEX tURL_URL ON tURL (URL);");
const QString kOldPageSchema =
    QStringLiteral("CREATE TABLE tURL (Title VARCHAR(255) COLLATE NOCASE, URL VARCHAR(255),"
                   " Text LONGTEXT);");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Writes one to four bytes without a terminator and returns how many, so "out" needs room for
// four. Surrogates are not turned away here; the caller has to leave them out.
int encodeUtf8(char32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    // U+017F, the long s, gives 0xC0 | 5 and 0x80 | 0x3F, the bytes C5 BF.
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    // U+212A, the Kelvin sign, gives E2 84 AA: 2 from the top four bits, then 04 and 2A from the
    // two groups of six.
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    // U+10428 gives F0 90 90 A8; its top three bits are zero, and the first continuation byte
    // carries 0x10.
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The addresses the band lists, in their order.
QStringList search(const QString &path, const QString &column, const QString &pattern,
                   const QString &columns = QStringLiteral("*"), bool inTransaction = true)
{
    // Each call opens the database for itself, so a test sees what is in the file at that moment
    // and not a record set left from before.
    auto db = DBEngine::instance().OpenDatabase(path);
    if (inTransaction)
        db->BeginTrans();
    // Only the column names become part of the SQL text. The pattern is bound, so the quotes and
    // apostrophes in the test patterns need no escaping.
    auto rs = db->OpenRecordset(
        QStringLiteral("select %1 from [tURL] where [%2] like ?").arg(columns, column),
        dbOpenDynaset, {pattern});
    QStringList urls;
    // The address is read by name, so a caller that passes its own column list has to include URL.
    for (; !rs->EOF_(); rs->MoveNext())
        urls << rs->Fields(QStringLiteral("URL")).Value().toString();
    if (inTransaction)
        db->CommitTrans();
    return urls;
}

// What the pattern matches among the file's rows, decided by the pattern alone, in the
// table's order.
QStringList scanned(const QString &path, const QString &column, const QString &pattern)
{
    // Compiled before the file is opened: a malformed pattern throws here, when there is no
    // connection or statement yet to close.
    const LikePattern like = LikePattern::compile(pattern);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("SELECT \"%1\", URL FROM tURL").arg(column).toUtf8(), -1,
                       &stmt, nullptr);
    QStringList urls;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // A NULL is not matched by any pattern, not even "*", so it must not reach the matcher as
        // if it were empty text.
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            continue;
        // The text is fetched before its byte count, so the count belongs to the UTF-8 form. The
        // pointer holds until the next step, which is long enough for the match below.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        if (like.matches(text, sqlite3_column_bytes(stmt, 0)))
            urls << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return urls;
}

// Returns "ok", or SQLite's message if a statement fails. Inserting 'integrity-check' into the
// column named like the index adds no row; it is a command to the full-text table to check itself.
QString ftsCheck(const QString &path, const QString &index)
{
    sqlite3 *db = nullptr;
    // Opened for writing although it only checks, because the command has the form of an INSERT.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char *error = nullptr;
    const QString sql = QStringLiteral("PRAGMA integrity_check; INSERT INTO \"%1\"(\"%1\") "
                                       "VALUES ('integrity-check');")
                            .arg(index);
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString result = error ? QString::fromUtf8(error) : QStringLiteral("ok");
    // Without an error the pointer is still null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
    return result;
}

// Asks over a read-only connection of its own, so the question cannot itself create the index.
bool indexPresent(const QString &path, const QString &column)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const bool present = TextIndex(QStringLiteral("tURL"), column).isPresent(db);
    sqlite3_close(db);
    return present;
}

// Row i gets the address "u:<first + i>".
void addRows(const QString &path, const QStringList &texts, const QString &column, int first = 0)
{
    sqlite3 *db = nullptr;
    // A fatal assertion in a helper returns from the helper only, and it needs a void return type,
    // so addRows cannot hand back a result.
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(
            db, QStringLiteral("INSERT INTO tURL (\"%1\", URL) VALUES (?, ?)").arg(column).toUtf8(),
            -1, &insert, nullptr),
        SQLITE_OK);
    // The addresses run on from "first". A second call on the same file has to start above those
    // already used where URL has a unique index, as in the old bookmark schema.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray text = texts[i].toUtf8();
        const QByteArray url = "u:" + QByteArray::number(first + i);
        // Both buffers live for one round of the loop, so SQLite is told to take its own copies.
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        // A trigger that fails makes the insert fail, so a broken index shows up here with
        // SQLite's message.
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
        // Makes the statement ready for the next row; without it the new values could not be
        // bound.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Records the index builds the engine reports while it lives.
struct BuildNotices
{
    // Logs "+path" when a build starts and "-path" when it ends, so one complete build leaves two
    // entries. The callback holds the address of this object, which therefore must not be copied
    // or moved while registered.
    BuildNotices()
    {
        DBEngine::instance().setIndexBuildNotice(
            [this](const QString &path, bool building) { log << (building ? u'+' : u'-') + path; });
    }
    // The engine is one instance shared by all the tests; a callback left behind would write to a
    // log that no longer exists.
    ~BuildNotices() { DBEngine::instance().setIndexBuildNotice({}); }
    QStringList log;
};

TEST(TextIndex, DeliveredFilesCarryTheIndexAndItsTriggers)
{
    DaoTestFiles files;
    for (const auto &[file, column] : {std::pair{"url.mdb", "Title"}, {"webcapt.mdb", "Text"}}) {
        const QString path = files.copyOf(QLatin1String(file));
        EXPECT_TRUE(indexPresent(path, QLatin1String(column))) << file;
        BuildNotices notices;
        // The rows found do not matter here. The search runs only to show that it starts no build
        // when the file already has its index.
        search(path, QLatin1String(column), QStringLiteral("*abc*"));
        EXPECT_TRUE(notices.log.isEmpty()) << file;
        EXPECT_EQ(ftsCheck(path, QStringLiteral("tURL_%1_fts").arg(QLatin1String(column))),
                  QStringLiteral("ok"));
    }
}

// Each pattern character that stands in a trigram must fold in the index as the pattern
// folds it, for every case variant the pattern takes as equal; a character whose variants
// part ways breaks the run, so the search still finds the row (by the scan when no run of
// three is left).
TEST(TextIndex, CaseVariantsAreNeverMissed)
{
    struct Case
    {
        const char *name;
        const char *pattern; // between "*" and "*"
        const char *text;    // a row that the pattern matches
    };
    // All the texts go into one file, so a pattern may find rows of other cases too: "kilo"
    // matches both the first row, with the Kelvin sign, and the second, "KILO".
    const Case cases[] = {
        {"Kelvin sign in the text", "kilo", "\u212Ailo"},
        {"Kelvin sign in the pattern", "\u212Ailo", "KILO"},
        {"long s in the text", "stop", "\u017Ftop"},
        {"long s in the pattern", "\u017Ftop", "Stop"},
        {"final sigma and capital", "\u03BF\u03C2\u03B1", "\u039F\u03A3\u0391"},
        {"small sigma and final sigma", "\u03BF\u03C3\u03B1", "\u03BF\u03C2\u03B1"},
        {"dotless i stays itself", "s\u0131k", "S\u0131K"},
        {"capital I with dot stays itself", "\u0130st", "\u0130ST"},
        {"capital I in the pattern", "LIT", "lit"},
        {"sharp s and capital sharp s", "stra\u00DFe", "STRA\u1E9EE"},
        {"capital sharp s in the pattern", "stra\u1E9Ee", "stra\u00DFe"},
        {"accented capitals", "\u00E9t\u00E9", "\u00C9T\u00C9"},
        {"accented capitals in the pattern", "M\u00DCLLER", "m\u00FCller"},
        {"y with diaeresis", "\u00FFes", "\u0178ES"},
        {"Cyrillic", "\u0434\u043E\u043C", "\u0414\u041E\u041C"},
        {"Cyrillic long-legged de, newer than the index's table", "\u0434\u043E\u043C",
         "\u1C81\u1C82\u043C"},
        {"Deseret, outside the first plane", "\U00010428\U00010429\U0001042A",
         "\U00010400\U00010401\U00010402"},
        {"Adlam, newer than the index's table", "\U0001E922\U0001E923\U0001E924",
         "\U0001E900\U0001E901\U0001E902"},
        {"Georgian capitals", "\u10D0\u10D1\u10D2", "\u1C90\u1C91\u1C92"},
        {"Cherokee small letters", "\uAB70\uAB71\uAB72", "\u13A0\u13A1\u13A2"},
        {"ohm and omega", "\u03C9\u03C9\u03C9", "\u2126\u2126\u2126"},
        {"angstrom and a with ring", "\u00E5\u00E5\u00E5", "\u212B\u212B\u212B"},
    };
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    QStringList titles;
    for (const Case &c : cases)
        titles << u("head ") + u(c.text) + u(" tail");
    addRows(path, titles, QStringLiteral("Title"));
    for (const Case &c : cases) {
        const QString pattern = u'*' + u(c.pattern) + u'*';
        // The scan supplies the whole expected list, including rows that belong to other cases.
        const QStringList expected = scanned(path, QStringLiteral("Title"), pattern);
        // Two empty lists would compare equal and prove nothing, so the pattern has to find at
        // least one row first.
        ASSERT_FALSE(expected.isEmpty()) << c.name << ": the pattern itself must match";
        // Every case goes through the index, so a fold it misses would lose the row.
        EXPECT_TRUE(TrigramMatch::forPattern(pattern).has_value()) << c.name;
        EXPECT_EQ(search(path, QStringLiteral("Title"), pattern), expected) << c.name;
    }
}

// The whole claim, character by character: for every letter a trigram may hold, each code
// point the pattern takes as equal to it is stored by the index in one of the forms asked for.
TEST(TextIndex, EveryCharacterThePatternEquatesFoldsAlikeInTheIndex)
{
    QList<char32_t> checked;
    for (char32_t c = 'a'; c <= 'z'; ++c)
        checked << c;
    for (char32_t c : {U'\u00E9', U'\u00DF', U'\u03C3', U'\u0131', U'\u0434', U'\u00FF', U'\u03C9',
                       U'\u00E5', U'\U00010428'})
        checked << c;
    // 35 letters, each tried against every code point but zero and the surrogates.
    for (const char32_t p : checked) {
        const QList<char32_t> forms = TrigramMatch::indexForms(p);
        ASSERT_FALSE(forms.isEmpty()) << std::hex << unsigned(p);
        // With no stars the pattern has to cover the whole text, so on a text of one character a
        // match means that the two characters count as equal.
        const LikePattern like = LikePattern::compile(QString::fromUcs4(&p, 1));
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            // Surrogates are not characters and have no valid UTF-8 form.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            char utf8[4];
            // The buffer is filled while the arguments are evaluated, so matches() already sees
            // the encoded character.
            if (like.matches(utf8, encodeUtf8(c, utf8))) {
                // For the pattern "k" this is reached with k, K and U+212A; whatever the index
                // stores for each has to be among the forms asked for, or a row holding it would
                // be lost.
                ASSERT_TRUE(forms.contains(TrigramMatch::indexFold(c)))
                    << std::hex << "pattern U+" << unsigned(p) << ", text U+" << unsigned(c);
            }
        }
    }
    // The case classes need only the first two planes.
    for (char32_t c = 0x20000; c <= 0x10FFFF; ++c)
        ASSERT_EQ(QChar::toCaseFolded(c), c) << std::hex << unsigned(c);
    // Where the index folds as the pattern does, one form is enough.
    for (char32_t c : {U'a', U'e', U'\u00E9', U'\u00C9', U'\u03C3'})
        EXPECT_EQ(TrigramMatch::indexForms(c).size(), 1) << std::hex << unsigned(c);
    // The opposite case: U+1C81 equals this letter for the pattern but not for the index, so one
    // form would miss rows.
    EXPECT_GT(TrigramMatch::indexForms(U'\u0434').size(), 1);
}

TEST(TextIndex, SearchesFindExactlyTheRowsOfTheScan)
{
    struct Case
    {
        const char *pattern;
        bool narrowed; // the index selects the candidates
    };
    // Narrowing needs three literal characters in a row. "*ri?er*" leaves only "ri" and "er" and
    // falls back to the scan, while "*riv?r st*" still has "riv" and "r st". A bracket ends a run
    // as well, but "iver" after "[rs]" is long enough.
    const Case cases[] = {
        {"*river*", true},
        {"*RIVER*", true},
        {"river*", true},
        {"*stone", true},
        {"*ri?er*", false},
        {"*riv?r st*", true},
        {"*[rs]iver*", true},
        {"*ab*", false},
        {"**", false},
        {"*", false},
        {"*\"quo\"ted*", true},
        {"*O'Brien*", true},
        {"*x#yz*", false},
        {"*ab[]c*", false},
        {"*[!a]iver*", true},
        {"*日本語*", true},
        {"*\U0001F600\U0001F601\U0001F602*", true},
        {"*stone AND river*", true},
        {"*riv*r*", true},
        {"*window garden market silver orange travel engine paper*", true},
    };
    // Near misses stand beside the hits: "riv-er" shares "riv" with "*river*" but does not match
    // it, and the last title lacks just the final word of the long pattern.
    const QStringList titles = {
        u("river stone"),
        u("RIVER STONE"),
        u("a rover stone"),
        u("ab"),
        u("x1yz"),
        u("abc"),
        u("siver"),
        u("\"quo\"ted"),
        u("O'Brien"),
        u("日本語の本"),
        u("\U0001F600\U0001F601\U0001F602 smile"),
        u("stone AND river"),
        u("riv-er"),
        u("rivXr"),
        QString(),
        u("window garden market silver orange travel engine paper"),
        u("window garden market silver orange travel engine"),
    };
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    addRows(path, titles, QStringLiteral("Title"));
    for (const Case &c : cases) {
        const QString pattern = u(c.pattern);
        // Checked apart from the rows, since a search that wrongly fell back to the scan would
        // still find the right ones.
        EXPECT_EQ(TrigramMatch::forPattern(pattern).has_value(), c.narrowed) << c.pattern;
        EXPECT_EQ(search(path, QStringLiteral("Title"), pattern),
                  scanned(path, QStringLiteral("Title"), pattern))
            << c.pattern;
    }
    // A list of columns, and no transaction (each row read when reached), find the same.
    for (const char *pattern : {"*river*", "*stone*", "*日本語*"}) {
        const QStringList expected = scanned(path, QStringLiteral("Title"), u(pattern));
        for (const bool inTransaction : {true, false}) {
            EXPECT_EQ(search(path, QStringLiteral("Title"), u(pattern), QStringLiteral("*"),
                             inTransaction),
                      expected)
                << pattern;
            EXPECT_EQ(search(path, QStringLiteral("Title"), u(pattern),
                             QStringLiteral("[URL], [Title]"), inTransaction),
                      expected)
                << pattern;
        }
    }
    // An invalid pattern fails as it always did, index or not.
    EXPECT_THROW(search(path, QStringLiteral("Title"), QStringLiteral("*[riv*")), rt::RuntimeError);
}

// Random patterns over letters with tricky case variants, pattern characters and quotes,
// against random rows of the same letters: the index never changes what is found.
TEST(TextIndex, RandomPatternsFindWhatTheScanFinds)
{
    // Every letter here fits one UTF-16 unit, so picking, cutting and swapping single QChars
    // cannot split a character.
    const QString letters =
        u("aAbkK\u212AsS\u017F\u00DF\u1E9E\u03C3\u03C2\u03A3\u00E9\u00C9\u0131I\u0434\u1C81\"\' ");
    const QString specials = QStringLiteral("*?#[]!-");
    // No letter stands in two groups, so a letter swapped within its group is not swapped again by
    // a later one.
    const QStringList variants = {u("kK\u212A"),           u("sS\u017F"),     u("\u00DF\u1E9E"),
                                  u("\u03C3\u03C2\u03A3"), u("\u00E9\u00C9"), u("aA"),
                                  u("\u0434\u1C81")};
    // A fixed start value makes every run produce the same rows and patterns, so a failure can be
    // repeated.
    quint64 state = 7;
    auto next = [&state](int n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The high bits are used because the low bits of such a generator repeat after short
        // periods. The shift leaves 31 bits, which fit an int; n has to be above zero.
        return int((state >> 33) % quint64(n));
    };
    auto randomText = [&](const QString &from, int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += from[next(int(from.size()))];
        return text;
    };
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    QStringList texts;
    // Lengths run from 4 to 15. The lower bound matters below, where a piece of at least three
    // characters is cut from a row.
    for (int i = 0; i < 300; ++i)
        texts << randomText(letters, 4 + next(12));
    addRows(path, texts, QStringLiteral("Text"));
    int narrowed = 0;
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        QString pattern = randomText(letters, 3 + next(4));
        if (next(2) == 0) {
            // A piece of a row, its letters swapped for case variants the pattern takes as
            // equal.
            const QString &row = texts[next(int(texts.size()))];
            // For a row of 4 characters "from" is 0 or 1. At 1 the length is 3 + next(1) = 3,
            // which ends exactly at the row's end; next() never gets zero.
            const int from = next(int(row.size()) - 2);
            pattern = row.mid(from, 3 + next(int(row.size()) - from - 2));
            for (QChar &c : pattern) {
                for (const QString &group : variants) {
                    if (group.contains(c))
                        c = group[next(int(group.size()))];
                }
            }
        }
        // About one pattern in three gets a special character, which may break a run of letters or
        // open a bracket that is never closed.
        if (next(3) == 0)
            pattern.insert(next(int(pattern.size())), specials[next(int(specials.size()))]);
        pattern = u'*' + pattern + u'*';
        QStringList expected;
        try {
            expected = scanned(path, QStringLiteral("Text"), pattern);
        } catch (const rt::RuntimeError &) {
            // A pattern the matcher refuses has to be refused by the engine's search too; it then
            // counts towards neither total.
            EXPECT_THROW(search(path, QStringLiteral("Text"), pattern), rt::RuntimeError);
            continue;
        }
        narrowed += TrigramMatch::forPattern(pattern).has_value();
        found += !expected.isEmpty();
        ASSERT_EQ(search(path, QStringLiteral("Text"), pattern), expected) << qPrintable(pattern);
    }
    // Guards against a test that passes by doing little: more than half of the 400 patterns must
    // use the index and more than a quarter must find something, or the agreement would say
    // nothing about it.
    EXPECT_GT(narrowed, 200);
    EXPECT_GT(found, 100);
}

TEST(TextIndex, EveryWriterKeepsItTrue)
{
    DaoTestFiles files;
    // After these statements u:a is gone, u:b reads "gamma river" and u:c, which began as NULL,
    // reads "delta stone". That covers insert, update and delete, and a row that had no text to
    // take out of the index.
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    // Another program writing the file directly...
    DaoTestFiles::exec(
        path, QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES ('a', 'u:a', 'alpha "
                             "river'), ('b', 'u:b', 'beta stone'), ('c', 'u:c', NULL);"
                             "UPDATE tURL SET Text = 'gamma river' WHERE URL = 'u:b';"
                             "UPDATE tURL SET Text = 'delta stone' WHERE URL = 'u:c';"
                             "DELETE FROM tURL WHERE URL = 'u:a';"));
    // ...and this layer.
    {
        auto db = DBEngine::instance().OpenDatabase(path);
        auto rs = db->OpenRecordset(
            QStringLiteral("select [Title],[URL],[Text] from [tURL] Order by [Title]"));
        rs->AddNew();
        rs->Fields(QStringLiteral("URL")).setValue(QStringLiteral("u:d"));
        rs->Fields(QStringLiteral("Text")).setValue(QStringLiteral("epsilon river"));
        rs->Update();
        // The new row stays at the end until a requery, so the first row is the one titled b:
        // "gamma river" in u:b becomes "zeta lake".
        rs->MoveFirst();
        rs->Edit();
        rs->Fields(QStringLiteral("Text")).setValue(QStringLiteral("zeta lake"));
        rs->Update();
    }
    // "alpha", "beta" and "gamma" stood only in texts since deleted or replaced, so both lists
    // have to be empty for them.
    for (const char *word : {"river", "stone", "alpha", "beta", "gamma", "lake", "zeta"}) {
        const QString pattern = QStringLiteral("*%1*").arg(QLatin1String(word));
        EXPECT_EQ(search(path, QStringLiteral("Text"), pattern),
                  scanned(path, QStringLiteral("Text"), pattern))
            << word;
    }
    // Stated outright as well: u:a was deleted and u:b overwritten, which leaves only the row
    // added through the record set.
    EXPECT_EQ(search(path, QStringLiteral("Text"), QStringLiteral("*river*")),
              QStringList({QStringLiteral("u:d")}));
    EXPECT_EQ(ftsCheck(path, QStringLiteral("tURL_Text_fts")), QStringLiteral("ok"));
}

TEST(TextIndex, OlderFileGetsItOnceOnItsFirstSearch)
{
    DaoTestFiles files;
    const QString path = files.path(QStringLiteral("old.mdb"));
    DaoTestFiles::exec(path, kOldBookmarkSchema);
    addRows(path, {u("river stone"), u("lake"), u("RIVERSIDE")}, QStringLiteral("Title"));
    // The premise of the test: neither creating the table nor inserting rows has made an index.
    ASSERT_FALSE(indexPresent(path, QStringLiteral("Title")));
    BuildNotices notices;
    EXPECT_EQ(search(path, QStringLiteral("Title"), QStringLiteral("*river*")),
              QStringList({QStringLiteral("u:0"), QStringLiteral("u:2")}));
    // One start and one end, in that order, both with the absolute path.
    EXPECT_EQ(notices.log, QStringList({u'+' + QFileInfo(path).absoluteFilePath(),
                                        u'-' + QFileInfo(path).absoluteFilePath()}));
    EXPECT_TRUE(indexPresent(path, QStringLiteral("Title")));
    EXPECT_EQ(ftsCheck(path, QStringLiteral("tURL_Title_fts")), QStringLiteral("ok"));
    // From now on every writer keeps it: a row another program adds is found.
    addRows(path, {u("upriver")}, QStringLiteral("Title"), 3);
    // The new row starts at u:3 because 0 to 2 are taken and this schema keeps URL unique.
    EXPECT_EQ(search(path, QStringLiteral("Title"), QStringLiteral("*river*")),
              QStringList({QStringLiteral("u:0"), QStringLiteral("u:2"), QStringLiteral("u:3")}));
    // Still the two entries of the first search, so the second one did not build again.
    EXPECT_EQ(notices.log.size(), 2);
}

// A file whose index was changed by hand is not trusted: its first search builds it again.
TEST(TextIndex, AltereredIndexIsRemade)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    addRows(path, {u("river")}, QStringLiteral("Title"));
    // The first row was indexed through this trigger; the row added next is not. An index taken as
    // it stands would offer only u:0.
    DaoTestFiles::exec(path, QStringLiteral("DROP TRIGGER \"tURL_Title_fts_insert\";"));
    addRows(path, {u("upriver")}, QStringLiteral("Title"), 1);
    BuildNotices notices;
    EXPECT_EQ(search(path, QStringLiteral("Title"), QStringLiteral("*river*")),
              QStringList({QStringLiteral("u:0"), QStringLiteral("u:1")}));
    // One start and one end: the damaged index was replaced in a single build.
    EXPECT_EQ(notices.log.size(), 2);
    EXPECT_TRUE(indexPresent(path, QStringLiteral("Title")));
}

TEST(TextIndex, ReadOnlyFileIsSearchedByTheScan)
{
    DaoTestFiles files;
    const QString path = files.path(QStringLiteral("old.mdb"));
    DaoTestFiles::exec(path, kOldPageSchema);
    DaoTestFiles::exec(path, QStringLiteral("INSERT INTO tURL (URL, Text) VALUES ('u:1', 'a river "
                                            "bank'), ('u:2', 'lake')"));
    // Comes after the table and its rows are written, since nothing can be added from here on.
    QFile::setPermissions(path, QFile::ReadOwner);
    // The superuser writes through permissions; an immutable file it cannot write.
    bool immutable = false;
    // Write access in spite of the mode just set means that the test runs with superuser rights,
    // so the mode alone does not make the file read only.
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0) {
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        if (!immutable)
            GTEST_SKIP() << "no way to make a file read only here";
    }
    // The bytes before and after are compared to show that the search wrote nothing into the file.
    const QByteArray before = DaoTestFiles::readAll(path);
    BuildNotices notices;
    const QStringList found = search(path, QStringLiteral("Text"), QStringLiteral("*river*"));
    const QByteArray after = DaoTestFiles::readAll(path);
    // The flag is taken off before any expectation is checked, since an immutable file could not
    // be deleted afterwards.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    EXPECT_EQ(found, QStringList({QStringLiteral("u:1")}));
    // No notice at all, not even of a build that was started and given up.
    EXPECT_TRUE(notices.log.isEmpty());
    EXPECT_EQ(after, before);
}

} // namespace
