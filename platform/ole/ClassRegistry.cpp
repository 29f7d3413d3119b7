#include "ClassRegistry.h"

#include "Guid.h"

#include <PrivateFiles.h>
#include <RuntimeError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace ole {

namespace {

const QString kClasses = QStringLiteral("classes");
const QString kProgIds = QStringLiteral("progIds");
const QString kTypeLibs = QStringLiteral("typeLibs");
const QString kInterfaces = QStringLiteral("interfaces");

[[noreturn]] void fail(const QString &text)
{
    throw rt::RuntimeError(rt::ErrPathFileAccess, text.toStdString());
}

// An absent section counts as empty, so a file with only "classes" is valid, while a section of
// the wrong type throws.
QJsonObject section(const QJsonObject &root, const QString &name, const QString &path)
{
    const QJsonValue v = root.value(name);
    if (v.isUndefined())
        return {};
    if (!v.isObject())
        fail(QStringLiteral("The class registry %1 is damaged: \"%2\" is not an object")
                 .arg(path, name));
    return v.toObject();
}

QString guidText(const GUID &g)
{
    return guidToString(g);
}

// A missing, non-string or malformed value gives GUID_NULL, so a bad reference does not make the
// rest of the entry unreadable.
GUID guidOf(const QJsonObject &o, const QString &key)
{
    return guidFromString(o.value(key).toString()).value_or(GUID_NULL);
}

} // namespace

// GenericConfigLocation carries no application name, so different programs of one user share this
// file.
QString ClassRegistry::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ole/classes.json");
}

ClassRegistry::ClassRegistry(const QString &path)
    : m_path(path)
{
}

QJsonObject ClassRegistry::load() const
{
    QFile file(m_path);
    // No file yet means that nothing is registered; the first update() creates it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The class registry %1 cannot be read: %2")
                 .arg(m_path, file.errorString()));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("The class registry %1 is damaged: %2 at offset %3")
                 .arg(m_path, error.errorString())
                 .arg(error.offset));
    if (!doc.isObject())
        fail(QStringLiteral("The class registry %1 is damaged: no top-level object").arg(m_path));
    const QJsonObject root = doc.object();
    // The results are dropped, as the calls are here to throw. The register functions read their
    // section with toObject(), which turns a wrong type into an empty object. Without this check a
    // damaged section such as "classes": 5 would be silently replaced on the next save.
    for (const QString &name : {kClasses, kProgIds, kTypeLibs, kInterfaces})
        section(root, name, m_path);
    return root;
}

void ClassRegistry::makeFolder() const
{
    // The user's own registry says which libraries they load: theirs alone. A registry
    // elsewhere (a test's, a tool's) keeps the modes its folder has.
    if (m_path == defaultPath())
        PrivateFiles::makeFolder(QFileInfo(m_path).absolutePath());
    else
        QDir().mkpath(QFileInfo(m_path).absolutePath());
}

void ClassRegistry::save(const QJsonObject &root) const
{
    makeFolder();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) ||
        (m_path == defaultPath() && !PrivateFiles::restrict(file)))
        fail(QStringLiteral("The class registry %1 cannot be written: %2")
                 .arg(m_path, file.errorString()));
    file.write(QJsonDocument(root).toJson());
    if (!file.commit())
        fail(QStringLiteral("The class registry %1 cannot be written: %2")
                 .arg(m_path, file.errorString()));
}

template <typename Change> void ClassRegistry::update(Change &&change)
{
    makeFolder();
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        fail(QStringLiteral("The class registry %1 is locked by another process").arg(m_path));
    QJsonObject root = load(); // throws on a damaged file before anything is written
    change(root);
    save(root);
}

std::optional<ClassRegistry::ClassEntry> ClassRegistry::findClass(const CLSID &clsid) const
{
    const QJsonObject classes = section(load(), kClasses, m_path);
    // Keys are compared exactly, so an entry is found only under the form guidText() writes: upper
    // case, with braces.
    const QJsonValue v = classes.value(guidText(clsid));
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // Fields missing from the JSON come out as an empty string, false, 0 or GUID_NULL; they do not
    // make the lookup fail.
    ClassEntry e;
    e.clsid = clsid;
    e.name = o.value(QStringLiteral("name")).toString();
    e.progId = o.value(QStringLiteral("progId")).toString();
    e.library = o.value(QStringLiteral("library")).toString();
    e.typeLib = guidOf(o, QStringLiteral("typeLib"));
    e.typeLibVersion = o.value(QStringLiteral("typeLibVersion")).toString();
    e.control = o.value(QStringLiteral("control")).toBool();
    e.miscStatus = DWORD(o.value(QStringLiteral("miscStatus")).toInteger());
    e.toolboxBitmap = o.value(QStringLiteral("toolboxBitmap")).toString();
    return e;
}

// Prog ids ignore case but JSON keys do not, so the section is scanned instead of looked up by
// key. The first match ends the search: if its value is no valid GUID, the result is nullopt.
std::optional<CLSID> ClassRegistry::classFromProgId(const QString &progId) const
{
    const QJsonObject ids = section(load(), kProgIds, m_path);
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (it.key().compare(progId, Qt::CaseInsensitive) == 0)
            return guidFromString(it.value().toString());
    }
    return std::nullopt;
}

