/*
 * Decodes an MSFT type library from a byte array into plain structs, and rewrites chosen fields of
 * those bytes in place. The constructor runs parse, which reads the header, the type offsets, the
 * segment directory, the imports and then the types, and throws when an offset leaves the data.
 * Tables are reached through segment, so m_segDir has to be set before a name, string, identity or
 * type descriptor is looked up. Edits of a type find it by name, write the bytes, and then either
 * update the decoded struct alongside or, where references or positions change, decode everything
 * again through reparse.
 */
#include "TypeLibrary.h"

#include "OleInterfaces.h"

#include <RuntimeError.h>

#include <cstring>
#include <ctime>

namespace ole {

namespace {

constexpr std::int32_t kMagic = 0x5446534D; // "MSFT"
constexpr int kHeaderSize = 0x54;
constexpr int kTypeInfoSize = 0x64;
constexpr int kSegmentCount = 15;
constexpr qsizetype kTextPerByte = 32;
constexpr std::int32_t kImportByGuid = 0x10000;
constexpr int kCustomDataOffset = 0x40;
// IUnknown's three methods and IDispatch's four; 28 bytes of table with 4-byte pointers, 56 with
// 8-byte ones.
constexpr int kDispatchSlots = 7;
// Indexes into the segment directory, so the values are fixed by the format and the gaps are
// segments this code does not use.
enum Segment {
    TypeInfoTab = 0,
    ImpInfo = 1,
    ImpFiles = 2,
    RefTab = 3,
    GuidTab = 5,
    NameTab = 7,
    StringTab = 8,
    TypeDescTab = 9,
    CustData = 11,
    CustDataGuids = 12
};

// The IDL compiler's stamps in a library's custom data: its build time (seconds since 1970)
// and a text "Created by ... at <the same time as the C library's ctime writes it>".
constexpr GUID kCompilerTimeStamp = {
    0xDE77BA63, 0x517C, 0x11D1, {0xA2, 0xDA, 0x00, 0x00, 0xF8, 0x77, 0x3C, 0xE9}};
constexpr GUID kCompilerTextStamp = {
    0xDE77BA65, 0x517C, 0x11D1, {0xA2, 0xDA, 0x00, 0x00, 0xF8, 0x77, 0x3C, 0xE9}};

[[noreturn]] void bad(const char *what)
{
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall,
                           std::string("Not a valid type library: ") + what);
}

} // namespace

// QByteArray shares its bytes until one side writes, so the edits below detach m_data and leave
// the caller's array as it was.
TypeLibrary::TypeLibrary(const QByteArray &data)
    : m_data(data)
{
    parse();
}

// Copies with memcpy because file offsets need not be aligned. In a file of 100 bytes, offset 96
// is the last one accepted.
std::int32_t TypeLibrary::i32(qsizetype offset) const
{
    if (offset < 0 || offset + 4 > m_data.size())
        bad("offset outside the file");
    std::int32_t v;
    std::memcpy(&v, m_data.constData() + offset, 4);
    return v;
}

std::uint16_t TypeLibrary::u16(qsizetype offset) const
{
    if (offset < 0 || offset + 2 > m_data.size())
        bad("offset outside the file");
    std::uint16_t v;
    std::memcpy(&v, m_data.constData() + offset, 2);
    return v;
}

void TypeLibrary::put32(qsizetype offset, std::int32_t value)
{
    i32(offset); // bounds
    std::memcpy(m_data.data() + offset, &value, 4);
}

// A directory entry is 16 bytes, with the segment's file offset first and its length second. The
// result is not checked here; the reads made through it are.
qsizetype TypeLibrary::segment(int index) const
{
    return i32(m_segDir + index * 16);
}
qsizetype TypeLibrary::segmentLength(int index) const
{
    return i32(m_segDir + index * 16 + 4);
}

// A negative offset means that no name is recorded and gives a null string. An entry has a 12-byte
// head whose third word holds the length in its low byte, so a name has at most 255 characters.
QString TypeLibrary::nameAt(std::int32_t offset)
{
    if (offset < 0)
        return QString();
    const qsizetype base = segment(NameTab) + offset;
    const int length = i32(base + 8) & 0xFF;
    if (base + 12 + length > m_data.size())
        bad("name outside the file");
    spendText(length);
    return QString::fromLatin1(m_data.constData() + base + 12, length);
}

