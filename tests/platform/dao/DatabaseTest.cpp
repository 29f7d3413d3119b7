/*
 * Drives the dao layer against real SQLite files, from query translation and field lookup to
 * locking, transactions and a writer killed halfway. Tests that need a file make their own
 * DaoTestFiles, so they share the single engine but no data. Rows are mostly planted or changed
 * through DaoTestFiles::exec, outside the layer, and then read through OpenDatabase and
 * OpenRecordset. The shared sorted queries fix which row is current after opening and which
 * position each field has, and the tests rely on both.
 */
#include "DBEngine.h"
#include "DaoError.h"
#include "DaoTestFiles.h"
#include "QueryText.h"
#include "RuntimeError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace dao;

namespace {

const QString kBookmarkQuery = QStringLiteral("select [Title],[URL] from [tURL] Order by [Title]");
const QString kCaptureQuery =
    QStringLiteral("select [Title],[URL],[Text] from [tURL] Order by [Title]");
// The question mark is a bound parameter, filled from the list passed to OpenRecordset.
const QString kTitleSearch = QStringLiteral("select * from [tURL] where [Title] like ?");

TEST(QueryText, BracketedNamesBecomeQuotedIdentifiers)
{
    EXPECT_EQ(QueryText::translate(kBookmarkQuery).toStdString(),
              "select \"Title\",\"URL\" from \"tURL\" Order by \"Title\"");
    // A quote inside a name cannot end the identifier; brackets inside a literal stay.
    EXPECT_EQ(QueryText::translate(QStringLiteral("select [a\"b] from [t] where x = '[y]'"))
                  .toStdString(),
              "select \"a\"\"b\" from \"t\" where x = '[y]'");
    // In turn: an unclosed bracket, a statement that is not a select, two tables, no table name
    // and an unclosed literal. The constructor itself has to throw, before a database is involved.
    for (const char *bad : {"select [Title from [tURL]", "delete from [tURL]", "select * from a, b",
                            "select [Title] from", "select * from t where x = 'open"}) {
        EXPECT_THROW(QueryText(QString::fromUtf8(bad)), rt::RuntimeError) << bad;
    }
}

TEST(DBEngine, OneEngineForTheProgram)
{
    EXPECT_EQ(&DBEngine::instance(), &DBEngine::instance());
}

TEST(Fields, ByPositionAndNameWithTypesAndNulls)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    DaoTestFiles::exec(
        path, QStringLiteral("INSERT INTO tURL (Title, URL, Text) VALUES ('t', NULL, 'body')"));
    auto db = DBEngine::instance().OpenDatabase(path);
    auto rs = db->OpenRecordset(kCaptureQuery);
    ASSERT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("Title"));
    // Lookup ignores case, yet Name() still gives the field's own spelling: "url" finds the field
    // that calls itself "URL".
    EXPECT_EQ(rs->Fields(QStringLiteral("url")).Name(), QStringLiteral("URL"));
    EXPECT_EQ(rs->Fields(QStringLiteral("tEXT")).Value().toString(), QStringLiteral("body"));
    EXPECT_EQ(rs->Fields(0).Type(), dbText);
    EXPECT_EQ(rs->Fields(1).Type(), dbText);
    EXPECT_EQ(rs->Fields(2).Type(), dbMemo);
    EXPECT_TRUE(rs->Fields(QStringLiteral("URL")).Value().isNull());
    EXPECT_FALSE(rs->Fields(0).Value().isNull());
    // Position 3 is one past the last of three fields, and "Titl" is the start of a real name, so
    // neither an off-by-one nor a prefix match may succeed. Each lookup has to fail with the same
    // error number.
    for (const auto &lookup :
         {std::function<void()>([&] { rs->Fields(3); }),
          std::function<void()>([&] { rs->Fields(-1); }),
          std::function<void()>([&] { rs->Fields(QStringLiteral("Titl")); })}) {
        try {
            lookup();
            ADD_FAILURE() << "field found";
        } catch (const rt::RuntimeError &error) {
            EXPECT_EQ(error.number(), ErrItemNotFound);
        }
    }
}