// The version is not part of the key, so there is one entry for a library id, and the caller
// compares versions itself if it cares.
std::optional<ClassRegistry::TypeLibEntry> ClassRegistry::findTypeLib(const GUID &libid) const
{
    const QJsonValue v = section(load(), kTypeLibs, m_path).value(guidText(libid));
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    TypeLibEntry e;
    e.libid = libid;
    e.version = o.value(QStringLiteral("version")).toString();
    e.name = o.value(QStringLiteral("name")).toString();
    e.library = o.value(QStringLiteral("library")).toString();
    e.flags = DWORD(o.value(QStringLiteral("flags")).toInteger());
    return e;
}

std::optional<ClassRegistry::InterfaceEntry> ClassRegistry::findInterface(const IID &iid) const
{
    const QJsonValue v = section(load(), kInterfaces, m_path).value(guidText(iid));
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    InterfaceEntry e;
    e.iid = iid;
    e.name = o.value(QStringLiteral("name")).toString();
    e.typeLib = guidOf(o, QStringLiteral("typeLib"));
    e.typeLibVersion = o.value(QStringLiteral("typeLibVersion")).toString();
    return e;
}

// Replaces the whole entry of the class, without merging old fields. The class and its prog id are
// written in one update, so no reader sees the new one without the other.
void ClassRegistry::registerClass(const ClassEntry &e)
{
    update([&](QJsonObject &root) {
        // This is a copy, as QJsonObject is a value type; the change reaches the file only because
        // the section is inserted into root again below.
        QJsonObject classes = root.value(kClasses).toObject();
        QJsonObject o;
        o.insert(QStringLiteral("name"), e.name);
        o.insert(QStringLiteral("progId"), e.progId);
        o.insert(QStringLiteral("library"), e.library);
        o.insert(QStringLiteral("typeLib"), guidText(e.typeLib));
        o.insert(QStringLiteral("typeLibVersion"), e.typeLibVersion);
        o.insert(QStringLiteral("control"), e.control);
        // Widened to qint64 so that a value with the top bit set stays positive: 0x80000000 is
        // stored as 2147483648 and findClass() narrows it back.
        o.insert(QStringLiteral("miscStatus"), qint64(e.miscStatus));
        o.insert(QStringLiteral("toolboxBitmap"), e.toolboxBitmap);
        classes.insert(guidText(e.clsid), o);
        root.insert(kClasses, classes);
        if (!e.progId.isEmpty()) {
            QJsonObject ids = root.value(kProgIds).toObject();
            ids.insert(e.progId, guidText(e.clsid));
            root.insert(kProgIds, ids);
        }
    });
}

void ClassRegistry::registerTypeLib(const TypeLibEntry &e)
{
    update([&](QJsonObject &root) {
        QJsonObject libs = root.value(kTypeLibs).toObject();
        QJsonObject o;
        o.insert(QStringLiteral("version"), e.version);
        o.insert(QStringLiteral("name"), e.name);
        o.insert(QStringLiteral("library"), e.library);
        o.insert(QStringLiteral("flags"), qint64(e.flags));
        libs.insert(guidText(e.libid), o);
        root.insert(kTypeLibs, libs);
    });
}

void ClassRegistry::registerInterface(const InterfaceEntry &e)
{
    update([&](QJsonObject &root) {
        QJsonObject ifaces = root.value(kInterfaces).toObject();
        QJsonObject o;
        o.insert(QStringLiteral("name"), e.name);
        o.insert(QStringLiteral("typeLib"), guidText(e.typeLib));
        o.insert(QStringLiteral("typeLibVersion"), e.typeLibVersion);
        ifaces.insert(guidText(e.iid), o);
        root.insert(kInterfaces, ifaces);
    });
}

// Removes the class and the prog ids that point to it. They are found by their value, not through
// the entry's own progId field, so several names for one class all go.
void ClassRegistry::unregisterClass(const CLSID &clsid)
{
    update([&](QJsonObject &root) {
        QJsonObject classes = root.value(kClasses).toObject();
        classes.remove(guidText(clsid));
        root.insert(kClasses, classes);
        QJsonObject ids = root.value(kProgIds).toObject();
        // keys() returns a separate list, so removing from ids inside the loop does not disturb
        // the iteration.
        for (const QString &key : ids.keys()) {
            // Compares parsed GUIDs, so letter case and braces in the file do not matter. An
            // unreadable value parses to nullopt, which never equals clsid, and stays.
            if (guidFromString(ids.value(key).toString()) == std::optional<GUID>(clsid))
                ids.remove(key);
        }
        root.insert(kProgIds, ids);
    });
}

// Classes and interfaces that name this library keep their typeLib value; only the library's own
// entry goes.
void ClassRegistry::unregisterTypeLib(const GUID &libid)
{
    update([&](QJsonObject &root) {
        QJsonObject libs = root.value(kTypeLibs).toObject();
        libs.remove(guidText(libid));
        root.insert(kTypeLibs, libs);
    });
}

void ClassRegistry::unregisterInterface(const IID &iid)
{
    update([&](QJsonObject &root) {
        QJsonObject ifaces = root.value(kInterfaces).toObject();
        ifaces.remove(guidText(iid));
        root.insert(kInterfaces, ifaces);
    });
}

} // namespace ole
