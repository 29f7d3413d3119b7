// Build-time helper for server libraries:
//   oletool patch-typelib <in.tlb> <out.tlb> [--type <name> <major.minor> <flags>]... [--move
//   <name> <index>]...
//                         [--unname-retvals <name>]... [--dispatch-base <name>]...
//                         [--build-time <seconds since 1970>]
//       sets what the IDL compiler cannot express: a dispinterface's version and flags, the
//       place of a type that a class names before its definition, unnamed retval parameters,
//       a dispinterface's base IDispatch; and replaces the compiler's build time, so that a
//       build from the same source gives the same bytes.
//   oletool version-block <out.bin> <file version a.b.c.d> <product version a.b.c.d>
//   [<key>=<text>]... oletool resources <out.cpp> [<TYPE>:<id>:<file>[:<skip bytes>]]...
//       writes a source file that puts the resources into the library's ".ole_resources" section.
//   oletool member-ids <in.tlb> <out.h> <namespace>
//       writes a header of the member ids of every type the library describes, as DISPID_<name>
//       in the namespace given, and of each type's members as late binding finds them
//       (<type>_Members), so that callers and the server take them from the library alone.
#include "LibraryResources.h"
#include "TypeLibrary.h"
#include "VersionInfo.h"

#include <RuntimeError.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw rt::RuntimeError(rt::ErrFileNotFound, "cannot read " + path.toStdString());
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw rt::RuntimeError(rt::ErrPathFileAccess, "cannot write " + path.toStdString());
}

void versionNumbers(const QString &text, DWORD &ms, DWORD &ls)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall,
                               "version a.b.c.d expected: " + text.toStdString());
    ms = (parts[0].toUInt() << 16) | parts[1].toUInt();
    ls = (parts[2].toUInt() << 16) | parts[3].toUInt();
}

int patchTypeLib(const QStringList &args)
{
    if (args.size() < 2)
        return 2;
    ole::TypeLibrary lib(readFile(args[0]));
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--type") && i + 3 < args.size()) {
            const QStringList v = args[i + 2].split(QLatin1Char('.'));
            lib.setTypeVersion(args[i + 1], WORD(v.value(0).toUInt()), WORD(v.value(1).toUInt()));
            bool ok = false;
            lib.setTypeFlags(args[i + 1], DWORD(args[i + 3].toUInt(&ok, 0)));
            i += 3;
        } else if (args[i] == QLatin1String("--move") && i + 2 < args.size()) {
            lib.moveType(args[i + 1], args[i + 2].toInt());
            i += 2;
        } else if (args[i] == QLatin1String("--unname-retvals") && i + 1 < args.size()) {
            lib.clearRetvalNames(args[++i]);
        } else if (args[i] == QLatin1String("--dispatch-base") && i + 1 < args.size()) {
            lib.setDispatchBase(args[++i]);
        } else if (args[i] == QLatin1String("--build-time") && i + 1 < args.size()) {
            bool ok = false;
            const qlonglong seconds = args[++i].toLongLong(&ok);
            if (!ok)
                return 2;
            lib.setCreationTime(seconds);
        } else {
            return 2;
        }
    }
    ole::TypeLibrary check(lib.data()); // what we write must read back
    writeFile(args[1], lib.data());
    return 0;
}

int versionBlock(const QStringList &args)
{
    if (args.size() < 3)
        return 2;
    ole::VersionInfo info;
    versionNumbers(args[1], info.fileVersionMS, info.fileVersionLS);
    versionNumbers(args[2], info.productVersionMS, info.productVersionLS);
    for (int i = 3; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(QLatin1Char('='));
        if (eq <= 0)
            return 2;
        info.strings.append({args[i].left(eq), args[i].mid(eq + 1)});
    }
    writeFile(args[0], info.toBlock());
    return 0;
}

