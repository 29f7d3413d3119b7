/*
 * Types key strings into a window with two line edits and checks the text, focus, clipboard and
 * errors that result. With true as second argument SendKeys() has delivered the keys when it
 * returns; with false they wait for the event loop. Keys go to whichever widget has the focus, so
 * each test builds its own active window first.
 */
#include "SendKeys.h"
#include "Clipboard.h"
#include "RuntimeError.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using forms::SendKeys;

namespace {

// A window with two line edits, the first focused.
class KeysWindow
{
public:
    KeysWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        first->setFocus();
        // Activation may take a while to arrive from the window system, and without it the edit
        // would not have the focus the keys depend on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(first->hasFocus());
    }
    QWidget window;
    QLineEdit *first;
    QLineEdit *second;
};

struct TypedCase
{
    const char *keys;
    const char *typed;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.keys;
}

class SendKeysTyping : public testing::TestWithParam<TypedCase>
{
};

TEST_P(SendKeysTyping, ReachesFocusedEdit)
{
    KeysWindow w;
    SendKeys(QString::fromUtf8(GetParam().keys), true);
    EXPECT_EQ(w.first->text().toStdString(), GetParam().typed);
}

// In "{a 3}{LEFT 2}{BS}" three letters are typed, the caret moves back to just after the first,
// and BS removes that one, leaving "aa". "+" shifts one key or a bracketed group: "+abc" gives
// "Abc", "+(abc)d" gives "ABCd". In "abc^Az" the z replaces the selected text.
const TypedCase kTyped[] = {
    {"hello", "hello"},     {"Hello World", "Hello World"},
    {"+abc", "Abc"},        {"+(abc)d", "ABCd"},
    {"ab{LEFT}c", "acb"},   {"{a 3}{LEFT 2}{BS}", "aa"},
    {"xy{HOME}{DEL}", "y"}, {"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", "+^%~(){}[]"},
    {"[x]", "[x]"},         {"abc^a{DEL}", ""},
    {"abc^Az", "z"},        {"abc^(a)z", "z"},
    {"ü€😀", "ü€😀"},
};

INSTANTIATE_TEST_SUITE_P(Syntax, SendKeysTyping, testing::ValuesIn(kTyped));

TEST(SendKeys, EscapedTextArrivesCharacterForCharacter)
{
    KeysWindow w;
    const QString text = QStringLiteral("a+b^c%d~e(f)g{h}i[j]k 'q\"; ü 😀 {ENTER} +^");
    SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(w.first->text(), text);
}

TEST(SendKeys, EachKeyGoesToTheFocusAfterTheLastOne)
{
    KeysWindow w;
    // "~" must press Return in the first edit before {TAB} moves the focus, so that "b" lands in
    // the second.
    QSignalSpy entered(w.first, &QLineEdit::returnPressed);
    SendKeys(QStringLiteral("a~{TAB}b"), true);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(w.first->text(), QStringLiteral("a"));
    EXPECT_EQ(w.second->text(), QStringLiteral("b"));
    EXPECT_TRUE(w.second->hasFocus());
}

TEST(SendKeys, WithoutWaitKeysAreQueued)
{
    KeysWindow w;
    SendKeys(QStringLiteral("xyz"), false);
    // Still empty, because no events have been processed since the call.
    EXPECT_EQ(w.first->text(), QString());
    QTRY_COMPARE(w.first->text(), QStringLiteral("xyz"));
}

TEST(SendKeys, BadSyntaxIsAnErrorAndSendsNothing)
{
    KeysWindow w;
    w.first->setText(QStringLiteral("sentinel"));
    // Some of these begin with valid keys, such as "ab{"; the whole string must be parsed before
    // the first key is sent, or "ab" would change the text.
    for (const char *bad : {"ab{", "{NOPE}", "(ab", "ab)", "a}", "{LEFT x}", "x+", "{}"}) {
        try {
            SendKeys(QString::fromUtf8(bad), true);
            ADD_FAILURE() << bad << " accepted";
        } catch (const rt::RuntimeError &error) {
            EXPECT_EQ(error.number(), rt::ErrInvalidProcedureCall) << bad;
        }
    }
    // Gives any wrongly queued key the chance to arrive before the text is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.first->text(), QStringLiteral("sentinel"));
}

TEST(SendKeys, WaiterHearsOfTheLastRelease)
{
    KeysWindow w;
    QObject *waitedFor = nullptr;
    std::vector<std::pair<int, int>> finished;
    forms::setKeystrokeWaiter([&](QObject *target) -> forms::KeystrokeFinish {
        waitedFor = target;
        return [&](int key, int releases) { finished.emplace_back(key, releases); };
    });
    SendKeys(QStringLiteral("^C"), true);
    SendKeys(QStringLiteral("aba"), true);
    SendKeys(QStringLiteral("x"), false); // without wait nobody waits
    // The waiter captures locals of this test by reference, so it must be removed before they go
    // out of scope.
    forms::setKeystrokeWaiter({});
    EXPECT_EQ(waitedFor, w.first);
    // Each pair is the last key released and how often that key was released in the string:
    // Control once for "^C", A twice for "aba".
    EXPECT_EQ(finished, (std::vector<std::pair<int, int>>{{Qt::Key_Control, 1}, {Qt::Key_A, 2}}));
}

TEST(Clipboard, TextRoundTripAndCopyByKeys)
{
    // Puts known text on the clipboard first, so the final comparison can succeed only if "^C"
    // replaced it.
    forms::Clipboard::SetText(QStringLiteral("first ü"));
    EXPECT_EQ(forms::Clipboard::GetText(), QStringLiteral("first ü"));
    KeysWindow w;
    w.first->setText(QStringLiteral("copied text"));
    SendKeys(QStringLiteral("^A"), true);
    SendKeys(QStringLiteral("^C"), true);
    EXPECT_EQ(forms::Clipboard::GetText(), QStringLiteral("copied text"));
}

} // namespace
