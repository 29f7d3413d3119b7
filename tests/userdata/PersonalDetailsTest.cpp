/*
 * Follows eleven personal details from the settings store, through the dialog that edits them, to
 * the text field with the keyboard focus. A test stores values, triggers a menu item or calls its
 * click method, and compares the text that arrives in a separate page window. Some keystrokes are
 * only posted, so the event queue has to be delivered before a result is final. The dialog is
 * shared through kzr::Form3, and several tests check when it is loaded, reused or released.
 */
#include "PageDatabaseFixture.h"

#include "Form3.h"
#include "GlobalForms.h"
#include "MDIForm1.h"
#include "MainWindowParts.h"
#include "PersonalDetails.h"
#include "SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kApp = QStringLiteral("moKZR3");
const QString kSection = QStringLiteral("personal");
// kKeys and kBoxes run in parallel, and a detail is known by its index in both: 7 is the key
// "pdeight" and the box "zip". An entry moved in one table must move in the other and in the
// detail numbers of kTyping.
const char *const kKeys[] = {"pdone",   "pdtwo",   "pdthree", "pdfour", "pdfive",  "pdsix",
                             "pdseven", "pdeight", "pdnine",  "pdten",  "pdeleven"};
const char *const kBoxes[] = {"first", "family", "email",   "url",   "street", "city",
                              "state", "zip",    "country", "Phone", "Fax"};

// The default marks a key that was never written, so it can be told apart from a detail stored as
// empty text.
QString stored(int detail, const QString &absent = QStringLiteral("<absent>"))
{
    return GetSetting(kApp, kSection, QLatin1String(kKeys[detail]), absent);
}

void store(int detail, const QString &value)
{
    SaveSetting(kApp, kSection, QLatin1String(kKeys[detail]), value);
}

QLineEdit *boxNamed(Form3 *dialog, int detail)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(kBoxes[detail]));
}

class PersonalDetailsTest : public PageDatabaseFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because it makes the main window that PersonalDetails
        // is given.
        PageDatabaseFixture::SetUp();
        personal = new PersonalDetails(*main);
    }

    // A text field of a page in a window of its own, holding the keyboard focus.
    QLineEdit *focusedField()
    {
        // The page is made on the first call and reused later, so another call returns the focus
        // to the same field with its text kept, for instance after the dialog was opened.
        if (!m_page) {
            m_page = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(m_page.get());
            m_field = new QLineEdit(m_page.get());
            layout->addWidget(m_field);
            m_page->show();
        }
        m_page->activateWindow();
        m_field->setFocus();
        // A widget has the keyboard focus only while its window is active, so activation is
        // awaited before hasFocus is checked.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
        EXPECT_TRUE(m_field->hasFocus());
        return m_field;
    }

    bool menuVisible() const { return main->mnuPDs->menuAction()->isVisible(); }

    // Keystrokes typed without waiting are posted: returns once everything posted before the
    // call has been delivered, so none of them is still to come.
    static bool postedEventsDelivered()
    {
        // The flag is shared with the queued call, which may still run after a timed-out wait,
        // when a local variable would be gone.
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&] { return *reached; }, 5000);
    }

    PersonalDetails *personal = nullptr;

private:
    std::unique_ptr<QWidget> m_page;
    QLineEdit *m_field = nullptr;
};

struct TypingCase
{
    const char *name;
    // A pointer to member lets the table exist before any window does; the test applies it to its
    // own main window.
    QAction *MDIForm1::*item;
    int detail;
    const char *value;
    // Only n6 sets this: the three characters \r\n\t arrive as two spaces, the later \n as one,
    // and the escape and backspace characters as nothing.
    const char *typed = nullptr; // when it differs from value
};

// GoogleTest finds this overload by its name and prints the item's name for a case instead of its
// raw bytes.
void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each item types its own detail through the menu, the keystroke syntax's reserved characters
// as themselves and never as Enter, a key name or a key combination.
const TypingCase kTyping[] = {
    {"n1", &MDIForm1::n1, 0, "Jo+Anne"},
    {"n2", &MDIForm1::n2, 1, "O'Brien-Smith ^a"},
    {"n3", &MDIForm1::n3, 2, "jo%anne@example.test"},
    {"n4", &MDIForm1::n4, 3, "http://example.test/~jo/?q=a+b&r=100%"},
    {"n5", &MDIForm1::n5, 4, "12 {ENTER} Street [rear]"},
    // Line breaks and tabs (the store keeps them escaped) are never Enter nor Tab: in a one-line
    // field each is a space. Other control characters type nothing.
    {"n6", &MDIForm1::n6, 5, "St.\r\n\tKilda\n~\x1b\b", "St.  Kilda ~"},
    {"n12", &MDIForm1::n12, 6, "Victoria {} {TAB 3} {{} {}}"},
    {"n7", &MDIForm1::n7, 7, "3182 ~~"},
    {"n8", &MDIForm1::n8, 8, "Australia (AU) ü 😀"},
    {"n9", &MDIForm1::n9, 9, "(03) 9555-0101 +61"},
    {"n10", &MDIForm1::n10, 10, "+61 (3) 9555 0102 ^(v)"},
};

