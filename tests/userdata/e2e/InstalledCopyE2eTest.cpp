#include "KzrScreen.h"
#include "XSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace KzrScreen;

namespace {

const QString kIntranetSettings = u"Intranet applications settings."_s;
// An ordinary account: root may write anywhere, so only another user meets a read-only folder.
constexpr uid_t kUser = 65534;

QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void forEachUnder(const QString &root, const std::function<void(const QString &)> &visit)
{
    visit(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        visit(it.next());
}

// kzr installed into a temporary prefix that is then made read-only, run by an ordinary user
// with a private home: the databases it writes are that user's own copies.
class InstalledCopyE2e : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.ready()) << "Xvfb did not start";
        ASSERT_TRUE(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.start(
            QStringLiteral(KZR_CMAKE_COMMAND),
            {u"--install"_s, QStringLiteral(KZR_BINARY_DIR), u"--prefix"_s, prefix.path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0);
        programFolder = prefix.path() + u"/lib/kzr"_s;
        ASSERT_TRUE(QFileInfo::exists(programFolder + u"/url.mdb"_s));
        // Everyone may run it, nobody may write anywhere under the prefix.
        ::chmod(QFile::encodeName(prefix.path()).constData(), 0755);
        setWritable(false);
        deliveredDigest = digest(programFolder + u"/url.mdb"_s);

        home = x.configHome();
        ASSERT_TRUE(QDir(home).mkpath(u"run"_s));
        // The settings the session wrote, with the modes an earlier version gave them.
        ::chmod(QFile::encodeName(home + u"/KZR"_s).constData(), 0755);
        ::chmod(QFile::encodeName(home + u"/KZR/moKZR3.ini"_s).constData(), 0644);
        if (::geteuid() == 0) {
            forEachUnder(home, [](const QString &path) {
                ::lchown(QFile::encodeName(path).constData(), kUser, kUser);
            });
        }
        // The page must be readable by the user kzr runs as.
        ::chmod(QFile::encodeName(pages.path()).constData(), 0755);
        QFile page(pages.filePath(u"capture.html"_s));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><html><head><meta charset=\"utf-8\"><title>Capture me</title>"
                   "</head><body><h1>Installed</h1></body></html>");
        page.close();
        ::chmod(QFile::encodeName(page.fileName()).constData(), 0644);
        pageUrl = QUrl::fromLocalFile(page.fileName()).toString();
    }
    void TearDown() override
    {
        stop();
        setWritable(true); // so that the prefix can be removed
    }
    void setWritable(bool writable)
    {
        forEachUnder(prefix.path(), [writable](const QString &path) {
            if (!QFileInfo(path).isSymLink())
                ::chmod(QFile::encodeName(path).constData(),
                        writable ? modeOf(path) | 0200 : modeOf(path) & ~0222);
        });
    }

    void start()
    {
        QStringList command = {u"/usr/bin/env"_s, u"XDG_DATA_HOME="_s + home + u"/.local/share"_s,
                               u"XDG_RUNTIME_DIR="_s + home + u"/run"_s,
                               prefix.path() + u"/bin/kzr"_s};
        if (::geteuid() == 0) {
            const QString user = QString::number(kUser);
            command = QStringList{u"--reuid="_s + user, u"--regid="_s + user, u"--clear-groups"_s,
                                  u"--"_s} +
                      command;
            kzr = x.start(QStandardPaths::findExecutable(u"setpriv"_s), command);
        } else {
            kzr = x.start(command.takeFirst(), command);
        }
        ASSERT_EQ(kzr->state(), QProcess::Running);
    }
    void stop()
    {
        if (kzr && kzr->state() != QProcess::NotRunning) {
            kzr->kill();
            kzr->waitForFinished(5000);
        }
    }
    QString mainWindow() { return x.largestWindow(u"kzr"_s); }
    // Past the splash screen and out of the tray, with a new browser window open.
    void showMainWindowWithABrowser() { ASSERT_FALSE(x.bringUpKzrWithABrowser().isEmpty()); }
    bool chooseFromMenu(const QString &menuKey, const QString &itemKey)
    {
        return x.chooseFromMenu(mainWindow(), u"kzr"_s, menuKey, itemKey);
    }
    void dismissMessage()
    {
        ASSERT_TRUE(XSession::waitFor([&] { return !x.visibleWindows(kSplash).isEmpty(); }));
        x.key(x.visibleWindows(kSplash).first(), u"Return"_s);
        ASSERT_TRUE(XSession::waitFor([&] { return x.visibleWindows(kSplash).isEmpty(); }));
    }
    QStringList rowsOf(const QString &path)
    {
        QStringList rows;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT Title, URL FROM tURL", -1, &stmt, nullptr) ==
                SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    const auto *title =
                        reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                    const auto *url = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
                    rows << QString::fromUtf8(title ? title : "<null>") + u'|' +
                                QString::fromUtf8(url ? url : "<null>");
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return rows;
    }
    void execute(const QString &path, const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Where in the main window a pixel of the given colour is shown, if anywhere.
    std::optional<QPoint> findColour(QRgb colour)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, x.display());
        p.setProcessEnvironment(env);
        p.start(QStandardPaths::findExecutable(u"import"_s),
                {u"-window"_s, mainWindow(), u"png:-"_s});
        p.waitForFinished(20000);
        const QImage shot = QImage::fromData(p.readAllStandardOutput(), "PNG");
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    XSession x;
    QTemporaryDir prefix;
    QTemporaryDir pages;
    QString programFolder;
    QString home;
    QString pageUrl;
    QByteArray deliveredDigest;
    std::unique_ptr<QProcess> kzr;
};

