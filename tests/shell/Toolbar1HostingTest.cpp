#include "ShellFixture.h"

#include "CategoryTable.h"
#include "ControlRegistration.h"
#include "Toolbar1Component.h"
#include "form1.h"

#include <ClassRegistry.h>
#include <HostedControl.h>
#include <ServerRegistration.h>
#include <VariantConvert.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Toolbar1Hosting : public ShellFixture
{
protected:
    // A failing ASSERT here leaves only this helper, not the test that called it. The callers
    // therefore check main->Toolbar1 with an ASSERT of their own before using it.
    static void registerControl()
    {
        QString error;
        ASSERT_EQ(ole::registerServer(QStringLiteral(STRIMLET_LIBRARY), &error), S_OK)
            << qPrintable(error);
    }
};

TEST_F(Toolbar1Hosting, MainWindowMakesToolbar1FromTheClassIdentityWithItsStoredBag)
{
    registerControl();
    MDIForm1 *main = loadMain();
    ASSERT_TRUE(main->Toolbar1);
    QWidget *window = main->Toolbar1->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), main->Toolbar1Site);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window->width(), 7335 / 15);
    EXPECT_EQ(window->height(), 58);

    // Loaded from the stored bag, filled by the load sequence, and called only by member id.
    EXPECT_EQ(main->Toolbar1->get(strimlet::DISPID_NumberItems).get().iVal, 8);
    EXPECT_EQ(ole::toText(main->Toolbar1->get(strimlet::DISPID_TextFont).get()),
              QStringLiteral("MS Sans Serif"));
    EXPECT_FLOAT_EQ(main->Toolbar1->get(strimlet::DISPID_TextSize).get().fltVal, 8.25f);
    EXPECT_EQ(main->Toolbar1->get(strimlet::DISPID_TextForeColor).get().lVal, LONG(0x80000012u));
    EXPECT_EQ(ole::toText(main->Toolbar1->get(strimlet::DISPID_BackPic).get()), QString());
    // The host keeps its own extent keys.
    ASSERT_TRUE(main->Toolbar1->bag().find(QStringLiteral("_extentx")));
    EXPECT_EQ(main->Toolbar1->bag().find(QStringLiteral("_extentx"))->get().lVal, 12938);
    EXPECT_TRUE(main->Toolbar1->isDirty()) << "the added items changed it";

    main->Toolbar1->call(strimlet::DISPID_AddItem, {ole::Variant::text(QStringLiteral("News")),
                                                    ole::Variant::text(QStringLiteral("news")),
                                                    ole::Variant::text(QString())});
    EXPECT_EQ(main->Toolbar1->get(strimlet::DISPID_NumberItems).get().iVal, 9);
}

