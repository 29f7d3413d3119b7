/*
 * Checks the class registry and the object loader from the stored file up to a live object.
 * Entries go into a JSON file in a temporary config home, are read back through other registry
 * objects, and tell CoCreateInstance which library to load. Each test makes its TestConfigHome
 * first, because the default registry path lies inside it and that file is what ties registration,
 * lookup and creation together. Failures are checked as an HRESULT from the COM functions and as a
 * RuntimeError from the wrappers in ole. The last test runs the registration tool as a separate
 * process on the same folder.
 */
#include "AutomationError.h"
#include "Bstr.h"
#include "ClassRegistry.h"
#include "ComLibrary.h"
#include "DispatchClient.h"
#include "Guid.h"
#include "HostedControl.h"
#include "ServerRegistration.h"

#include <TestConfigHome.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Has to equal the CLSID that the test server registers and serves; otherwise the lookups after
// registerServer would find nothing.
constexpr CLSID CLSID_Counter = {
    0x3C6A5544, 0x2F76, 0x4151, {0xAB, 0xF4, 0xE7, 0x1A, 0x64, 0x72, 0xFC, 0xFE}};
// The test server does not serve this class, so it stands for a hand-made entry, a wrong
// registration or a class nobody registered.
constexpr CLSID CLSID_Other = {
    0x6119C70E, 0xD06B, 0x11D0, {0x81, 0x45, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// A file that cannot be opened reads as empty. No damaged text below is empty, so a deleted file
// fails the comparison just as a rewritten one does.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    // The folder may not exist yet, since the damaged file is written before any registry has
    // stored something there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE returns from this helper only; the calling test carries on after the recorded
    // failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(ClassRegistry, LivesInTheUsersConfigFolder)
{
    TestConfigHome home;
    EXPECT_EQ(ole::ClassRegistry::defaultPath(), home.path() + QStringLiteral("/ole/classes.json"));
    EXPECT_FALSE(ole::ClassRegistry().findClass(CLSID_Counter));    // no file: nothing registered
    EXPECT_FALSE(QFile::exists(ole::ClassRegistry::defaultPath())); // and a read made none
}

TEST(ClassRegistry, RegistersFindsAndUnregisters)
{
    TestConfigHome home;
    ole::ClassRegistry registry;
    ole::ClassRegistry::ClassEntry entry;
    entry.clsid = CLSID_Other;
    entry.name = QStringLiteral("Strimlet");
    entry.progId = QStringLiteral("StrimletProj.Strimlet");
    entry.library = QStringLiteral("/x/libstrimlet.so");
    entry.typeLib = CLSID_Counter;
    entry.typeLibVersion = QStringLiteral("1.0");
    entry.control = true;
    entry.miscStatus = 0x00038191;
    entry.toolboxBitmap = QStringLiteral("/x/libstrimlet.so,30000");
    registry.registerClass(entry);
    ole::ClassRegistry::TypeLibEntry lib{CLSID_Counter, QStringLiteral("1.0"),
                                         QStringLiteral("Lib"), QStringLiteral("/x/l.so"), 2};
    registry.registerTypeLib(lib);
    // It says which libraries the user loads: the user's alone.
    EXPECT_EQ(QFileInfo(registry.path()).permissions() & 0x7077, QFile::Permissions(0x6000));
    // The mask 0x7077 keeps the owner, group and other bits and drops 0x0700, Qt's bits for the
    // current user. The file must come out as 0x6000, read and write for the owner; its folder as
    // 0x7000, which adds the execute bit needed to enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(registry.path()).path()).permissions() & 0x7077,
              QFile::Permissions(0x7000));

    // Another registry object does the lookup, so the entry has to come from the file and not from
    // what `registry` may hold in memory.
    const auto found = ole::ClassRegistry().findClass(CLSID_Other);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->progId, entry.progId);
    EXPECT_EQ(found->library, entry.library);
    EXPECT_TRUE(found->typeLib == CLSID_Counter);
    EXPECT_TRUE(found->control);
    EXPECT_EQ(found->miscStatus, 0x00038191u);
    EXPECT_EQ(found->toolboxBitmap, entry.toolboxBitmap);
    // The ProgID was stored in mixed case and is asked for in lower case: lookup ignores case.
    EXPECT_EQ(registry.classFromProgId(QStringLiteral("strimletproj.strimlet")),
              std::optional<CLSID>(CLSID_Other));
    EXPECT_EQ(registry.findTypeLib(CLSID_Counter)->flags, 2u);

    // The COM function has no registry argument, so it must reach the same entry through the
    // default path.
    CLSID viaProgId{};
    EXPECT_EQ(CLSIDFromProgID(u"StrimletProj.Strimlet", &viaProgId), S_OK);
    EXPECT_TRUE(viaProgId == CLSID_Other);

    // Removing the class must also end the lookup by ProgID, or a name would lead to a CLSID
    // without an entry.
    registry.unregisterClass(CLSID_Other);
    EXPECT_FALSE(registry.findClass(CLSID_Other));
    EXPECT_FALSE(registry.classFromProgId(QStringLiteral("StrimletProj.Strimlet")));
    EXPECT_TRUE(registry.findTypeLib(CLSID_Counter)); // other entries stay
    registry.unregisterClass(CLSID_Other);            // twice is harmless
}

