#include "KzrScreen.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {

// In the bookmark editor: the Edit button and the middle of the address box.
constexpr QPoint kEditButton(113, 146);
constexpr QPoint kEditorAddressBox(224, 74);

// kzr reads its databases from its own folder: it runs from a copy of the program folder.
class CaptureE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
        ASSERT_TRUE(programDir.isValid());
        const QDir bin(QStringLiteral(KZR_PROGRAM_DIR));
        const QStringList entries = bin.entryList(QDir::Files);
        for (const QString &name : entries) {
            ASSERT_TRUE(QFile::copy(bin.filePath(name), programDir.filePath(name)))
                << qPrintable(name);
            QFile::setPermissions(programDir.filePath(name),
                                  QFile::permissions(bin.filePath(name)) | QFile::WriteOwner);
        }
        kzr = x.start(programDir.filePath(u"kzr"_s));
        ASSERT_EQ(kzr->state(), QProcess::Running);
    }
    void TearDown() override
    {
        if (kzr && kzr->state() != QProcess::NotRunning) {
            kzr->kill();
            kzr->waitForFinished(5000);
        }
    }

    QString waitForWindow(const QString &title) { return x.waitForWindow(title); }
    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    // Past the start screen and out of the tray, as the user brings the program up.
    bool showMainWindow() { return !x.bringUpKzr().isEmpty(); }
    // Opens a menu with its access key and, once it is mapped, chooses an item of it.
    bool chooseFromMenu(const QString &menuKey, const QString &itemKey)
    {
        return x.chooseFromMenu(mainWindow(), u"kzr"_s, menuKey, itemKey);
    }
    void exec(const QString &file, const QString &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(programDir.filePath(file)).constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Rows of tURL in the copy's file, columns joined by "|".
    QStringList rowsOf(const QString &file)
    {
        QStringList rows;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(programDir.filePath(file)).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT * FROM tURL", -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    QStringList cells;
                    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                        const auto *text =
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                        cells << QString::fromUtf8(text ? text : "<null>");
                    }
                    rows << cells.join(u'|');
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return rows;
    }

    // Through the splash screen and the tray icon to the main window, with one browser window.
    QString openMainWindowWithABrowser() { return x.bringUpKzrWithABrowser(); }
    // The window as the screen shows it, also kept as a file for a look afterwards.
    QImage screenshot(const QString &window, const QString &name)
    {
        const QString import = QStandardPaths::findExecutable(u"import"_s);
        if (import.isEmpty())
            return {};
        const QString file = QDir::temp().filePath(name);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        p.setProcessEnvironment(env);
        p.start(import, {u"-window"_s, window, u"png:"_s + file});
        p.waitForFinished(20000);
        return QImage(file);
    }
    bool sqlIsTrue(const QString &file, const char *sql)
    {
        sqlite3 *db = nullptr;
        bool yes = false;
        if (sqlite3_open_v2(QFile::encodeName(programDir.filePath(file)).constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                yes = sqlite3_column_int(stmt, 0) != 0;
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return yes;
    }

    XSession x;
    QTemporaryDir programDir;
    QTemporaryDir pages;
    std::unique_ptr<QProcess> kzr;
};

// Click into the page, then Database > Capture Page Text: the page's whole text is stored;
// then Database > Add to Database stores the bookmark.
TEST_F(CaptureE2e, CaptureAndBookmarkFromTheMenu)
{
    QFile page(pages.filePath(u"capture.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The page takes its title once it has had the click that puts the keyboard focus in it.
    page.write(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Click me</title></head><body>"
        "<script>addEventListener('click', () => { document.title = 'Capture me'; });</script>"
        "<h1>First line of the page</h1><p>Middle: 'quotes' \"double\"; semicolons.</p>"
        "<p>Last line of the page</p></body></html>");
    page.close();

    ASSERT_TRUE(showMainWindow());
    const qsizetype pagesBefore = x.pages().size();
    x.key(mainWindow(), u"F6"_s); // a new browser window
    ASSERT_TRUE(XSession::waitFor([&] { return x.pages().size() > pagesBefore; }));
    x.enterAddress(page.fileName());
    ASSERT_TRUE(XSession::waitFor(
        [&] { return x.hasPage(QUrl::fromLocalFile(page.fileName()).toString(), u"Click me"_s); }));

    QString main = mainWindow();
    const QRect g = x.geometry(main);
    x.click(main, g.width() / 2, g.height() * 2 / 3); // into the page
    // The engine takes the click in its own time; a capture before it copies an empty selection.
    ASSERT_TRUE(XSession::waitFor([&] {
        return x.hasPage(QUrl::fromLocalFile(page.fileName()).toString(), u"Capture me"_s);
    }));
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"c"_s));

    ASSERT_TRUE(XSession::waitFor([&] { return !rowsOf(u"webcapt.mdb"_s).isEmpty(); }, 20000));
    const QStringList rows = rowsOf(u"webcapt.mdb"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(u"Capture me|"_s +
                                   QUrl::fromLocalFile(page.fileName()).toString() + u'|'))
        << qPrintable(rows[0]);
    EXPECT_TRUE(rows[0].contains(u"First line of the page"_s)) << qPrintable(rows[0]);
    EXPECT_TRUE(rows[0].contains(u"Middle: 'quotes' \"double\"; semicolons."_s))
        << qPrintable(rows[0]);
    EXPECT_TRUE(rows[0].contains(u"Last line of the page"_s)) << qPrintable(rows[0]);

    // The success message, titled with the program's name, then the bookmark.
    ASSERT_TRUE(XSession::waitFor([&] { return !x.visibleWindows(kSplash).isEmpty(); }));
    x.key(x.visibleWindows(kSplash).first(), u"Return"_s);
    ASSERT_TRUE(XSession::waitFor([&] { return x.visibleWindows(kSplash).isEmpty(); }));
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"a"_s));
    ASSERT_TRUE(XSession::waitFor([&] { return !rowsOf(u"url.mdb"_s).isEmpty(); }, 20000));
    EXPECT_EQ(rowsOf(u"url.mdb"_s),
              QStringList{u"Capture me|"_s + QUrl::fromLocalFile(page.fileName()).toString()});
    // The program's folder could be written: no copy of the databases was made for the user.
    EXPECT_FALSE(QFileInfo::exists(x.configHome() + u"/.local/share/KZR"_s));
}

