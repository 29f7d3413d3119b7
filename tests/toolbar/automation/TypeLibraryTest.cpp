/*
 * Checks a type library reader against the resources embedded in one real control library, whose
 * path comes from the STRIMLET_LIBRARY macro. The fixture loads and parses TYPELIB resource 1
 * once, and its tests share that parsed object read-only, so they don't depend on each other's
 * order. They compare the library's attributes, types, inheritance, functions and parameters with
 * fixed tables in which order matters. The two plain tests at the end read their own resources:
 * one checks the version block and a bitmap, the other feeds damaged type library data to the
 * parser and expects an exception.
 */
#include <Guid.h>
#include <LibraryResources.h>
#include <TypeLibrary.h>
#include <VersionInfo.h>

#include <RuntimeError.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ole::TypeLibrary;

// Builds a full GUID string from the two hex digits in which this library's GUIDs differ: id("18")
// gives {6119C718-D06B-11D0-8145-444553540000}. The result is compared as text and case counts, so
// tails are written in upper case.
QString id(const char *tail)
{
    return QStringLiteral("{6119C7%1-D06B-11D0-8145-444553540000}").arg(QLatin1String(tail));
}

class StrimletTypeLibrary : public testing::Test
{
protected:
    // GoogleTest runs this once before the first test of the suite, so the resource is read and
    // parsed a single time. The ASSERT returns from this function when the resource can't be read,
    // before the empty result would be dereferenced.
    static void SetUpTestSuite()
    {
        const auto data = ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY),
                                                   QStringLiteral("TYPELIB"), 1);
        ASSERT_TRUE(data) << "no TYPELIB 1 in " << STRIMLET_LIBRARY;
        s_lib = new TypeLibrary(*data);
    }
    static void TearDownTestSuite()
    {
        delete s_lib;
        s_lib = nullptr;
    }
    static const TypeLibrary &lib() { return *s_lib; }
    static TypeLibrary *s_lib;
};
// A static data member that isn't inline needs this one definition outside the class; without it
// the test doesn't link.
TypeLibrary *StrimletTypeLibrary::s_lib = nullptr;

TEST_F(StrimletTypeLibrary, LibraryAttributes)
{
    EXPECT_EQ(lib().name, QStringLiteral("StrimletProj"));
    EXPECT_EQ(ole::guidToString(lib().guid), id("18"));
    EXPECT_EQ(lib().majorVersion, 1);
    EXPECT_EQ(lib().minorVersion, 0);
    EXPECT_EQ(lib().lcid, 0x409u);
    EXPECT_EQ(lib().sysKind, 1); // 32-bit Windows
    EXPECT_EQ(lib().flags, ole::LIBFLAG_FCONTROL);
    EXPECT_EQ(lib().helpString, QStringLiteral("QDH Strimlet Control"));
    EXPECT_FALSE(lib().hasHelpFile);
    EXPECT_EQ(lib().helpContext, 0u);
    // Fatal, because the following lines index imports[0].
    ASSERT_EQ(lib().imports.size(), 1u);
    EXPECT_EQ(ole::guidToString(lib().imports[0].guid),
              QStringLiteral("{00020430-0000-0000-C000-000000000046}"));
    EXPECT_EQ(lib().imports[0].majorVersion, 2);
    EXPECT_EQ(lib().imports[0].minorVersion, 0);
    EXPECT_EQ(lib().imports[0].file, QStringLiteral("stdole2.tlb"));
}

