/*
 * Exercises the database lookup band through its real window against the bookmark file url.mdb and
 * the page-text file webcapt.mdb. A test puts rows or raw bytes into a file, runs a command by its
 * handler or its button, then compares the result list, the message boxes and what the file holds.
 * The `messages` list grows through a test unless it is cleared, so later expectations build on
 * earlier commands. Adding and capturing also need a browser window, which `openPage` supplies;
 * tests that skip it check the refusal. Several tests run tables of cases, where a row's position
 * can matter because earlier commands leave state behind.
 */
#include "PageDatabaseFixture.h"

#include "Clipboard.h"
#include "DBEngine.h"
#include "FakeWebBackend.h"
#include "MDIForm1.h"
#include "Screen.h"
#include "StatusBar.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <sqlite3.h>

namespace {

// The expected texts are compared whole, so a changed space or capital fails the tests. They name
// the files in capitals, while the tests use lower-case names on disk.
const QString kUrlFailure = QStringLiteral("There was an error accessing the database. Make sure "
                                           "the file 'URL.MDB' exists in the KZR directory.");
const QString kPageFailure = QStringLiteral("There was an error accessing the database. Make sure "
                                            "the file 'WEBCAPT.MDB' exists in the KZR directory.");
// Both writing commands, add and capture, are expected to show this text for a refusal of whatever
// cause: no browser, a second row for an address, an overlong title or a bad file.
const QString kUpdateFailure = QStringLiteral(
    "There was an error updating the database. You may already have an entry for this page!");
const QString kBookmarkAdded = QStringLiteral("Bookmark has been added to your database.");
const QString kTextAdded =
    QStringLiteral("All the text on this page has been added to your database.");

// Item texts from top to bottom. An empty list gives an empty QStringList, so the result also
// compares equal to `QStringList()`.
QStringList lines(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

struct SearchCase
{
    const char *name;
    bool pageText;   // the page-text search, else the title search
    const char *sql; // rows put into the searched file
    // A null pointer asks the test for a text of 100000 letters, which differs from "", an empty
    // search.
    const char *text;
    // Addresses in the tables hold no spaces, so the joined string is unambiguous. An address
    // found twice is written twice.
    const char *lines; // the list's lines, separated by spaces
    // May be true together with expected lines, since a search that breaks off keeps what it had
    // already listed.
    bool fails;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the database fixture with GoogleTest's parameter interface. Each case gets a new fixture
// object, so list lines and messages do not carry over from one case to the next.
class Searches : public PageDatabaseFixture, public testing::WithParamInterface<SearchCase>
{
};

// The doubled apostrophe is SQL escaping: the stored title is O'Brien "says"; hi. The row with a
// NULL title is there to be left out, even by an empty search.
const char kBookmarks[] =
    "INSERT INTO tURL VALUES ('Rust news', 'http://a/'), ('O''Brien \"says\"; hi', 'http://b/'),"
    " (NULL, 'http://untitled/'), ('Cooking 100% [fresh]', 'http://c/');";
const char kPages[] = "INSERT INTO tURL VALUES ('one', 'http://p/1', 'the first page text'),"
                      " ('again', 'http://p/1', 'the first page, captured again'),"
                      " ('two', 'http://p/2', 'second: it''s \"here\"; yes');";

const SearchCase kSearches[] = {
    {"NoMatch", false, kBookmarks, "zebra", "", false},
    {"EmptyTextListsEveryTitledRow", false, kBookmarks, "", "http://a/ http://b/ http://c/", false},
    {"LettersWithoutCase", false, kBookmarks, "rUST", "http://a/", false},
    {"Apostrophe", false, kBookmarks, "o'brien", "http://b/", false},
    {"QuoteAndSemicolon", false, kBookmarks, "\"says\"; h", "http://b/", false},
    {"InjectionIsPlainText", false, kBookmarks, "' OR '1'='1", "", false},
    {"PatternCharactersKeepTheirMeaning", false, kBookmarks, "c?oking*[[]fresh", "http://c/",
     false},
    {"UnclosedBracketFails", false, kBookmarks, "[fresh", "", true},
    {"VeryLongText", false, kBookmarks, nullptr, "", false},
    {"PageTextMatch", true, kPages, "captured", "http://p/1", false},
    {"TwoEqualAddresses", true, kPages, "FIRST page", "http://p/1 http://p/1", false},
    {"PageTextQuotes", true, kPages, "it's \"here\";", "http://p/2", false},
    {"NullAddressEndsSearchKeepingLines", true,
     "INSERT INTO tURL VALUES ('a', 'http://x/1', 'word'), ('b', NULL, 'word'), ('c', "
     "'http://x/3', 'word');",
     "word", "http://x/1", true},
};

TEST_P(Searches, ListAndMessage)
{
    const SearchCase &c = GetParam();
    const QString file = c.pageText ? QStringLiteral("webcapt.mdb") : QStringLiteral("url.mdb");
    exec(file, QString::fromUtf8(c.sql));
    // Taken after the rows are inserted, so the comparison at the end shows that searching changes
    // none of them.
    const QStringList before = rows(file);
    // A leftover line proves that a search empties the list first, even when it finds nothing or
    // fails.
    lookup->List1->addItem(QStringLiteral("left from before"));
    lookup->qry->setText(c.text ? QString::fromUtf8(c.text) : QString(100000, u'x'));
    if (c.pageText)
        lookup->Command5_Click();
    else
        lookup->Image1_Click();
    EXPECT_EQ(lines(lookup->List1).join(u' ').toStdString(), c.lines);
    // The whole list is compared, so an unexpected second box fails the case as well.
    EXPECT_EQ(messages,
              c.fails ? QStringList{c.pageText ? kPageFailure : kUrlFailure} : QStringList());
    EXPECT_EQ(rows(file), before);
}

INSTANTIATE_TEST_SUITE_P(Band, Searches, testing::ValuesIn(kSearches),
                         [](const testing::TestParamInfo<SearchCase> &info) {
                             // The name becomes part of the test's full name, as in
                             // Band/Searches.ListAndMessage/NoMatch. It must be unique within the
                             // table and made of characters GoogleTest accepts.
                             return info.param.name;
                         });

using DatabaseLookupTest = PageDatabaseFixture;

TEST_F(DatabaseLookupTest, MissingBookmarkFileFailsWhileThePageTextSearchWorks)
{
    ASSERT_TRUE(QFile::remove(dbPath(QStringLiteral("url.mdb"))));
    exec(QStringLiteral("webcapt.mdb"),
         QStringLiteral("INSERT INTO tURL VALUES ('t', 'http://p/', 'text');"));
    lookup->image1->click();
    EXPECT_EQ(lines(lookup->List1), QStringList());
    EXPECT_EQ(messages, QStringList{kUrlFailure});
    // A failed search must not leave a new, empty database behind, which SQLite would create if it
    // were allowed to.
    EXPECT_FALSE(QFile::exists(dbPath(QStringLiteral("url.mdb"))));
    lookup->Command5->click();
    EXPECT_EQ(lines(lookup->List1), QStringList{QStringLiteral("http://p/")});
    // Still the one message from the title search: the page-text search uses its own file and adds
    // none.
    EXPECT_EQ(messages.size(), 1);
}

// A bookmark file from before the search index gets it on its first search, while the
// program shows the busy pointer and says what it does; the search lists what it always did.
TEST_F(DatabaseLookupTest, OlderFileGetsItsIndexOnceWhileTheProgramShowsItIsBusy)
{
    const QString path = dbPath(QStringLiteral("url.mdb"));
    ASSERT_TRUE(QFile::remove(path));
    sqlite3 *made = nullptr;
    // Starts from a database without tables, so that the table made below has no search index
    // beside it.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &made,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    sqlite3_close(made);
    exec(QStringLiteral("url.mdb"),
         QStringLiteral("CREATE TABLE tURL (Title VARCHAR(255) COLLATE NOCASE, URL VARCHAR(255));"
                        "INSERT INTO tURL VALUES ('Rust news', 'http://a/'), ('Cooking', "
                        "'http://c/'), ('more rust', 'http://r/');"));
    // A known status text makes it visible that the notice puts the earlier text back when
    // building ends.
    main->setStatusText(QStringLiteral("Done"));
    dao::DBEngine &engine = dao::DBEngine::instance();
    const dao::DBEngine::IndexBuildNotice shown = engine.indexBuildNotice();
    ASSERT_TRUE(shown);
    QStringList seen;
    // The program's own notice runs first, so the pointer and panel text recorded afterwards are
    // what it has just set. A record reads "+ 11 Preparing..." at the start and "- 0 Done" at the
    // end.
    engine.setIndexBuildNotice([&](const QString &file, bool building) {
        shown(file, building);
        seen << QStringLiteral("%1 %2 %3")
                    .arg(QChar(building ? u'+' : u'-'))
                    .arg(Screen::MousePointer())
                    .arg(main->StatusBar1->panelText(1));
    });
    lookup->qry->setText(QStringLiteral("rust"));
    lookup->image1->click();
    // The second search must add no further records, because the index already exists. It also
    // replaces the list, which therefore holds two lines and not four.
    lookup->image1->click();
    // The engine is a shared instance and the lambda refers to locals of this test. Left
    // installed, it would be called after those locals are gone.
    engine.setIndexBuildNotice(shown);
    EXPECT_EQ(seen, QStringList({QStringLiteral("+ 11 Preparing the search index of url.mdb, "
                                                "please wait..."),
                                 QStringLiteral("- 0 Done")}));
    EXPECT_EQ(lines(lookup->List1),
              QStringList({QStringLiteral("http://a/"), QStringLiteral("http://r/")}));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(Screen::MousePointer(), int(vbDefault));
    // This is a command to SQLite's full-text index and stores no row. The statement fails if the
    // index table is missing or inconsistent.
    exec(QStringLiteral("url.mdb"), QStringLiteral("INSERT INTO tURL_Title_fts(tURL_Title_fts) "
                                                   "VALUES ('integrity-check');"));
}

TEST_F(DatabaseLookupTest, MessagesArePlainOkBoxesTitledWithTheProgram)
{
    // With no browser window open the command is refused, which is the shortest way to get a
    // message box.
    lookup->adb_Click();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].buttons, int(vbOKOnly));
    EXPECT_EQ(requests[0].title, QStringLiteral("KZR"));
}

TEST_F(DatabaseLookupTest, AddToDatabaseStoresThePageOnce)
{
    openPage(QStringLiteral("http://example.test/page"), QStringLiteral("Example page"));
    lookup->adb_Click();
    EXPECT_EQ(messages, QStringList{kBookmarkAdded});
    EXPECT_EQ(rows(QStringLiteral("url.mdb")),
              QStringList{QStringLiteral("Example page|http://example.test/page")});
    // The bookmark table takes one row per address.
    lookup->adb_Click();
    // Both messages are expected because the list is not cleared between the two clicks.
    EXPECT_EQ(messages, (QStringList{kBookmarkAdded, kUpdateFailure}));
    EXPECT_EQ(rows(QStringLiteral("url.mdb")).size(), 1);
}

// Three refusals run in one test, and the messages add up from step to step.
TEST_F(DatabaseLookupTest, AddToDatabaseRefusalsStoreNothing)
{
    // No browser window.
    const QByteArray before = [&] {
        QFile f(dbPath(QStringLiteral("url.mdb")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    lookup->adb_Click();
    EXPECT_EQ(messages, QStringList{kUpdateFailure});
    QFile f(dbPath(QStringLiteral("url.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A title longer than its column.
    openPage(QStringLiteral("http://example.test/long"), QString(300, u't'));
    lookup->adb_Click();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), kUpdateFailure);
    EXPECT_EQ(rows(QStringLiteral("url.mdb")), QStringList());

    // A file that is not a database stays as it was.
    QFile bad(dbPath(QStringLiteral("url.mdb")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a database");
    // Closing flushes the text to disk before the command opens the file.
    bad.close();
    lookup->adb_Click();
    EXPECT_EQ(messages.last(), kUpdateFailure);
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), QByteArray("not a database"));
}

// The copy goes to whatever has the focus; here the search box stands in for a page.
TEST_F(DatabaseLookupTest, CaptureCopiesTheFocusedTextIntoTheRow)
{
    openPage(QStringLiteral("http://example.test/cap"), QStringLiteral("Captured"));
    // The order matters: a widget receives the focus only in an active window, and the box must be
    // shown by `sdb_Click` first. Activation arrives through the event loop, hence the wait.
    main->activateWindow();
    lookup->sdb_Click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    lookup->qry->setFocus();
    lookup->qry->setText(QStringLiteral("all of it, 'quoted' \"too\""));
    // If the copy did not happen, the row would contain "stale" instead of the text of the box.
    forms::Clipboard::SetText(QStringLiteral("stale"));
    lookup->Capture_Click();
    EXPECT_EQ(messages, QStringList{kTextAdded});
    EXPECT_EQ(rows(QStringLiteral("webcapt.mdb")),
              QStringList{
                  QStringLiteral("Captured|http://example.test/cap|all of it, 'quoted' \"too\"")});
    // Pages may be captured again.
    lookup->Capture_Click();
    // Unlike the bookmark table, the page table accepts a second row for the same address.
    EXPECT_EQ(rows(QStringLiteral("webcapt.mdb")).size(), 2);
}

TEST_F(DatabaseLookupTest, CaptureWithoutBrowserStillCopiesButStoresNothing)
{
    main->activateWindow();
    lookup->sdb_Click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    lookup->qry->setFocus();
    lookup->qry->setText(QStringLiteral("copied anyway"));
    forms::Clipboard::SetText(QStringLiteral("stale"));
    lookup->Capture_Click();
    EXPECT_EQ(messages, QStringList{kUpdateFailure});
    // The copy comes before the refusal, so the clipboard has changed although no row was stored.
    EXPECT_EQ(forms::Clipboard::GetText(), QStringLiteral("copied anyway"));
    EXPECT_EQ(rows(QStringLiteral("webcapt.mdb")), QStringList());
}

TEST_F(DatabaseLookupTest, BandShowHideClear)
{
    EXPECT_FALSE(main->bandVisible(3));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->sdb->trigger();
    // Showing the band may need the event loop, so the test polls instead of checking once.
    QTRY_VERIFY(main->bandVisible(3));
    EXPECT_TRUE(lookup->qry->hasFocus());

    lookup->qry->setText(QStringLiteral("kept"));
    lookup->List1->addItem(QStringLiteral("line"));
    // Hide empties the list but keeps the search text for the next time, whereas Clear below
    // empties both.
    lookup->Command2->click(); // Hide
    EXPECT_FALSE(main->bandVisible(3));
    EXPECT_EQ(lookup->List1->count(), 0);
    main->sdb->trigger();
    QTRY_VERIFY(main->bandVisible(3));
    EXPECT_EQ(lookup->qry->text(), QStringLiteral("kept"));

    lookup->List1->addItem(QStringLiteral("line"));
    lookup->Command1->click(); // Clear
    EXPECT_EQ(lookup->qry->text(), QString());
    EXPECT_EQ(lookup->List1->count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DatabaseLookupTest, FrameClickBeepsButItsControlsDoNot)
{
    int beeps = 0;
    setBeepForTesting([&] { ++beeps; });
    // The destructor removes the hook however the test ends. Being declared after `beeps`, it runs
    // before that counter goes out of scope.
    struct Restore
    {
        ~Restore() { setBeepForTesting({}); }
    } restore;
    lookup->sdb_Click();
    // Five pixels from the left edge hits the bare frame: its controls start at 240 twips, which
    // is 16 pixels at 96 dots per inch.
    QTest::mouseClick(main->Frame1, Qt::LeftButton, {}, QPoint(5, main->Frame1->height() - 5));
    EXPECT_EQ(beeps, 1);
    QTest::mouseClick(lookup->Command1, Qt::LeftButton);
    // The count stays at 1, so a click on a button must not reach the frame as well.
    EXPECT_EQ(beeps, 1);
}

TEST_F(DatabaseLookupTest, DoubleClickedLineOpensInTheActiveBrowser)
{
    lookup->List1->addItem(QStringLiteral("http://example.test/result"));
    lookup->List1->setCurrentRow(0);
    lookup->List1_DblClick(); // no browser window: nothing happens
    EXPECT_TRUE(messages.isEmpty());

    form1 *child = openPage(QStringLiteral("http://example.test/start"), QStringLiteral("Start"));
    // This is row 1 while row 0 is still current. Opening the second address therefore shows that
    // the mouse picked the line.
    lookup->List1->addItem(QStringLiteral("http://example.test/second"));
    lookup->sdb_Click();
    // Item rectangles and mouse events are only meaningful once the list is visible and laid out.
    QTRY_VERIFY(lookup->List1->isVisible());
    QWidget *viewport = lookup->List1->viewport();
    const QPoint at = lookup->List1->visualItemRect(lookup->List1->item(1)).center();
    // A double-click is a click followed by a second press that the system calls double.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(child->Web1->LocationURL().toStdString(), "http://example.test/second");
    EXPECT_EQ(lookup->List1->count(), 2);
}

} // namespace

namespace {

struct ControlCase
{
    const char *name;
    const char *text;
    int left, top, width, height; // twips inside Frame1
    double points;                // 0: the frame's own font
};

// The names are Qt object names used to find the widgets, so they are case-sensitive. Twips are
// 1440 to the inch: at 96 dots per inch the 5175 by 315 of qry become 345 by 21 pixels.
const ControlCase kControls[] = {
    {"qry", "", 240, 240, 5175, 315, 8.25},
    {"image1", "Search DB", 5520, 240, 975, 255, 0},
    {"Command5", "Search Web Pages", 6600, 240, 1575, 255, 0},
    {"List1", "", 240, 600, 7095, 960, 9},
    {"Command1", "Clear", 7680, 720, 975, 255, 0},
    {"Command2", "Hide", 7680, 1080, 975, 255, 0},
    {"Label1",
     "Type part of page title / content and click on search. This will search the database.", 600,
     1560, 6495, 255, 8.25},
};

QString textOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QPushButton *>(w))
        return b->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    // The list has no caption and ends here; the null string equals the empty text in its table
    // row.
    return QString();
}

} // namespace

TEST_F(DatabaseLookupTest, BandControlsStandWhereDesigned)
{
    EXPECT_EQ(main->Frame1->title(), QStringLiteral("Database Lookup"));
    EXPECT_EQ(main->Frame1->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(main->Frame1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(lookup->List1->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(lookup->List1->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(lookup->Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        auto *w = main->Frame1->findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_NE(w, nullptr);
        // Geometry is relative to the parent, so the positions below are only right for direct
        // children of the frame.
        EXPECT_EQ(w->parentWidget(), main->Frame1);
        EXPECT_EQ(w->geometry(), twipsRect(c.left, c.top, c.width, c.height));
        EXPECT_EQ(textOf(w), QString::fromUtf8(c.text));
        if (c.points > 0) {
            EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points);
        }
        // A caption wider than its button is clipped at both ends.
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            // Allows 8 pixels in all beside the caption for the button's edges.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
        }
    }
    EXPECT_EQ(lookup->Label1->alignment(), Qt::AlignCenter);
    // Sorting would disturb the order in which a search adds its lines.
    EXPECT_FALSE(lookup->List1->isSortingEnabled());
}

namespace {

// Files of the program folder that this process holds open, by name.
std::string openDatabaseFiles(const QString &folder)
{
    // Linux lists the open descriptors of a process as links in /proc/self/fd. The System filter
    // keeps links whose target is not a plain file. A file opened twice appears twice in the
    // result.
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries = fds.entryList(QDir::Files | QDir::System);
    for (const QString &fd : entries) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder))
            open << QFileInfo(target).fileName();
    }
    return open.join(u' ').toStdString();
}

} // namespace

// Every command releases its file, whether it worked or failed half-way.
TEST_F(DatabaseLookupTest, CommandsLeaveNoDatabaseOpen)
{
    // The link targets are resolved paths, so the folder must be canonical too; otherwise the
    // prefix test would match nothing and the check would pass without testing anything.
    const QString folder = QFileInfo(dbPath(QStringLiteral("url.mdb"))).canonicalPath();
    // The NULL address makes the title search fail after it has listed one row, so the file has to
    // be released in the middle of reading.
    exec(QStringLiteral("url.mdb"),
         QStringLiteral("INSERT INTO tURL VALUES ('a', 'http://a/'), ('b', NULL);"));
    exec(QStringLiteral("webcapt.mdb"),
         QStringLiteral("INSERT INTO tURL VALUES ('a', 'http://a/', 'word');"));
    struct Command
    {
        const char *name;
        std::function<void()> run;
        QString message; // empty: none
    };
    // The order is part of the test. The first four commands run without a browser; "add" opens a
    // page that stays for the rest, and the refused second row depends on the one it stored.
    const Command commands[] = {
        {"title search ending on a null address", [&] { lookup->Image1_Click(); }, kUrlFailure},
        {"page-text search", [&] { lookup->Command5_Click(); }, QString()},
        {"add without a browser", [&] { lookup->adb_Click(); }, kUpdateFailure},
        {"capture without a browser", [&] { lookup->Capture_Click(); }, kUpdateFailure},
        {"add",
         [&] {
             openPage(QStringLiteral("http://example.test/"), QStringLiteral("Example"));
             lookup->adb_Click();
         },
         kBookmarkAdded},
        {"add refused as a second row", [&] { lookup->adb_Click(); }, kUpdateFailure},
        {"capture", [&] { lookup->Capture_Click(); }, kTextAdded},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.run();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Checked after each command, so the trace names the one that kept a file open.
        EXPECT_EQ(openDatabaseFiles(folder), "");
    }
    // The page-text search replaced the line of the title search, and the commands after it left
    // the list alone.
    EXPECT_EQ(lookup->List1->count(), 1);
    // Only `messages` is cleared in the loop, so this covers the boxes of all the commands.
    for (const MsgBoxRequest &request : std::as_const(requests)) {
        EXPECT_EQ(request.buttons, int(vbOKOnly));
        EXPECT_EQ(request.title, QStringLiteral("KZR"));
    }
}

// Files that are not the delivered databases: every command shows its fixed message and
// leaves the file as it was.
TEST_F(DatabaseLookupTest, BadFilesGiveTheFixedMessagesAndStayUnchanged)
{
    struct BadFile
    {
        const char *name;
        QByteArray bytes; // written as the file, unless sql is given
        const char *sql;  // run on an empty file
    };
    // A file of zero bytes is a valid database without tables to SQLite, so it fails at the
    // missing table, while the 8192 letters fail as a file format. The last two are real databases
    // with the wrong table or columns.
    const BadFile bad[] = {
        {"empty", QByteArray(), nullptr},
        {"not a database", QByteArray(8192, 'x'), nullptr},
        {"no tURL", QByteArray(), "CREATE TABLE other (Title TEXT, URL TEXT, Text TEXT);"},
        {"no URL column", QByteArray(),
         "CREATE TABLE tURL (Title TEXT, Text TEXT); INSERT INTO tURL VALUES ('t', 't');"},
    };
    // Page, search text and clipboard are set up first, so that only the file can be the reason
    // for a failure.
    openPage(QStringLiteral("http://example.test/"), QStringLiteral("Example"));
    lookup->qry->setText(QStringLiteral("t"));
    forms::Clipboard::SetText(QStringLiteral("t"));
    struct Command
    {
        const char *file;
        std::function<void()> run;
        QString message;
    };
    const Command commands[] = {
        {"url.mdb", [&] { lookup->Image1_Click(); }, kUrlFailure},
        {"webcapt.mdb", [&] { lookup->Command5_Click(); }, kPageFailure},
        {"url.mdb", [&] { lookup->adb_Click(); }, kUpdateFailure},
        {"webcapt.mdb", [&] { lookup->Capture_Click(); }, kUpdateFailure},
    };
    for (const BadFile &file : bad) {
        SCOPED_TRACE(file.name);
        for (const char *name : {"url.mdb", "webcapt.mdb"}) {
            QFile f(dbPath(QLatin1String(name)));
            // Truncating removes what the previous bad file left, so each case starts from its own
            // bytes.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(file.bytes);
            f.close();
            if (file.sql)
                exec(QLatin1String(name), QString::fromUtf8(file.sql));
        }
        for (const Command &c : commands) {
            const QString path = dbPath(QLatin1String(c.file));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray before = f.readAll();
            // The handle is closed before the command, which then has the file to itself, and
            // opened again to read the result.
            f.close();
            messages.clear();
            c.run();
            EXPECT_EQ(messages, QStringList{c.message});
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
        // Neither search may leave a line, although "t" occurs in the title and the text of the
        // table without a URL column.
        EXPECT_EQ(lookup->List1->count(), 0);
    }
}
