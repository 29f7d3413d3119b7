#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSplash = u"KZR"_s;
const QString kTray = u"K Z R - by Morlanth"_s;
constexpr QPoint kOkButton(236, 308);
constexpr QPoint kAddressBox(500, 125);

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
    // The page takes its title once it has had the click that puts the keyboard focus in it.
    page.write(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Click me</title></head><body>"
        "<script>addEventListener('click', () => { document.title = 'Capture me'; });</script>"
        "<h1>First line of the page</h1><p>Middle: 'quotes' \"double\"; semicolons.</p>"
        "<p>Last line of the page</p></body></html>");
    page.close();

    const QString screen = waitForWindow(kSplash);
    ASSERT_FALSE(screen.isEmpty());
    x.click(screen, kOkButton.x(), kOkButton.y());
    const QString icon = waitForWindow(kTray);
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_TRUE(x.waitUntilPainted(icon));
    x.click(icon, 20, 20, 1, 2);
    ASSERT_TRUE(XSession::waitFor([&] { return !mainWindow().isEmpty(); }));
    const qsizetype pagesBefore = x.pages().size();
    x.key(mainWindow(), u"F6"_s); // a new browser window
    ASSERT_TRUE(XSession::waitFor([&] { return x.pages().size() > pagesBefore; }));
    QString main = mainWindow();
    x.click(main, kAddressBox.x(), kAddressBox.y());
    x.key(main, u"ctrl+a"_s);
    x.type(main, page.fileName());
    x.key(main, u"Return"_s);
    ASSERT_TRUE(XSession::waitFor(
        [&] { return x.hasPage(QUrl::fromLocalFile(page.fileName()).toString(), u"Click me"_s); }));

    main = mainWindow();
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
}

} // namespace
