#include "PageDatabaseFile.h"
#include "App.h"
#include "TestConfigHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A program folder the user can write (the build folder, an unpacked copy) is used as it is;
// the read-only folder of an installed copy is covered by InstalledCopyE2e, which runs kzr as
// an ordinary user.
TEST(PageDatabaseFile, AWritableProgramFolderKeepsItsFilesAndMakesNoCopy)
{
    TestConfigHome home;
    QTemporaryDir programFolder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KZR_PROGRAM_DIR "/url.mdb"),
                            programFolder.filePath(u"url.mdb"_s)));
    App::setPath(programFolder.path());
    EXPECT_EQ(PageDatabaseFile::path(u"/url.mdb"_s), programFolder.filePath(u"url.mdb"_s));
    EXPECT_EQ(PageDatabaseFile::path(u"url.mdb"_s), programFolder.filePath(u"url.mdb"_s));
    // Missing from a writable folder: opening it fails there, as it always did.
    EXPECT_EQ(PageDatabaseFile::path(u"/webcapt.mdb"_s), programFolder.filePath(u"webcapt.mdb"_s));
    EXPECT_FALSE(QFileInfo::exists(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/KZR"_s));
    App::setPath(QString());
}