TEST_F(StrimletTypeLibrary, NineTypesInOrderWithIdentitiesAndFlags)
{
    // Flags shared by the four dual interfaces. The event interface __Strimlet has its own set in
    // the table, without FDUAL and FOLEAUTOMATION, since it is reached only through IDispatch.
    constexpr DWORD iface = ole::TYPEFLAG_FHIDDEN | ole::TYPEFLAG_FDUAL |
                            ole::TYPEFLAG_FNONEXTENSIBLE | ole::TYPEFLAG_FOLEAUTOMATION |
                            ole::TYPEFLAG_FDISPATCHABLE;
    struct Row
    {
        const char *name;
        TypeLibrary::Kind kind;
        const char *guid;
        DWORD flags;
    };
    // Rows stand in the order the reader must report the types, which isn't GUID order: __Strimlet
    // has tail 0F but comes last.
    const Row rows[] = {
        {"_Strimlet", TypeLibrary::Dispatch, "0D", iface},
        {"Strimlet", TypeLibrary::CoClass, "0E", ole::TYPEFLAG_FCONTROL},
        {"_Buttons", TypeLibrary::Dispatch, "10", iface},
        {"Buttons", TypeLibrary::CoClass, "11", 0},
        {"_About", TypeLibrary::Dispatch, "12", iface},
        {"About", TypeLibrary::CoClass, "13", 0},
        {"_General", TypeLibrary::Dispatch, "16", iface},
        {"General", TypeLibrary::CoClass, "17", 0},
        {"__Strimlet", TypeLibrary::Dispatch, "0F",
         ole::TYPEFLAG_FHIDDEN | ole::TYPEFLAG_FNONEXTENSIBLE | ole::TYPEFLAG_FDISPATCHABLE},
    };
    // A size mismatch ends the test here, so the loop can't index past the end of types.
    ASSERT_EQ(lib().types.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TypeLibrary::Type &t = lib().types[i];
        // Adds the row's name to any failure inside the loop, which would otherwise show only the
        // differing values.
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(t.name, QLatin1String(rows[i].name));
        EXPECT_EQ(t.kind, rows[i].kind);
        EXPECT_EQ(ole::guidToString(t.guid), id(rows[i].guid));
        EXPECT_EQ(t.flags, rows[i].flags);
        EXPECT_EQ(t.majorVersion, 1);
        EXPECT_EQ(t.minorVersion, 0);
        EXPECT_FALSE(t.hasDocString);
    }
}