QString TypeLibrary::stringAt(std::int32_t offset)
{
    if (offset < 0)
        return QString();
    const qsizetype base = segment(StringTab) + offset;
    const int length = u16(base);
    if (base + 2 + length > m_data.size())
        bad("string outside the file");
    spendText(length);
    return QString::fromLatin1(m_data.constData() + base + 2, length);
}

// Called before the text is decoded, so a small file cannot cause a large allocation first. A file
// of 1000 bytes may decode to 32 * 1000 + 65536 = 97536 characters.
void TypeLibrary::spendText(qsizetype length)
{
    // The name and string tables share their entries among the types and members that name
    // them, so a library decodes to more text than it stores, but not without bound.
    m_textBudget -= length;
    if (m_textBudget < 0)
        bad("more text than the file holds");
}

GUID TypeLibrary::guidAt(std::int32_t offset) const
{
    if (offset < 0)
        return GUID_NULL;
    const qsizetype base = segment(GuidTab) + offset;
    if (base < 0 || base + 16 > m_data.size())
        bad("identity outside the file");
    GUID g;
    std::memcpy(&g, m_data.constData() + base, 16);
    return g;
}

// A negative value carries the type itself in its low 16 bits: 0x80030003 gives 3, VT_I4.
// Otherwise it is a byte offset into the descriptor table. A pointer is followed one level only,
// so a pointer to a pointer has VT_PTR as its pointee.
TypeLibrary::TypeDesc TypeLibrary::typeDesc(std::int32_t dataType) const
{
    TypeDesc out;
    if (dataType < 0) {
        out.vt = VARTYPE(dataType & 0xFFFF);
        return out;
    }
    const qsizetype base = segment(TypeDescTab) + dataType;
    out.vt = VARTYPE(i32(base) & 0xFFFF);
    if (out.vt == VT_PTR) {
        const std::int32_t inner = i32(base + 4);
        out.pointee = inner < 0 ? VARTYPE(inner & 0xFFFF)
                                : VARTYPE(i32(segment(TypeDescTab) + inner) & 0xFFFF);
    }
    return out;
}

