/*
 * Drives the record editors for url.mdb and webcapt.mdb and compares what the window shows, what
 * SQLite holds, and which beeps and messages were given. Rows must be in the table before an
 * editor opens, or be fetched with its Refresh. An edit passes from a box to the pending record
 * when the box is left, and reaches the file only with Update; Cancel drops it. The button tests
 * at the end run the same commands through real mouse clicks.
 */
#include "PageDatabaseFixture.h"

#include "EditorForms.h"
#include "Forms.h"
#include "MDIForm1.h"
#include "Screen.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString kUrl = u"url.mdb"_s;
const QString kText = u"webcapt.mdb"_s;

class RecordEditorTest : public PageDatabaseFixture
{
protected:
    // Beeps are counted, not sounded.
    void SetUp() override
    {
        PageDatabaseFixture::SetUp();
        setBeepForTesting([this] { ++beeps; });
    }
    void TearDown() override
    {
        // The hook captures this, so it is removed before the test object is destroyed.
        setBeepForTesting({});
        PageDatabaseFixture::TearDown();
    }
    // The bookmark editor opened from the menu.
    dbURL *openBookmarks()
    {
        main->eURL->trigger();
        QCoreApplication::processEvents();
        dbURL *editor = kzr::dbURL.peek();
        // EXPECT only records the failure, since ASSERT cannot be used in a function that returns
        // a value. Callers therefore repeat the check with ASSERT_NE before they use the pointer.
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    void fillBookmarks()
    {
        // Stored out of title order, so the window's order is visible.
        exec(kUrl, u"insert into tURL values ('b', 'http://b/'), ('c', 'http://c/'), "
                   "('a', 'http://a/')"_s);
    }
    static QString shown(RecordEditor *e)
    {
        return e->boxText(0) + u'|' + e->boxText(1) + u'|' + e->lblStatus->text();
    }
    // The user types into box i and leaves it.
    static void type(RecordEditor *e, int i, const QString &text)
    {
        // Setting the text changes only the box; the lost-focus handler is what passes it to the
        // record. Calling it directly spares the tests from moving the real focus.
        e->setBoxText(i, text);
        e->txtFields_LostFocus(i);
    }
    int beeps = 0;
};

TEST_F(RecordEditorTest, OpensOnTheFirstRecordInTitleOrderAndMovesWithBeepsAtTheEnds)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->windowTitle(), u"Edit Bookmark DB"_s);
    EXPECT_EQ(shown(e), u"a|http://a/|View record"_s);

    e->cmdPrevious_Click();
    // Previous on the first record beeps and stays there. The counter is never reset within a
    // test, so the beep of Next at the other end makes it 2.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown(e), u"a|http://a/|View record"_s);
    e->cmdNext_Click();
    EXPECT_EQ(e->boxText(0), u"b"_s);
    e->cmdLast_Click();
    EXPECT_EQ(e->boxText(0), u"c"_s);
    e->cmdNext_Click();
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(e->boxText(0), u"c"_s);
    e->cmdFirst_Click();
    EXPECT_EQ(e->boxText(0), u"a"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RecordEditorTest, EmptyTableNeitherMovesNorBeepsAndReportsWhatNeedsARecord)
{
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shown(e), u"||View record"_s);
    e->cmdNext_Click();
    e->cmdPrevious_Click();
    e->cmdDelete_Click();
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.isEmpty());
    e->cmdFirst_Click();
    e->cmdLast_Click();
    e->cmdEdit_Click();
    // Next, Previous and Delete passed silently, while First, Last and Edit each reported once
    // because they need a record: 3 messages.
    EXPECT_EQ(messages.size(), 3);
    EXPECT_FALSE(e->editing());
    EXPECT_TRUE(e->cmdAdd->isVisibleTo(e));
    // The mouse pointer must be back to its default even though the commands before it failed.
    EXPECT_EQ(Screen::MousePointer(), int(vbDefault));

    e->cmdAdd_Click();
    type(e, 0, u"new"_s);
    type(e, 1, u"http://new/"_s);
    e->cmdUpdate_Click();
    EXPECT_EQ(shown(e), u"new|http://new/|View record"_s);
    EXPECT_EQ(rows(kUrl), QStringList{u"new|http://new/"_s});
}