TEST(ClassRegistry, DamagedFileIsReportedAndNeverOverwritten)
{
    TestConfigHome home;
    const QString path = ole::ClassRegistry::defaultPath();
    // Three kinds of damage: text cut off in the middle, valid JSON whose root is an array, and a
    // proper object whose "classes" is a number. Only the first is a syntax error, so the shape
    // has to be checked as well.
    for (const QByteArray &damaged :
         {QByteArray("{\"classes\": [1, 2"), QByteArray("[]"), QByteArray("{\"classes\": 5}")}) {
        writeFile(path, damaged);
        ole::ClassRegistry registry;
        try {
            registry.findClass(CLSID_Counter);
            ADD_FAILURE() << "a damaged file read as fine: " << damaged.constData();
        } catch (const rt::RuntimeError &e) {
            EXPECT_NE(e.description().find("damaged"), std::string::npos) << e.description();
        }
        ole::ClassRegistry::ClassEntry entry;
        entry.clsid = CLSID_Counter;
        // Registering has to refuse too: writing a new file from one that could not be read would
        // lose the entries still in it.
        EXPECT_THROW(registry.registerClass(entry), rt::RuntimeError);
        EXPECT_EQ(readAll(path), damaged);
        // A non-null marker that is never dereferenced. It shows that a failed CoCreateInstance
        // sets the out pointer to null.
        void *object = reinterpret_cast<void *>(1);
        EXPECT_EQ(
            CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_READREGDB);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(readAll(path), damaged);
    }
}

TEST(ObjectCreation, RegisterCreateCallUnloadUnregister)
{
    TestConfigHome home;
    QString error;
    ASSERT_EQ(ole::registerServer(QStringLiteral(OLE_TEST_SERVER), &error), S_OK)
        << qPrintable(error);
    const auto entry = ole::ClassRegistry().findClass(CLSID_Counter);
    ASSERT_TRUE(entry);
    // Compared as canonical paths, since the server records the path it finds for itself, which
    // may spell the same file differently.
    EXPECT_EQ(QFileInfo(entry->library).canonicalFilePath(),
              QFileInfo(QStringLiteral(OLE_TEST_SERVER)).canonicalFilePath());

    // The count covers the whole process, so the test compares against a starting value and does
    // not expect zero.
    const int loadedBefore = ole::loadedLibraryCount();
    {
        // The inner block ends the object's life before the second CoFreeUnusedLibraries below.
        ole::ComPtr<IDispatch> counter;
        ASSERT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   counter.putVoid()),
                  S_OK);
        EXPECT_EQ(ole::loadedLibraryCount(), loadedBefore + 1);
        // The server knows the member as "Value" and compares without regard to case, so "VALUE"
        // gives its DISPID, 1.
        const DISPID id = ole::memberId(counter.get(), QStringLiteral("VALUE"));
        EXPECT_EQ(id, 1);
        // The text "41" is turned into a number by the server, which is why the property reads
        // back as the LONG 41.
        ole::putProperty(counter.get(), id, ole::Variant::text(QStringLiteral("41")));
        EXPECT_EQ(ole::getProperty(counter.get(), id).get().lVal, 41);
        try {
            // The conversion fails inside the server. The error crosses the Invoke call and has to
            // arrive here as a RuntimeError with its number intact.
            ole::putProperty(counter.get(), id, ole::Variant::text(QStringLiteral("abc")));
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrTypeMismatch);
        }
        // A live object keeps its library loaded.
        CoFreeUnusedLibraries();
        EXPECT_EQ(ole::loadedLibraryCount(), loadedBefore + 1);
    }
    // With the Counter gone the server's module count is back to zero, DllCanUnloadNow answers
    // S_OK and the library may go.
    CoFreeUnusedLibraries();
    EXPECT_EQ(ole::loadedLibraryCount(), loadedBefore);

    ASSERT_EQ(ole::unregisterServer(QStringLiteral(OLE_TEST_SERVER), &error), S_OK)
        << qPrintable(error);
    ole::ComPtr<IUnknown> none;
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               none.putVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(none);
}