// An empty text is stored as an empty text, never as Null.
// The record editors show a binary field as such and every other one as text.
TEST(Fields, TypeCodesFollowTheDeclaredTypes)
{
    DaoTestFiles files;
    const QString path = files.path(QStringLiteral("types.mdb"));
    DaoTestFiles::exec(path, QStringLiteral("CREATE TABLE tURL (a VARCHAR(100), b LONGTEXT, "
                                            "c MEMO, d BLOB, e LONGBINARY, f INTEGER, g BOOLEAN, "
                                            "h DATETIME, i DOUBLE, j)"));
    auto db = DBEngine::instance().OpenDatabase(path);
    auto rs = db->OpenRecordset(QStringLiteral("select * from [tURL]"));
    // One entry per column, in the order a to j. The table has no rows, so the types can come only
    // from the declarations; column j declares none and counts as binary.
    const int expected[] = {dbText, dbMemo,    dbMemo, dbBinary, dbLongBinary,
                            dbLong, dbBoolean, dbDate, dbDouble, dbBinary};
    ASSERT_EQ(rs->FieldCount(), int(std::size(expected)));
    for (int i = 0; i < rs->FieldCount(); ++i)
        EXPECT_EQ(rs->Fields(i).Type(), expected[i]) << qPrintable(rs->Fields(i).Name());
}

TEST(Fields, EmptyTextStaysText)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    auto db = DBEngine::instance().OpenDatabase(path);
    auto rs = db->OpenRecordset(kCaptureQuery);
    rs->AddNew();
    // A default QString is null in Qt's sense, unlike the empty literal set on field 2. Both have
    // to come back as text that is not Null; only the untouched URL stays Null.
    rs->Fields(0).setValue(QString());
    rs->Fields(2).setValue(QStringLiteral(""));
    rs->Update();
    rs->Requery();
    EXPECT_FALSE(rs->Fields(0).Value().isNull());
    EXPECT_FALSE(rs->Fields(2).Value().isNull());
    EXPECT_EQ(rs->Fields(2).Value().toString(), QString());
    EXPECT_TRUE(rs->Fields(1).Value().isNull()); // never set
}

// Linux only: lists the process's open descriptors. Reading the folder takes a descriptor itself,
// but it does so on each call, so two counts can still be compared. QDir::System keeps links in
// the list that lead to no ordinary file, such as pipes and sockets.
int openFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// Every kind of bad file fails on open or on the query, and the file is left as it was and
// no longer held open.
TEST(OpenDatabase, BadFilesFailAndStayUnchanged)
{
    DaoTestFiles files;
    struct BadFile
    {
        const char *name;
        QString path;
    };
    const QString noTable = files.path(QStringLiteral("notable.mdb"));
    DaoTestFiles::exec(noTable, QStringLiteral("CREATE TABLE other (Title TEXT, URL TEXT)"));
    const QString noColumn = files.path(QStringLiteral("nocolumn.mdb"));
    DaoTestFiles::exec(noColumn, QStringLiteral("CREATE TABLE tURL (Title TEXT)"));
    const BadFile bad[] = {
        {"missing", files.path(QStringLiteral("missing.mdb"))},
        {"empty", files.writeFile(QStringLiteral("empty.mdb"), QByteArray())},
        {"not a database", files.writeFile(QStringLiteral("text.mdb"), QByteArray(4096, 'x'))},
        {"a folder", files.path(QString())},
        {"no tURL", noTable},
        {"no URL column", noColumn},
    };
    for (const BadFile &file : bad) {
        const QByteArray before = DaoTestFiles::readAll(file.path);
        const int filesOpen = openFileCount();
        // The fault may show at the open, the query or the write, so one try covers the whole
        // sequence. Both objects live inside it: unwinding destroys them before the handler runs,
        // and the descriptor count below sees what they left open.
        try {
            auto db = DBEngine::instance().OpenDatabase(file.path);
            auto rs = db->OpenRecordset(kBookmarkQuery);
            rs->AddNew();
            rs->Fields(QStringLiteral("URL")).setValue(QStringLiteral("x"));
            rs->Update();
            ADD_FAILURE() << file.name << ": row stored";
        } catch (const rt::RuntimeError &error) {
            EXPECT_FALSE(error.description().empty()) << file.name;
        }
        EXPECT_EQ(DaoTestFiles::readAll(file.path), before) << file.name;
        EXPECT_EQ(openFileCount(), filesOpen) << file.name;
    }
    // SQLite can create a file that it is asked to open; a failed open must not leave a new
    // database behind.
    EXPECT_FALSE(QFile::exists(files.path(QStringLiteral("missing.mdb"))));
}