TEST_F(RecordEditorTest, AddedRowStaysLastUntilRefresh)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    e->cmdAdd_Click();
    EXPECT_TRUE(e->adding());
    EXPECT_EQ(shown(e), u"||Add record"_s);
    EXPECT_TRUE(e->cmdUpdate->isVisibleTo(e));
    EXPECT_FALSE(e->cmdAdd->isVisibleTo(e));
    EXPECT_FALSE(e->cmdNext->isEnabled());
    type(e, 0, u"0 first by title"_s);
    type(e, 1, u"http://0/"_s);
    e->cmdUpdate_Click();
    EXPECT_FALSE(e->adding());
    EXPECT_TRUE(e->cmdAdd->isVisibleTo(e));
    EXPECT_TRUE(e->cmdNext->isEnabled());
    EXPECT_EQ(e->boxText(0), u"0 first by title"_s);
    e->cmdPrevious_Click();
    // The new title sorts before "a", yet the row was placed behind a, b and c, so Previous leads
    // to c.
    EXPECT_EQ(e->boxText(0), u"c"_s);

    // A row added meanwhile from the main window shows only after Refresh.
    exec(kUrl, u"insert into tURL values ('00', 'http://00/')"_s);
    e->cmdRefresh_Click();
    // Refresh sorts the rows again. A space sorts before "0", so "0 first by title" comes first
    // and "00" follows it, ahead of a.
    EXPECT_EQ(shown(e), u"0 first by title|http://0/|View record"_s);
    e->cmdNext_Click();
    EXPECT_EQ(e->boxText(0), u"00"_s);
}

TEST_F(RecordEditorTest, CancelDropsThePendingRowAndShowsTheMarkedRecord)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    e->cmdNext_Click();
    e->cmdAdd_Click();
    type(e, 0, u"never"_s);
    e->cmdCancel_Click();
    // Add was started from b, so Cancel returns to b and not to the first record.
    EXPECT_EQ(shown(e), u"b|http://b/|View record"_s);

    e->cmdEdit_Click();
    EXPECT_EQ(e->lblStatus->text(), u"Edit record"_s);
    type(e, 1, u"http://changed/"_s);
    e->cmdCancel_Click();
    EXPECT_EQ(shown(e), u"b|http://b/|View record"_s);
    // rows lists in rowid order, which is the order of insertion, so b, c, a is the untouched
    // table and not a sorting error.
    EXPECT_EQ(rows(kUrl), (QStringList{u"b|http://b/"_s, u"c|http://c/"_s, u"a|http://a/"_s}));

    // On an empty table the blank row is never stored.
    exec(kUrl, u"delete from tURL"_s);
    // The editor still holds the rows it read earlier; Refresh makes it notice that the table is
    // now empty.
    e->cmdRefresh_Click();
    e->cmdAdd_Click();
    type(e, 0, u"never"_s);
    e->cmdCancel_Click();
    EXPECT_EQ(shown(e), u"||View record"_s);
    EXPECT_TRUE(rows(kUrl).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RecordEditorTest, EditStoresOnlyTheChangedBoxAndAnEmptiedBoxAsEmptyText)
{
    exec(kText, u"insert into tURL values ('t', 'http://t/', null)"_s);
    main->etext->trigger();
    QCoreApplication::processEvents();
    dbWebCapt *e = kzr::dbWebCapt.peek();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), u"Edit Web Capture DB"_s);
    EXPECT_EQ(e->boxText(2), QString());
    e->cmdEdit_Click();
    type(e, 1, QString());
    e->txtFields_LostFocus(0); // not changed: not written
    e->cmdUpdate_Click();
    // The emptied address is stored as empty text, while the third column, whose box was never
    // left, keeps its null: "t", an empty cell, "<null>".
    EXPECT_EQ(rows(kText), QStringList{u"t||<null>"_s});
    EXPECT_EQ(e->boxText(0), u"t"_s);
}

