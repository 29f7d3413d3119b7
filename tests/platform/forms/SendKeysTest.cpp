#include "SendKeys.h"
#include "Clipboard.h"
#include "KeystrokeParser.h"
#include "RuntimeError.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using forms::SendKeys;
using namespace Qt::StringLiterals;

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

const TypedCase kTyped[] = {
    {"hello", "hello"},
    {"Hello World", "Hello World"},
    {"+abc", "Abc"},
    {"+(abc)d", "ABCd"},
    {"ab{LEFT}c", "acb"},
    {"{a 3}{LEFT 2}{BS}", "aa"},
    {"xy{HOME}{DEL}", "y"},
    {"{+}{^}{%}{~}{(}{)}{{}{}}{[}{]}", "+^%~(){}[]"},
    {"{[}x{]}", "[x]"},
    {"abc^a{DEL}", ""},
    {"abc^Az", "z"},
    {"abc^(a)z", "z"},
    {"ü€😀", "ü€😀"},
    {"a{😀 3}b", "a😀😀😀b"},
    {"{x 0}y", "y"},
    {"{x 40}{BS 40}z", "z"},
    // A line break or tab as text cannot be held by a one-line field: a space.
    {"a{\n}b{\r\n}c{\t}d", "a b c d"},
};

INSTANTIATE_TEST_SUITE_P(Syntax, SendKeysTyping, testing::ValuesIn(kTyped));

// The largest count the syntax takes makes that many keystrokes (typing them all into a line
// edit is quadratic in its layout, so the parser is asked directly).
TEST(SendKeys, LargestRepeatCountMakesThatManyKeystrokes)
{
    const std::vector<forms::Keystroke> strokes = forms::parseKeystrokes(u"{x 9999}"_s);
    ASSERT_EQ(strokes.size(), 9999u);
    EXPECT_EQ(strokes.back().text, u"x"_s);
}

TEST(SendKeys, EscapedTextArrivesCharacterForCharacter)
{
    KeysWindow w;
    const QString text = QStringLiteral("a+b^c%d~e(f)g{h}i[j]k 'q\"; ü 😀 {ENTER} +^");
    SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(w.first->text(), text);
}

// Line breaks and tabs of a text arrive as themselves where the field takes several lines and
// as spaces in a one-line field; neither ever presses Enter or moves the focus.
TEST(SendKeys, EscapedLineBreaksFollowTheField)
{
    KeysWindow w;
    QSignalSpy entered(w.first, &QLineEdit::returnPressed);
    const QString text = u"one\ntwo\r\nthree\rfour\tfive"_s;
    SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(w.first->text(), u"one two three four five"_s);
    EXPECT_EQ(entered.count(), 0);
    EXPECT_TRUE(w.first->hasFocus());

    auto *area = new QPlainTextEdit(&w.window);
    w.window.layout()->addWidget(area);
    area->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }));
    SendKeys(forms::escapeSendKeys(text), true);
    EXPECT_EQ(area->toPlainText(), u"one\ntwo\nthree\nfour\tfive"_s);
    EXPECT_TRUE(area->hasFocus());
}

// Keys sent without wait while nothing has the focus (a menu has just closed) wait for it, in
// the order they were sent, and keys sent with wait after them come after them.
// Takes the focus away from every window, as a closing menu does for a moment.
bool dropFocus()
{
    {
        QWidget other;
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
    }
    return QGuiApplication::focusObject() == nullptr;
}

// Keys sent without wait while nothing has the focus (a menu has just closed) wait for it, in
// the order they were sent, and keys sent with wait after them come after them.
TEST(SendKeys, QueuedKeysWaitForTheFocusToComeBack)
{
    KeysWindow w;
    ASSERT_TRUE(dropFocus());
    SendKeys(u"ab"_s, false);
    SendKeys(u"{(}c"_s, false);
    QTest::qWait(50);
    EXPECT_EQ(w.first->text(), QString());
    w.window.activateWindow();
    QTRY_COMPARE(w.first->text(), u"ab(c"_s);

    ASSERT_TRUE(dropFocus());
    SendKeys(u"d"_s, false);
    QTimer::singleShot(100, &w.window, [&] { w.window.activateWindow(); });
    SendKeys(u"e"_s, true);
    EXPECT_EQ(w.first->text(), u"ab(cde"_s);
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
    const QString bad[] = {
        u"ab{"_s,
        u"{NOPE}"_s,
        u"(ab"_s,
        u"ab)"_s,
        u"a}"_s,
        u"{LEFT x}"_s,
        u"x+"_s,
        u"{}"_s,
        // [ and ] are reserved.
        u"[x]"_s,
        u"a]"_s,
        u"^["_s,
        // Counts are one to four digits and nothing else.
        u"{a 10000}"_s,
        u"{a 2000000000}"_s,
        u"{a 99999999999}"_s,
        u"{a -1}"_s,
        u"{a +3}"_s,
        u"{a  3}x{a 3 }"_s,
        u"{a 3x}"_s,
        u"{a }"_s,
        QString(u"{a 3"_s + QChar(0) + u"}"_s),
        QString(u"{a 3"_s + QChar(0)),
        u"{a 3"_s,
        // A line break as text takes no modifier.
        u"+{\n}"_s,
    };
    for (const QString &keys : bad) {
        try {
            SendKeys(keys, true);
            ADD_FAILURE() << keys.toStdString() << " accepted";
        } catch (const rt::RuntimeError &error) {
            EXPECT_EQ(error.number(), rt::ErrInvalidProcedureCall) << keys.toStdString();
        }
        try {
            SendKeys(keys, false);
            ADD_FAILURE() << keys.toStdString() << " accepted without wait";
        } catch (const rt::RuntimeError &) {
        }
    }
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
    QTRY_COMPARE(w.first->text(), QStringLiteral("abax"));
    forms::setKeystrokeWaiter({});
    EXPECT_EQ(waitedFor, w.first);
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
