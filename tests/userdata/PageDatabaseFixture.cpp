/*
 * Runs the real main window over throwaway copies of the page databases and settings, so a test
 * can change them freely. SetUp puts the folder, settings, fake browser engine and message box
 * answers in place before it makes the window; TearDown removes the windows first and those
 * supports afterwards. The helpers open the database files with SQLite directly, so what was
 * stored can be checked apart from what a window shows.
 */
#include "PageDatabaseFixture.h"

#include "App.h"
#include "FakeWebBackend.h"
#include "Form.h"
#include "Forms.h"
#include "MDIForm1.h"
#include "NotifyIcon.h"
#include "SettingsStore.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

void PageDatabaseFixture::SetUp()
{
    m_home = std::make_unique<TestConfigHome>();
    m_programDir = std::make_unique<QTemporaryDir>();
    for (const char *file : {"url.mdb", "webcapt.mdb"}) {
        const QString target = m_programDir->filePath(QLatin1String(file));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KZR_PROGRAM_DIR "/") + QLatin1String(file), target));
        // QFile::copy carries the source's permissions over, so a copy of a read-only file would
        // be read-only too and exec could not change it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    App::setPath(m_programDir->path());
    App::resetInstanceForTesting();
    App::setEndHandlerForTesting([] {});
    // No category start page opens: the tests open the pages they look at.
    for (int n = 1; n <= 6; ++n)
        SaveSetting(QStringLiteral("moKZR3"), QStringLiteral("Startup"),
                    QStringLiteral("c") + QString::number(n), QStringLiteral("0"));
    if (m_fakeWeb)
        WebBrowser::setBackendFactoryForTesting(
            [](QWidget *parent) { return new FakeWebBackend(parent); });
    m_answerer = std::make_unique<ScopedMsgBoxAnswerer>([this](const MsgBoxRequest &request) {
        messages << request.prompt;
        requests << request;
        return int(vbOK);
    });
    // m_main is a QPointer to the same window and turns null when the window is deleted, so
    // TearDown can tell whether a test has already destroyed it.
    m_main = main = new MDIForm1;
    lookup = new DatabaseLookup(*main);
    main->Load();
    main->show();
}

void PageDatabaseFixture::TearDown()
{
    if (m_main && NotifyIcon::contains(m_main->TrayIcon.hWnd, 1))
        Shell_NotifyIconA(NIM_DELETE, &m_main->TrayIcon);
    // Once per window: a window that stays listed after its deletion must not loop forever.
    for (int left = Forms::Count(); left > 0 && Forms::Count() > 0; --left)
        delete Forms::item(Forms::Count() - 1)->frame();
    EXPECT_EQ(Forms::Count(), 0);
    delete m_main.data();
    // No event loop runs after a test, so objects released with deleteLater are destroyed here,
    // while the test hooks are still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_answerer.reset();
    WebBrowser::setBackendFactoryForTesting({});
    App::setEndHandlerForTesting({});
    App::resetInstanceForTesting();
    m_programDir.reset();
    m_home.reset();
}

QString PageDatabaseFixture::dbPath(const QString &file) const
{
    return m_programDir->filePath(file);
}

form1 *PageDatabaseFixture::openPage(const QString &url, const QString &title)
{
    form1 *child = main->createForm1();
    child->Show();
    FakeWebBackend *fake = FakeWebBackend::of(*child->Web1);
    EXPECT_NE(fake, nullptr);
    if (fake)
        fake->simulateLoad(url, title);
    return child;
}

void PageDatabaseFixture::exec(const QString &file, const QString &sql) const
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file makes the open fail instead of leaving a new,
    // empty database behind.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbPath(file)).constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QStringList PageDatabaseFixture::rows(const QString &file) const
{
    QStringList result;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbPath(file)).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and that handle has to be
        // closed as well.
        sqlite3_close(db);
        return {QStringLiteral("<no file>")};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM tURL ORDER BY rowid", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                // SQLite returns a null pointer for an SQL NULL, so the row ('t', '', NULL)
                // becomes "t||<null>" and empty text stays distinct from null.
                cells << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            result << cells.join(u'|');
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}