TEST(OpenDatabase, EngineErrorsKeepTheEngineText)
{
    DaoTestFiles files;
    auto db = DBEngine::instance().OpenDatabase(files.copyOf(QStringLiteral("url.mdb")));
    try {
        // Translation gives "Nope" in double quotes, which SQLite may read as a string literal
        // when no such column exists. The expected error shows that it is taken as a column name
        // here.
        db->OpenRecordset(QStringLiteral("select [Nope] from [tURL]"));
        ADD_FAILURE();
    } catch (const rt::RuntimeError &error) {
        EXPECT_EQ(error.description(), "no such column: Nope");
    }
}

// Search text is a bound value: whatever it holds, the query stays the same.
TEST(OpenRecordset, PatternParameterNeverChangesTheQuery)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    DaoTestFiles::addBookmarks(path, {QStringLiteral("O'Brien's \"page\"; one"),
                                      QStringLiteral("plain"), QStringLiteral("100% [sure]")});
    auto db = DBEngine::instance().OpenDatabase(path);
    const struct
    {
        const char *search;
        int rows;
    } cases[] = {
        {"", 3},
        {"'", 1},
        {"\"page\"; one", 1},
        {"' OR '1'='1", 0},
        {"'; DROP TABLE tURL; --", 0},
        {"PLAIN", 1},
        {"%", 1},
        {"[[]sure]", 1},
        {"?lai?", 1},
    };
    // Each search is wrapped in asterisks, so it matches anywhere in a title, and an empty one
    // becomes "**" and finds all three. The percent sign stands for itself and finds only "100%
    // [sure]". "[[]" is a set holding just the opening bracket, so "[[]sure]" finds that same
    // title. In "?lai?" each question mark takes one character, the p and the n of "plain".
    for (const auto &c : cases) {
        auto rs = db->OpenRecordset(kTitleSearch, dbOpenDynaset,
                                    {QStringLiteral("*%1*").arg(QString::fromUtf8(c.search))});
        EXPECT_EQ(rs->RecordCount(), c.rows) << c.search;
    }
    // Counted again after the searches that carry SQL, to show that the table and its three rows
    // are still there.
    EXPECT_EQ(db->OpenRecordset(kBookmarkQuery)->RecordCount(), 3);
    try {
        db->OpenRecordset(kTitleSearch, dbOpenDynaset, {QStringLiteral("*[abc*")});
        ADD_FAILURE() << "unclosed bracket matched";
    } catch (const rt::RuntimeError &error) {
        EXPECT_EQ(error.description(), "Invalid pattern string");
    }
}

TEST(Recordset, StoresMegabytesOfTextWhole)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    QString text;
    for (int i = 0; text.size() < 6 * 1024 * 1024; ++i)
        text += QStringLiteral("line %1 with ünïcödé and 'quotes';\n").arg(i);
    {
        // The inner scope destroys the record set and the database before the file is opened
        // again, so the text compared below comes from the file and not from memory.
        auto db = DBEngine::instance().OpenDatabase(path);
        auto rs = db->OpenRecordset(kCaptureQuery);
        rs->AddNew();
        rs->Fields(2).setValue(text);
        rs->Update();
    }
    auto rs = DBEngine::instance().OpenDatabase(path)->OpenRecordset(kCaptureQuery);
    ASSERT_EQ(rs->RecordCount(), 1);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of text, as
    // EXPECT_EQ would.
    EXPECT_TRUE(rs->Fields(QStringLiteral("Text")).Value().toString() == text);
}

