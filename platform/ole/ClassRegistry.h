#pragma once

#include "OleTypes.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace ole {

// The per-user stand-in for the system's class registration keys: one JSON file in the user's
// configuration folder. Every call reads the file afresh, so registrations by other processes
// are seen. A file that cannot be read or parsed is reported as a RuntimeError and is never
// written over: a registration into it fails too.
class ClassRegistry
{
public:
    struct ClassEntry
    {
        CLSID clsid{};
        QString name;
        QString progId;
        QString library; // the server library's path
        CLSID typeLib{};
        QString typeLibVersion; // "1.0"
        bool control = false;
        DWORD miscStatus = 0;
        QString toolboxBitmap; // "library path,resource id"
    };
    struct TypeLibEntry
    {
        GUID libid{};
        QString version;
        QString name;
        QString library; // the file that holds the type library as resource 1
        DWORD flags = 0;
    };
    struct InterfaceEntry
    {
        IID iid{};
        QString name;
        GUID typeLib{};
        QString typeLibVersion;
    };

    // <XDG config folder>/ole/classes.json
    static QString defaultPath();
    explicit ClassRegistry(const QString &path = defaultPath());

    const QString &path() const { return m_path; }

    std::optional<ClassEntry> findClass(const CLSID &clsid) const;
    std::optional<CLSID> classFromProgId(const QString &progId) const;
    std::optional<TypeLibEntry> findTypeLib(const GUID &libid) const;
    std::optional<InterfaceEntry> findInterface(const IID &iid) const;

    void registerClass(const ClassEntry &entry);
    void registerTypeLib(const TypeLibEntry &entry);
    void registerInterface(const InterfaceEntry &entry);
    // Removing what is not there is no error.
    void unregisterClass(const CLSID &clsid);
    void unregisterTypeLib(const GUID &libid);
    void unregisterInterface(const IID &iid);

private:
    QJsonObject load() const;
    void makeFolder() const;
    void save(const QJsonObject &root) const;
    template <typename Change> void update(Change &&change);

    QString m_path;
};

} // namespace ole