TEST(ObjectCreation, MissingOrForeignLibrariesFailClearly)
{
    TestConfigHome home;
    ole::ClassRegistry registry;
    ole::ClassRegistry::ClassEntry entry;
    entry.clsid = CLSID_Counter;
    struct Row
    {
        QString library;
        HRESULT hr;
        const char *words;
    };
    const std::vector<Row> rows = {
        {home.path() + QStringLiteral("/gone.so"), CO_E_DLLNOTFOUND, "missing"},
        {QStringLiteral(OLE_NOT_A_SERVER), CO_E_ERRORINDLL, "no object server"},
    };
    for (const Row &row : rows) {
        entry.library = row.library;
        // Each round registers the same CLSID, so the second row also needs registerClass to
        // replace the entry of the first.
        registry.registerClass(entry);
        ole::ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   object.putVoid()),
                  row.hr);
        try {
            ole::createInstance(CLSID_Counter, IID_IUnknown);
            ADD_FAILURE() << "created from " << qPrintable(row.library);
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), rt::ErrCantCreateObject);
            EXPECT_NE(e.description().find(row.words), std::string::npos) << e.description();
        }
    }
    // A server that does not serve the class registered for it.
    entry.clsid = CLSID_Other;
    // This library loads and has the server exports, but its DllGetClassObject refuses any CLSID
    // except its own; that code must reach the caller unchanged.
    entry.library = QStringLiteral(OLE_TEST_SERVER);
    registry.registerClass(entry);
    ole::ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(CoCreateInstance(CLSID_Other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
              E_POINTER);

    QString error;
    // The library exports only notAServer, and the message has to name the entry point that was
    // looked for.
    EXPECT_EQ(ole::registerServer(QStringLiteral(OLE_NOT_A_SERVER), &error), CO_E_ERRORINDLL);
    EXPECT_TRUE(error.contains(QLatin1String("DllRegisterServer")));
}

TEST(ObjectCreation, HostingNeedsAControl)
{
    TestConfigHome home;
    ASSERT_EQ(ole::registerServer(QStringLiteral(OLE_TEST_SERVER)), S_OK);
    try {
        // Counter is registered and can be created, but it answers only for IUnknown and
        // IDispatch, so it lacks the interfaces of a control.
        ole::HostedControl control(CLSID_Counter, IID_IDispatch, nullptr, QRect(0, 0, 10, 10),
                                   nullptr, {});
        ADD_FAILURE() << "a plain dispatch object was hosted";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrCantCreateObject);
        EXPECT_NE(e.description().find("hostable"), std::string::npos) << e.description();
    }
    try {
        // Nothing in this config home registers the class. The error number is the same as above;
        // only the text tells the two cases apart.
        ole::HostedControl control(CLSID_Other, IID_IDispatch, nullptr, QRect(0, 0, 10, 10),
                                   nullptr, {});
        ADD_FAILURE() << "an unregistered class was hosted";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), rt::ErrCantCreateObject);
        EXPECT_NE(e.description().find("not registered"), std::string::npos) << e.description();
    }
}

TEST(RegistrationTool, RegistersAndUnregistersByPath)
{
    TestConfigHome home;
    auto run = [&](const QStringList &args) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set explicitly so that the tool writes into the registry file that this process reads
        // afterwards.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(OLE_REGISTER_TOOL), args);
        EXPECT_TRUE(tool.waitForFinished(10000));
        return tool.exitCode();
    };
    // Exit codes checked here: 0 for success, 1 for a library that cannot be registered, 2 for a
    // call without arguments.
    EXPECT_EQ(run({QStringLiteral(OLE_TEST_SERVER)}), 0);
    EXPECT_TRUE(ole::ClassRegistry().findClass(CLSID_Counter));
    EXPECT_EQ(run({QStringLiteral("-u"), QStringLiteral(OLE_TEST_SERVER)}), 0);
    EXPECT_FALSE(ole::ClassRegistry().findClass(CLSID_Counter));
    EXPECT_EQ(run({QStringLiteral(OLE_NOT_A_SERVER)}), 1);
    EXPECT_EQ(run({}), 2);
}

} // namespace