// A bookmark file from before the search index: Database > Search Database, the word typed
// in other case letters, Search DB: the file gets its index, the one matching bookmark is
// listed, and a double-click on its line opens it.
TEST_F(CaptureE2e, SearchingAnOlderBookmarkFileListsAndOpensTheMatch)
{
    for (const char *name : {"rust.html", "cooking.html"}) {
        QFile page(pages.filePath(QLatin1String(name)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<!doctype html><title>") + name + "</title><p>" + name);
    }
    const QString rustUrl = QUrl::fromLocalFile(pages.filePath(u"rust.html"_s)).toString();
    const QString cookingUrl = QUrl::fromLocalFile(pages.filePath(u"cooking.html"_s)).toString();
    const QString file = programDir.filePath(u"url.mdb"_s);
    ASSERT_TRUE(QFile::remove(file));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    const QString sql = u"CREATE TABLE tURL (Title VARCHAR(255), URL VARCHAR(255));"
                        "INSERT INTO tURL VALUES ('Cooking', '%1'), ('Rust news', '%2');"_s.arg(
                            cookingUrl, rustUrl);
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_FALSE(sqlIsTrue(u"url.mdb"_s, "SELECT count(*) FROM sqlite_schema WHERE name = "
                                         "'tURL_Title_fts'"));

    QString main = openMainWindowWithABrowser();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"s"_s)); // the band, the search box focused
    x.type(mainWindow(), u"RUST"_s);
    x.key(mainWindow(), u"Tab space"_s); // on to "Search DB" and press it

    ASSERT_TRUE(XSession::waitFor([&] {
        return sqlIsTrue(u"url.mdb"_s,
                         "SELECT count(*) FROM sqlite_schema WHERE name = 'tURL_Title_fts'");
    })) << "the search did not give the file its index";
    ASSERT_TRUE(sqlIsTrue(u"url.mdb"_s, "SELECT count(*) = 2 FROM tURL_Title_fts"));

    // The result line: light yellow text on the list's grey, one line of it.
    main = mainWindow();
    QRect line;
    ASSERT_TRUE(XSession::waitFor([&] {
        const QImage shot = screenshot(main, u"kzr-search-result.png"_s);
        line = QRect();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFFFF80)
                    line |= QRect(x, y, 1, 1);
            }
        }
        return line.isValid();
    })) << "no result line on the screen";
    EXPECT_LT(line.height(), 20) << "more than one line listed";

    const qsizetype pagesBefore = x.pages().size();
    x.click(main, line.center().x(), line.center().y(), 1, 2);
    EXPECT_TRUE(XSession::waitFor([&] { return x.hasPage(rustUrl, u"rust.html"_s); }));
    EXPECT_EQ(x.pages().size(), pagesBefore);
    EXPECT_FALSE(x.hasPage(cookingUrl, u"cooking.html"_s));
}

// A stored address longer than the boxes take typed, changed at its end in the bookmark
// editor: the file keeps the whole address with that one change.
TEST_F(CaptureE2e, RecordEditorKeepsALongStoredAddressWhole)
{
    const QString title = u"Long"_s + QString(176, u't');
    const QString url = u"http://example.test/"_s + QString(200, u'u');
    exec(u"url.mdb"_s, u"insert into tURL (Title, URL) values ('%1', '%2')"_s.arg(title, url));
    ASSERT_TRUE(showMainWindow());
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"u"_s));
    const QString editor = waitForWindow(u"Edit Bookmark DB"_s);
    ASSERT_FALSE(editor.isEmpty());
    ASSERT_TRUE(x.waitUntilPainted(editor));

    x.click(editor, kEditButton.x(), kEditButton.y());
    x.click(editor, kEditorAddressBox.x(), kEditorAddressBox.y());
    x.key(editor, u"End BackSpace"_s);
    x.type(editor, u"XY"_s);
    x.key(editor, u"Tab alt+u"_s); // leaving the box writes it back; Update stores it
    const QStringList changed{title + u'|' + url.left(219) + u'X'};
    EXPECT_TRUE(XSession::waitFor([&] { return rowsOf(u"url.mdb"_s) == changed; }))
        << qPrintable(rowsOf(u"url.mdb"_s).join(u'\n'));
}

} // namespace
