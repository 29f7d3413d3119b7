/*
 * Saves and reads application settings through SaveSetting and GetSetting, and compares the raw
 * bytes of the ini file as well as the values. Every test first builds a TestConfigHome, because
 * SettingsStore::filePath resolves to a file under that home. Some tests begin with an empty home
 * and let a save create the file, others put prepared bytes in place with writeRaw and look at
 * what a read or a save leaves behind. The randomised test also keeps its own model of what was
 * stored, and asks SettingsDocument how names match and which lines it can parse.
 */
#include "SettingsStore.h"

#include "RuntimeError.h"
#include "SettingsDocument.h"
#include "TestConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A file that cannot be opened gives empty bytes, the same result as an empty file, so a
// comparison with expected text fails at the caller and shows both sides.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text's UTF-16 code units in hex: what a message shows of an awkward text.
QByteArray units(const QString &text)
{
    // Each UTF-16 unit takes two bytes, hence the doubled size. The bytes come in machine order,
    // so on a little-endian machine "a" prints as "61 00".
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2).toHex(' ');
}

// The return type has to be void because ASSERT_TRUE leaves the function with a plain return. Such
// a failure ends this helper but not the test that called it.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create missing folders, so the folder is made first. The
    // QFile closes at the end of the function, which puts the bytes on disk before the caller
    // reads them.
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

// Everything is saved before anything is read back. A value that broke the line structure, such as
// the one with line breaks in it, would therefore also damage its neighbours and be noticed there.
TEST(SettingsStore, RoundTripsAwkwardTexts)
{
    TestConfigHome home;
    // The _s literals carry their length, so the last text keeps all ten characters with the NUL
    // in fourth place instead of ending at it.
    const QString values[] = {
        u""_s,          u"plain"_s,           u" padded "_s,       u"a=b=c"_s,
        u"[x]"_s,       u"back\\slash"_s,     u"two\nlines\r\n"_s, u"\\n literal"_s,
        u"Ünïcødé €"_s, u"; not a comment"_s, u"nul\0inside"_s};
    int i = 0;
    for (const QString &value : values)
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"key"_s + QString::number(i++), value);
    // Brackets and equals signs structure the file, so here the names themselves, not just the
    // values, have to survive being written between them.
    SaveSetting(u"moKZR3"_s, u"odd [section]="_s, u"odd=key]"_s, u"v"_s);
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u" ;looks like a comment"_s, u"c"_s);
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"#too"_s, u"h"_s);
    // Counting starts again so that the second loop asks for key0 to key10 in the order in which
    // they were stored. The default "?" is none of the stored values, so a lost key cannot pass
    // for the empty text under key0.
    i = 0;
    for (const QString &value : values)
        EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"key"_s + QString::number(i++), u"?"_s),
                  value);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"odd [section]="_s, u"odd=key]"_s), u"v"_s);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u" ;looks like a comment"_s), u"c"_s);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"#too"_s), u"h"_s);
}

// Names match without regard to case inside one file, while different application names lead to
// different files.
TEST(SettingsStore, ReadsDefaultsAndMatchesNamesWithoutCase)
{
    TestConfigHome home;
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"dflt"_s), u"dflt"_s);
    EXPECT_FALSE(QFile::exists(SettingsStore::filePath(u"moKZR3"_s))) << "a read created the file";

    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"sone"_s, u"1"_s);
    // Differs from the save before it in case alone, so it has to replace that value instead of
    // adding a second entry.
    SaveSetting(u"moKZR3"_s, u"STARTUP"_s, u"SONE"_s, u"0"_s);
    SaveSetting(u"other"_s, u"Startup"_s, u"sone"_s, u"separate"_s);
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"startup"_s, u"Sone"_s), u"0"_s);
    EXPECT_EQ(GetSetting(u"other"_s, u"Startup"_s, u"sone"_s), u"separate"_s);
    // A null and an empty QString compare equal, so this accepts either one as the default when
    // the caller gives none.
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"missing"_s), QString());
    const QByteArray text = readAll(SettingsStore::filePath(u"moKZR3"_s));
    // The count is case-sensitive, so one match means that the spelling of the first save is still
    // in the file although the second save wrote SONE.
    EXPECT_EQ(text.count("sone"), 1) << text.constData();
}

