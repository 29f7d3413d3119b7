// The two searches of the Database Lookup band on large generated files, each against the
// sqlite3 shell's plain LIKE over the same column of the same file.
//
// Run: build the tree (Release for figures that mean something), then
//   <build>/benchbin/dao_bench [--quick] [figure...]
// It prints one JSON object per line: {"figure", "value", "unit", "baseline", "ratio"}.
// The files are generated once from the delivered url.mdb and webcapt.mdb (so their index is
// kept by the files' own triggers) into $KZR_BENCH_CACHE, or else <build>/benchdata, and
// reused while the delivered schema stays the same. The 100,000-page file is about 2 GB and
// takes a few minutes to make the first time; --quick leaves out the figures that need it.
// Figure names given on the command line run only those.
#include "DBEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kPageBytes = 20 * 1024;
// One row in a hundred holds each searched word; the words go into different rows.
constexpr int kWordEvery = 100;
const char kTitleWord[] = "heliotrope";
// Letters that run all through the generated text, and one ("q") that never occurs in it.
const char kCommonWord[] = "relation";
const char kRareWord[] = "quasar";
const char kAbsentWord[] = "lemonade";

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

[[noreturn]] void die(const QString &what)
{
    std::fprintf(stderr, "dao_bench: %s\n", qPrintable(what));
    std::exit(1);
}

void execOrDie(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        die(QString::fromUtf8(error));
}

QString deliveredFile(const char *name)
{
    return QStringLiteral(KZR_PROGRAM_DIR "/") + QLatin1String(name);
}

// Changes whenever the delivered file's tables, indexes, triggers or page size change.
QString schemaTag(const QString &delivered)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(delivered).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open ") + delivered);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT group_concat(sql, ';') FROM sqlite_schema", -1, &stmt, nullptr);
    QByteArray schema;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        schema = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    const int pageSize = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return QString::fromLatin1(
               QCryptographicHash::hash(schema, QCryptographicHash::Sha1).toHex().left(8)) +
           QStringLiteral("-p%1").arg(pageSize);
}

QString cacheDir()
{
    const QByteArray env = qgetenv("KZR_BENCH_CACHE");
    const QString dir =
        env.isEmpty() ? QStringLiteral(KZR_BENCH_DATA_DIR) : QString::fromLocal8Bit(env);
    QDir().mkpath(dir);
    return dir;
}

QByteArray pageText(Lcg &rng, int row)
{
    const size_t words = std::size(kVocabulary);
    QByteArray text;
    text.reserve(kPageBytes + 64);
    while (text.size() < kPageBytes) {
        text += kVocabulary[rng.next() % words];
        text += (rng.next() % 12 == 0) ? ".\n" : " ";
    }
    if (row % kWordEvery == 7)
        text.insert(text.size() - 100, QByteArray(" ") + kCommonWord + ' ');
    if (row % kWordEvery == 37)
        text.insert(text.size() - 100, QByteArray(" ") + kRareWord + ' ');
    return text;
}

