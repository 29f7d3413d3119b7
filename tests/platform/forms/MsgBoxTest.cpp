/*
 * Puts an answerer in place of the message box and checks the requests it receives and the answers
 * callers get.
 */
#include "MsgBox.h"
#include "App.h"

#include <QList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MsgBox, AnswererSeesTheRequestWithTheApplicationTitleByDefault)
{
    QList<MsgBoxRequest> asked;
    ScopedMsgBoxAnswerer answer([&asked](const MsgBoxRequest &r) {
        asked << r;
        // The request is already appended here, so size 1 means the first question.
        return asked.size() == 1 ? int(vbNo) : int(vbOK);
    });
    EXPECT_EQ(MsgBox(u"Continue?"_s, vbYesNo + vbCritical + vbDefaultButton2, u"Already running"_s),
              vbNo);
    EXPECT_EQ(MsgBox(u"Done"_s), vbOK);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].title, u"Already running"_s);
    EXPECT_EQ(asked[0].buttons, 4 + 16 + 256);
    EXPECT_EQ(asked[1].title, u"KZR"_s);
    EXPECT_EQ(App::Title(), u"KZR"_s);
}