TEST_F(RecordEditorTest, DeleteShowsTheFollowingOrTheNewLastRecord)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    e->cmdNext_Click(); // b, in the middle
    e->cmdDelete_Click();
    // Of a, b and c, the record after the deleted b is shown. Once c is deleted nothing follows
    // it, so a, the new last record, appears.
    EXPECT_EQ(shown(e), u"c|http://c/|View record"_s);
    e->cmdDelete_Click(); // the last one
    EXPECT_EQ(shown(e), u"a|http://a/|View record"_s);
    e->cmdDelete_Click(); // the only one
    EXPECT_EQ(shown(e), u"||View record"_s);
    EXPECT_TRUE(rows(kUrl).isEmpty());
    // No message at all also means that Delete asks for no confirmation.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RecordEditorTest, RefusedUpdateKeepsAddModeAndTheTypedValues)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    e->cmdAdd_Click();
    type(e, 0, u"dup"_s);
    // The address already belongs to record a, so the database refuses the row, although its title
    // is new.
    type(e, 1, u"http://a/"_s); // one row per address
    e->cmdUpdate_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.front().isEmpty());
    // The editor stays in add mode with the typed text, so correcting the address is enough for
    // the next Update to succeed.
    EXPECT_TRUE(e->adding());
    EXPECT_EQ(shown(e), u"dup|http://a/|Add record"_s);
    EXPECT_EQ(Screen::MousePointer(), int(vbDefault));

    type(e, 1, u"http://d/"_s);
    e->cmdUpdate_Click();
    // Still the one message from the refused attempt; the second Update added none. The table then
    // holds the three filled rows and the new one, 4 in all.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(shown(e), u"dup|http://d/|View record"_s);
    EXPECT_EQ(rows(kUrl).size(), 4);
}

TEST_F(RecordEditorTest, BrowseModeCancelsTypingAndRefusesOtherChanges)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    // The same key event is sent in both modes: browse mode swallows it, add mode lets it type
    // "x".
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
    QCoreApplication::sendEvent(e->txtFields[0], &press);
    EXPECT_EQ(e->boxText(0), u"a"_s);
    // Tab is no typed character: it still leaves the locked box.
    QApplication::setActiveWindow(e);
    // QApplication::focusWidget reports a widget only in the active window, so the editor is
    // activated before the focus is set.
    e->txtFields[0]->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, u"\t"_s);
    QCoreApplication::sendEvent(e->txtFields[0], &tab);
    EXPECT_EQ(QApplication::focusWidget(), e->txtFields[1]);

    // A change that reaches the box without typing is refused by the record set.
    type(e, 0, u"pasted"_s);
    EXPECT_EQ(messages.size(), 1);
    // Moving away and back reloads the boxes from the record, which shows that the refused text
    // did not get into it.
    e->cmdNext_Click();
    e->cmdPrevious_Click();
    EXPECT_EQ(e->boxText(0), u"a"_s);
    EXPECT_EQ(rows(kUrl).last(), u"a|http://a/"_s);

    // In add mode typing passes and Enter is cancelled.
    e->cmdAdd_Click();
    QCoreApplication::sendEvent(e->txtFields[0], &press);
    EXPECT_EQ(e->boxText(0), u"x"_s);
    int enter = 13;
    // The handler takes the key code by reference and cancels the key by setting it to 0, so 13
    // must come back as 0.
    e->txtFields_KeyPress(0, enter);
    EXPECT_EQ(enter, 0);
}

TEST_F(RecordEditorTest, MenuShowsTheOpenWindowAndAClosedOneLoadsAfresh)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    // The editor is moved off its first record so that a reload by the menu would show. It stays
    // on b, and the row '0' inserted meanwhile does not appear.
    e->cmdNext_Click();
    exec(kUrl, u"insert into tURL values ('0', 'http://0/')"_s);
    main->eURL->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(kzr::dbURL.peek(), e);
    EXPECT_EQ(e->boxText(0), u"b"_s);

    // Closed with its close box in the middle of an Add: nothing stored.
    e->cmdAdd_Click();
    type(e, 0, u"never"_s);
    type(e, 1, u"http://never/"_s);
    e->close();
    // The closed window is deleted through a deferred event, which has to be delivered by hand
    // because no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kzr::dbURL.peek(), nullptr);
    // Three filled rows and '0' make 4; the row that was being added is not among them.
    EXPECT_EQ(rows(kUrl).size(), 4);

    dbURL *again = openBookmarks();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->adding());
    // The newly made editor reads the table again, so it starts on '0', the first title now.
    EXPECT_EQ(shown(again), u"0|http://0/|View record"_s);
    again->cmdClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kzr::dbURL.peek(), nullptr);
}

