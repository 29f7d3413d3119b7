/*
 * Checks that settings saved by application, section and key come back unchanged from one ini file
 * per application. Each test starts with a TestConfigHome, and the paths from
 * SettingsStore::filePath are expected under its folder. The tests go through SaveSetting and
 * GetSetting, or place raw bytes or a folder at the path to see how a broken store behaves. Reads
 * fall back to the default passed in, while a write that cannot be done throws.
 */
#include "SettingsStore.h"

#include "RuntimeError.h"
#include "TestConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A file that cannot be opened gives the same empty result as an empty file, so callers cannot
// tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, so the calling test goes on after a failed open. The
// destructor of f closes the file, which flushes the bytes before the next read.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(SettingsStore, LivesInTheUsersConfigFolder)
{
    TestConfigHome home;
    EXPECT_EQ(SettingsStore::filePath(u"moKZR3"_s), home.path() + u"/KZR/moKZR3.ini"_s);
}

TEST(SettingsStore, RoundTripsAwkwardTexts)
{
    TestConfigHome home;
    const QString values[] = {
        u""_s,          u"plain"_s,          u" padded "_s,       u"a=b=c"_s,
        u"[x]"_s,       u"back\\slash"_s,    u"two\nlines\r\n"_s, u"\\n literal"_s,
        u"Ünïcødé €"_s, u"; not a comment"_s};
    // The counter gives each value its own key, key0 to key9, and starts again at 0 for the second
    // loop so the reads line up with the writes. All saves come before the first read, so a save
    // that spoiled an earlier entry would show.
    int i = 0;
    for (const QString &value : values)
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"key"_s + QString::number(i++), value);
    SaveSetting(u"moKZR3"_s, u"odd [section]="_s, u"odd=key]"_s, u"v"_s);
    i = 0;
    // The default "?" differs from all the values, so a lost key cannot pass for the saved empty
    // text.
    for (const QString &value : values)
        EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"key"_s + QString::number(i++), u"?"_s),
                  value);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"odd [section]="_s, u"odd=key]"_s), u"v"_s);
}

TEST(SettingsStore, ReadsDefaultsAndMatchesNamesWithoutCase)
{
    TestConfigHome home;
    // This read must come before the first save, because the next check needs the file not to
    // exist yet.
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_FALSE(QFile::exists(SettingsStore::filePath(u"moKZR3"_s))) << "a read created the file";

    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"sone"_s, u"1"_s);
    SaveSetting(u"moKZR3"_s, u"STARTUP"_s, u"SONE"_s, u"0"_s);
    SaveSetting(u"other"_s, u"Startup"_s, u"sone"_s, u"separate"_s);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"startup"_s, u"Sone"_s), u"0"_s);
    EXPECT_EQ(GetSetting(u"other"_s, u"Startup"_s, u"sone"_s), u"separate"_s);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"missing"_s), QString());
    // The byte search is case-sensitive, so a count of 1 also shows that the entry keeps the
    // spelling of its first save, sone, although its value came from SONE.
    const QByteArray text = readAll(SettingsStore::filePath(u"moKZR3"_s));
    EXPECT_EQ(text.count("sone"), 1) << text.constData();
}

TEST(SettingsStore, DamagedFileReadsAsDefaultsAndIsKeptAsideOnWrite)
{
    TestConfigHome home;
    const QString path = SettingsStore::filePath(u"moKZR3"_s);
    // The last entry has a NUL inside, so its length is given: 16 bytes run through the y after
    // the NUL. Without the length the array would end at the NUL.
    const QByteArray damaged[] = {
        QByteArray("key=before any section\n"),           QByteArray("[Startup]\nno equals sign\n"),
        QByteArray("[Startup]\nc1=bad escape \\q\n"),     QByteArray("[Startup\nc1=x\n"),
        QByteArray("[Startup]\nc1=\xff\xfe not utf-8\n"), QByteArray("[Startup]\nc1=x\0y\n", 16),
    };
    for (const QByteArray &bytes : damaged) {
        writeRaw(path, bytes);
        EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"dflt"_s), u"dflt"_s)
            << bytes.constData();
        EXPECT_EQ(readAll(path), bytes) << "a read changed the file";
    }
    // The last damaged bytes are still in place here, since the reads left them alone, so the
    // .damaged copy must match the last array entry.
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"new"_s);
    EXPECT_EQ(readAll(path + u".damaged"_s), damaged[std::size(damaged) - 1]);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s), u"new"_s);
}

TEST(SettingsStore, UnreadableFileReadsAsDefaultsAndRefusesWrites)
{
    TestConfigHome home;
    // A folder where the file should be cannot be read, even by root.
    const QString path = SettingsStore::filePath(u"moKZR3"_s);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"dflt"_s), u"dflt"_s);
    try {
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"x"_s);
        FAIL() << "write over an unreadable store succeeded";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrPathFileAccess);
    }
    // The folder must survive the refused write; it is not moved aside as a damaged file is.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