class PersonalMenuTyping : public PersonalDetailsTest,
                           public testing::WithParamInterface<TypingCase>
{
};

TEST_P(PersonalMenuTyping, TypesItsStoredDetailExactly)
{
    const TypingCase &c = GetParam();
    // Every detail gets a text of its own, so an item that reads the wrong key types something
    // like "other 4" and fails.
    for (int n = 0; n < 11; ++n)
        store(n, QStringLiteral("other %1").arg(n));
    const QString value = QString::fromUtf8(c.value);
    const QString typed = QString::fromUtf8(c.typed ? c.typed : c.value);
    store(c.detail, value);
    QLineEdit *field = focusedField();
    // returnPressed would fire if a "~", "{ENTER}" or line break in a value were played as the
    // Enter key.
    QSignalSpy enter(field, &QLineEdit::returnPressed);
    (main->*c.item)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == typed; }, 2000))
        << field->text().toStdString();
    // The text can match for a moment while further keystrokes are still queued, so the queue is
    // delivered and the field compared once more.
    ASSERT_TRUE(postedEventsDelivered());
    EXPECT_EQ(field->text(), typed);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(enter.count(), 0);
    // Typing reads the dialog, which is loaded for it but not shown.
    ASSERT_TRUE(kzr::Form3.isHeld());
    EXPECT_FALSE(kzr::Form3->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Items, PersonalMenuTyping, testing::ValuesIn(kTyping));

TEST_F(PersonalDetailsTest, FirstNameAndUrlWaitTheOthersAreQueued)
{
    store(0, QStringLiteral("Jo"));
    store(1, QStringLiteral("Smith"));
    store(3, QStringLiteral("http://jo.example.test/"));
    QLineEdit *field = focusedField();
    personal->n1_Click();
    EXPECT_EQ(field->text(), QStringLiteral("Jo"));
    personal->n2_Click();
    // n2 has only posted its keystrokes, so the field still reads "Jo" until the events are
    // processed. n1 and n4 return with their text already in place.
    EXPECT_EQ(field->text(), QStringLiteral("Jo"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("JoSmith"));
    personal->n4_Click();
    EXPECT_EQ(field->text(), QStringLiteral("JoSmithhttp://jo.example.test/"));
}

TEST_F(PersonalDetailsTest, EmptyDetailTypesNothing)
{
    store(2, QString());
    QLineEdit *field = focusedField();
    field->setText(QStringLiteral("kept"));
    personal->n3_Click(); // stored empty
    personal->n5_Click(); // never stored
    // An unchanged field proves nothing while keystrokes may be pending, hence the wait before the
    // comparison.
    ASSERT_TRUE(postedEventsDelivered());
    EXPECT_EQ(field->text(), QStringLiteral("kept"));
}

TEST_F(PersonalDetailsTest, TypesTheOpenDialogsUnsavedEditsUntilShowRestoresStoredValues)
{
    store(2, QStringLiteral("stored@example.test"));
    personal->personal_Click();
    ASSERT_TRUE(kzr::Form3.isHeld());
    Form3 *dialog = kzr::Form3.get();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->email->text(), QStringLiteral("stored@example.test"));
    // The parentheses are reserved in the keystroke syntax, so this also shows that unsaved text
    // is typed literally.
    dialog->email->setText(QStringLiteral("edited(1)@example.test"));

    QLineEdit *field = focusedField();
    personal->n3_Click();
    ASSERT_TRUE(postedEventsDelivered());
    EXPECT_EQ(field->text(), QStringLiteral("edited(1)@example.test"));

    ASSERT_FALSE(menuVisible());
    personal->Show_Click();
    EXPECT_TRUE(menuVisible());
    // Showing the menu refills the dialog that is already open instead of making another. The
    // unsaved address is dropped and the store keeps its value.
    EXPECT_EQ(kzr::Form3.peek(), dialog);
    EXPECT_EQ(dialog->email->text(), QStringLiteral("stored@example.test"));
    EXPECT_EQ(stored(2), QStringLiteral("stored@example.test"));

    // Hiding the menu again leaves the dialog as it is.
    dialog->email->setText(QStringLiteral("edited again"));
    personal->Show_Click();
    EXPECT_FALSE(menuVisible());
    EXPECT_EQ(dialog->email->text(), QStringLiteral("edited again"));
}

