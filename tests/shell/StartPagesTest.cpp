/*
 * Checks which pages the main window opens as it loads, and the two places where the user sets
 * them. The Startup section, edited in the Form2 dialog, governs the category windows; Startup1,
 * edited in band 4 of the main window, governs additional pages that no category member holds.
 * Both are read during loadMain(), so a test stores its values first and then looks at the child
 * windows and their recorded requests. The closing tests cover the menu entries that show the
 * dialog and pick a local file.
 */
#include "ShellFixture.h"

#include "CategoryTable.h"
#include "CommonDialogAnswer.h"
#include "CoolBar.h"
#include "FakeWebBackend.h"
#include "Form2.h"
#include "QtPrinters.h"
#include "SettingsStore.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts refused addresses ("invalid") as requests too, so a window asked to open odd text still
// shows one entry. Without a fake engine it returns a marker text, which makes the comparison fail
// with a readable message.
QStringList requests(form1 *child)
{
    FakeWebBackend *backend = FakeWebBackend::of(*child->Web1);
    if (!backend)
        return {u"<no fake backend>"_s};
    return backend->operations().filter(QRegularExpression(u"^(load|invalid) "_s));
}

void store(const QString &section, const QString &key, const QString &value)
{
    SaveSetting(u"moKZR3"_s, section, key, value);
}

// The fallback separates a key that was never written from one saved as empty text.
QString stored(const QString &section, const QString &key)
{
    return GetSetting(u"moKZR3"_s, section, key, u"<absent>"_s);
}

} // namespace

class StartPagesTest : public ShellFixture
{
protected:
    // Leaves the store empty, so a test begins as a first start would; tests that want no category
    // pages call untickStartPages() themselves. It must be set before SetUp() runs.
    StartPagesTest() { m_firstStart = true; }
    void TearDown() override
    {
        CommonDialog::setRunnerForTesting({});
        ShellFixture::TearDown();
    }

    // The category windows in the order they were created.
    QList<CategoryWindow> categoryWindowsInCreationOrder(MDIForm1 *main)
    {
        // Walks the children in list order and asks which category's holder points at each. A
        // child that no holder points at adds nothing, so windows for additional pages leave the
        // result empty.
        QList<CategoryWindow> order;
        for (form1 *child : main->childForms()) {
            for (const Category &c : CategoryTable::all())
                if (main->categoryWindow(c.window).peek() == child)
                    order << c.window;
        }
        return order;
    }
};

TEST_F(StartPagesTest, FirstStartOpensEveryCategoryOnItsBuiltInPageInStartOrderNewsLast)
{
    MDIForm1 *main = loadMain();

    // News comes last so that it ends up as the active window, which is checked below.
    const QList<CategoryWindow> expected = {CategoryWindow::Tool,  CategoryWindow::Search,
                                            CategoryWindow::Comic, CategoryWindow::Business,
                                            CategoryWindow::Sift,  CategoryWindow::News};
    EXPECT_EQ(categoryWindowsInCreationOrder(main), expected);
    EXPECT_EQ(main->childForms().size(), 6) << "no additional page opens";
    // The advertisement category has a holder as well but is not opened at the start.
    EXPECT_FALSE(main->Ads.isHeld());
    for (CategoryWindow w : expected) {
        const Category &c = CategoryTable::of(w);
        form1 *child = main->categoryWindow(w).peek();
        ASSERT_TRUE(child);
        EXPECT_EQ(requests(child),
                  QStringList{u"load "_s + c.startPageRow->builtInStartPage.toString()})
            << c.windowMember.toString().toStdString();
        EXPECT_EQ(child->Caption(), c.windowCaption.toString());
    }
    EXPECT_EQ(main->ActiveForm(), main->News.peek());
    EXPECT_FALSE(main->bandVisible(4));
    // The step read the rows through a hidden dialog that stays held.
    ASSERT_TRUE(Form2::holder().isHeld());
    EXPECT_FALSE(Form2::holder().peek()->isVisible());
}