// Appends to types, imports and both offset vectors, so these must be empty on entry. Imports come
// before types because resolve matches references against m_importOffsets.
void TypeLibrary::parse()
{
    if (m_data.size() < kHeaderSize || i32(0) != kMagic || i32(4) != 0x00010002)
        bad("no MSFT header");
    m_textBudget = kTextPerByte * m_data.size() + 0x10000;
    const std::int32_t varFlags = i32(20);
    const std::int32_t count = i32(32);
    // Each type has its record in the file.
    if (count < 0 || count > 0xFFFF || qsizetype(count) * kTypeInfoSize > m_data.size())
        bad("type count");
    sysKind = varFlags & 0xF;
    if (sysKind > SYS_WIN64)
        bad("system kind");
    // Flag 0x100 means one more 32-bit field after the header, which moves the type offsets from
    // 0x54 to 0x58. The segment directory follows directly after those offsets.
    const qsizetype at = kHeaderSize + ((varFlags & 0x100) ? 4 : 0);
    for (int i = 0; i < count; ++i)
        m_typeOffsets.push_back(i32(at + 4 * qsizetype(i)));
    m_segDir = at + 4 * qsizetype(count);
    // Reads the directory's last word only for the bounds check, so a file cut short there is
    // rejected before a segment is used.
    i32(m_segDir + kSegmentCount * 16 - 4);

    guid = guidAt(i32(8));
    lcid = LCID(i32(12));
    // The low word is the major version, the high word the minor: 0x00020001 is 1.2.
    const std::int32_t version = i32(24);
    majorVersion = WORD(version & 0xFFFF);
    minorVersion = WORD((version >> 16) & 0xFFFF);
    flags = DWORD(i32(28));
    helpString = stringAt(i32(36));
    helpContext = DWORD(i32(44));
    name = nameAt(i32(56));
    hasHelpFile = i32(60) >= 0;

    if (segmentLength(ImpFiles) > 0) {
        qsizetype p = segment(ImpFiles);
        const qsizetype end = p + segmentLength(ImpFiles);
        // Each entry takes at least 16 bytes of the file, read through the bounds checks.
        while (p + 14 <= end) {
            // Kept relative to the segment, since that is how an import record names its file;
            // resolve compares against this value.
            m_importOffsets.push_back(p - segment(ImpFiles));
            Import imp;
            imp.guid = guidAt(i32(p));
            const std::int32_t v = i32(p + 8);
            imp.majorVersion = WORD(v & 0xFFFF);
            imp.minorVersion = WORD((v >> 16) & 0xFFFF);
            // The low two bits of this word are not part of the length.
            const int length = u16(p + 12) >> 2;
            if (p + 14 + length > m_data.size())
                bad("import outside the file");
            imp.file = QString::fromLatin1(m_data.constData() + p + 14, length);
            imports.push_back(imp);
            // Entries are padded to a multiple of 4: a file name of 11 characters takes 14 + 11 =
            // 25 bytes, so the next entry starts 28 further on.
            p += (14 + length + 3) & ~3;
        }
    }

    // Decodes a type reference. With the low bit set it is an offset into the import records;
    // otherwise it is a byte offset into the type records, so 200 is type 2.
    auto resolve = [&](std::int32_t href, ImplType &impl) {
        if (href & 1) {
            const qsizetype info = segment(ImpInfo) + (href & ~3);
            impl.imported = true;
            const std::int32_t importFile = i32(info + 4);
            // When no import entry matches, importIndex stays -1.
            for (std::size_t n = 0; n < m_importOffsets.size(); ++n) {
                if (m_importOffsets[n] == importFile)
                    impl.importIndex = int(n);
            }
            // The imported type is named by its identity, or else by its index there.
            if (i32(info) & kImportByGuid)
                impl.guid = guidAt(i32(info + 8));
            else
                impl.importedIndex = i32(info + 8);
        } else {
            const int index = href / kTypeInfoSize;
            if (index < 0 || index >= count)
                bad("type reference");
            // Read from the file and not from types, because a type may refer to one that comes
            // later and is not decoded yet.
            const qsizetype t = segment(TypeInfoTab) + m_typeOffsets[std::size_t(index)];
            impl.name = nameAt(i32(t + 13 * 4));
            impl.guid = guidAt(i32(t + 11 * 4));
            impl.typeIndex = index;
        }
    };

    // What the types decode to is bounded by the file: a well-formed library stores every
    // implemented type, function and parameter once, so more than the file's bytes' worth of
    // them means records that overlap, and the file is damaged.
    qsizetype budget = m_data.size();
    auto spend = [&](qsizetype bytes) {
        budget -= bytes;
        if (budget < 0)
            bad("more members than the file holds");
    };

    for (int i = 0; i < count; ++i) {
        const qsizetype b = segment(TypeInfoTab) + m_typeOffsets[std::size_t(i)];
        i32(b + kTypeInfoSize - 4);
        Type t;
        t.recordOffset = b;
        // Only the low four bits are the kind; the high word holds the type's own index. The check
        // below keeps the cast to Kind within the enum.
        const int kind = i32(b) & 0xF;
        if (kind > Union)
            bad("type kind");
        t.kind = Kind(kind);
        // Counted from the start of the file, unlike the offsets that are relative to a segment.
        const qsizetype memOffset = i32(b + 4);
        // Functions in the low word, variables in the high word: 0x00030002 is 2 functions and 3
        // variables. Variables are not decoded, but their count is needed to find the function
        // names.
        const std::int32_t elements = i32(b + 6 * 4);
        const int funcCount = elements & 0xFFFF;
        const int varCount = (elements >> 16) & 0xFFFF;
        t.guid = guidAt(i32(b + 11 * 4));
        t.flags = DWORD(i32(b + 12 * 4));
        t.name = nameAt(i32(b + 13 * 4));
        const std::int32_t v = i32(b + 14 * 4);
        t.majorVersion = WORD(v & 0xFFFF);
        t.minorVersion = WORD((v >> 16) & 0xFFFF);
        t.hasDocString = i32(b + 15 * 4) >= 0;
        t.docString = stringAt(i32(b + 15 * 4));
        const int implCount = i32(b + 19 * 4) & 0xFFFF;
        t.vtableSize = (i32(b + 19 * 4) >> 16) & 0xFFFF;
        // For a coclass this is the offset of the first link of a chain in the reference table;
        // for other kinds with an implemented type it is the reference itself.
        const std::int32_t dataType1 = i32(b + 21 * 4);
        if (t.kind == CoClass) {
            std::int32_t ref = dataType1;
            // A negative link ends the chain. One that loops back ends at implCount, or sooner
            // when the budget runs out.
            for (int n = 0; ref >= 0 && n < implCount; ++n) {
                spend(16);
                const qsizetype r = segment(RefTab) + ref;
                ImplType impl;
                resolve(i32(r), impl);
                impl.flags = i32(r + 4);
                t.implTypes.push_back(impl);
                ref = i32(r + 12);
            }
        } else if (implCount > 0 && dataType1 != -1) {
            ImplType impl;
            resolve(dataType1, impl);
            t.implTypes.push_back(impl);
        }
        if (funcCount > 0 && memOffset > 0) {
            const qsizetype infoLength = i32(memOffset);
            if (infoLength < 0)
                bad("function records");
            // After the records: the member ids, then the members' names.
            const qsizetype ids = memOffset + 4 + infoLength;
            qsizetype rec = memOffset + 4;
            for (int f = 0; f < funcCount; ++f) {
                const int size = i32(rec) & 0xFFFF;
                const int argCount = u16(rec + 20);
                // The parameters lie at the record's end, inside it and inside the file.
                if (size < 24 + 12 * argCount)
                    bad("function record");
                // Touches the record's last word so that a record running past the end of the file
                // throws here.
                i32(rec + size - 4);
                spend(size);
                Function fn;
                fn.returnType = typeDesc(i32(rec + 4));
                fn.flags = DWORD(i32(rec + 8));
                fn.vtableOffset = u16(rec + 12);
                // Three packed fields: 0x409 gives function kind 1, invoke kind 1 and calling
                // convention 4.
                const std::int32_t fkccic = i32(rec + 16);
                fn.funcKind = fkccic & 0x7;
                fn.invokeKind = (fkccic >> 3) & 0xF;
                fn.callConv = (fkccic >> 8) & 0xF;
                fn.memid = i32(ids + 4 * qsizetype(f));
                // The ids of functions and variables come first, then the names in the same order.
                // With 2 functions and 3 variables, the first function's name is word 5.
                fn.name = nameAt(i32(ids + 4 * qsizetype(funcCount + varCount + f)));
                for (int a = 0; a < argCount; ++a) {
                    // Counted back from the record's end, because optional fields may lie between
                    // the fixed part and the parameters. With size 60 and 2 parameters they start
                    // at 36 and 48.
                    const qsizetype p = rec + size - qsizetype(argCount - a) * 12;
                    Param param;
                    param.type = typeDesc(i32(p));
                    const std::int32_t nameOffset = i32(p + 4);
                    param.hasName = nameOffset >= 0;
                    param.name = nameAt(nameOffset);
                    param.flags = DWORD(i32(p + 8));
                    fn.params.push_back(param);
                }
                t.functions.push_back(fn);
                rec += size;
            }
        }
        types.push_back(t);
    }
}