TEST_F(RecordEditorTest, MissingFileReportsOnceAtLoadThenOnEachMove)
{
    // The file is removed before the editor opens, so already the first load fails.
    ASSERT_TRUE(QFile::remove(dbPath(kUrl)));
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(e->lblStatus->text(), u"View record"_s);
    e->cmdDelete_Click();
    EXPECT_EQ(messages.size(), 1);
    e->cmdNext_Click();
    e->cmdAdd_Click();
    // The load gave one message and Delete none; Next and Add gave one each, which makes 3.
    // Refresh then brings the count to 4.
    EXPECT_EQ(messages.size(), 3);
    EXPECT_FALSE(e->adding());
    e->cmdRefresh_Click();
    EXPECT_EQ(messages.size(), 4);
    EXPECT_EQ(Screen::MousePointer(), int(vbDefault));
}

} // namespace

namespace {

TEST_F(RecordEditorTest, EnterMovesOnLikeTabAndLeavingABoxWritesItBack)
{
    main->etext->trigger();
    QCoreApplication::processEvents();
    dbWebCapt *e = kzr::dbWebCapt.peek();
    ASSERT_NE(e, nullptr);
    QApplication::setActiveWindow(e);
    e->cmdAdd_Click();
    // Sends Return to whichever widget has the focus and delivers the events that follow, so the
    // new focus can be read afterwards. The ASSERT inside leaves only this lambda, not the test.
    const auto pressEnter = [&] {
        QWidget *box = QApplication::focusWidget();
        ASSERT_NE(box, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        QCoreApplication::sendEvent(box, &enter);
        QCoreApplication::processEvents();
    };
    e->txtFields[0]->setFocus();
    // The helper type is not used here, because it would call the lost-focus handler itself. The
    // text must reach the record through the real change of focus.
    e->setBoxText(0, u"t"_s);
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), e->txtFields[1]);
    e->setBoxText(1, u"http://t/"_s);
    pressEnter();
    EXPECT_EQ(QApplication::focusWidget(), e->txtFields[2]);
    e->setBoxText(2, u"line"_s);
    pressEnter();
    EXPECT_EQ(e->boxText(2), u"line"_s); // no line break
    EXPECT_EQ(QApplication::focusWidget(), e->cmdUpdate);
    e->cmdUpdate_Click();
    // Update was called directly and moved no focus, so all three values must have been written
    // back as Enter left each box.
    EXPECT_EQ(rows(kText), QStringList{u"t|http://t/|line"_s});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// The boxes take 100 characters typed; stored values may be longer and are never cut.
TEST_F(RecordEditorTest, LongStoredValuesAreShownAndKeptWhole)
{
    // The title has 1 + 179 = 180 characters and the address 20 + 200 = 220, both well above the
    // 100 that can be typed into a new record.
    const QString title = u"T"_s + QString(u"0123456789"_s).repeated(18).left(179);
    const QString url = u"http://example.test/"_s + QString(u"abcdefghij"_s).repeated(20);
    ASSERT_EQ(title.size(), 180);
    ASSERT_EQ(url.size(), 220);
    const QString stored = title + u'|' + url;
    exec(kUrl, u"insert into tURL values ('%1', '%2')"_s.arg(title, url));
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    QApplication::setActiveWindow(e);
    EXPECT_EQ(shown(e), stored + u"|View record"_s);

    // Edit, then Update with nothing changed.
    e->cmdEdit->click();
    e->cmdUpdate->click();
    EXPECT_EQ(rows(kUrl), QStringList{stored});
    EXPECT_EQ(shown(e), stored + u"|View record"_s);

    // A change at the end of the address: its last character replaced, none added.
    e->cmdEdit->click();
    QWidget *box = e->txtFields[1];
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, u"XY"_s);
    // Backspace leaves 219 characters, X fills the freed place, and Y is refused because the text
    // is back at its stored length of 220.
    EXPECT_EQ(e->boxText(1), url.left(219) + u'X');
    QTest::keyClick(box, Qt::Key_Tab); // leaving the box writes it back
    e->cmdUpdate->click();
    const QString changed = title + u'|' + url.left(219) + u'X';
    EXPECT_EQ(rows(kUrl), QStringList{changed});
    EXPECT_EQ(shown(e), changed + u"|View record"_s);