TEST_F(StrimletTypeLibrary, ClassesImplementTheirInterfaces)
{
    const auto *control = lib().find(QStringLiteral("Strimlet"));
    ASSERT_TRUE(control);
    ASSERT_EQ(control->implTypes.size(), 2u);
    EXPECT_EQ(control->implTypes[0].name, QStringLiteral("_Strimlet"));
    EXPECT_EQ(control->implTypes[0].flags, ole::IMPLTYPEFLAG_FDEFAULT);
    EXPECT_EQ(control->implTypes[1].name, QStringLiteral("__Strimlet"));
    // FSOURCE marks an interface that the control calls and its container implements. Together
    // with FDEFAULT it makes __Strimlet the default event set, while _Strimlet above is the
    // default incoming interface.
    EXPECT_EQ(control->implTypes[1].flags, ole::IMPLTYPEFLAG_FDEFAULT | ole::IMPLTYPEFLAG_FSOURCE);
    for (const char *page : {"Buttons", "About", "General"}) {
        const auto *t = lib().find(QLatin1String(page));
        ASSERT_TRUE(t);
        ASSERT_EQ(t->implTypes.size(), 1u);
        // Each page class implements the interface named after it with a leading underscore, so
        // "Buttons" must list "_Buttons".
        EXPECT_EQ(t->implTypes[0].name, QLatin1Char('_') + QLatin1String(page));
        EXPECT_EQ(t->implTypes[0].flags, ole::IMPLTYPEFLAG_FDEFAULT);
    }
    // The dual interfaces and the event interface derive from the imported IDispatch.
    for (const char *dual : {"_Strimlet", "_Buttons", "_About", "_General", "__Strimlet"}) {
        SCOPED_TRACE(dual);
        const auto *t = lib().find(QLatin1String(dual));
        ASSERT_EQ(t->implTypes.size(), 1u);
        EXPECT_TRUE(t->implTypes[0].imported);
        // Fatal, so that the imports[0] checked next is known to be the entry this base type
        // refers to.
        ASSERT_EQ(t->implTypes[0].importIndex, 0);
        EXPECT_EQ(lib().imports[0].file, QStringLiteral("stdole2.tlb"));
        EXPECT_EQ(ole::guidToString(t->implTypes[0].guid),
                  QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
    }
    EXPECT_TRUE(lib().find(QStringLiteral("_About"))->functions.empty());
    EXPECT_TRUE(lib().find(QStringLiteral("_General"))->functions.empty());
}

// The table follows vtable order. A property takes two rows, one per accessor, with the same
// DISPID; which accessor comes first varies, as ItemCaption has the getter first and ItemTag the
// setter. Rows therefore can't be sorted or paired up without breaking the offset check.
TEST_F(StrimletTypeLibrary, ControlInterfaceMembersAtTheirIdsAndSlots)
{
    struct Row
    {
        const char *name;
        DISPID id;
        // INVOKEKIND value: 1 is a method, 2 a property get, 4 a property put.
        int invoke;
    };
    const Row rows[] = {
        {"RemoveButton", 0x6003000E, 1},  {"About", 0x60030010, 1},
        {"EditItem", 0x60030013, 1},      {"AddItem", 0x60030014, 1},
        {"RemoveItem", 0x60030015, 1},    {"ItemCaption", 0x6803000D, 2},
        {"ItemCaption", 0x6803000D, 4},   {"ItemPicture", 0x6803000C, 2},
        {"ItemPicture", 0x6803000C, 4},   {"ItemTag", 0x6803000B, 4},
        {"ItemTag", 0x6803000B, 2},       {"ItemKey", 0x6803000A, 4},
        {"ItemKey", 0x6803000A, 2},       {"ItemToolTip", 0x68030009, 2},
        {"ItemToolTip", 0x68030009, 4},   {"Item", 0x68030008, 4},
        {"Item", 0x68030008, 2},          {"NumberItems", 0x68030007, 4},
        {"NumberItems", 0x68030007, 2},   {"BackPic", 0x68030006, 2},
        {"BackPic", 0x68030006, 4},       {"TextForeColor", 0x68030005, 2},
        {"TextForeColor", 0x68030005, 4}, {"TextFont", 0x68030004, 2},
        {"TextFont", 0x68030004, 4},      {"TextItalic", 0x68030003, 2},
        {"TextItalic", 0x68030003, 4},    {"TextBold", 0x68030002, 2},
        {"TextBold", 0x68030002, 4},      {"TextSize", 0x68030001, 2},
        {"TextSize", 0x68030001, 4},      {"ItemEnabled", 0x68030000, 2},
        {"ItemEnabled", 0x68030000, 4},
    };
    const auto *t = lib().find(QStringLiteral("_Strimlet"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->functions.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TypeLibrary::Function &f = t->functions[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(f.name, QLatin1String(rows[i].name));
        EXPECT_EQ(f.memid, rows[i].id);
        EXPECT_EQ(f.invokeKind, rows[i].invoke);
        // For example, RemoveButton at i = 0 sits at 7 * 4 = 28, and the last of the 33 rows at (7
        // + 32) * 4 = 156.
        EXPECT_EQ(f.vtableOffset, int(7 + i) * 4); // slot i + 1 after IDispatch's seven, 32-bit
        EXPECT_EQ(f.returnType.vt, VT_HRESULT);
        // A getter returns its HRESULT directly and hands the value back through a single VARIANT
        // pointer marked as the return value.
        if (rows[i].invoke == 2) {
            ASSERT_EQ(f.params.size(), 1u);
            EXPECT_EQ(f.params[0].flags, ole::PARAMFLAG_FOUT | ole::PARAMFLAG_FRETVAL);
            EXPECT_EQ(f.params[0].type.vt, VT_PTR);
            EXPECT_EQ(f.params[0].type.pointee, VT_VARIANT);
            EXPECT_FALSE(f.params[0].hasName);
        } else if (rows[i].invoke == 4) {
            // A setter takes its new value as one VARIANT passed directly, not through a pointer.
            ASSERT_EQ(f.params.size(), 1u);
            EXPECT_EQ(f.params[0].flags, ole::PARAMFLAG_FIN);
            EXPECT_EQ(f.params[0].type.vt, VT_VARIANT);
            EXPECT_FALSE(f.params[0].hasName);
        }
    }
    // Method parameters: by reference, in and out, with their names.
    auto params = [&](int index) {
        // Renders a method's parameters as "name:type", joined by spaces, where the number is the
        // VARTYPE behind the pointer: 2 is VT_I2 and 8 is VT_BSTR. The index is a row of the table
        // above, so 0 to 4 are the methods. The checks inside must be EXPECT, as ASSERT can't be
        // used in a lambda that returns a value.
        QStringList out;
        for (const auto &p : t->functions[std::size_t(index)].params) {
            EXPECT_EQ(p.flags, ole::PARAMFLAG_FIN | ole::PARAMFLAG_FOUT);
            EXPECT_EQ(p.type.vt, VT_PTR);
            out << p.name + QLatin1Char(':') + QString::number(p.type.pointee);
        }
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(params(0), QStringLiteral("num:2"));
    // A method without parameters joins to an empty string, and QString treats null and empty as
    // equal.
    EXPECT_EQ(params(1), QString());
    EXPECT_EQ(params(2), QStringLiteral("num:2 Item:8 ID:8 pic:8"));
    EXPECT_EQ(params(3), QStringLiteral("Item:8 ID:8 pic:8"));
    EXPECT_EQ(params(4), QString());
}

TEST_F(StrimletTypeLibrary, EventAndPageInterfaces)
{
    const auto *events = lib().find(QStringLiteral("__Strimlet"));
    ASSERT_TRUE(events);
    // The size stays at 28 although the interface has four events, because dispatch-only functions
    // take no vtable slots.
    EXPECT_EQ(events->vtableSize, 7 * 4) << "IDispatch's slots, 32-bit";
    struct Row
    {
        const char *name;
        DISPID id;
        const char *params;
    };
    // Parameters are written in the "name:type" form used for the control's methods; 4 is VT_R4,
    // so x and y are single-precision floats. MouseUp is the only event without an ItemID.
    const Row rows[] = {
        {"MouseUp", 1, "Button:2 Shift:2 x:4 y:4"},
        {"MouseDown", 2, "ItemID:8 Button:2 Shift:2 x:4 y:4"},
        {"Mousemove", 3, "ItemID:8 Button:2 Shift:2 x:4 y:4"},
        {"ItemSelect", 4, "ItemID:8 Button:2 Shift:2 x:4 y:4"},
    };
    ASSERT_EQ(events->functions.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto &f = events->functions[i];
        EXPECT_EQ(f.name, QLatin1String(rows[i].name));
        EXPECT_EQ(f.memid, rows[i].id);
        EXPECT_EQ(f.invokeKind, 1);
        EXPECT_EQ(f.funcKind, 4); // dispatch only
        EXPECT_EQ(f.returnType.vt, VT_VOID);
        QStringList ps;
        for (const auto &p : f.params) {
            EXPECT_EQ(p.flags, ole::PARAMFLAG_FIN | ole::PARAMFLAG_FOUT);
            EXPECT_EQ(p.type.vt, VT_PTR);
            ps << p.name + QLatin1Char(':') + QString::number(p.type.pointee);
        }
        EXPECT_EQ(ps.join(QLatin1Char(' ')), QLatin1String(rows[i].params));
    }
    const auto *buttons = lib().find(QStringLiteral("_Buttons"));
    ASSERT_TRUE(buttons);
    const char *names[] = {"UpdateInfo", "ClearAll", "DisableBut", "EnableBut", "SetPicPreview"};
    ASSERT_EQ(buttons->functions.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(buttons->functions[i].name, QLatin1String(names[i]));
        // DISPIDs run on from 0x60030000 in declaration order, so SetPicPreview at i = 4 has
        // 0x60030004.
        EXPECT_EQ(buttons->functions[i].memid, DISPID(0x60030000 + i));
        EXPECT_EQ(buttons->functions[i].vtableOffset, int(7 + i) * 4);
        EXPECT_TRUE(buttons->functions[i].params.empty());
    }
}

TEST(StrimletLibraryFile, VersionBlockAndToolboxBitmap)
{
    const auto block =
        ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("VERSION"), 1);
    ASSERT_TRUE(block);
    const ole::VersionInfo v = ole::VersionInfo::fromBlock(*block);
    // The high word holds the major and the low word the minor number, so 0x00010000 is 1.0,
    // matching the "1.00" strings below.
    EXPECT_EQ(v.fileVersionMS, 0x00010000u);
    EXPECT_EQ(v.fileVersionLS, 0u);
    EXPECT_EQ(v.productVersionMS, 0x00010000u);
    EXPECT_EQ(v.productVersionLS, 0u);
    EXPECT_EQ(v.fileType, 2u); // DLL
    EXPECT_EQ(v.fileOS, 4u);   // 32-bit Windows
    EXPECT_EQ(v.language, 0x0409);
    EXPECT_EQ(v.codePage, 1200);
    // A list of pairs rather than a map, so the comparison also covers the order of the strings.
    // OLESelfRegister must be present even though its value is empty.
    const QList<QPair<QString, QString>> strings = {
        {QStringLiteral("FileVersion"), QStringLiteral("1.00")},
        {QStringLiteral("ProductVersion"), QStringLiteral("1.00")},
        {QStringLiteral("ProductName"), QStringLiteral("Strimlet")},
        {QStringLiteral("InternalName"), QStringLiteral("Strimlet")},
        {QStringLiteral("OriginalFilename"), QStringLiteral("Strimlet.ocx")},
        {QStringLiteral("OLESelfRegister"), QString()},
    };
    EXPECT_EQ(v.strings, strings);

    const auto bitmap =
        ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("BITMAP"), 30000);
    ASSERT_TRUE(bitmap);
    // A bitmap resource starts directly with the 40-byte BITMAPINFOHEADER, without the file header
    // of a .bmp. Width is therefore at offset 4, height at 8 and bits per pixel at 14, and the
    // size check keeps these reads in bounds. memcpy avoids relying on the buffer's alignment.
    ASSERT_GE(bitmap->size(), 40);
    std::int32_t width, height;
    std::uint16_t bits;
    std::memcpy(&width, bitmap->constData() + 4, 4);
    std::memcpy(&height, bitmap->constData() + 8, 4);
    std::memcpy(&bits, bitmap->constData() + 14, 2);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 15);
    EXPECT_EQ(bits, 4); // 16 colours
    // A resource number the library lacks must give an empty result, not an exception.
    EXPECT_FALSE(
        ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("TYPELIB"), 2));
}

TEST(TypeLibraryReader, RejectsWhatIsNoTypeLibrary)
{
    const auto data =
        ole::readLibraryResource(QStringLiteral(STRIMLET_LIBRARY), QStringLiteral("TYPELIB"), 1);
    ASSERT_TRUE(data);
    // Inputs range from no data, through four bytes of text, to real data cut after 200 bytes and
    // at half its length, so both missing headers and truncated contents must be rejected.
    for (const QByteArray &bad :
         {QByteArray(), QByteArray("MSFT"), data->left(200), data->left(data->size() / 2)}) {
        // The braces matter: TypeLibrary(bad) as a statement would declare a new variable called
        // bad instead of parsing the bytes. The size in the message tells which input failed.
        EXPECT_THROW(TypeLibrary{bad}, rt::RuntimeError) << bad.size();
    }
}

} // namespace
