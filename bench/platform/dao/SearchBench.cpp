// The two searches of the Database Lookup band on large generated files, against the sqlite3
// shell's plain LIKE over the same column of the same file.
#include "DBEngine.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// At 20 KiB each, 10,000 pages give about 195 MiB of page text to scan. Both row counts are
// multiples of kWordEvery, which keeps the expected match counts exact.
constexpr int kPages = 10000;
constexpr int kPageBytes = 20 * 1024;
constexpr int kBookmarks = 100000;
// One page in a hundred holds the searched word, a little before the end of its text.
constexpr int kWordEvery = 100;
// Neither searched word occurs in kVocabulary, so generated rows match only where generated()
// plants the word.
const char kPageWord[] = "quasar";
const char kTitleWord[] = "heliotrope";

const char *const kVocabulary[] = {
    "alpha",  "river",  "stone",  "window", "garden", "market", "silver", "orange",
    "travel", "engine", "paper",  "winter", "summer", "letter", "number", "forest",
    "bridge", "castle", "doctor", "planet", "yellow", "simple", "motion", "signal",
    "pocket", "rocket", "camera", "ticket", "circle", "public",
};

// A fixed seed gives the same sequence on each run, so regenerated files hold the same rows. The
// shift drops the low 33 bits, the less random ones of such a generator, and leaves a 31-bit
// value.
struct Lcg
{
    quint64 state = 42;
    unsigned next()
    {
        return unsigned((state = state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33);
    }
};

QString dataPath(const char *name)
{
    QDir().mkpath(QStringLiteral(KZR_BENCH_DATA_DIR));
    return QStringLiteral(KZR_BENCH_DATA_DIR "/") + QLatin1String(name);
}

// Ends the process on failure, so the error text needs no freeing.
void execOrDie(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// Fills a copy of a delivered file once; later runs reuse it.
QString generated(const char *delivered, const char *name, bool pages)
{
    const QString path = dataPath(name);
    if (QFile::exists(path))
        return path;
    // The rows go into a temporary file that gets its final name only after the commit. An
    // interrupted run therefore leaves no half-filled file for the existence test above to accept.
    // A leftover is removed first because QFile::copy does not overwrite.
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(QStringLiteral(KZR_PROGRAM_DIR "/") + QLatin1String(delivered), tmp))
        std::exit(1);
    // The copy takes over the permissions of the delivered file; if that is read-only, the inserts
    // would fail without this.
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(tmp).constData(), &db);
    // One transaction for all rows spares a commit, with its disk writes, per insert.
    execOrDie(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       pages ? "INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)"
                             : "INSERT INTO tURL (Title, URL) VALUES (?, ?)",
                       -1, &insert, nullptr);
    Lcg rng;
    const int rows = pages ? kPages : kBookmarks;
    const size_t words = std::size(kVocabulary);
    for (int i = 0; i < rows; ++i) {
        QByteArray title = "Page " + QByteArray::number(i) + ' ' + kVocabulary[rng.next() % words] +
                           ' ' + kVocabulary[rng.next() % words];
        // Rows 7, 107, 207 and so on get the word: 100,000 / 100 = 1,000 bookmarks, and in the
        // same way 10,000 / 100 = 100 pages. check() expects exactly these counts, so the
        // delivered rows must not contain the words either.
        if (!pages && i % kWordEvery == 7)
            title += QByteArray(" ") + kTitleWord;
        const QByteArray url = "http://example.test/" + QByteArray::number(i) + "/index.html";
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Bindings survive sqlite3_reset, while
        // these buffers die with the iteration.
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        if (pages) {
            QByteArray text;
            text.reserve(kPageBytes + 64);
            // The longest step adds 8 bytes, a six-letter word and ".\n", so the text ends at most
            // 7 bytes over kPageBytes. The 64 spare bytes reserved also cover the planted word.
            while (text.size() < kPageBytes) {
                text += kVocabulary[rng.next() % words];
                text += (rng.next() % 12 == 0) ? ".\n" : " ";
            }
            // Placed 100 bytes before the end, the word makes a search read nearly the whole page
            // before it can succeed. The insertion may split a vocabulary word, but the spaces on
            // both sides keep the planted one whole.
            if (i % kWordEvery == 7)
                text.insert(text.size() - 100, QByteArray(" ") + kPageWord + ' ');
            sqlite3_bind_text(insert, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::exit(1);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

QString pageFile()
{
    // Generated at most once per process. The benchmarks call this before their timed loop, so
    // building the file is not measured.
    static const QString path = generated("webcapt.mdb", "webcapt-10k.mdb", true);
    return path;
}

QString bookmarkFile()
{
    static const QString path = generated("url.mdb", "url-100k.mdb", false);
    return path;
}

// The search as the band runs it: open, match, read every URL, close.
int searchThroughLayer(const QString &path, const char *column, const char *word)
{
    auto db = dao::DBEngine::instance().OpenDatabase(path);
    // A column name cannot be a bound parameter, so it is put into the text; the word travels as a
    // parameter with the layer's own "*" wildcards around it.
    auto rs = db->OpenRecordset(
        QStringLiteral("select * from [tURL] where [%1] like ?").arg(QLatin1String(column)),
        dao::dbOpenDynaset, {QStringLiteral("*%1*").arg(QLatin1String(word))});
    int lines = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        // Reading the URL of each match gives this side the same output work as the shell, which
        // prints it.
        benchmark::DoNotOptimize(rs->Fields(QStringLiteral("URL")).Value().toString());
        ++lines;
    }
    // The record set shares the connection, so the file itself closes only when rs is destroyed on
    // return, still inside the measured time.
    db->Close();
    return lines;
}

// Each call starts a new process, so its start-up is part of the time. In the query only "%2" is
// replaced: '%%2%' becomes '%quasar%'.
int searchThroughShell(const QString &path, const char *column, const char *word)
{
    QProcess shell;
    shell.start(QStringLiteral(KZR_SQLITE3_SHELL),
                {QStringLiteral("-readonly"), path,
                 QStringLiteral("SELECT URL FROM tURL WHERE %1 LIKE '%%2%';")
                     .arg(QLatin1String(column), QLatin1String(word))});
    // -1 waits without a limit; the default would give up after 30 seconds.
    shell.waitForFinished(-1);
    // The shell prints one URL per line, so the line breaks count the matches.
    return int(shell.readAllStandardOutput().count('\n'));
}

// A wrong count turns the result into an error, so a fast search that misses rows is not reported
// as a good time.
void check(benchmark::State &state, int lines, int expected)
{
    if (lines != expected)
        state.SkipWithError("wrong number of matches");
}

void BM_TitleSearch_Layer(benchmark::State &state)
{
    const QString path = bookmarkFile();
    for (auto _ : state)
        check(state, searchThroughLayer(path, "Title", kTitleWord), kBookmarks / kWordEvery);
}

void BM_TitleSearch_Sqlite3Shell(benchmark::State &state)
{
    const QString path = bookmarkFile();
    for (auto _ : state)
        check(state, searchThroughShell(path, "Title", kTitleWord), kBookmarks / kWordEvery);
}

void BM_PageTextSearch_Layer(benchmark::State &state)
{
    const QString path = pageFile();
    for (auto _ : state)
        check(state, searchThroughLayer(path, "Text", kPageWord), kPages / kWordEvery);
}

void BM_PageTextSearch_Sqlite3Shell(benchmark::State &state)
{
    const QString path = pageFile();
    for (auto _ : state)
        check(state, searchThroughShell(path, "Text", kPageWord), kPages / kWordEvery);
}

} // namespace

// Wall-clock time is needed for a fair comparison: the shell works in a child process, whose CPU
// time would not show up in this one's.
#define KZR_SEARCH_BENCH(fn)                                                                       \
    BENCHMARK(fn)                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()                                                                            \
        ->Repetitions(7)                                                                           \
        ->ReportAggregatesOnly(true)
KZR_SEARCH_BENCH(BM_TitleSearch_Layer);
KZR_SEARCH_BENCH(BM_TitleSearch_Sqlite3Shell);
KZR_SEARCH_BENCH(BM_PageTextSearch_Layer);
KZR_SEARCH_BENCH(BM_PageTextSearch_Sqlite3Shell);

BENCHMARK_MAIN();
