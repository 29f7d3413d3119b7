#include "ChildTest.h"

#include <QCoreApplication>
#include <QProcess>

namespace childtest {

namespace {

constexpr char kChildVariable[] = "KZR_TEST_CHILD";
// Generous for a loaded machine; a child that takes longer is hung.
constexpr int kDeadlineMs = 60000;

} // namespace

bool isChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Outcome run(const QString &filter, int deadlineMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + filter});
    Outcome out;
    if (!process.waitForFinished(deadlineMs)) {
        process.kill();
        process.waitForFinished(-1);
        out.output = QString::fromLocal8Bit(process.readAll()) +
                     QStringLiteral("\n(no answer within %1 ms)").arg(deadlineMs);
        return out;
    }
    out.output = QString::fromLocal8Bit(process.readAll());
    out.finished = process.exitStatus() == QProcess::NormalExit;
    out.exitCode = process.exitCode();
    return out;
}

void expectPasses(const char *filter)
{
    const Outcome out = run(QString::fromLatin1(filter), kDeadlineMs);
    EXPECT_TRUE(out.finished) << "the child crashed or hung:\n" << qPrintable(out.output);
    EXPECT_EQ(out.exitCode, 0) << qPrintable(out.output);
    EXPECT_TRUE(out.output.contains(QLatin1String("[  PASSED  ] 1 test")))
        << qPrintable(out.output);
}

} // namespace childtest
