/*
 * Registers the built library file, reads back the class, type library and interface entries, and
 * checks that unregistering takes the class and library away. A second test puts an unreadable
 * registry file in place first and expects registration to fail without altering it. Both create a
 * TestConfigHome before the registry is read or written.
 */
#include <ClassRegistry.h>
#include <Guid.h>
#include <ServerRegistration.h>

#include <TestConfigHome.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kControl = QStringLiteral("{6119C70E-D06B-11D0-8145-444553540000}");
const QString kLibrary = QStringLiteral("{6119C718-D06B-11D0-8145-444553540000}");

TEST(StrimletRegistration, WritesAndRemovesTheRegistrationData)
{
    TestConfigHome home;
    QString error;
    ASSERT_EQ(ole::registerServer(QStringLiteral(STRIMLET_LIBRARY), &error), S_OK)
        << qPrintable(error);
    // Paths are compared in canonical form, so a link or a relative spelling of the library path
    // makes no difference.
    const QString path = QFileInfo(QStringLiteral(STRIMLET_LIBRARY)).canonicalFilePath();

    ole::ClassRegistry registry;
    const auto control = registry.findClass(*ole::guidFromString(kControl));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->progId, QStringLiteral("StrimletProj.Strimlet"));
    EXPECT_EQ(QFileInfo(control->library).canonicalFilePath(), path);
    EXPECT_TRUE(control->control);
    EXPECT_EQ(ole::guidToString(control->typeLib), kLibrary);
    EXPECT_EQ(control->typeLibVersion, QStringLiteral("1.0"));
    EXPECT_EQ(control->miscStatus, 0x00038191u);
    EXPECT_EQ(control->toolboxBitmap, control->library + QStringLiteral(",30000"));
    EXPECT_EQ(registry.classFromProgId(QStringLiteral("StrimletProj.Strimlet")),
              ole::guidFromString(kControl));

    const auto lib = registry.findTypeLib(*ole::guidFromString(kLibrary));
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->version, QStringLiteral("1.0"));
    EXPECT_EQ(lib->name, QStringLiteral("StrimletProj"));
    EXPECT_EQ(QFileInfo(lib->library).canonicalFilePath(), path);
    // The interface ids differ only in these two digits, so 0D gives
    // {6119C70D-D06B-11D0-8145-444553540000}.
    for (const char *iface : {"0D", "0F", "10", "12", "16"}) {
        const QString iid =
            QStringLiteral("{6119C7%1-D06B-11D0-8145-444553540000}").arg(QLatin1String(iface));
        const auto entry = registry.findInterface(*ole::guidFromString(iid));
        ASSERT_TRUE(entry) << qPrintable(iid);
        EXPECT_EQ(ole::guidToString(entry->typeLib), kLibrary);
    }
    // The result can be used without a check here, because the loop above has already asserted
    // that the 0F entry exists.
    EXPECT_EQ(registry
                  .findInterface(*ole::guidFromString(
                      QStringLiteral("{6119C70F-D06B-11D0-8145-444553540000}")))
                  ->name,
              QStringLiteral("__Strimlet"));

    ASSERT_EQ(ole::unregisterServer(QStringLiteral(STRIMLET_LIBRARY), &error), S_OK)
        << qPrintable(error);
    // The same registry object is asked again, so its lookups must follow changes made since it
    // was created.
    EXPECT_FALSE(registry.findClass(*ole::guidFromString(kControl)));
    EXPECT_FALSE(registry.findTypeLib(*ole::guidFromString(kLibrary)));
    EXPECT_FALSE(registry.classFromProgId(QStringLiteral("StrimletProj.Strimlet")));
}

TEST(StrimletRegistration, DamagedRegistryFailsAndStaysAsItWas)
{
    TestConfigHome home;
    const QString path = ole::ClassRegistry::defaultPath();
    // QFile does not create missing folders, so the registry's folder has to be made before the
    // file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    // Closing writes the bytes out, so that registerServer finds them, and frees f for the reading
    // below.
    f.close();
    EXPECT_TRUE(FAILED(ole::registerServer(QStringLiteral(STRIMLET_LIBRARY))));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ not json"));
}

} // namespace
