/*
 * Plays short scripts of record-set calls against a bookmark database and compares the log each
 * script leaves with an expected one. A table row gives the titles to start from, the steps and
 * the log; the parameterised fixture copies the database, adds the titles, opens the dynaset and
 * interprets the steps one by one. Errors are part of the log, so one script can cover a refused
 * call and the state it leaves behind. The last test stands apart: it reads one table of mixed
 * types with and without a transaction and compares both values and types.
 */
#include "DBEngine.h"
#include "DaoTestFiles.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dao;

namespace {

// Title comes first because the "?" step reads Fields(0), and the expected logs count on the order
// by Title.
const QString kBookmarkQuery = QStringLiteral("select [Title],[URL] from [tURL] Order by [Title]");

// A scenario is a list of steps run on a dynaset over the bookmark query; observing steps
// append to the log, and a failing step appends "!<error number>".
//   first last next prev add edit update delete requery  the record-set calls
//   T=x U=x   set Title / URL          mark goto badmark  take, restore, forge a Bookmark
//   gotoX     restore the mark written with X in front ("_" a blank)
//   ?  the current Title, or "bof", "eof", "both" at the ends   #  RecordCount
//   @  whether Bookmark still gives the marked row              ext  another opening adds "0"
struct Scenario
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    QStringList rows;
    const char *steps;
    const char *log;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Scenario.
void PrintTo(const Scenario &s, std::ostream *os)
{
    *os << s.steps;
}

class RecordsetScenario : public testing::TestWithParam<Scenario>
{
protected:
    // An observing or failing step adds one word to the log and a call that succeeds adds none:
    // from the first row, "prev ? prev" gives "bof !3021".
    QString run(const Scenario &s)
    {
        const QString path = m_files.copyOf(QStringLiteral("url.mdb"));
        DaoTestFiles::addBookmarks(path, s.rows);
        auto db = DBEngine::instance().OpenDatabase(path);
        std::unique_ptr<Recordset> rs = db->OpenRecordset(kBookmarkQuery);
        RowBookmark mark;
        QStringList log;
        // Blanks separate the steps, so a value after T= or U= cannot contain one; that is why
        // gotoX writes a blank as "_".
        const QStringList steps = QString::fromUtf8(s.steps).split(u' ', Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            // The try block is inside the loop, so after a refused step the script goes on with
            // the next one and can observe what the refusal left.
            try {
                // The order of the tests matters for "goto": the exact word is compared before the
                // prefix form, which would otherwise take it as well.
                if (step == u"first")
                    rs->MoveFirst();
                else if (step == u"last")
                    rs->MoveLast();
                else if (step == u"next")
                    rs->MoveNext();
                else if (step == u"prev")
                    rs->MovePrevious();
                else if (step == u"add")
                    rs->AddNew();
                else if (step == u"edit")
                    rs->Edit();
                else if (step == u"update")
                    rs->Update();
                else if (step == u"delete")
                    rs->Delete();
                else if (step == u"requery")
                    rs->Requery();
                else if (step.startsWith(u"T="))
                    rs->Fields(QStringLiteral("title")).setValue(step.mid(2));
                else if (step.startsWith(u"U="))
                    rs->Fields(QStringLiteral("URL")).setValue(step.mid(2));
                else if (step == u"mark")
                    mark = rs->Bookmark();
                else if (step == u"goto")
                    rs->setBookmark(mark);
                else if (step == u"badmark")
                    rs->setBookmark(RowBookmark("999999"));
                else if (step.startsWith(u"goto"))
                    rs->setBookmark(step.mid(4).replace(u'_', u' ').toLatin1() + mark);
                else if (step == u"@")
                    log << (rs->Bookmark() == mark ? QStringLiteral("same")
                                                   : QStringLiteral("moved"));
                else if (step == u"#")
                    log << QString::number(rs->RecordCount());
                else if (step == u"ext")
                    DaoTestFiles::addBookmarks(path, {QStringLiteral("0")});
                else if (step == u"?") {
                    // An empty set is at both ends at once, so the pair has to be tested before
                    // either end alone, or "both" would be logged as "bof".
                    if (rs->BOF() && rs->EOF_())
                        log << QStringLiteral("both");
                    else if (rs->BOF())
                        log << QStringLiteral("bof");
                    else if (rs->EOF_())
                        log << QStringLiteral("eof");
                    else
                        log << rs->Fields(0).Value().toString();
                } else
                    ADD_FAILURE() << "unknown step " << qPrintable(step);
            } catch (const rt::RuntimeError &error) {
                log << u'!' + QString::number(error.number());
            }
        }
        return log.join(u' ');
    }