// Exact, case-sensitive match; the first type of that name wins, and null means none. The pointer
// goes stale when moveType or setDispatchBase decodes the library again.
const TypeLibrary::Type *TypeLibrary::find(const QString &typeName) const
{
    for (const Type &t : types) {
        if (t.name == typeName)
            return &t;
    }
    return nullptr;
}

TypeLibrary::Type &TypeLibrary::typeNamed(const QString &typeName)
{
    for (Type &t : types) {
        if (t.name == typeName)
            return t;
    }
    throw rt::RuntimeError(rt::ErrSubscriptOutOfRange, "No type " + typeName.toStdString());
}

// The bytes are written first: if put32 throws, the decoded flags still agree with them.
void TypeLibrary::setTypeFlags(const QString &typeName, DWORD newFlags)
{
    Type &t = typeNamed(typeName);
    put32(t.recordOffset + 12 * 4, std::int32_t(newFlags));
    t.flags = newFlags;
}

void TypeLibrary::setTypeVersion(const QString &typeName, WORD major, WORD minor)
{
    Type &t = typeNamed(typeName);
    put32(t.recordOffset + 14 * 4,
          std::int32_t(std::uint32_t(major) | (std::uint32_t(minor) << 16)));
    t.majorVersion = major;
    t.minorVersion = minor;
}