// Another window writes the same file between two reads: a row read, found or not, must
// leave no read lock behind (the writer here does not wait for one).
TEST(Recordset, ReadingARowHoldsNoLockOnTheFile)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    DaoTestFiles::addBookmarks(path, {QStringLiteral("a"), QStringLiteral("b")});
    auto rs = DBEngine::instance().OpenDatabase(path)->OpenRecordset(kBookmarkQuery);
    EXPECT_EQ(rs->Fields(QStringLiteral("URL")).Value().toString(), QStringLiteral("u:a"));
    // Row b goes after the record set has been opened. The set still has a place for it, so
    // MoveNext succeeds and only reading the value fails.
    DaoTestFiles::exec(path, QStringLiteral("DELETE FROM tURL WHERE Title = 'b'"));
    rs->MoveNext();
    try {
        rs->Fields(QStringLiteral("URL")).Value();
        ADD_FAILURE() << "deleted row read";
    } catch (const rt::RuntimeError &error) {
        EXPECT_EQ(error.description(), "Record is deleted.");
    }
    DaoTestFiles::exec(path, QStringLiteral("UPDATE tURL SET URL = 'changed' WHERE Title = 'a'"));
    rs->MovePrevious();
    // The first visit to this row gave "u:a"; coming back has to read the file again rather than
    // repeat that value.
    EXPECT_EQ(rs->Fields(QStringLiteral("URL")).Value().toString(), QStringLiteral("changed"));
    // Nothing is read after this write: it is here to fail if the successful read just above left
    // a lock.
    DaoTestFiles::exec(path, QStringLiteral("UPDATE tURL SET URL = 'again' WHERE Title = 'a'"));
}

TEST(Recordset, KeepsItsFileOpenAfterTheDatabaseCloses)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    DaoTestFiles::addBookmarks(path, {QStringLiteral("a")});
    auto db = DBEngine::instance().OpenDatabase(path);
    auto rs = db->OpenRecordset(kBookmarkQuery);
    // Closes the database and drops this reference to it as well, so the read below depends only
    // on what the record set itself holds.
    db->Close();
    db.reset();
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("u:a"));
    rs->Close();
    EXPECT_THROW(rs->MoveFirst(), rt::RuntimeError);
}

// Inside a transaction a record set reads its rows' values with their keys; what is written
// through the same file afterwards still shows, as on a dynaset outside one.
TEST(Database, TransactionsKeepWhatIsReadCurrent)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("url.mdb"));
    DaoTestFiles::addBookmarks(path, {QStringLiteral("a"), QStringLiteral("b")});
    auto db = DBEngine::instance().OpenDatabase(path);
    // No transaction is open yet, so there is nothing to commit. The second Rollback at the end
    // fails for the same reason.
    EXPECT_THROW(db->CommitTrans(), rt::RuntimeError);
    db->BeginTrans();
    // Both sets are opened after BeginTrans, so they work inside the transaction. The reader
    // fetches "u:a" before the writer changes it, which means a value it kept from then would show
    // up as stale below.
    auto reader = db->OpenRecordset(kBookmarkQuery);
    auto writer = db->OpenRecordset(kBookmarkQuery);
    EXPECT_EQ(reader->Fields(1).Value().toString(), QStringLiteral("u:a"));
    writer->Edit();
    writer->Fields(1).setValue(QStringLiteral("u:changed"));
    writer->Update();
    EXPECT_EQ(reader->Fields(1).Value().toString(), QStringLiteral("u:changed"));
    reader->MoveNext();
    writer->MoveNext();
    writer->Delete();
    // Both sets stand on row b when the writer deletes it, so the reader's current row is gone
    // although the transaction is still open.
    EXPECT_THROW(reader->Fields(1).Value(), rt::RuntimeError);
    db->Rollback();
    // Rolled back: both rows as they were.
    reader->Requery();
    EXPECT_EQ(reader->RecordCount(), 2);
    // Requery also puts the reader back on the first row, a, whose address is the original one
    // again.
    EXPECT_EQ(reader->Fields(1).Value().toString(), QStringLiteral("u:a"));
    EXPECT_THROW(db->Rollback(), rt::RuntimeError);
}