// Each damaged file: what still reads, what reads its default, and the whole file the next
// save (Startup/c9 = "new") leaves on disk: every line it did not change, as it stood.
TEST(SettingsStore, DamagedLinesCostOnlyThemselves)
{
    struct Key
    {
        const char16_t *section;
        const char16_t *key;
        const char16_t *value; // nullptr: reads its default
    };
    // The keys are looked up both before and after the save, with the same expectations each time.
    struct Case
    {
        const char *name;
        QByteArray file;
        std::vector<Key> keys;
        QByteArray afterSave;
    };
    // The length is given because the first byte is NUL, where a length taken from the terminator
    // would be zero. The bytes end in a line feed, so the "c2=two" added after them starts a line
    // of its own.
    const QByteArray junk("\x00\x01\xff\xfe=\x7f\r\n\x89PNG\r\n\x1a\n", 16);
    // The new key goes after the last readable entry of its section, not at the section's end: in
    // "line without =" c9 lands between c1 and the unreadable line. If the section is absent, its
    // header is written first. A last line without a line break gets one, as in "cut UTF-8 at the
    // end". Existing \r\n endings stay, while the added line ends in a bare \n.
    const Case cases[] = {
        {"bad escape",
         "[Startup]\nc1=one\nZip=C:\\Program Files\\unzip.exe\nc2=two\n",
         {{u"Startup", u"c1", u"one"}, {u"Startup", u"Zip", nullptr}, {u"Startup", u"c2", u"two"}},
         "[Startup]\nc1=one\nZip=C:\\Program Files\\unzip.exe\nc2=two\nc9=new\n"},
        {"line without =",
         "[Startup]\nc1=one\nno equals sign\n\n[Buts]\ntsone=News\n",
         {{u"Startup", u"c1", u"one"}, {u"Buts", u"tsone", u"News"}},
         "[Startup]\nc1=one\nc9=new\nno equals sign\n\n[Buts]\ntsone=News\n"},
        {"stray section header",
         "[Startup]\nc1=one\n[Other\nc1=lost\n[Buts]\ntsone=News\n",
         {{u"Startup", u"c1", u"one"}, {u"Other", u"c1", nullptr}, {u"Buts", u"tsone", u"News"}},
         "[Startup]\nc1=one\nc9=new\n[Other\nc1=lost\n[Buts]\ntsone=News\n"},
        {"key before any section",
         "c1=before\n[Startup]\nc2=two\n",
         {{u"Startup", u"c1", nullptr}, {u"Startup", u"c2", u"two"}},
         "c1=before\n[Startup]\nc2=two\nc9=new\n"},
        {"cut UTF-8 at the end",
         "[Startup]\nc1=one\nc2=caf\xc3",
         {{u"Startup", u"c1", u"one"}, {u"Startup", u"c2", nullptr}},
         "[Startup]\nc1=one\nc9=new\nc2=caf\xc3\n"},
        {"cut UTF-8 inside",
         "[Startup]\nc1=\xe2\x82\nc2=two\n",
         {{u"Startup", u"c1", nullptr}, {u"Startup", u"c2", u"two"}},
         "[Startup]\nc1=\xe2\x82\nc2=two\nc9=new\n"},
        {"binary junk",
         "[Startup]\nc1=one\n" + junk + "c2=two\n",
         {{u"Startup", u"c1", u"one"}, {u"Startup", u"c2", u"two"}},
         "[Startup]\nc1=one\n" + junk + "c2=two\nc9=new\n"},
        {"empty file", "", {{u"Startup", u"c1", nullptr}}, "[Startup]\nc9=new\n"},
        {"line ends and byte-order mark of other editors",
         "\xef\xbb\xbf[Startup]\r\nc1=one\r\n",
         {{u"Startup", u"c1", u"one"}},
         "\xef\xbb\xbf[Startup]\r\nc1=one\r\nc9=new\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case keeps the file of the case before it out of the way.
        TestConfigHome home;
        const QString path = SettingsStore::filePath(u"moKZR3"_s);
        writeRaw(path, c.file);
        // Run again after the save, this shows that saving neither loses a readable key nor makes
        // a damaged one readable.
        const auto checkKeys = [&] {
            for (const Key &k : c.keys) {
                const QString got = GetSetting(u"moKZR3"_s, QString::fromUtf16(k.section),
                                               QString::fromUtf16(k.key), u"dflt"_s);
                EXPECT_EQ(got, k.value ? QString::fromUtf16(k.value) : u"dflt"_s)
                    << qPrintable(QString::fromUtf16(k.key));
            }
        };
        checkKeys();
        EXPECT_EQ(readAll(path), c.file) << "a read changed the file";
        // None of the prepared files holds c9, so this save adds a line and has no reason to alter
        // an existing one.
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c9"_s, u"new"_s);
        EXPECT_EQ(readAll(path), c.afterSave);
        checkKeys();
        EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c9"_s), u"new"_s);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{u"moKZR3.ini"_s})
            << "the save left a copy beside the file";
    }
}

// Covers both ways a save can change a file: replacing a value where it stands, and adding a key
// to a section that has none yet. STARTUP and C2 find their lines despite the case, and the
// spelling in the file stays: "c2=two" becomes "c2=2".
TEST(SettingsStore, ChangingAKeyRewritesOnlyItsLine)
{
    TestConfigHome home;
    const QString path = SettingsStore::filePath(u"moKZR3"_s);
    writeRaw(path, "; kept by hand\n[Startup]\n  c1 = one\nbad\\q\n# note\nc2=two\n\n[Buts]\n");
    SaveSetting(u"moKZR3"_s, u"STARTUP"_s, u"C2"_s, u"2"_s);
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsone"_s, u"News"_s);
    EXPECT_EQ(
        readAll(path),
        "; kept by hand\n[Startup]\n  c1 = one\nbad\\q\n# note\nc2=2\n\n[Buts]\ntsone=News\n");
    // Blanks around the equals sign are part of the texts. The line "  c1 = one" holds the key "
    // c1 " and the value " one", so the name has to be given with its blanks.
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"  c1 "_s), u" one"_s);
}

