/*
 * Checks how Shell turns a command line into a program with arguments and starts it, and what
 * ShellExecuteA returns. Where a redirect is set, its lambda receives the request in place of a
 * real start, and its return value decides what the call reports. One test runs without a redirect
 * and starts a real process.
 */
#include "Shell.h"
#include "RuntimeError.h"
#include "ShellExecute.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Split
{
    const char *commandLine;
    QString program;
    QStringList arguments;
};

} // namespace

// The line is split into program and arguments and nothing in it reaches a command interpreter.
TEST(Shell, SplitsTheCommandLineWithoutACommandInterpreter)
{
    // Double quotes group words and are dropped. Backslashes stay as they are, and characters such
    // as ; | and $ are ordinary text that ends up in the arguments.
    const Split cases[] = {
        {"/usr/bin/ftp", u"/usr/bin/ftp"_s, {}},
        {"/usr/bin/ftp -n host.example", u"/usr/bin/ftp"_s, {u"-n"_s, u"host.example"_s}},
        {"\"/opt/My Tools/unzip\" \"my file.zip\"", u"/opt/My Tools/unzip"_s, {u"my file.zip"_s}},
        {"C:\\Apps\\word.exe C:\\docs\\a.doc", u"C:\\Apps\\word.exe"_s, {u"C:\\docs\\a.doc"_s}},
        {"/bin/echo hi; rm -rf $HOME | cat",
         u"/bin/echo"_s,
         {u"hi;"_s, u"rm"_s, u"-rf"_s, u"$HOME"_s, u"|"_s, u"cat"_s}},
    };
    for (const Split &c : cases) {
        // Declared before the redirect, which writes to them by reference, so they outlive it.
        QString program;
        QStringList arguments;
        ScopedShellRedirect redirect([&](const QString &p, const QStringList &a) {
            program = p;
            arguments = a;
            return true;
        });
        EXPECT_GT(Shell(QString::fromUtf8(c.commandLine), vbNormalFocus), 0) << c.commandLine;
        EXPECT_EQ(program, c.program) << c.commandLine;
        EXPECT_EQ(arguments, c.arguments) << c.commandLine;
    }
}

// A line of nothing but blanks gives error 5, a program that does not exist gives 53.
TEST(Shell, FailuresAreRuntimeErrors)
{
    try {
        Shell(u"   "_s);
        FAIL() << "an empty line started";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), 5);
    }
    try {
        Shell(u"/nonexistent/folder/program -x"_s);
        FAIL() << "a missing program started";
    } catch (const rt::RuntimeError &e) {
        EXPECT_EQ(e.number(), 53);
    }
}

// Without a redirect a real process starts and runs on its own.
TEST(Shell, StartsADetachedProcess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank in the name makes the quotes in the command line necessary.
    const QString marker = dir.filePath(u"started here"_s);
    Shell(u"/usr/bin/touch \""_s + marker + u'"');
    // Shell does not wait for the process, so the test polls for the file for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 10000));
}

TEST(ShellExecute, RedirectSeesTheRequestAndAnswers)
{
    ShellExecuteRequest seen{};
    ScopedShellExecuteRedirect redirect([&](const ShellExecuteRequest &r) {
        seen = r;
        return std::intptr_t(2);
    });
    // The 2 returned by the lambda comes back unchanged as the result of the call.
    EXPECT_EQ(ShellExecuteA(7, QString(), u"mailto:@"_s, QString(), u"c:\\"_s, SW_SHOWNORMAL), 2);
    EXPECT_EQ(seen.hwnd, 7u);
    EXPECT_EQ(seen.file, u"mailto:@");
    EXPECT_EQ(seen.directory, u"c:\\");
    EXPECT_EQ(seen.showCmd, SW_SHOWNORMAL);
}

TEST(ShellExecute, RefusesWhatOnlyTheDefaultActionCannotDo)
{
    // An explicit verb is enough to get 31, and so are parameters without a verb on the next line.
    EXPECT_EQ(ShellExecuteA(0, u"print"_s, u"mailto:@"_s, QString(), QString(), SW_SHOWNORMAL), 31);
    EXPECT_EQ(ShellExecuteA(0, QString(), u"mailto:@"_s, u"-x"_s, QString(), SW_SHOWNORMAL), 31);
}
