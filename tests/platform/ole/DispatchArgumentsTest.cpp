#include "DispatchArguments.h"
#include "Bstr.h"
#include "Variant.h"

#include <RuntimeError.h>

#include <gtest/gtest.h>

namespace {

using ole::CallArguments;
using ole::DispatchArguments;
using ole::Variant;

int errorNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const rt::RuntimeError &e) {
        return e.number();
    }
    return 0;
}

// A caller's variables by reference, read and written by the callee in declared order, and
// what the callee left in them back in the caller's variables.
TEST(DispatchArguments, ByReferenceRoundTrip)
{
    QString key = QStringLiteral("news");
    SHORT button = 1;
    float x = 2.5f;
    CallArguments out;
    out.add(key).add(button).add(x);
    DISPPARAMS &params = out.params();
    ASSERT_EQ(params.cArgs, 3u);
    // Dispatch order is last to first.
    EXPECT_EQ(params.rgvarg[2].vt, VT_BSTR | VT_BYREF);
    EXPECT_EQ(params.rgvarg[0].vt, VT_R4 | VT_BYREF);
    EXPECT_EQ(params.rgvarg[0].pfltVal, &x);

    DispatchArguments in(params);
    EXPECT_EQ(in.text(0), u"news");
    EXPECT_EQ(in.int16(1), 1);
    EXPECT_EQ(in.single(2), 2.5f);
    in.setText(0, QStringLiteral("sports"));
    in.setInt16(1, 2);
    in.setSingle(2, 7.0f);
    EXPECT_EQ(button, 2); // numbers are written in place
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(key, u"news"); // a text comes back only with writeBack
    out.writeBack();
    EXPECT_EQ(key, u"sports");
}

// An unchanged text keeps its string: the caller can tell a handler left it alone.
TEST(DispatchArguments, UnchangedTextKeepsItsString)
{
    QString key = QStringLiteral("k1");
    CallArguments out;
    out.add(key);
    DISPPARAMS &params = out.params();
    const BSTR sent = *params.rgvarg[0].pbstrVal;
    DispatchArguments(params).setText(0, QStringLiteral("k1"));
    EXPECT_EQ(*params.rgvarg[0].pbstrVal, sent);
    out.writeBack();
    EXPECT_EQ(key, u"k1");
}

// By-value arguments convert on reading and ignore writes, as the runtime drops what a
// handler leaves in a copy; a failed conversion names the argument in dispatch order.
TEST(DispatchArguments, ByValueAndFailures)
{
    Variant args[] = {Variant::text(QStringLiteral("x")), Variant::i4(7),
                      Variant::text(QStringLiteral("12"))}; // last to first
    VARIANT raw[] = {args[0].get(), args[1].get(), args[2].get()};
    DISPPARAMS params{raw, nullptr, 3, 0};
    UINT argErr = 99;
    DispatchArguments in(params, &argErr);
    EXPECT_EQ(in.int16(0), 12);
    EXPECT_EQ(in.text(1), u"7");
    in.setInt16(1, 5);
    in.setText(0, QStringLiteral("changed"));
    EXPECT_EQ(raw[1].vt, VT_I4);
    EXPECT_EQ(raw[1].lVal, 7);
    EXPECT_EQ(ole::toQString(raw[2].bstrVal), u"12");
    EXPECT_EQ(argErr, 99u); // untouched while conversions succeed

    EXPECT_EQ(errorNumber([&] { in.int16(2); }), rt::ErrTypeMismatch);
    EXPECT_EQ(argErr, 0u);
    argErr = 99;
    EXPECT_EQ(errorNumber([&] { in.text(3); }), 450);
    EXPECT_EQ(argErr, 99u);

    DISPPARAMS broken{nullptr, nullptr, 2, 0};
    EXPECT_NE(errorNumber([&] { DispatchArguments{broken}; }), 0);
}

// A callee that replaces the string behind a by-reference text hands it to the caller; the
// caller's object frees whichever string the reference holds at the end.
TEST(DispatchArguments, ReplacedStringIsTakenAndFreed)
{
    QString key = QStringLiteral("a");
    {
        CallArguments out;
        out.add(key);
        BSTR *slot = out.params().rgvarg[0].pbstrVal;
        SysFreeString(*slot);
        *slot = ole::bstrFromQString(QStringLiteral("b"));
        out.writeBack();
    }
    EXPECT_EQ(key, u"b");
}

// A lent value that the callee coerces in place: the caller's value takes the new one, which
// the callee's conversion left for it to free (the old text is gone).
TEST(DispatchArguments, LentValueTakesWhatTheCalleeCoerced)
{
    std::vector<Variant> values{Variant::text(QStringLiteral("12")), Variant::i2(3)};
    CallArguments call;
    for (Variant &v : values)
        call.lend(v);
    DISPPARAMS &params = call.params();
    ASSERT_EQ(params.cArgs, 2u);
    EXPECT_EQ(params.rgvarg[1].vt, VT_BSTR);
    ASSERT_EQ(VariantChangeType(&params.rgvarg[1], &params.rgvarg[1], 0, VT_I4), S_OK);
    call.writeBack();
    EXPECT_EQ(values[0].get().vt, VT_I4);
    EXPECT_EQ(values[0].get().lVal, 12);
    EXPECT_EQ(values[1].get().iVal, 3);
}

} // namespace