TEST_F(InstalledCopyE2e, TheUserWorksOnAPrivateCopyOfTheDatabases)
{
    if (QStandardPaths::findExecutable(u"import"_s).isEmpty())
        GTEST_SKIP() << "needs ImageMagick's import to read the screen";
    const QString copy = home + u"/.local/share/KZR/url.mdb"_s;

    start();
    showMainWindowWithABrowser();
    // After the first start: the class registry and the instance lock are the user's alone.
    EXPECT_EQ(modeOf(home + u"/ole"_s), 0700);
    EXPECT_EQ(modeOf(home + u"/ole/classes.json"_s), 0600);
    EXPECT_EQ(modeOf(home + u"/KZR"_s), 0700);
    EXPECT_EQ(modeOf(home + u"/KZR/running.lock"_s), 0600);
    x.enterAddress(QUrl(pageUrl).toLocalFile());
    ASSERT_TRUE(XSession::waitFor([&] { return x.hasPage(pageUrl, u"Capture me"_s); }));
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"a"_s));
    ASSERT_TRUE(XSession::waitFor([&] { return !rowsOf(copy).isEmpty(); }, 20000));
    EXPECT_EQ(rowsOf(copy), QStringList{u"Capture me|"_s + pageUrl});
    if (::geteuid() == 0) {
        EXPECT_EQ(QFileInfo(copy).ownerId(), kUser);
    }
    dismissMessage();

    // A save of the settings: Intranet > Options, then Save.
    ASSERT_TRUE(chooseFromMenu(u"alt+i"_s, u"o"_s));
    const QString dialog = x.waitForWindow(kIntranetSettings);
    ASSERT_FALSE(dialog.isEmpty());
    x.key(dialog, u"alt+s"_s);
    const QString settings = home + u"/KZR/moKZR3.ini"_s;
    ASSERT_TRUE(XSession::waitFor([&] {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("Word=");
    }));

    EXPECT_EQ(digest(programFolder + u"/url.mdb"_s), deliveredDigest);
    EXPECT_EQ(rowsOf(programFolder + u"/url.mdb"_s), QStringList());
    // After the saves: one person's data, no one else may enter the folders or read the files.
    for (const QString &folder :
         {home + u"/KZR"_s, home + u"/ole"_s, home + u"/.local/share/KZR"_s}) {
        EXPECT_EQ(modeOf(folder), 0700) << qPrintable(folder);
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_FALSE(files.isEmpty()) << qPrintable(folder);
        for (const QString &file : files)
            EXPECT_EQ(modeOf(folder + u'/' + file), 0600) << qPrintable(file);
    }

    // A newer delivered file, as an update of the installation brings, replaces no one's copy.
    stop();
    setWritable(true);
    execute(programFolder + u"/url.mdb"_s,
            "INSERT INTO tURL (Title, URL) VALUES ('Newer', 'http://newer.example/')");
    setWritable(false);
    deliveredDigest = digest(programFolder + u"/url.mdb"_s);

    // A second start works on the same copy: the search finds the bookmark, and a double-click
    // on the line found opens it.
    start();
    showMainWindowWithABrowser();
    ASSERT_FALSE(x.hasPage(pageUrl, u"Capture me"_s));
    const QRgb foundText = qRgb(0xFF, 0xFF, 0x80); // the list shows what it found in pale yellow
    ASSERT_FALSE(findColour(foundText));
    ASSERT_TRUE(chooseFromMenu(u"alt+d"_s, u"s"_s));
    QString main = mainWindow();
    x.type(main, u"Capture"_s);
    x.key(main, u"Tab space"_s); // the Search DB button follows the search box
    std::optional<QPoint> line;
    ASSERT_TRUE(XSession::waitFor([&] { return (line = findColour(foundText)).has_value(); }))
        << "the search found nothing";
    x.click(main, line->x(), line->y(), 1, 2);
    EXPECT_TRUE(XSession::waitFor([&] { return x.hasPage(pageUrl, u"Capture me"_s); }));
    EXPECT_EQ(rowsOf(copy), QStringList{u"Capture me|"_s + pageUrl});
    EXPECT_EQ(digest(programFolder + u"/url.mdb"_s), deliveredDigest);
}

} // namespace