TEST_F(StartPagesTest, StoredRowsOpenTheirTextUnchangedAndUntickedRowsCreateNoWindow)
{
    // c1, c3 and c4 are left out on purpose: a missing key counts as ticked, so News, Search and
    // Business still open.
    store(u"Startup"_s, u"c2"_s, u"0"_s); // Tools
    store(u"Startup"_s, u"c5"_s, u"2"_s); // Techo, greyed: not ticked
    store(u"Startup"_s, u"c6"_s, u"x"_s); // Newsgroups, unreadable: clear
    store(u"Startup"_s, u"sfour"_s, u"   "_s);
    store(u"Startup"_s, u"sone"_s, u"http://127.0.0.1/news"_s);
    // Belongs to the unticked row c2, so this address must not open anything.
    store(u"Startup"_s, u"stwo"_s, u"http://127.0.0.1/tools"_s);
    MDIForm1 *main = loadMain();

    EXPECT_FALSE(main->Tool.isHeld());
    EXPECT_FALSE(main->Comic.isHeld());
    EXPECT_FALSE(main->Sift.isHeld());
    const QList<CategoryWindow> expected = {CategoryWindow::Search, CategoryWindow::Business,
                                            CategoryWindow::News};
    EXPECT_EQ(categoryWindowsInCreationOrder(main), expected);
    // Spaces are an address, not an empty box.
    ASSERT_TRUE(main->Search.peek());
    // Asserts just that the built-in page was not put in place of the spaces. What the engine
    // makes of such an address is left open, but there must be one request.
    EXPECT_NE(
        requests(main->Search.peek()).value(0),
        u"load "_s +
            CategoryTable::of(CategoryWindow::Search).startPageRow->builtInStartPage.toString());
    EXPECT_EQ(requests(main->Search.peek()).size(), 1);
    EXPECT_EQ(requests(main->News.peek()), QStringList{u"load http://127.0.0.1/news"_s});
    EXPECT_EQ(main->ActiveForm(), main->News.peek());

    // An unticked category's first use still creates its window.
    QString key = u"xthree"_s;
    short button = 1, shift = 0;
    float x = 0, y = 0;
    // The ticks decide what opens at the start, not what may be used later: selecting this toolbar
    // item creates the Tools window although its row is clear.
    main->Toolbar1_ItemSelect(key, button, shift, x, y);
    EXPECT_TRUE(main->Tool.isHeld());
}

TEST_F(StartPagesTest, TickedAdditionalPagesOpenInWindowsOfTheirOwnEvenWhenEmpty)
{
    // With the store empty the six category windows would open too, and the children could not be
    // counted as additional pages alone.
    untickStartPages();
    store(u"Startup1"_s, u"c1"_s, u"1"_s);
    store(u"Startup1"_s, u"sone"_s, u"http://127.0.0.1/one"_s);
    store(u"Startup1"_s, u"stwo"_s, u"http://127.0.0.1/two"_s); // not ticked
    store(u"Startup1"_s, u"c4"_s, u"1"_s);                      // ticked, empty
    store(u"Startup1"_s, u"c6"_s, u"9"_s);                      // refused: stays ticked
    store(u"Startup1"_s, u"scool"_s, u"http://127.0.0.1/six"_s);
    MDIForm1 *main = loadMain();

    const QList<form1 *> children = main->childForms();
    // Rows 1, 4 and 6 are ticked, in that order children 0, 1 and 2. Rows 3 and 5 have no key and
    // open nothing: here a missing key means clear, whereas in the Startup section it means
    // ticked.
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(requests(children[0]), QStringList{u"load http://127.0.0.1/one"_s});
    EXPECT_EQ(requests(children[1]).size(), 1) << "the empty text is still asked for";
    // The address of the unticked row 2 must not slip into the window of the empty row 4.
    EXPECT_NE(requests(children[1]).value(0), u"load http://127.0.0.1/two"_s);
    EXPECT_EQ(requests(children[2]), QStringList{u"load http://127.0.0.1/six"_s});
    EXPECT_TRUE(categoryWindowsInCreationOrder(main).isEmpty()) << "no member holds them";
    for (form1 *child : children)
        EXPECT_EQ(child->windowStateValue(), form1::vbMaximized);

    // The text of an unticked row is still loaded into the band, so the user can tick it later
    // without typing it again.
    EXPECT_EQ(main->Site2->text(), u"http://127.0.0.1/two"_s);
    EXPECT_EQ(main->Check2->checkState(), Qt::Unchecked);
    EXPECT_EQ(main->Check6->checkState(), Qt::Checked);
    EXPECT_FALSE(main->bandVisible(4)) << "hidden after both steps";
}