    // Cancel shows the stored values again, whole.
    e->cmdEdit->click();
    box = e->txtFields[0];
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    // This removes the leading "T", and Tab then passes the shortened title to the pending record,
    // so Cancel has a real change to drop.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
    e->cmdCancel->click();
    EXPECT_EQ(shown(e), changed + u"|View record"_s);
    EXPECT_EQ(rows(kUrl), QStringList{changed});

    // A new record's boxes take 100 characters typed.
    e->cmdAdd->click();
    box = e->txtFields[0];
    box->setFocus();
    QTest::keyClicks(box, QString(120, u'n'));
    // Of the 120 keystrokes the first 100 are kept and the rest ignored, without a message.
    EXPECT_EQ(e->boxText(0), QString(100, u'n'));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RecordEditorTest, NullShowsEmptyAndABinaryFieldShowsItsMarker)
{
    // The table is replaced so that the title column can hold a blob. sqlite3_exec runs all the
    // statements in the string, one after another.
    exec(kUrl, u"drop table tURL; create table tURL (Title BLOB, URL VARCHAR(255));"
               "insert into tURL values (x'00ff', null)"_s);
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    // Nothing stands between the two bars because the null address shows as an empty box.
    EXPECT_EQ(shown(e), u"[Binary]||View record"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace

namespace {

// Declared ahead because ButtonClick names the class in its function types, while the class itself
// takes ButtonClick as its parameter.
class RecordEditorButtonTest;

// Each designed button, clicked with the mouse, runs its command: the bookmark editor on a, b, c
// (opened on a), made ready by `before`, then `check` sees the effect of the one click.
struct ButtonClick
{
    const char *name;
    // Points to a member of the base class RecordEditor, so it can be applied to the dbURL editor
    // that the test opens.
    QPushButton *RecordEditor::*button;
    // May be left empty when the freshly opened editor is already in the right state. The test
    // checks for that, since calling an empty std::function throws.
    std::function<void(RecordEditorButtonTest &, RecordEditor *)> before;
    std::function<void(RecordEditorButtonTest &, RecordEditor *)> check;
};

// A case shows as the button's name.
void PrintTo(const ButtonClick &click, std::ostream *out)
{
    *out << click.name;
}

// The helpers are protected in the base class. The using declarations make them public, because
// the lambdas in the table are not members and could not call them otherwise.
class RecordEditorButtonTest : public RecordEditorTest,
                               public testing::WithParamInterface<ButtonClick>
{
public:
    using RecordEditorTest::exec;
    using RecordEditorTest::rows;
    using RecordEditorTest::shown;
    using RecordEditorTest::type;
};

TEST_P(RecordEditorButtonTest, ClickRunsTheCommand)
{
    fillBookmarks();
    dbURL *e = openBookmarks();
    ASSERT_NE(e, nullptr);
    if (GetParam().before)
        GetParam().before(*this, e);
    QPushButton *button = e->*GetParam().button;
    // A click on a hidden or disabled button would do nothing, so that case is reported here and
    // not as a wrong effect.
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // Close releases the editor through a deferred deletion. After this line e may no longer be
    // valid in that case, so its check looks only at kzr::dbURL.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GetParam().check(*this, e);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

const ButtonClick kButtonClicks[] = {
    {"Next",
     &RecordEditor::cmdNext,
     {},
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_EQ(t.shown(e), u"b|http://b/|View record"_s);
     }},
    {"Last",
     &RecordEditor::cmdLast,
     {},
     [](RecordEditorButtonTest &, RecordEditor *e) { EXPECT_EQ(e->boxText(0), u"c"_s); }},
    {"Previous", &RecordEditor::cmdPrevious,
     [](RecordEditorButtonTest &, RecordEditor *e) { e->cmdLast_Click(); },
     [](RecordEditorButtonTest &, RecordEditor *e) { EXPECT_EQ(e->boxText(0), u"b"_s); }},
    {"First", &RecordEditor::cmdFirst,
     [](RecordEditorButtonTest &, RecordEditor *e) { e->cmdLast_Click(); },
     [](RecordEditorButtonTest &, RecordEditor *e) { EXPECT_EQ(e->boxText(0), u"a"_s); }},
    {"Add",
     &RecordEditor::cmdAdd,
     {},
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_TRUE(e->adding());
         EXPECT_EQ(t.shown(e), u"||Add record"_s);
         EXPECT_TRUE(e->cmdUpdate->isVisible());
     }},
    {"Edit",
     &RecordEditor::cmdEdit,
     {},
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_TRUE(e->editing());
         EXPECT_EQ(t.shown(e), u"a|http://a/|Edit record"_s);
         EXPECT_EQ(Screen::MousePointer(), int(vbDefault));
     }},
    {"Update", &RecordEditor::cmdUpdate,
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         // Update is reachable only in add or edit mode, so the editor is put into add mode and
         // both boxes are filled first.
         e->cmdAdd_Click();
         t.type(e, 0, u"new"_s);
         t.type(e, 1, u"http://new/"_s);
     },
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_FALSE(e->adding());
         EXPECT_EQ(t.shown(e), u"new|http://new/|View record"_s);
         // The added row gets the highest rowid and is therefore the last one listed.
         EXPECT_EQ(t.rows(kUrl).last(), u"new|http://new/"_s);
         EXPECT_EQ(Screen::MousePointer(), int(vbDefault));
     }},
    {"Cancel", &RecordEditor::cmdCancel,
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         e->cmdEdit_Click();
         t.type(e, 1, u"http://changed/"_s);
     },
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_FALSE(e->editing());
         EXPECT_EQ(t.shown(e), u"a|http://a/|View record"_s);
         // Record a was inserted third, so last() picks it although it comes first by title; its
         // address must be unchanged.
         EXPECT_EQ(t.rows(kUrl).last(), u"a|http://a/"_s);
     }},
    {"Delete",
     &RecordEditor::cmdDelete,
     {},
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         EXPECT_EQ(e->boxText(0), u"b"_s);
         // The editor opened on a, so a is deleted and b takes its place; the other two rows keep
         // their order of insertion.
         EXPECT_EQ(t.rows(kUrl), (QStringList{u"b|http://b/"_s, u"c|http://c/"_s}));
     }},
    {"Refresh", &RecordEditor::cmdRefresh,
     [](RecordEditorButtonTest &t, RecordEditor *) {
         // A row stored meanwhile by someone else, first in title order.
         t.exec(kUrl, u"insert into tURL values ('0', 'http://0/')"_s);
     },
     [](RecordEditorButtonTest &t, RecordEditor *e) {
         // Refresh shows the first record of the newly sorted set, so the inserted '0' replaces a
         // in the window.
         EXPECT_EQ(t.shown(e), u"0|http://0/|View record"_s);
     }},
    {"Close",
     &RecordEditor::cmdClose,
     {},
     [](RecordEditorButtonTest &, RecordEditor *) { EXPECT_EQ(kzr::dbURL.peek(), nullptr); }},
};

INSTANTIATE_TEST_SUITE_P(Buttons, RecordEditorButtonTest, testing::ValuesIn(kButtonClicks),
                         [](const testing::TestParamInfo<ButtonClick> &info) {
                             // Ends each test's name with the button's name instead of an index.
                             // GoogleTest requires such names to be unique and made of letters,
                             // digits or underscores, which binds new entries of the table.
                             return std::string(info.param.name);
                         });

} // namespace