// Walks the records in the order parse read them, so functions and params must still match the
// bytes. A name offset of -1 is what nameAt and hasName take as no name.
void TypeLibrary::clearRetvalNames(const QString &typeName)
{
    Type &t = typeNamed(typeName);
    const qsizetype memOffset = i32(t.recordOffset + 4);
    qsizetype rec = memOffset + 4;
    for (Function &fn : t.functions) {
        const int size = i32(rec) & 0xFFFF;
        const int argCount = int(fn.params.size());
        for (int a = 0; a < argCount; ++a) {
            Param &param = fn.params[std::size_t(a)];
            if (param.flags & PARAMFLAG_FRETVAL) {
                put32(rec + size - (argCount - a) * 12 + 4, -1);
                param.name.clear();
                param.hasName = false;
            }
        }
        rec += size;
    }
}

// References are byte offsets of type records, so moving a record means rewriting the references
// in the type records and in four tables.
void TypeLibrary::moveType(const QString &typeName, int newIndex)
{
    const int count = int(types.size());
    int oldIndex = -1;
    for (int i = 0; i < count; ++i) {
        if (types[std::size_t(i)].name == typeName)
            oldIndex = i;
        // An offset can stand for an index only while record i lies at i * kTypeInfoSize. This
        // also lets the offset table stay unchanged, as the slots keep their places.
        if (m_typeOffsets[std::size_t(i)] != i * kTypeInfoSize)
            bad("type records out of order");
    }
    if (oldIndex < 0 || newIndex < 0 || newIndex >= count)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange,
                               "Cannot move type " + typeName.toStdString());
    // order[n] is the old index of the type that ends up at n.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (i != oldIndex)
            order.push_back(i);
    }
    // Moving type 0 of four to index 2 gives order 1, 2, 0, 3 and, inverted, newOf 2, 0, 1, 3: a
    // reference of 0 becomes 200 and one of 100 becomes 0.
    order.insert(order.begin() + newIndex, oldIndex);
    std::vector<int> newOf(static_cast<std::size_t>(count), 0);
    for (int n = 0; n < count; ++n)
        newOf[std::size_t(order[std::size_t(n)])] = n;
    // Leaves alone what is no reference to a type of this library: negative values, imported
    // references with their low bits set, and offsets that hit no record.
    auto remap = [&](std::int32_t href) {
        if (href < 0 || (href & 3) || href % kTypeInfoSize || href / kTypeInfoSize >= count)
            return href;
        return std::int32_t(newOf[std::size_t(href / kTypeInfoSize)] * kTypeInfoSize);
    };

    const qsizetype tab = segment(TypeInfoTab);
    // Taken before the loop, which overwrites slots whose old contents are still to be moved.
    const QByteArray records = m_data.mid(tab, qsizetype(count) * kTypeInfoSize);
    for (int n = 0; n < count; ++n) {
        const qsizetype at = tab + qsizetype(n) * kTypeInfoSize;
        std::memcpy(m_data.data() + at,
                    records.constData() + qsizetype(order[std::size_t(n)]) * kTypeInfoSize,
                    kTypeInfoSize);
        // The type's own index sits in the high word of its kind.
        put32(at, (i32(at) & 0xFFFF) | (n << 16));
        // Only these kinds are remapped here. A coclass holds an offset into the reference table,
        // whose entries stay in place.
        const int kind = i32(at) & 0xF;
        if (kind == Interface || kind == Dispatch)
            put32(at + 21 * 4, remap(i32(at + 21 * 4)));
    }
    for (qsizetype r = segment(RefTab), end = r + segmentLength(RefTab); r + 16 <= end; r += 16)
        put32(r, remap(i32(r)));
    // An identity entry is 24 bytes: the 16 bytes of the GUID, then the reference to remap.
    for (qsizetype g = segment(GuidTab), end = g + segmentLength(GuidTab); g + 24 <= end; g += 24)
        put32(g + 16, remap(i32(g + 16)));
    // Name entries vary in length, with the text padded to a multiple of 4: a name of 5 characters
    // takes 12 + 8 = 20 bytes.
    for (qsizetype n = segment(NameTab), end = n + segmentLength(NameTab); n + 12 <= end;) {
        put32(n, remap(i32(n)));
        n += 12 + (((i32(n + 8) & 0xFF) + 3) & ~3);
    }
    for (qsizetype d = segment(TypeDescTab), end = d + segmentLength(TypeDescTab); d + 8 <= end;
         d += 8) {
        // In a pointer's entry the second word is an offset into this same table, where 200 would
        // be mistaken for type 2.
        if ((i32(d) & 0xFFFF) == VT_USERDEFINED)
            put32(d + 4, remap(i32(d + 4)));
    }
    reparse();
}