// Fills a copy of a delivered file once, the way any writer does: its triggers keep the
// search index. Later runs reuse it.
QString generated(const char *delivered, const char *kind, int rows, bool pages)
{
    const QString source = deliveredFile(delivered);
    const QString path =
        cacheDir() +
        QStringLiteral("/%1-%2-%3.mdb").arg(QLatin1String(kind)).arg(rows).arg(schemaTag(source));
    if (QFile::exists(path))
        return path;
    std::fprintf(stderr, "dao_bench: generating %s\n", qPrintable(path));
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(source, tmp))
        die(QStringLiteral("cannot copy ") + source);
    QFile::setPermissions(tmp, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(tmp).constData(), &db);
    execOrDie(db, "BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       pages ? "INSERT INTO tURL (Title, URL, Text) VALUES (?, ?, ?)"
                             : "INSERT INTO tURL (Title, URL) VALUES (?, ?)",
                       -1, &insert, nullptr);
    Lcg rng;
    const size_t words = std::size(kVocabulary);
    for (int i = 0; i < rows; ++i) {
        QByteArray title = "Page " + QByteArray::number(i) + ' ' + kVocabulary[rng.next() % words] +
                           ' ' + kVocabulary[rng.next() % words];
        if (!pages && i % kWordEvery == 7)
            title += QByteArray(" ") + kTitleWord;
        const QByteArray url = "http://example.test/" + QByteArray::number(i) + "/index.html";
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), int(url.size()), SQLITE_TRANSIENT);
        if (pages) {
            const QByteArray text = pageText(rng, i);
            sqlite3_bind_text(insert, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    execOrDie(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

// The search as the band runs it: open, one read transaction, match, read every URL, close.
int searchThroughLayer(const QString &path, const char *column, const char *word)
{
    auto db = dao::DBEngine::instance().OpenDatabase(path);
    db->BeginTrans();
    auto rs = db->OpenRecordset(
        QStringLiteral("select * from [tURL] where [%1] like ?").arg(QLatin1String(column)),
        dao::dbOpenDynaset, {QStringLiteral("*%1*").arg(QLatin1String(word))});
    int lines = 0;
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (rs->Fields(QStringLiteral("URL")).Value().toString().isEmpty())
            die(QStringLiteral("empty address"));
        ++lines;
    }
    rs->Close();
    db->CommitTrans();
    db->Close();
    return lines;
}

int searchThroughShell(const QString &path, const char *column, const char *word)
{
    QProcess shell;
    shell.start(QStringLiteral(KZR_SQLITE3_SHELL),
                {QStringLiteral("-readonly"), path,
                 QStringLiteral("SELECT URL FROM tURL WHERE %1 LIKE '%%2%';")
                     .arg(QLatin1String(column), QLatin1String(word))});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        die(QStringLiteral("sqlite3 shell failed"));
    return int(shell.readAllStandardOutput().count('\n'));
}

// Median wall time of a few runs after one warm-up; every run must find the expected rows.
double medianMs(int runs, int expected, const std::function<int()> &search)
{
    if (search() != expected)
        die(QStringLiteral("wrong number of matches"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int found = search();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (found != expected)
            die(QStringLiteral("wrong number of matches"));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printFigure(const char *figure, double value, const char *unit,
                 std::optional<double> baseline = std::nullopt)
{
    if (baseline)
        std::printf("{\"figure\": \"%s\", \"value\": %.3f, \"unit\": \"%s\", \"baseline\": %.3f, "
                    "\"ratio\": %.4f}\n",
                    figure, value, unit, *baseline, value / *baseline);
    else
        std::printf("{\"figure\": \"%s\", \"value\": %.3f, \"unit\": \"%s\"}\n", figure, value,
                    unit);
    std::fflush(stdout);
}

QStringList g_only;

bool wanted(const char *figure)
{
    return g_only.isEmpty() || g_only.contains(QLatin1String(figure));
}

void searchFigure(const char *figure, const QString &path, const char *column, const char *word,
                  int expected, int runs, bool withBaseline = true)
{
    if (!wanted(figure))
        return;
    const double layer =
        medianMs(runs, expected, [&] { return searchThroughLayer(path, column, word); });
    if (!withBaseline) {
        printFigure(figure, layer, "ms");
        return;
    }
    const double shell =
        medianMs(runs, expected, [&] { return searchThroughShell(path, column, word); });
    printFigure(figure, layer, "ms", shell);
}

// The search index's part of the file, in per cent.
void indexShareFigure(const char *figure, const QString &path, const char *index)
{
    if (!wanted(figure))
        return;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT coalesce(sum(pgsize), 0) FROM dbstat WHERE name = ?1", -1, &stmt,
                       nullptr);
    double indexBytes = 0;
    for (const char *suffix : {"_data", "_idx", "_config", "_docsize", "_content"}) {
        const QByteArray name = QByteArray(index) + suffix;
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            indexBytes += double(sqlite3_column_int64(stmt, 0));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    printFigure(figure, 100.0 * indexBytes / double(QFileInfo(path).size()), "%");
}

} // namespace

int main(int argc, char **argv)
{
    // The engine set up as the program sets it up, before any file is opened.
    dao::DBEngine::instance();
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            g_only << QString::fromLocal8Bit(argv[i]);
    }

    const QString titles100k = generated("url.mdb", "url", 100000, false);
    searchFigure("title_search_100k_ms", titles100k, "Title", kTitleWord, 100000 / kWordEvery, 9);
    const QString titles1m = generated("url.mdb", "url", 1000000, false);
    searchFigure("title_search_1m_ms", titles1m, "Title", kTitleWord, 1000000 / kWordEvery, 7);

    const QString pages10k = generated("webcapt.mdb", "webcapt", 10000, true);
    const int hits10k = 10000 / kWordEvery;
    searchFigure("page_search_10k_common_ms", pages10k, "Text", kCommonWord, hits10k, 7);
    searchFigure("page_search_10k_rare_ms", pages10k, "Text", kRareWord, hits10k, 7);
    searchFigure("page_search_10k_absent_ms", pages10k, "Text", kAbsentWord, 0, 7);

    indexShareFigure("index_share_url_1m_percent", titles1m, "tURL_Title_fts");
    indexShareFigure("index_share_webcapt_10k_percent", pages10k, "tURL_Text_fts");
    if (quick)
        return 0;

    const QString pages100k = generated("webcapt.mdb", "webcapt", 100000, true);
    searchFigure("page_search_100k_ms", pages100k, "Text", kCommonWord, 100000 / kWordEvery, 5);
    indexShareFigure("index_share_webcapt_100k_percent", pages100k, "tURL_Text_fts");
    return 0;
}
