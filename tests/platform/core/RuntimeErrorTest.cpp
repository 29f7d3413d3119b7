/*
 * Checks that a runtime error built from a number alone carries the matching text, both as
 * description() and as what(), and that resumeNext turns such an error into a false result while
 * letting other exceptions out. The last test only reads the process environment, so its two
 * variables have to be set before the program starts.
 */
#include "RuntimeError.h"
#include "ResumeNext.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

TEST(RuntimeError, CarriesNumberAndStandardText)
{
    const struct
    {
        int number;
        const char *text;
    } rows[] = {
        {6, "Overflow"},
        {9, "Subscript out of range"},
        {13, "Type mismatch"},
        {94, "Invalid use of Null"},
        {481, "Invalid picture"},
        // What a failed automation call becomes on the caller's side.
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {31999, "Application-defined or object-defined error"},
    };
    for (const auto &row : rows) {
        rt::RuntimeError error(row.number);
        EXPECT_EQ(error.number(), row.number);
        EXPECT_EQ(error.description(), row.text);
        EXPECT_STREQ(error.what(), row.text);
    }
}

TEST(ResumeNext, SkipsAFailingStatementAndGoesOn)
{
    int ran = 0;
    EXPECT_FALSE(rt::resumeNext([&] {
        // Raised before the throw, so the final count of 2 shows that the failing statement began
        // and that the next one ran.
        ++ran;
        throw rt::RuntimeError(9);
    }));
    EXPECT_TRUE(rt::resumeNext([&] { ++ran; }));
    EXPECT_EQ(ran, 2);
}

// A fault in the program is not a runtime error: it must not be skipped unseen.
TEST(ResumeNext, LetsAProgrammingErrorThrough)
{
    EXPECT_THROW(rt::resumeNext([] { throw std::out_of_range("index"); }), std::out_of_range);
    EXPECT_THROW(rt::resumeNext([] { std::function<void()>()(); }), std::bad_function_call);
    // Shares its name but not its type with rt::RuntimeError, so resumeNext may not catch as
    // widely as std::exception.
    EXPECT_THROW(rt::resumeNext([] { throw std::runtime_error("not ours"); }), std::runtime_error);
}

TEST(TestEnvironment, EveryEntryIsSet)
{
    EXPECT_STREQ(getenv("A"), "1");
    EXPECT_STREQ(getenv("B"), "2 \"x\"");
}