void TypeLibrary::reparse()
{
    types.clear();
    imports.clear();
    m_typeOffsets.clear();
    m_importOffsets.clear();
    parse();
}

void TypeLibrary::setDispatchBase(const QString &typeName)
{
    const Type &t = typeNamed(typeName);
    if (t.kind != Dispatch || !t.implTypes.empty())
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall,
                               typeName.toStdString() + " is no dispatch interface without a base");
    // The reference another type of this library makes to the imported IDispatch.
    std::int32_t href = -1;
    // Coclasses are passed over because their field is a reference table offset, not a reference
    // that could be copied. If several types match, the last one's reference is used.
    for (const Type &other : types) {
        for (const ImplType &impl : other.implTypes) {
            if (impl.imported && impl.guid == IID_IDispatch && other.kind != CoClass)
                href = i32(other.recordOffset + 21 * 4);
        }
    }
    if (href == -1)
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall, "The library imports no IDispatch");
    const int slotSize = sysKind == SYS_WIN64 ? 8 : 4;
    const qsizetype counts = t.recordOffset + 19 * 4;       // implemented types, table bytes
    // Gives 0x001C0001 for a 32-bit library and 0x00380001 for a 64-bit one, the layout parse
    // splits into implCount and vtableSize.
    put32(counts, 1 | ((kDispatchSlots * slotSize) << 16)); // one implemented type
    put32(t.recordOffset + 21 * 4, href);
    reparse();
}

// Patches the bytes only; no decoded field comes from the custom data, so nothing is parsed again.
void TypeLibrary::setCreationTime(std::int64_t secondsSince1970)
{
    const std::time_t time = std::time_t(secondsSince1970);
    std::tm utc{};
    char text[32] = {};
    // The day is padded with a space, as in "Thu Jan  1 00:00:00 1970" for 0. That is 24
    // characters for a four-digit year, so another length means a year out of range.
    if (!gmtime_r(&time, &utc) ||
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &utc) != 24)
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall, "time outside the years 1000 to 9999");
    bool stamped = false;
    // The library's custom data: a chain of (identity, value, next) entries.
    for (std::int32_t at = i32(kCustomDataOffset), n = 0; at >= 0 && n < 0x10000; ++n) {
        const qsizetype entry = segment(CustDataGuids) + at;
        const GUID id = guidAt(i32(entry));
        const qsizetype value = segment(CustData) + i32(entry + 4);
        const int vt = u16(value);
        if (id == kCompilerTimeStamp && vt == VT_UI4) {
            put32(value + 2, std::int32_t(std::uint32_t(secondsSince1970)));
            stamped = true;
        } else if (id == kCompilerTextStamp && vt == VT_BSTR) {
            const std::int32_t length = i32(value + 2);
            // The least that holds a space, the 24 characters of the time and a line break, so the
            // steps back from the end stay inside the text.
            if (length < 26 || value + 6 + length > m_data.size())
                bad("stamp outside the file");
            // The time ends the text, before the line break ctime gives it.
            qsizetype end = value + 6 + length;
            if (m_data[end - 1] == '\n')
                --end;
            if (m_data[end - 25] != ' ')
                bad("stamp without a time");
            // The new time is as long as the old one, so the length field and the bytes after it
            // stay as they are.
            std::memcpy(m_data.data() + end - 24, text, 24);
            stamped = true;
        }
        at = i32(entry + 8);
    }
    // Either stamp is enough; a library with neither is refused.
    if (!stamped)
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall, "The library carries no build time");
}

} // namespace ole