TEST_F(StartPagesTest, BandCloseKeepsEditsUnsavedAndSaveStoresWithoutOpeningAnything)
{
    untickStartPages();
    MDIForm1 *main = loadMain();
    main->RestoreM_Click();
    ASSERT_EQ(main->childForms().size(), 0);

    // Goes through the menu action here and through the handler further down, so both the
    // connection and the slot are covered.
    main->ShowAddSites->trigger();
    EXPECT_TRUE(main->bandVisible(4));
    main->Site3->setText(u"http://127.0.0.1/three"_s);
    main->Check1->setCheckState(Qt::Unchecked);
    QTest::mouseClick(main->Command6, Qt::LeftButton);
    EXPECT_FALSE(main->bandVisible(4));
    // Closing the band writes neither the edited text nor the switches, not even as defaults.
    EXPECT_EQ(stored(u"Startup1"_s, u"sthree"_s), u"<absent>"_s);
    EXPECT_EQ(stored(u"Startup1"_s, u"c1"_s), u"<absent>"_s);

    main->ShowAddSites_Click();
    EXPECT_TRUE(main->bandVisible(4));
    EXPECT_EQ(main->Site3->text(), u"http://127.0.0.1/three"_s) << "edits kept for the run";

    // Greyed is a third value, so this shows that saving does not reduce a switch to on or off.
    main->Check5->setTristate(true);
    main->Check5->setCheckState(Qt::PartiallyChecked);
    QTest::mouseClick(main->Command7, Qt::LeftButton);
    EXPECT_FALSE(main->bandVisible(4));
    EXPECT_EQ(main->childForms().size(), 0) << "pages wait for the next start";
    // Check5 alone was greyed, giving "2" at index 4. The others were clear and are written as "0"
    // rather than left out.
    const QStringList switches = {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"2"_s, u"0"_s};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(stored(u"Startup1"_s, u"c"_s + QString::number(n)), switches[n - 1]) << n;
    EXPECT_EQ(stored(u"Startup1"_s, u"sthree"_s), u"http://127.0.0.1/three"_s);
    // An empty box is saved as an empty string. Had the key been skipped, the fallback "<absent>"
    // would come back.
    EXPECT_EQ(stored(u"Startup1"_s, u"sone"_s), QString());
}

TEST_F(StartPagesTest, BandCloseAndSaveKeepTheActiveChild)
{
    untickStartPages();
    MDIForm1 *main = loadMain();
    main->RestoreM_Click();
    main->activateWindow();
    // A widget reports hasFocus() just while its window is active, so the focus check further down
    // depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    for (int i = 0; i < 3; ++i)
        main->NewWin_Click();
    ASSERT_EQ(main->childForms().size(), 3);
    // The middle of three children, so falling back to the first or to the newest window would be
    // noticed.
    auto *picked = qobject_cast<QMdiSubWindow *>(main->childForms().at(1)->frame());
    ASSERT_TRUE(picked);
    main->mdiArea->setActiveSubWindow(picked);

    for (QPushButton *button : {main->Command6, main->Command7}) {
        SCOPED_TRACE(button->text().toStdString());
        main->ShowAddSites_Click();
        // The button gets the focus before the click because hiding the band then takes the
        // focused widget away. Focus has to move elsewhere, and that must not activate another
        // child.
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(main->bandVisible(4));
        EXPECT_EQ(main->mdiArea->activeSubWindow(), picked);
    }
}

TEST_F(StartPagesTest, OptionsShowsTheInstanceTheStartStepCreated)
{
    untickStartPages();
    MDIForm1 *main = loadMain();
    // The start step created this hidden dialog while reading the rows. Options must show this
    // instance and not make a second one.
    Form2 *held = Form2::holder().peek();
    ASSERT_TRUE(held);

    main->Options->trigger();
    EXPECT_EQ(Form2::holder().peek(), held);
    EXPECT_TRUE(held->isVisible());
    EXPECT_FALSE(held->isModal());
    // Shows the stored "0" that was read when the instance was created.
    EXPECT_EQ(held->Check1->checkState(), Qt::Unchecked);

    held->Command1_Click();
    main->Options_Click();
    // Closing released the instance, so the next use of Options creates another. The old pointer
    // is compared but no longer followed.
    EXPECT_NE(Form2::holder().peek(), held);
    EXPECT_TRUE(Form2::holder().peek()->isVisible());
}

TEST_F(StartPagesTest, OpenLocalFilePutsThePickedPathIntoTheAddressBoxAndNavigatesNothing)
{
    untickStartPages();
    MDIForm1 *main = loadMain();
    main->RestoreM_Click();
    main->NewWin_Click();
    form1 *child = main->ActiveForm();
    const QStringList before = requests(child);

    // Declared outside the runner so that the test can change the answer later; opens counts how
    // often the dialog was run.
    std::optional<QString> answer = u"/home/user/page one.html"_s;
    int opens = 0;
    CommonDialog::setRunnerForTesting(pickAnswer(answer, &opens));
    main->local->trigger();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(main->text1->currentText(), u"/home/user/page one.html"_s);
    // The path is put into the address box and nothing more; the active child has received no
    // further request.
    EXPECT_EQ(requests(child), before);

    // Cancelled: the name last picked through the same dialog instance.
    answer.reset();
    main->text1->setEditText(u"typed"_s);
    main->local_Click();
    // A cancelled pick keeps the dialog's last file name, and the handler copies it again, so
    // "typed" is replaced.
    EXPECT_EQ(main->text1->currentText(), u"/home/user/page one.html"_s);
}