TEST_F(PersonalDetailsTest, MenuStartsHiddenAndShowHideAndHideMenuToggleIt)
{
    EXPECT_FALSE(menuVisible());
    main->Show_->trigger();
    EXPECT_TRUE(menuVisible());
    // Showing the menu loads the dialog hidden with the stored values.
    ASSERT_TRUE(kzr::Form3.isHeld());
    EXPECT_FALSE(kzr::Form3->isVisible());
    main->n11->trigger();
    EXPECT_FALSE(menuVisible());
    // From the hidden state, two triggers show the menu and hide it again; an item that could only
    // show it would fail here.
    main->Show_->trigger();
    main->Show_->trigger();
    EXPECT_FALSE(menuVisible());
}

TEST_F(PersonalDetailsTest, DialogLoadsAndSavesTheElevenKeysInOrder)
{
    for (int n = 0; n < 11; ++n)
        store(n, QStringLiteral("value %1 \\ = ; [x]").arg(n));
    main->personal->trigger();
    Form3 *dialog = kzr::Form3.peek();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("My Personal Details"));
    for (int n = 0; n < 11; ++n) {
        QLineEdit *box = boxNamed(dialog, n);
        ASSERT_NE(box, nullptr) << kBoxes[n];
        EXPECT_EQ(box->text(), QStringLiteral("value %1 \\ = ; [x]").arg(n)) << kBoxes[n];
        box->setText(QStringLiteral("new %1 (+%)").arg(n));
    }
    // Detail 7 is emptied to check that saving overwrites the old value with empty text; stored(7)
    // must return an empty string, not "<absent>".
    boxNamed(dialog, 7)->clear();

    // The pointer is taken before the click because saving releases the dialog. It turns null once
    // the deferred deletion has been delivered, which proves that the dialog was destroyed.
    QPointer<Form3> old(dialog);
    dialog->Command10->click();
    for (int n = 0; n < 11; ++n) {
        const QString expected = n == 7 ? QString() : QStringLiteral("new %1 (+%)").arg(n);
        EXPECT_EQ(stored(n), expected) << kKeys[n];
    }
    // Save unloads the dialog; the next use reads the store again.
    EXPECT_FALSE(kzr::Form3.isHeld());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    store(0, QStringLiteral("changed outside"));
    personal->personal_Click();
    EXPECT_EQ(kzr::Form3->first->text(), QStringLiteral("changed outside"));
    EXPECT_EQ(kzr::Form3->zip->text(), QString());
}

TEST_F(PersonalDetailsTest, CloseStoresNothingAndTheNextOpeningShowsStoredValues)
{
    store(9, QStringLiteral("(03) 1"));
    personal->personal_Click();
    Form3 *dialog = kzr::Form3.get();
    dialog->Phone->setText(QStringLiteral("(03) 2"));
    dialog->Fax->setText(QStringLiteral("fax"));
    dialog->Command11->click();
    // Reading the dialog after its release works only while its deletion is still deferred, so no
    // deferred deletions may be delivered before this line.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(kzr::Form3.isHeld());
    EXPECT_EQ(stored(9), QStringLiteral("(03) 1"));
    EXPECT_EQ(stored(10), QStringLiteral("<absent>"));

    personal->personal_Click();
    ASSERT_TRUE(kzr::Form3.isHeld());
    EXPECT_NE(kzr::Form3.peek(), dialog);
    EXPECT_TRUE(kzr::Form3->isVisible());
    EXPECT_EQ(kzr::Form3->Phone->text(), QStringLiteral("(03) 1"));
    EXPECT_EQ(kzr::Form3->Fax->text(), QString());
}

TEST_F(PersonalDetailsTest, SaveThatCannotWriteGoesOnAndStillUnloads)
{
    store(0, QStringLiteral("before"));
    personal->personal_Click();
    kzr::Form3->first->setText(QStringLiteral("after"));
    // The store's file replaced by a folder: every write fails.
    const QString file = SettingsStore::filePath(kApp);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    // Called directly and not through a click, so that an exception would reach EXPECT_NO_THROW
    // without passing through Qt's signal code.
    EXPECT_NO_THROW(kzr::Form3->Command10_Click());
    EXPECT_FALSE(kzr::Form3.isHeld());
    ASSERT_TRUE(QDir(file).removeRecursively());
    // The value "before" went away with the removed file, and "<absent>" shows that the failed
    // save left nothing in its place.
    EXPECT_EQ(stored(0), QStringLiteral("<absent>"));
}

// This test does without the fixture, which makes a DatabaseLookup of its own, so the parts
// counted come from attach. findChildren sees only objects parented to the window, so ownership is
// checked too.
TEST(MainWindowPartsAttach, GivesTheWindowEachOfItsParts)
{
    auto main = std::make_unique<MDIForm1>();
    MainWindowParts::attach(*main);
    EXPECT_EQ(main->findChildren<DatabaseLookup *>().size(), 1);
    EXPECT_EQ(main->findChildren<PersonalDetails *>().size(), 1);
}

} // namespace