// A writer killed in the middle of storing rows leaves a sound file with every row it
// reported as stored, each whole.
TEST(Recordset, KilledWriterLeavesSoundFile)
{
    DaoTestFiles files;
    const QString path = files.copyOf(QStringLiteral("webcapt.mdb"));
    QProcess writer;
    writer.start(QStringLiteral(DAO_TEST_WRITER), {path});
    ASSERT_TRUE(writer.waitForStarted());
    // Number of the last row the writer reported, counted from 0, with -1 for none yet. The loop
    // below ends at 8, when rows 0 to 8 have been reported.
    int reported = -1;
    const QDeadlineTimer deadline(10000);
    while (reported < 8) {
        // Each wait gets only what is left of the same ten seconds, so a slow writer cannot
        // stretch the limit row by row.
        ASSERT_TRUE(!deadline.hasExpired() &&
                    writer.waitForReadyRead(int(deadline.remainingTime())))
            << writer.readAllStandardError().constData();
        while (writer.canReadLine())
            reported = writer.readLine().trimmed().toInt();
    }
    // Kill it while a row is half written: its rollback journal is there only then.
    QElapsedTimer waited;
    waited.start();
    bool midWrite = false;
    // Polls without a pause because the journal exists only while a write is under way; a sleep
    // could miss it.
    while (!midWrite && waited.elapsed() < 10000)
        midWrite = QFile::exists(path + QStringLiteral("-journal"));
    // On Unix this sends SIGKILL, so the writer gets no chance to finish or roll back its
    // transaction.
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(5000));
    // Checked only after the writer has ended, so a failure here does not leave it running.
    ASSERT_TRUE(midWrite);
    // Takes in rows reported between the last read and the kill; they count as stored too.
    while (writer.canReadLine())
        reported = writer.readLine().trimmed().toInt();

    sqlite3 *raw = nullptr;
    // Opened for writing because SQLite has to roll back the journal left by the killed writer
    // before it can read the file. Without the create flag, a wrong path fails instead of giving
    // an empty database.
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    // The search index is sound and names exactly the rows that hold each text.
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw,
                           "INSERT INTO tURL_Text_fts(tURL_Text_fts) VALUES ('integrity-check')",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_stmt *counts = nullptr;
    // The first count asks the search index, the second scans the rows themselves. Both use the
    // same bound text, which the index query puts in quotes to make it a phrase.
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "SELECT (SELECT count(*) FROM tURL_Text_fts WHERE tURL_Text_fts "
                                 "MATCH '\"' || ?1 || '\"'), (SELECT count(*) FROM tURL WHERE "
                                 "instr(Text, ?1) > 0)",
                                 -1, &counts, nullptr),
              SQLITE_OK);
    // Each stored text repeats a single letter, so "aaa" finds rows 0, 26 and so on. A letter that
    // no row uses has to give 0 on both sides.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QByteArray trigram(3, letter);
        sqlite3_bind_text(counts, 1, trigram.constData(), 3, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(counts), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(counts, 0), sqlite3_column_int(counts, 1)) << letter;
        // A statement that has returned a row must be reset before a new value can be bound to it.
        sqlite3_reset(counts);
    }
    sqlite3_finalize(counts);
    sqlite3_close(raw);

    auto rs = DBEngine::instance().OpenDatabase(path)->OpenRecordset(
        QStringLiteral("select [Title],[URL],[Text] from [tURL] Order by [URL]"));
    // Rows count from 0, so a last report of 8 means at least 9 rows. There may be one more,
    // stored just before the kill but not yet reported.
    EXPECT_GE(rs->RecordCount(), reported + 1);
    QSet<QString> seen;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const QString url = rs->Fields(1).Value().toString();
        const int i = url.section(u'/', -1).toInt();
        seen.insert(url);
        const QString text = rs->Fields(2).Value().toString();
        EXPECT_EQ(text.size(), 256 * 1024) << qPrintable(url);
        // Together with the size check this shows that the text is neither cut short nor mixed
        // with another row's.
        EXPECT_EQ(text.count(QChar(u'a' + i % 26)), 256 * 1024) << qPrintable(url);
    }
    // The total alone could hide a gap, so each reported row is looked up by its address.
    for (int i = 0; i <= reported; ++i)
        EXPECT_TRUE(seen.contains(QStringLiteral("http://host/%1").arg(i))) << i;
}

} // namespace