TEST_F(Toolbar1Hosting, ItemSelectReachesTheWindowsHandler)
{
    registerControl();
    MDIForm1 *main = loadMain();
    ASSERT_TRUE(main->Toolbar1);
    // The first item the load sequence added opens its category's window.
    FormHolder<form1> &category = main->categoryWindow(CategoryTable::byItem(1)->window);
    ASSERT_FALSE(category.isHeld());
    QWidget *window = main->Toolbar1->window();
    window->show();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(40, 20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(category.isHeld());
    EXPECT_EQ(main->ActiveForm(), category.peek());
}

TEST_F(Toolbar1Hosting, ToolbarGoesWithTheMainWindow)
{
    registerControl();
    MDIForm1 *main = loadMain();
    ASSERT_TRUE(main->Toolbar1);
    QPointer<QWidget> window = main->Toolbar1->window();
    ASSERT_TRUE(window);
    destroyMain(main);
    EXPECT_TRUE(window.isNull());
}

TEST_F(Toolbar1Hosting, MainWindowLoadsWithoutAnUsableControl)
{
    // Not registered.
    {
        MDIForm1 *main = loadMain();
        EXPECT_FALSE(main->Toolbar1);
        EXPECT_TRUE(main->isLoaded());
        destroyMain(main);
    }
    // Registered, but its library is gone or is not a control library.
    for (const QString &library :
         {QDir::temp().filePath(QStringLiteral("no-such-libstrimlet.so")),
          QFileInfo(QStringLiteral(STRIMLET_LIBRARY))
              .dir()
              .filePath(QStringLiteral("../testbin/libole_notaserver.so"))}) {
        ole::ClassRegistry::ClassEntry entry;
        entry.clsid = Toolbar1Component::ClassId;
        entry.library = library;
        ole::ClassRegistry().registerClass(entry);
        MDIForm1 *main = loadMain();
        EXPECT_FALSE(main->Toolbar1) << qPrintable(library);
        EXPECT_TRUE(main->isLoaded());
        destroyMain(main);
    }
}

TEST_F(Toolbar1Hosting, FirstStartRegistersTheControlBesideTheProgram)
{
    const QString folder = QFileInfo(QStringLiteral(STRIMLET_LIBRARY)).absolutePath();
    QString error;
    ASSERT_TRUE(ControlRegistration::registerToolbar(folder, &error)) << qPrintable(error);
    const auto entry = ole::ClassRegistry().findClass(Toolbar1Component::ClassId);
    ASSERT_TRUE(entry);
    EXPECT_EQ(QFileInfo(entry->library).canonicalFilePath(),
              QFileInfo(QStringLiteral(STRIMLET_LIBRARY)).canonicalFilePath());

    // A registration that names a working copy elsewhere is left alone.
    QTemporaryDir elsewhereFolder;
    ASSERT_TRUE(elsewhereFolder.isValid());
    const QString copy = elsewhereFolder.filePath(QStringLiteral("libstrimlet.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STRIMLET_LIBRARY), copy));
    ole::ClassRegistry::ClassEntry elsewhere = *entry;
    elsewhere.library = copy;
    ole::ClassRegistry().registerClass(elsewhere);
    EXPECT_TRUE(ControlRegistration::registerToolbar(folder));
    EXPECT_EQ(ole::ClassRegistry().findClass(Toolbar1Component::ClassId)->library, copy);

    // One that names a missing file or another library gets the copy beside the program again.
    const QString notTheControl = QFileInfo(QStringLiteral(STRIMLET_LIBRARY))
                                      .dir()
                                      .filePath(QStringLiteral("../testbin/libole_notaserver.so"));
    for (const QString &stale : {QStringLiteral("/opt/other/libstrimlet.so"), notTheControl}) {
        ASSERT_TRUE(QFileInfo::exists(stale) == (stale == notTheControl)) << qPrintable(stale);
        elsewhere.library = stale;
        ole::ClassRegistry().registerClass(elsewhere);
        EXPECT_TRUE(ControlRegistration::registerToolbar(folder, &error)) << qPrintable(error);
        EXPECT_EQ(QFileInfo(ole::ClassRegistry().findClass(Toolbar1Component::ClassId)->library)
                      .canonicalFilePath(),
                  QFileInfo(QStringLiteral(STRIMLET_LIBRARY)).canonicalFilePath())
            << qPrintable(stale);
    }

    // A damaged registry is reported and kept as it is.
    QFile file(ole::ClassRegistry::defaultPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{{");
    file.close();
    EXPECT_FALSE(ControlRegistration::registerToolbar(folder, &error));
    EXPECT_TRUE(error.contains(QLatin1String("damaged")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{{"));
}

TEST_F(Toolbar1Hosting, NoLibraryInTheProgramFolder)
{
    QString error;
    EXPECT_FALSE(ControlRegistration::registerToolbar(QDir::tempPath(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("missing")));
    EXPECT_FALSE(ole::ClassRegistry().findClass(Toolbar1Component::ClassId));

    // A stale registration stays as it is when the file beside the program is another library.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(STRIMLET_LIBRARY))
                                .dir()
                                .filePath(QStringLiteral("../testbin/libole_notaserver.so")),
                            folder.filePath(QLatin1String(Toolbar1Component::FileName))));
    ole::ClassRegistry::ClassEntry stale;
    stale.clsid = Toolbar1Component::ClassId;
    stale.library = QStringLiteral("/opt/other/libstrimlet.so");
    ole::ClassRegistry().registerClass(stale);
    EXPECT_FALSE(ControlRegistration::registerToolbar(folder.path(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("not the toolbar control"))) << qPrintable(error);
    EXPECT_EQ(ole::ClassRegistry().findClass(Toolbar1Component::ClassId)->library, stale.library);
}

} // namespace
