/*
 * Checks the whole life of a registered library: registering it, creating its classes by identity
 * in a separate process, unloading it and unregistering it. The parent test runs the registration
 * tool and then this same program again, filtered to the child test, with a mode passed in the
 * environment. Every run gets one configuration folder, which is how the child sees what the tool
 * registered. The child expects success or REGDB_E_CLASSNOTREG depending on the mode.
 */
#include <ClassRegistry.h>
#include <ComLibrary.h>
#include <DispatchClient.h>
#include <VariantConvert.h>

#include "StrimletIdentity.h"

#include <AutomationError.h>
#include <ErrorInfo.h>
#include <Guid.h>

#include <TestConfigHome.h>

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs 'program' with the test's configuration folder; returns its exit code and output.
std::pair<int, QString> run(const QString &program, const QStringList &args,
                            const QString &configHome, const QString &childMode = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // An empty mode, as used for the tool, leaves both child variables out.
    if (!childMode.isEmpty()) {
        env.insert(QStringLiteral("STRIMLET_CREATION_CHILD"), childMode);
        // The test main gives every test program a configuration folder of its own.
        env.insert(QStringLiteral("STRIMLET_CREATION_CONFIG"), configHome);
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // Also false when the program can't be started, so -1 covers that case too. A crash gives -2,
    // because an exit code means something only after a normal exit. Neither value can pass for
    // the 0 the callers expect.
    if (!process.waitForFinished(10000))
        return {-1, QStringLiteral("timed out")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromLocal8Bit(process.readAll())};
}

TEST(StrimletCreation, RegisterCreateInAFreshProcessUnregister)
{
    // Must outlive the four runs, which share its path.
    TestConfigHome home;
    const QString tool = QStringLiteral(OLE_REGISTER_TOOL);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList child = {QStringLiteral("--gtest_filter=StrimletCreationChild.*")};

    auto registered = run(tool, {QStringLiteral(STRIMLET_LIBRARY)}, home.path());
    ASSERT_EQ(registered.first, 0) << qPrintable(registered.second);
    auto created = run(self, child, home.path(), QStringLiteral("registered"));
    EXPECT_EQ(created.first, 0) << qPrintable(created.second);
    // A skipped test also ends with exit code 0, so the count of passed tests is what shows that
    // the child really ran.
    EXPECT_TRUE(created.second.contains(QLatin1String("[  PASSED  ] 1 test")))
        << qPrintable(created.second);

    auto unregistered =
        run(tool, {QStringLiteral("-u"), QStringLiteral(STRIMLET_LIBRARY)}, home.path());
    ASSERT_EQ(unregistered.first, 0) << qPrintable(unregistered.second);
    // Same filter and folder as before; only the registration and the mode have changed.
    auto refused = run(self, child, home.path(), QStringLiteral("unregistered"));
    EXPECT_EQ(refused.first, 0) << qPrintable(refused.second);
    EXPECT_TRUE(refused.second.contains(QLatin1String("[  PASSED  ] 1 test")))
        << qPrintable(refused.second);
}

// The half of the test above that runs in the fresh process.
TEST(StrimletCreationChild, CreatesByClassIdentityAndCallsById)
{
    // Unset in an ordinary run of the test program, where the test skips itself.
    const QByteArray mode = qgetenv("STRIMLET_CREATION_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of StrimletCreation";
    // Must come before the first CoCreateInstance, so that classes are looked up in the parent's
    // folder and not in the one the test main has set.
    qputenv("XDG_CONFIG_HOME", qgetenv("STRIMLET_CREATION_CONFIG"));
    ole::ComPtr<IDispatch> object;
    // Not asserted yet, as the expected result depends on the mode.
    const HRESULT hr = CoCreateInstance(strimlet::CLSID_Strimlet, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IDispatch, object.putVoid());
    // The pages the control names are made from their identities, as a property frame does.
    for (const CLSID &page : strimlet::PropertyPages) {
        // Released at the end of each pass, so the pages don't hold the library in memory during
        // the unload checks below.
        ole::ComPtr<IUnknown> made;
        EXPECT_EQ(
            CoCreateInstance(page, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, made.putVoid()),
            mode == "unregistered" ? REGDB_E_CLASSNOTREG : S_OK)
            << qPrintable(ole::guidToString(page));
    }
    if (mode == "unregistered") {
        EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
        EXPECT_FALSE(object);
        return;
    }
    ASSERT_EQ(hr, S_OK);
    // The control and its pages come from one library, which counts once.
    EXPECT_EQ(ole::loadedLibraryCount(), 1);
    // Caption and key differ only in case, so reading back "web" as ItemKey shows that the
    // arguments arrived in the right order.
    std::vector<ole::Variant> args = {ole::Variant::text(QStringLiteral("Web")),
                                      ole::Variant::text(QStringLiteral("web")),
                                      ole::Variant::text(QString())};
    ole::callMethod(object.get(), strimlet::DISPID_AddItem, args);
    EXPECT_EQ(ole::getProperty(object.get(), strimlet::DISPID_NumberItems).get().iVal, 1);
    ole::putProperty(object.get(), strimlet::DISPID_Item, ole::Variant::i2(1));
    EXPECT_EQ(ole::toText(ole::getProperty(object.get(), strimlet::DISPID_ItemKey).get()),
              QStringLiteral("web"));
    // The lower-case spelling checks that member names are found without regard to case.
    EXPECT_EQ(ole::memberId(object.get(), QStringLiteral("numberitems")),
              strimlet::DISPID_NumberItems);
    // The library's failed slot leaves its error object where this program's copy of the
    // runtime finds it.
    auto dual = object.query<strimlet::_Strimlet>(strimlet::IID__Strimlet);
    ASSERT_TRUE(dual);
    try {
        ole::throwIfEarlyFailed(dual->put_Item(ole::Variant::text(QStringLiteral("x")).get()),
                                dual.get(), strimlet::IID__Strimlet);
        ADD_FAILURE() << "no error";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrTypeMismatch);
        EXPECT_EQ(e.description(), "Type mismatch");
    }
    // Leaves object as the reference that keeps the control alive for the next step.
    dual.reset();
    // A live object keeps the library loaded.
    CoFreeUnusedLibraries();
    EXPECT_EQ(ole::loadedLibraryCount(), 1);

    // So does an error object of the library's making, until the caller lets it go.
    const HRESULT failed = object.query<strimlet::_Strimlet>(strimlet::IID__Strimlet)
                               ->put_Item(ole::Variant::text(QStringLiteral("y")).get());
    EXPECT_EQ(failed, ole::hresultFromErrorNumber(rt::ErrTypeMismatch));
    // The control goes here, but the error object from the failed put is still pending on the
    // thread and keeps the count at 1.
    object.reset();
    CoFreeUnusedLibraries();
    EXPECT_EQ(ole::loadedLibraryCount(), 1);
    IErrorInfo *error = nullptr;
    // Taking the error object moves its reference to the caller. Release drops it, and the next
    // CoFreeUnusedLibraries can bring the count from 1 to 0.
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    error->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(ole::loadedLibraryCount(), 0);
}

} // namespace
