#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSplash = u"KZR"_s;
const QString kTray = u"K Z R - by Morlanth"_s;
constexpr QPoint kOkButton(236, 308);
constexpr QPoint kAddressBox(500, 125);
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
    bool showMainWindow()
    {
        const QString screen = waitForWindow(kSplash);
        if (screen.isEmpty())
            return false;
        x.click(screen, kOkButton.x(), kOkButton.y());
        const QString icon = waitForWindow(kTray);
        if (icon.isEmpty() || !x.waitUntilPainted(icon))
            return false;
        x.click(icon, 20, 20, 1, 2);
        return XSession::waitFor([&] { return !mainWindow().isEmpty(); });
    }
    // Opens a menu with its access key and, once it is mapped, chooses an item of it.
    bool chooseFromMenu(const QString &menuKey, const QString &itemKey)
    {
        const QStringList before = x.visibleWindowsOfClass(u"kzr"_s);
        x.key(mainWindow(), menuKey);
        const QString menu = x.waitForPopup(u"kzr"_s, before);
        if (menu.isEmpty())
            return false;
        x.key(menu, itemKey);
        return true;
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
    page.write(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Capture me</title></head><body>"
        "<h1>First line of the page</h1><p>Middle: 'quotes' \"double\"; semicolons.</p>"
        "<p>Last line of the page</p></body></html>");
    page.close();

    ASSERT_TRUE(showMainWindow());
    const qsizetype pagesBefore = x.pages().size();
    x.key(mainWindow(), u"F6"_s); // a new browser window
    ASSERT_TRUE(XSession::waitFor([&] { return x.pages().size() > pagesBefore; }));
    QString main = mainWindow();
    x.click(main, kAddressBox.x(), kAddressBox.y());
    x.key(main, u"ctrl+a"_s);
    x.type(main, page.fileName());
    x.key(main, u"Return"_s);
    ASSERT_TRUE(XSession::waitFor([&] {
        return x.hasPage(QUrl::fromLocalFile(page.fileName()).toString(), u"Capture me"_s);
    }));

    main = mainWindow();
    const QRect g = x.geometry(main);
    x.click(main, g.width() / 2, g.height() * 2 / 3); // into the page
    // The engine takes the click in its own time and shows no sign of it outside the page; a
    // capture right after it copies an empty selection.
    QThread::msleep(500);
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
