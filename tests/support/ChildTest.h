#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Runs a test case's body again in a fresh process of the same test program, so that a crash
// or a hang in it fails that one case instead of ending the whole run. The case is written
//
//     CHILD_TEST(Suite, Name) { ...body... }
//
// The test Suite.Name starts this program with --gtest_filter=Suite.Name and KZR_TEST_CHILD
// set; there the body runs, and the parent passes only when the child ran it and passed.
namespace childtest {

bool isChild();

struct Outcome
{
    bool finished = false; // within the deadline, without a crash
    int exitCode = -1;
    QString output;
};
Outcome run(const QString &filter, int deadlineMs);

// What the parent reports about its child.
void expectPasses(const char *filter);

} // namespace childtest

#define CHILD_TEST(suite, name)                                                                    \
    static void suite##_##name##_childBody();                                                      \
    TEST(suite, name)                                                                              \
    {                                                                                              \
        if (childtest::isChild())                                                                  \
            suite##_##name##_childBody();                                                          \
        else                                                                                       \
            childtest::expectPasses(#suite "." #name);                                             \
    }                                                                                              \
    static void suite##_##name##_childBody()