// Any key and value a setter takes reads back exactly after the save, and no other key moves.
TEST(SettingsStore, EveryValueRoundTripsAndLeavesTheOthersAlone)
{
    TestConfigHome home;
    // The characters that have a meaning in the file, blanks of every kind, case pairs and
    // texts UTF-8 has no form for.
    const char16_t alphabet[] = {u'a',      u'B',      u'b',      u'k',  u'K',  u'\u212a', u' ',
                                 u'\t',     u'\u00a0', u'\u3000', u';',  u'#',  u'[',      u']',
                                 u'=',      u'\\',     u'\n',     u'\r', u'\0', u'é',      u'€',
                                 u'\ufeff', u'\xd83d', u'\xde00', u'0',  u'n',  u'u'};
    // A fixed seed replays the same texts on each run with the same standard library, so a
    // reported step can be reached again.
    std::mt19937 random(20261229);
    // Both ends of the range are included, so empty texts occur too: with a maximum of 5, about
    // one key in six is empty. Surrogate halves are drawn as separate units, which yields lone
    // halves as well as whole pairs.
    const auto text = [&](int maxLength) {
        QString out;
        const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
        for (int i = 0; i < length; ++i)
            out += QChar(alphabet[std::uniform_int_distribution<std::size_t>(
                0, std::size(alphabet) - 1)(random)]);
        return out;
    };
    struct Stored
    {
        QString section, key, value;
    };
    // Holds one element for each distinct pair of section and key. A repeated save changes the
    // value but keeps the first spelling, so later lookups use that spelling even if the last save
    // used another.
    QList<Stored> model;
    // The first two names differ only in case, so keys saved under one of them can replace keys
    // saved under the other.
    const QString sections[] = {u"Startup"_s, u"startup"_s, u"; odd"_s, text(4), text(4)};
    for (int step = 0; step < 300; ++step) {
        const QString section = sections[step % std::size(sections)];
        const QString key = text(5);
        const QString value = text(8);
        SaveSetting(u"moKZR3"_s, section, key, value);
        // Uses the document's own name matching, so the model cannot disagree with it about case
        // pairs such as "k" and "K".
        const auto same = [&](const Stored &s) {
            return SettingsDocument::sameName(s.section, section) &&
                   SettingsDocument::sameName(s.key, key);
        };
        const auto it = std::find_if(model.begin(), model.end(), same);
        if (it == model.end())
            model.append({section, key, value});
        else
            it->value = value;
        // The whole model is read back after each step, not just the newest key, so damage to
        // another entry is caught at the save that caused it. The default starts with U+0001,
        // which the alphabet lacks, so it cannot equal a stored value.
        for (const Stored &s : std::as_const(model)) {
            const QString got = GetSetting(u"moKZR3"_s, s.section, s.key, u"\x01missing"_s);
            // Stops at the first mismatch, since later steps would go on failing on the same
            // broken file. The texts are shown in hex because many of them cannot be printed.
            if (got != s.value) {
                ADD_FAILURE() << "step " << step << ": key " << units(s.key).constData() << " in "
                              << units(s.section).constData() << " read " << units(got).constData()
                              << " for " << units(s.value).constData() << "\n"
                              << readAll(SettingsStore::filePath(u"moKZR3"_s)).toHex().constData();
                return;
            }
        }
    }
    // Nothing was written as a comment or an unreadable line.
    const SettingsDocument doc =
        SettingsDocument::parse(readAll(SettingsStore::filePath(u"moKZR3"_s)));
    // An equal count shows that repeated names were replaced and not appended.
    EXPECT_EQ(doc.entries().size(), model.size());
    EXPECT_TRUE(doc.unreadableLines().isEmpty());
}

