/*
 * Runs a table of conversions through VariantChangeType and compares the result code, the type and
 * the value of each. A row is built by ok, okText or bad, and the parameterised test reads the
 * field that belongs to its target type. The sources passed by reference point at globals of this
 * file, which outlive the rows. The tests after the table cover the throwing conversions in ole,
 * BSTRs of odd byte length, and a conversion whose source and destination are the same VARIANT.
 */
#include "Bstr.h"
#include "VariantConvert.h"

#include <RuntimeError.h>

#include <gtest/gtest.h>

#include <cstring>

using ole::Variant;

namespace {

// One row of the table. A numeric or boolean target uses `number`, a BSTR target uses `text`, and
// a row with a failing `hr` uses neither.
struct ConversionCase
{
    const char *name;
    Variant source;
    VARTYPE target;
    HRESULT hr;            // S_OK or the expected failure
    double number = 0;     // the expected value of a numeric or boolean result
    const char *text = ""; // the expected text of a BSTR result
    // Handed to VariantChangeType as they are; VARIANT_ALPHABOOL turns a true value into "True"
    // where it would otherwise be "-1".
    USHORT flags = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

// The expected value is a double for every target: each SHORT and LONG fits in it exactly, and a
// boolean is given as -1 or 0.
ConversionCase ok(const char *name, Variant src, VARTYPE vt, double n)
{
    return {name, std::move(src), vt, S_OK, n};
}
ConversionCase okText(const char *name, Variant src, const char *text, USHORT flags = 0)
{
    return {name, std::move(src), VT_BSTR, S_OK, 0, text, flags};
}
// The expected number and text keep their defaults, because the test returns before it reads them
// when a failure is expected.
ConversionCase bad(const char *name, Variant src, VARTYPE vt, HRESULT hr)
{
    return {name, std::move(src), vt, hr};
}
Variant t(const char *s)
{
    return Variant::text(QString::fromUtf8(s));
}

// A by-reference VARIANT holds only an address, so what the rows point to needs static storage.
// The globals are initialised from top to bottom, and the later ones use the earlier.
SHORT g_refShort = 1234;
QString g_refTextStorage = QStringLiteral("2.5");
BSTR g_refText = ole::bstrFromQString(g_refTextStorage);
// A plain VARIANT copied out of a temporary Variant. That works here because a double, like the
// references below, owns no memory that the temporary would free; a BSTR would be left dangling.
VARIANT g_inner = Variant::r8(3.5).get();
// A VARIANT that itself refers to a SHORT. A reference to it is still allowed: one step to this
// VARIANT, then one to the value 1234.
VARIANT g_innerRef = Variant::byRef(VT_I2, &g_refShort).get();
// A VARIANT that refers to another VARIANT. A reference to this one makes a chain of two, which
// has to be refused with E_INVALIDARG.
VARIANT g_middle = Variant::byRef(VT_VARIANT, &g_inner).get();
VARIANT g_self;
// The constant exists only so that its initialiser runs before main and ties the loop. A
// conversion that followed references without a limit would never return from g_self.
[[maybe_unused]] const bool g_selfPointsAtItself = [] {
    g_self.vt = VT_VARIANT | VT_BYREF;
    g_self.pvarVal = &g_self;
    return true;
}();

// Range is checked after rounding halves to even: 32767.5 becomes 32768 and overflows a SHORT,
// while -32768.5 becomes -32768 and still fits. Hexadecimal text of up to four digits is read as a
// 16-bit pattern for VT_I2, so "&HFFFF" gives -1 there but 65535 as VT_I4. A Single is written
// with its own precision, so 0.1f gives "0.1" and not the digits of the nearest double.
std::vector<ConversionCase> conversionCases()
{
    return {
        ok("EmptyToI2", Variant(), VT_I2, 0),
        ok("EmptyToBool", Variant(), VT_BOOL, 0),
        okText("EmptyToText", Variant(), ""),
        bad("NullToI2", Variant::null(), VT_I2, DISP_E_TYPEMISMATCH),
        bad("NullToText", Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH),
        bad("NullToEmpty", Variant::null(), VT_EMPTY, DISP_E_TYPEMISMATCH),
        // Halves go to the even neighbour.
        ok("R8_2_5ToI2", Variant::r8(2.5), VT_I2, 2),
        ok("R8_3_5ToI2", Variant::r8(3.5), VT_I2, 4),
        ok("R8_Minus2_5ToI2", Variant::r8(-2.5), VT_I2, -2),
        ok("R8_Minus3_5ToI2", Variant::r8(-3.5), VT_I2, -4),
        ok("R8_1_5ToI4", Variant::r8(1.5), VT_I4, 2),
        ok("R8_2_51ToI2", Variant::r8(2.51), VT_I2, 3),
        ok("R8_32767_49ToI2", Variant::r8(32767.49), VT_I2, 32767),
        bad("R8_32767_5ToI2", Variant::r8(32767.5), VT_I2, DISP_E_OVERFLOW),
        ok("R8_Minus32768_5ToI2", Variant::r8(-32768.5), VT_I2, -32768),
        bad("R8_Minus32768_51ToI2", Variant::r8(-32768.51), VT_I2, DISP_E_OVERFLOW),
        bad("I4_32768ToI2", Variant::i4(32768), VT_I2, DISP_E_OVERFLOW),
        bad("I4_Minus32769ToI2", Variant::i4(-32769), VT_I2, DISP_E_OVERFLOW),
        bad("R8_2147483647_5ToI4", Variant::r8(2147483647.5), VT_I4, DISP_E_OVERFLOW),
        ok("R8_2147483646_5ToI4", Variant::r8(2147483646.5), VT_I4, 2147483646),
        bad("R8_1e39ToR4", Variant::r8(1e39), VT_R4, DISP_E_OVERFLOW),
        ok("BoolTrueToI2", Variant::boolean(true), VT_I2, -1),
        ok("I2_2ToBool", Variant::i2(2), VT_BOOL, -1),
        ok("R8_0ToBool", Variant::r8(0), VT_BOOL, 0),
        // Text read as the standard number parser reads it.
        ok("Text12ToI2", t("12"), VT_I2, 12),
        ok("TextBlanksToI2", t("  12 "), VT_I2, 12),
        ok("TextThousandsToI4", t("1,234"), VT_I4, 1234),
        ok("Text2_5ToI2", t("2.5"), VT_I2, 2),
        ok("TextMinus3_5ToI2", t("-3.5"), VT_I2, -4),
        ok("TextExponentToI2", t("1e3"), VT_I2, 1000),
        ok("TextHexToI2", t("&HFF"), VT_I2, 255),
        ok("TextHexFFFFToI2", t("&HFFFF"), VT_I2, -1),
        ok("TextHexFFFFToI4", t("&HFFFF"), VT_I4, 65535),
        ok("TextHexColourToI4", t("&H80000012"), VT_I4, -2147483630.0),
        bad("TextCStyleHexToI4", t("0x10"), VT_I4, DISP_E_TYPEMISMATCH),
        bad("TextCStyleUpperHexToI4", t("0X1F"), VT_I4, DISP_E_TYPEMISMATCH),
        ok("TextLeadingZeroIsDecimalToI4", t("010"), VT_I4, 10),
        ok("TextLineBreakAfterToI2", t("12\r\n"), VT_I2, 12),
        ok("TextNoBreakSpacesToI2", t("\u00A012\u00A0"), VT_I2, 12),
        ok("TextParensToI2", t("(5)"), VT_I2, -5),
        ok("TextTrailingMinusToI2", t("5-"), VT_I2, -5),
        ok("TextCurrencyToR8", t("$1.25"), VT_R8, 1.25),
        ok("Text8_25ToR4", t("8.25"), VT_R4, 8.25),
        bad("TextAbcToI2", t("abc"), VT_I2, DISP_E_TYPEMISMATCH),
        bad("TextEmptyToI2", t(""), VT_I2, DISP_E_TYPEMISMATCH),
        bad("TextTrailingJunkToI4", t("12abc"), VT_I4, DISP_E_TYPEMISMATCH),
        bad("TextCHexToI4", t("0x10"), VT_I4, DISP_E_TYPEMISMATCH),
        bad("TextCHexUpperToI2", t("0X1F"), VT_I2, DISP_E_TYPEMISMATCH),
        ok("TextLeadingZeroToI2", t("010"), VT_I2, 10),
        ok("TextCrLfToI2", t("12\r\n"), VT_I2, 12),
        ok("TextNoBreakSpacesToI4", t("\u00A012\u00A0"), VT_I4, 12),
        ok("TextTabAndLineFeedToR8", t("\t2.5\n"), VT_R8, 2.5),
        bad("TextCommaDecimalToR8", t("1.2.3"), VT_R8, DISP_E_TYPEMISMATCH),
        bad("Text40000ToI2", t("40000"), VT_I2, DISP_E_OVERFLOW),
        bad("TextHugeToR8", t("1e400"), VT_R8, DISP_E_OVERFLOW),
        ok("TextTrueToBool", t("True"), VT_BOOL, -1),
        ok("TextFalseAnyCaseToBool", t("fALSE"), VT_BOOL, 0),
        ok("TextZeroToBool", t("0"), VT_BOOL, 0),
        ok("TextTwoToBool", t("2"), VT_BOOL, -1),
        bad("TextYesToBool", t("yes"), VT_BOOL, DISP_E_TYPEMISMATCH),
        ok("TextHashTrueToBool", t("#TRUE#"), VT_BOOL, -1),
        ok("TextHashFalseToBool", t("#FALSE#"), VT_BOOL, 0),
        bad("TextHashTrueToI2", t("#TRUE#"), VT_I2, DISP_E_TYPEMISMATCH),
        // Numbers and truth values as text.
        okText("I2ToText", Variant::i2(-7), "-7"),
        okText("I4ColourToText", Variant::i4(LONG(0x80000012u)), "-2147483630"),
        okText("BoolToTextAsNumber", Variant::boolean(true), "-1"),
        okText("FalseToTextAsNumber", Variant::boolean(false), "0"),
        okText("BoolToTextAlpha", Variant::boolean(true), "True", VARIANT_ALPHABOOL),
        okText("R8ToText", Variant::r8(8.25), "8.25"),
        okText("R4ToText", Variant::r4(8.25f), "8.25"),
        okText("R4TenthToText", Variant::r4(0.1f), "0.1"),
        okText("R8LargeToText", Variant::r8(1e20), "1E+20"),
        okText("R8SmallToText", Variant::r8(1e-5), "1E-05"),
        okText("R8FifteenDigitsToText", Variant::r8(123456789012345678.0), "1.23456789012346E+17"),
        // By-reference sources convert what they point to.
        ok("ByRefI2ToI4", Variant::byRef(VT_I2, &g_refShort), VT_I4, 1234),
        ok("ByRefTextToI2", Variant::byRef(VT_BSTR, &g_refText), VT_I2, 2),
        ok("ByRefVariantToI2", Variant::byRef(VT_VARIANT, &g_inner), VT_I2, 4),
        ok("ByRefVariantToByRefI2", Variant::byRef(VT_VARIANT, &g_innerRef), VT_I2, 1234),
        // Followed one level only: a chain or a reference to itself is refused.
        bad("ByRefVariantChain", Variant::byRef(VT_VARIANT, &g_middle), VT_I2, E_INVALIDARG),
        bad("ByRefVariantToItself", Variant::byRef(VT_VARIANT, &g_self), VT_I2, E_INVALIDARG),
    };
}

class VariantConversion : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(VariantConversion, FollowsTheStandardRules)
{
    const ConversionCase &c = GetParam();
    VARIANT out;
    VariantInit(&out);
    out.vt = VT_I4;
    out.lVal = 0x5A5A; // a sentinel that a failed conversion must leave alone
    // Takes the raw VARIANT of the row, so by-reference sources reach the function still as
    // references.
    const HRESULT hr = VariantChangeType(&out, &c.source.get(), c.flags, c.target);
    ASSERT_EQ(hr, c.hr);
    // A failure must leave the destination as it was, both type and value, so that a caller can
    // keep using it.
    if (FAILED(c.hr)) {
        EXPECT_EQ(out.vt, VT_I4);
        EXPECT_EQ(out.lVal, 0x5A5A);
        return;
    }
    ASSERT_EQ(out.vt, c.target);
    switch (c.target) {
    case VT_I2:
        EXPECT_EQ(out.iVal, c.number);
        break;
    case VT_I4:
        EXPECT_EQ(out.lVal, c.number);
        break;
    case VT_R4:
        // Compared with a tolerance of a few units in the last place, after narrowing the expected
        // double to float.
        EXPECT_FLOAT_EQ(out.fltVal, float(c.number));
        break;
    case VT_R8:
        EXPECT_DOUBLE_EQ(out.dblVal, c.number);
        break;
    case VT_BOOL:
        EXPECT_EQ(out.boolVal, c.number);
        break;
    case VT_BSTR:
        EXPECT_EQ(ole::toQString(out.bstrVal), QString::fromUtf8(c.text));
        break;
    default:
        // A row with a new target type needs a case of its own above, or it fails here.
        FAIL() << "unexpected target";
    }
    // Releases the BSTR that a text result owns.
    VariantClear(&out);
}

INSTANTIATE_TEST_SUITE_P(Table, VariantConversion, testing::ValuesIn(conversionCases()),
                         [](const testing::TestParamInfo<ConversionCase> &info) {
                             // Row names become part of the test names, so they must be unique and
                             // hold only letters, digits and underscores; hence "Minus" and "2_5".
                             return std::string(info.param.name);
                         });

TEST(VariantConversionErrors, RuntimeSideRaisesOverflowMismatchAndNull)
{
    struct Row
    {
        Variant value;
        int error;
    };
    // The same failures as in the table, raised as numbered errors by the throwing side; 40000
    // overflows because a SHORT ends at 32767.
    const std::vector<Row> rows = {
        {Variant::null(), rt::ErrInvalidUseOfNull},
        {Variant::text(QStringLiteral("abc")), rt::ErrTypeMismatch},
        {Variant::i4(40000), rt::ErrOverflow},
    };
    for (const Row &row : rows) {
        try {
            ole::toInt16(row.value.get());
            ADD_FAILURE() << "no error for expected " << row.error;
        } catch (const rt::RuntimeError &e) {
            EXPECT_EQ(e.number(), row.error);
        }
    }
    // Null has no text and raises an error, while Empty converts to an empty string.
    EXPECT_THROW(ole::toText(Variant::null().get()), rt::RuntimeError);
    EXPECT_EQ(ole::toText(Variant().get()), QString());
}

// A BSTR of odd byte length is copied and converted to text byte for byte.
TEST(VariantConversionErrors, TextOfOddByteLengthKeepsItsLastByte)
{
    // Two whole UTF-16 units in little-endian order, then a single byte that is only half a unit.
    const char bytes[] = {'A', 0, 'B', 0, 'C'};
    Variant odd;
    odd.get().vt = VT_BSTR;
    // The Variant owns this BSTR from here on and frees it at the end of the test.
    odd.get().bstrVal = SysAllocStringByteLen(bytes, 5);
    // Asks for the length in bytes. SysStringLen counts whole characters, giving 2 for these 5
    // bytes, and would hide a lost last byte.
    auto sameBytes = [&](const VARIANT &v) {
        return v.vt == VT_BSTR && SysStringByteLen(v.bstrVal) == 5 &&
               std::memcmp(v.bstrVal, bytes, 5) == 0;
    };
    EXPECT_TRUE(sameBytes(Variant(odd).get()));
    Variant changed;
    // Source and target type are equal, yet the result has to be a full copy and not one rounded
    // down to whole characters.
    ASSERT_EQ(VariantChangeType(changed.out(), &odd.get(), 0, VT_BSTR), S_OK);
    EXPECT_TRUE(sameBytes(changed.get()));
    Variant referenced;
    // Points at the BSTR inside `odd`, which has to stay alive and unchanged until VariantCopyInd
    // has copied it.
    const Variant ref = Variant::byRef(VT_BSTR, &odd.get().bstrVal);
    ASSERT_EQ(VariantCopyInd(referenced.out(), &ref.get()), S_OK);
    EXPECT_TRUE(sameBytes(referenced.get()));
    // As text the last byte is a character of its own.
    EXPECT_EQ(ole::toQString(odd.get().bstrVal), QStringLiteral("ABC"));
}

TEST(VariantConversionErrors, InPlaceConversionReplacesTheText)
{
    Variant v = Variant::text(QStringLiteral("42"));
    // The text has to be read before the destination is overwritten, since both arguments are the
    // same VARIANT.
    ASSERT_EQ(VariantChangeType(&v.get(), &v.get(), 0, VT_I2), S_OK);
    EXPECT_EQ(v.vt(), VT_I2);
    EXPECT_EQ(v.get().iVal, 42);
}

} // namespace