    // Belongs to the fixture and so outlives the database and record set, which are local to
    // run().
    DaoTestFiles m_files;
};

// Out of order on purpose: reading a, b, c back shows that the query sorted them. It has to be
// defined above the table, which copies it during static initialisation.
const QStringList abc = {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};

// In AddNewKeepsCurrentRow, "next" stands on b, both "@" log "same" around the update, "?" still
// reads b and "#" counts 4. "last" then reads a0, which by title would be second: an added row
// stays at the end until a requery.
const Scenario kScenarios[] = {
    {"EmptySet", {}, "? # first last next prev", "both 0 !3021 !3021 !3021 !3021"},
    {"OpensOnFirstRowInTitleOrder", abc, "? next ? next ? next ?", "a b c eof"},
    {"MovesAtBothEnds", abc, "prev ? prev next ? last next ? next prev ?",
     "bof !3021 a eof !3021 c"},
    {"AddNewKeepsCurrentRow", abc, "next mark add T=a0 @ update @ ? # last ?", "same same b 4 a0"},
    {"AddedRowStaysLastUntilRequery", abc, "add T=a0 U=x update last ? requery ? next ?",
     "a0 a a0"},
    {"AddOnEmptySetThenMoveLast", {}, "add T=z update ? # last ?", "both 1 z"},
    {"DeleteThenMoveNext", abc, "delete ? @ # next ?", "!3021 !3021 2 b"},
    {"DeleteLastRowReachesEnd", abc, "last delete next ? # last ?", "eof 2 b"},
    {"DeleteOnlyRow", {QStringLiteral("a")}, "delete next ? # first", "eof 0 !3021"},
    {"DeleteThenMovePrevious", abc, "next delete prev ?", "a"},
    {"RequerySeesOtherOpenings", abc, "ext # ? requery # ?", "3 a 4 0"},
    {"BookmarkReturnsToRow", abc, "next mark last goto ? badmark ?", "b !3159 b"},
    {"BookmarkWrittenOtherwiseIsBad", abc, "next mark last goto0 ? goto_ ? goto+ ? goto ?",
     "!3159 c !3159 c !3159 c b"},
    {"FieldWriteNeedsPendingEdit", abc, "T=x update ?", "!3020 !3020 a"},
    {"MoveDropsPendingEdit", abc, "edit T=zz next prev ? requery ?", "a a"},
    {"MoveDropsPendingAdd", abc, "add T=new first # update requery #", "3 !3020 3"},
    {"FailedMoveOnEmptySetDropsPendingAdd",
     {},
     "add T=x first T=y last update #",
     "!3021 !3020 !3021 !3020 0"},
    {"EditStoresChangedField", abc, "next edit T=bb update ? requery next ?", "bb bb"},
    {"RefusedUpdateStaysPending", abc, "add T=x U=u:a update ? U=u:new update # requery #",
     "!3022 x 4 4"},
    {"EditWithoutCurrentRow", {}, "edit", "!3021"},
};

TEST_P(RecordsetScenario, Log)
{
    EXPECT_EQ(run(GetParam()).toStdString(), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Dynaset, RecordsetScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario> &info) {
                             return info.param.name;
                         });

} // namespace

// Values read with the keys in a transaction are the values read row by row outside one.
TEST(Recordset, ValuesReadWithTheKeysKeepTheirTypes)
{
    DaoTestFiles files;
    const QString path = files.path(QStringLiteral("types.mdb"));
    // The rows put neighbours side by side that are easily confused: NULL against empty text and
    // an empty blob, and short values against ones of 2000 characters and 1500 bytes.
    DaoTestFiles::exec(path, QStringLiteral("CREATE TABLE t (n INTEGER, r REAL, s TEXT, b BLOB);"
                                            "INSERT INTO t VALUES (7, 2.5, 'ä text', x'00ff01'),"
                                            "(NULL, NULL, NULL, NULL), (-1, 0.0, '', x''),"
                                            "(3, 1e300, printf('%.2000c', 'x'), zeroblob(1500));"));
    // Opens the database anew for each call, so the second reading cannot lean on rows the first
    // one fetched.
    auto read = [&](bool inTransaction) {
        auto db = DBEngine::instance().OpenDatabase(path);
        if (inTransaction)
            db->BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("select * from [t]"));
        QList<QVariantList> rows;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row << rs->Fields(i).Value();
            rows << row;
        }
        if (inTransaction)
            db->CommitTrans();
        return rows;
    };
    // The blob starts with a zero byte, so its length is given; taken as a C string it would be
    // empty.
    const QList<QVariantList> expected = {
        {qint64(7), 2.5, QStringLiteral("ä text"), QByteArray("\x00\xff\x01", 3)},
        {QVariant(), QVariant(), QVariant(), QVariant()},
        {qint64(-1), 0.0, QString(QLatin1String("")), QByteArray("")},
        {qint64(3), 1e300, QString(2000, u'x'), QByteArray(1500, '\0')},
    };
    for (const bool inTransaction : {true, false}) {
        const QList<QVariantList> rows = read(inTransaction);
        // Has to stop the test on a mismatch, because the loops below index both lists by the same
        // row number.
        ASSERT_EQ(rows.size(), expected.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            for (qsizetype c = 0; c < expected[r].size(); ++c) {
                EXPECT_EQ(rows[r][c], expected[r][c]) << inTransaction << ' ' << r << ' ' << c;
                // QVariant compares numbers by value across types, so the integer 7 read as the
                // double 7.0 would pass the check above; the type has to be compared too.
                EXPECT_EQ(rows[r][c].typeId(), expected[r][c].typeId())
                    << inTransaction << ' ' << r << ' ' << c;
            }
        }
    }
}