int resources(const QStringList &args)
{
    if (args.isEmpty())
        return 2;
    std::vector<ole::ResourceEntry> entries;
    for (int i = 1; i < args.size(); ++i) {
        const QStringList parts = args[i].split(QLatin1Char(':'));
        if (parts.size() < 3)
            return 2;
        QByteArray data = readFile(parts[2]);
        if (parts.size() > 3)
            data = data.mid(parts[3].toInt());
        entries.push_back({parts[0], parts[1].toInt(), data});
    }
    const QByteArray directory = ole::buildResourceDirectory(entries);
    QByteArray out = "// Made by oletool at build time.\n"
                     "__attribute__((section(\".ole_resources\"), used, aligned(8)))\n"
                     "static const unsigned char oleResources[] = {";
    for (qsizetype i = 0; i < directory.size(); ++i) {
        if (i % 16 == 0)
            out += "\n   ";
        out += ' ' + QByteArray::number(std::uint8_t(directory[i])) + ',';
    }
    out += "\n};\n";
    writeFile(args[0], out);
    return 0;
}

QByteArray idText(MEMBERID id)
{
    return id < 0 ? QByteArray::number(id) : "0x" + QByteArray::number(id, 16).toUpper();
}

int memberIds(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    const ole::TypeLibrary lib(readFile(args[0]));
    // One enumerator per name: a name the library gives two ids would make calls ambiguous.
    std::map<QString, MEMBERID> seen;
    QByteArray out = "// Made by oletool at build time from the type library " + lib.name.toUtf8() +
                     ": do not edit.\n#pragma once\n\n#include <DispatchMember.h>\n\n"
                     "namespace " +
                     args[2].toUtf8() + " {\n";
    for (const ole::TypeLibrary::Type &type : lib.types) {
        QByteArray enumerators;
        // Each member once, in the library's order, with every way it is invoked.
        struct Entry
        {
            QString name;
            MEMBERID id;
            int invokeKinds;
            int paramCount;
        };
        std::vector<Entry> entries;
        for (const ole::TypeLibrary::Function &f : type.functions) {
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [&](const Entry &e) { return e.id == f.memid; });
            if (same != entries.end()) {
                same->invokeKinds |= f.invokeKind;
                if (f.invokeKind == 1)
                    same->paramCount = int(f.params.size());
            } else {
                entries.push_back(
                    {f.name, f.memid, f.invokeKind, f.invokeKind == 1 ? int(f.params.size()) : 0});
            }
            const auto known = seen.find(f.name);
            if (known != seen.end()) {
                if (known->second != f.memid)
                    throw rt::RuntimeError(rt::ErrInvalidProcedureCall,
                                           "two ids for the member " + f.name.toStdString());
                continue;
            }
            seen.emplace(f.name, f.memid);
            enumerators += "    DISPID_" + f.name.toUtf8() + " = " + idText(f.memid) + ",\n";
        }
        if (entries.empty())
            continue;
        const QByteArray name = type.name.toUtf8();
        if (!enumerators.isEmpty())
            out +=
                "\n// " + name + "\nenum " + name + "_MemberId : DISPID {\n" + enumerators + "};\n";
        out += "inline constexpr ole::DispatchMember " + name + "_Members[] = {\n";
        for (const Entry &e : entries)
            out += "    {\"" + e.name.toUtf8() + "\", " + idText(e.id) + ", " +
                   QByteArray::number(e.invokeKinds) + ", " + QByteArray::number(e.paramCount) +
                   "},\n";
        out += "};\n";
    }
    out += "\n} // namespace " + args[2].toUtf8() + "\n";
    writeFile(args[1], out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString command = args.takeFirst();
    try {
        int rc = 2;
        if (command == QLatin1String("patch-typelib"))
            rc = patchTypeLib(args);
        else if (command == QLatin1String("version-block"))
            rc = versionBlock(args);
        else if (command == QLatin1String("resources"))
            rc = resources(args);
        else if (command == QLatin1String("member-ids"))
            rc = memberIds(args);
        if (rc == 2)
            std::fprintf(stderr, "oletool: bad arguments\n");
        return rc;
    } catch (const rt::RuntimeError &e) {
        std::fprintf(stderr, "oletool: %s\n", e.description().c_str());
        return 1;
    }
}