TEST(SettingsStore, TheFileAndItsFolderAreTheUsersAlone)
{
    TestConfigHome home;
    const QString path = SettingsStore::filePath(u"moKZR3"_s);
    // QFileInfo::permissions also reports the rights of the current user as flags of their own.
    // The mask drops them, as they would make the comparison with plain owner, group and other
    // modes fail.
    const auto modeOf = [](const QString &file) {
        return QFileInfo(file).permissions() &
               (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                QFile::ExeOther);
    };
    const QFile::Permissions file600 = QFile::ReadOwner | QFile::WriteOwner;
    // A folder also needs the execute bit, without which its owner could not reach the files in
    // it.
    const QFile::Permissions folder700 = file600 | QFile::ExeOwner;
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"0"_s);
    EXPECT_EQ(modeOf(path), file600);
    EXPECT_EQ(modeOf(QFileInfo(path).path()), folder700);

    // Made by an earlier version with the usual modes: tightened by the next save.
    const QFile::Permissions usual = file600 | QFile::ReadGroup | QFile::ReadOther;
    // That is 0644 for the file and, just below, 0755 for the folder. The next save has to bring
    // both back to 0600 and 0700.
    ASSERT_TRUE(QFile::setPermissions(path, usual));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).path(),
                                      usual | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"1"_s);
    EXPECT_EQ(modeOf(path), file600);
    EXPECT_EQ(modeOf(QFileInfo(path).path()), folder700);

    // A file the user keeps elsewhere and links to keeps its mode.
    const QString elsewhere = home.path() + u"/dotfiles/moKZR3.ini"_s;
    writeRaw(elsewhere, "[Startup]\n");
    ASSERT_TRUE(QFile::setPermissions(elsewhere, usual));
    // The regular file has to go first, because QFile::link does not replace an existing name.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"2"_s);
    // The save went through the link: the target has the new line and still has mode 0644.
    EXPECT_EQ(modeOf(elsewhere), usual);
    EXPECT_EQ(readAll(elsewhere), "[Startup]\nc1=2\n");
}

TEST(SettingsStore, UnreadableFileReadsAsDefaultsAndRefusesWrites)
{
    TestConfigHome home;
    // A folder where the file should be cannot be read, even by root.
    const QString path = SettingsStore::filePath(u"moKZR3"_s);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"dflt"_s), u"dflt"_s);
    // FAIL returns from the test if no error is thrown. An exception of another type is not caught
    // here and is reported by the test framework.
    try {
        SaveSetting(u"moKZR3"_s, u"Startup"_s, u"c1"_s, u"x"_s);
        FAIL() << "write over an unreadable store succeeded";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrPathFileAccess);
    }
    // The refused save must not have removed or replaced what stood at the path.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
