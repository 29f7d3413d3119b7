#pragma once

#include "OleTypes.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace ole {

// Reads a type library in the standard compound format (the "MSFT" layout), and makes the
// few in-place edits a build step needs. Only what this system checks is decoded: library
// attributes, imported libraries, types with their implemented types, functions and
// parameters. A file that is not such a library, whose offsets point outside it, or that
// describes more than its size can hold, is rejected with a RuntimeError (error 5, "Not a
// valid type library: ..."); memory and time stay proportionate to the file's size.
class TypeLibrary
{
public:
    enum Kind {
        Enum = 0,
        Record = 1,
        Module = 2,
        Interface = 3,
        Dispatch = 4,
        CoClass = 5,
        Alias = 6,
        Union = 7
    };

    struct TypeDesc
    {
        VARTYPE vt = VT_EMPTY;
        VARTYPE pointee = VT_EMPTY; // for VT_PTR
    };
    struct Param
    {
        QString name; // empty when the library gives none
        bool hasName = false;
        DWORD flags = 0; // PARAMFLAG_*
        TypeDesc type;
    };
    struct Function
    {
        MEMBERID memid = 0;
        QString name;
        int invokeKind = 0; // 1 method, 2 get, 4 put, 8 putref
        int funcKind = 0;   // 1 pure virtual, 4 dispatch
        int callConv = 0;
        int vtableOffset = 0;
        DWORD flags = 0;
        TypeDesc returnType;
        std::vector<Param> params;
    };
    struct ImplType
    {
        int flags = 0; // IMPLTYPEFLAG_*
        QString name;  // of a type in this library; empty for an imported one
        GUID guid{};
        bool imported = false;
        int typeIndex = -1;     // in types, for one of this library
        int importIndex = -1;   // in imports, for an imported one
        int importedIndex = -1; // its index there, when the library names it so, not by guid
    };
    struct Type
    {
        Kind kind = Enum;
        GUID guid{};
        DWORD flags = 0; // TYPEFLAG_*
        QString name;
        QString docString;
        bool hasDocString = false;
        WORD majorVersion = 0;
        WORD minorVersion = 0;
        std::vector<ImplType> implTypes;
        std::vector<Function> functions;
        int vtableSize = 0;         // bytes, in the library's pointer size (see sysKind)
        qsizetype recordOffset = 0; // where its record lies in the file
    };
    struct Import
    {
        GUID guid{};
        WORD majorVersion = 0;
        WORD minorVersion = 0;
        QString file;
    };

    explicit TypeLibrary(const QByteArray &data);

    GUID guid{};
    LCID lcid = 0;
    int sysKind = 0; // 0 16-bit, 1 32-bit, 3 64-bit Windows
    WORD majorVersion = 0;
    WORD minorVersion = 0;
    DWORD flags = 0; // LIBFLAG_*
    QString name;
    QString helpString;
    bool hasHelpFile = false;
    DWORD helpContext = 0;
    std::vector<Import> imports;
    std::vector<Type> types;

    const Type *find(const QString &typeName) const;

    // Edits for a build step, on the bytes given to the constructor.
    void setTypeFlags(const QString &typeName, DWORD flags);
    void setTypeVersion(const QString &typeName, WORD major, WORD minor);
    // Drops the names of the retval parameters of a type's functions.
    void clearRetvalNames(const QString &typeName);
    // Moves a type to another index, shifting those between; every reference to a type of
    // this library follows it.
    void moveType(const QString &typeName, int newIndex);
    // Gives a dispatch interface that records no base the imported IDispatch as its base, and
    // IDispatch's seven slots as its table.
    void setDispatchBase(const QString &typeName);
    // Sets the creation time the IDL compiler stamps into a library (its custom data) to the
    // given time, so that the same source gives the same bytes.
    void setCreationTime(std::int64_t secondsSince1970);
    const QByteArray &data() const { return m_data; }

private:
    std::int32_t i32(qsizetype offset) const;
    std::uint16_t u16(qsizetype offset) const;
    void put32(qsizetype offset, std::int32_t value);
    qsizetype segment(int index) const;
    qsizetype segmentLength(int index) const;
    QString nameAt(std::int32_t offset);
    QString stringAt(std::int32_t offset);
    void spendText(qsizetype length);
    GUID guidAt(std::int32_t offset) const;
    TypeDesc typeDesc(std::int32_t dataType) const;
    void parse();
    void reparse();
    Type &typeNamed(const QString &typeName);

    QByteArray m_data;
    qsizetype m_segDir = 0;
    qsizetype m_textBudget = 0;
    std::vector<std::int32_t> m_typeOffsets;
    std::vector<qsizetype> m_importOffsets; // of each import's entry in its segment
};

constexpr DWORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr DWORD TYPEFLAG_FCANCREATE = 0x2;
constexpr DWORD TYPEFLAG_FLICENSED = 0x4;
constexpr DWORD TYPEFLAG_FPREDECLID = 0x8;
constexpr DWORD TYPEFLAG_FHIDDEN = 0x10;
constexpr DWORD TYPEFLAG_FCONTROL = 0x20;
constexpr DWORD TYPEFLAG_FDUAL = 0x40;
constexpr DWORD TYPEFLAG_FNONEXTENSIBLE = 0x80;
constexpr DWORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr DWORD TYPEFLAG_FRESTRICTED = 0x200;
constexpr DWORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr DWORD LIBFLAG_FRESTRICTED = 0x1;
constexpr DWORD LIBFLAG_FCONTROL = 0x2;
constexpr DWORD LIBFLAG_FHIDDEN = 0x4;
using ::IMPLTYPEFLAG_FDEFAULT;
using ::IMPLTYPEFLAG_FSOURCE;
using ::PARAMFLAG_FIN;
using ::PARAMFLAG_FOUT;
using ::PARAMFLAG_FRETVAL;

} // namespace ole
