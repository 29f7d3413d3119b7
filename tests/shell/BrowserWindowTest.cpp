/*
 * Drives the shell's main window and its child windows with the browsers on a fake engine, so no
 * page is really loaded. SetUp() loads the main window and openChild() adds children to it. Events
 * go in from below through the fake engine's simulate calls, or from above through menu actions,
 * toolbar keys, keystrokes and mouse events. Results are read from the main window's widgets, from
 * window geometry or from the operations the fake engine recorded; some tests copy that record
 * first and compare what was added after it.
 */
#include "ShellFixture.h"

#include "FakeWebBackend.h"
#include "PictureBox.h"
#include "Rnd.h"
#include "RuntimeError.h"
#include "StatusBar.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {
// Throws instead of returning null, so callers can chain calls on the result; a child whose
// browser runs on another engine fails the test with this text.
FakeWebBackend &fake(form1 *child)
{
    FakeWebBackend *backend = FakeWebBackend::of(*child->Web1);
    if (!backend)
        throw std::runtime_error("the browser is not on the fake engine");
    return *backend;
}

QStringList history(const MDIForm1 *main)
{
    QStringList list;
    for (int i = 0; i < main->text1->count(); ++i)
        list << main->text1->itemText(i);
    return list;
}

QRect placeOf(const WebBrowser *web)
{
    return QRect(web->Left(), web->Top(), web->Width(), web->Height());
}

// A fit puts the browser at 1,1 twips (pixel 0) with the given inner size in twips.
QRect fitted(int widthTwips, int heightTwips)
{
    return QRect(0, 0, twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}
} // namespace

class BrowserWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = loadMain();
        main->RestoreM_Click();
        main->resize(800, 600);
    }
    form1 *openChild()
    {
        // Creating and showing are separate steps: the window menu test creates a form without
        // showing it and expects no entry for it. The caller doesn't own the pointer; closing the
        // child's frame deletes the form.
        form1 *child = main->createForm1();
        child->Show();
        return child;
    }

    MDIForm1 *main = nullptr;
};

TEST_F(BrowserWindowTest, HistoryKeepsEachAddressOnceComparedExactly)
{
    form1 *a = openChild();
    form1 *b = openChild(); // b is active; a's navigations count as well
    const QString addresses[] = {u"http://h/Page"_s, u"http://h/page"_s, u"http://h/Page"_s,
                                 u"http://h/other"_s};
    // Four loads give three entries: the address differing in case is a new one, the repeated
    // first address is not.
    for (const QString &address : addresses)
        EXPECT_TRUE(fake(a).simulateLoad(address)) << "the navigation was cancelled";
    EXPECT_EQ(history(main),
              (QStringList{u"http://h/Page"_s, u"http://h/page"_s, u"http://h/other"_s}));
    EXPECT_EQ(main->text1->currentText(), u"http://h/other"_s);

    fake(b).simulateLoad(u"http://h/page"_s);
    EXPECT_EQ(history(main).size(), 3);
    EXPECT_EQ(main->text1->currentText(), u"http://h/page"_s);

    // Other parts append without a check.
    main->appendToAddressHistory(u"http://h/page"_s);
    EXPECT_EQ(history(main).count(u"http://h/page"_s), 2);
}

TEST_F(BrowserWindowTest, StatusTextAndRandomProgressFromAnyWindow)
{
    form1 *a = openChild();
    openChild();
    fake(a).simulateLinkHover(u"http://h/link"_s);
    EXPECT_EQ(main->StatusBar1->panelText(1), u"http://h/link"_s);

    struct Case
    {
        double rnd;
        int value;
    };
    // The values fit the whole part of rnd * 100, plus 1: 0.5 gives 50 + 1 = 51 and 0.999999 gives
    // 99 + 1 = 100. The arguments 7 and 10 have no effect, as the same pair gives three results.
    for (const Case c : {Case{0.0, 1}, Case{0.5, 51}, Case{0.999999, 100}}) {
        ScopedRndSource pinned([&] { return c.rnd; });
        a->Web1_ProgressChange(7, 10);
        EXPECT_EQ(main->prbegg->value(), c.value) << c.rnd;
    }
}

TEST_F(BrowserWindowTest, ActiveChildCommandsDoNothingWithoutAChild)
{
    const QString caption = main->windowTitle();
    // Loadit is left out because it starts a separate browser even without a child.
    for (QAction *button : main->tb2->actions()) {
        if (button->data().toString() != u"Loadit"_s)
            button->trigger();
    }
    for (QAction *item : {main->GoBack, main->GoForward, main->GoRefresh, main->GoHome,
                          main->GoSearch, main->GoStop})
        item->trigger();
    main->text1->setEditText(u"http://h/"_s);
    main->Text1_Click();
    main->rez();
    EXPECT_EQ(main->windowTitle(), caption);
    // Asking for the active browser directly does raise the error, so the commands above have to
    // deal with a missing child themselves.
    EXPECT_THROW(main->activeWeb1(), rt::RuntimeError);
    EXPECT_EQ(ends, 0);
}

TEST_F(BrowserWindowTest, CommandsReachTheActiveChildAndStopSetsTheCaption)
{
    form1 *a = openChild();
    form1 *b = openChild();
    fake(a).simulateLoad(u"http://h/a1"_s, u"Title A"_s);
    fake(b).simulateLoad(u"http://h/b1"_s, u"Title B"_s);
    fake(b).simulateLoad(u"http://h/b2"_s, u"Title B2"_s);
    main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->frame()));

    main->tb2_ButtonClick(u"Back"_s);
    EXPECT_EQ(b->Web1->LocationURL(), u"http://h/b1"_s);
    main->GoForward->trigger();
    EXPECT_EQ(b->Web1->LocationURL(), u"http://h/b2"_s);
    main->tb2_ButtonClick(u"back"_s); // keys compare with case
    EXPECT_EQ(b->Web1->LocationURL(), u"http://h/b2"_s);

    main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(a->frame()));
    main->GoStop->trigger();
    EXPECT_TRUE(fake(a).operations().contains(u"stop"_s));
    EXPECT_FALSE(fake(b).operations().contains(u"stop"_s));
    EXPECT_EQ(main->windowTitle(), u"Title A"_s);
}

TEST_F(BrowserWindowTest, EnterNavigatesToTheTextExactlyAsTyped)
{
    form1 *child = openChild();
    // An entry that differs only in case: the completion of an editable QComboBox ignores case by
    // default and could turn the typed text into it.
    main->text1->addItem(u"http://h/ABC"_s);
    // Keys from the keyboard reach the box itself, which hands them to its edit field.
    main->text1->lineEdit()->clear();
    QTest::keyClicks(main->text1, u"http://h/abc"_s);
    QTest::keyClick(main->text1, Qt::Key_Return);
    EXPECT_EQ(fake(child).operations().last(), u"load http://h/abc"_s);
    EXPECT_EQ(history(main), (QStringList{u"http://h/ABC"_s, u"http://h/abc"_s}))
        << "only the before-navigation event adds to the list";

    QTest::keyClicks(main->text1, u"x"_s); // other keys only type
    // The keypad's key goes straight to the edit field this time, so both keys and both routes are
    // covered. Two operations in total show that typing x loaded nothing.
    QTest::keyClick(main->text1->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(fake(child).operations().last(), u"load http://h/abcx"_s);
    EXPECT_EQ(fake(child).operations().size(), 2);
}

TEST_F(BrowserWindowTest, LeavingTheAddressBoxNavigatesNowhere)
{
    form1 *child = openChild();
    fake(child).simulateLoad(u"http://h/first"_s);
    fake(child).simulateLoad(u"http://h/second"_s);
    // Makes the first entry current, so that the text typed below names a different one. The
    // record is copied after this, so whatever the change of index does is not counted.
    main->text1->setCurrentIndex(0);
    const QStringList before = fake(child).operations();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->text1->setFocus();
    main->text1->lineEdit()->selectAll();
    // Typed text that is another entry of the list, then the focus goes elsewhere.
    QTest::keyClicks(main->text1, u"http://h/second"_s);
    ASSERT_TRUE(main->text1->lineEdit()->hasFocus());
    child->Web1->setFocus();
    ASSERT_FALSE(main->text1->lineEdit()->hasFocus());
    EXPECT_EQ(fake(child).operations(), before);
    EXPECT_EQ(main->text1->currentText(), u"http://h/second"_s);

    // Choosing an entry from the list still navigates.
    main->text1->setCurrentIndex(0);
    QTest::keyClick(main->text1, Qt::Key_Down);
    EXPECT_EQ(fake(child).operations().mid(before.size()), QStringList{u"load http://h/second"_s});
}

TEST_F(BrowserWindowTest, WheelPicksFromTheListOnlyWithTheFocus)
{
    form1 *child = openChild();
    fake(child).simulateLoad(u"http://h/first"_s);
    fake(child).simulateLoad(u"http://h/second"_s);
    main->text1->setCurrentIndex(0);
    const QStringList before = fake(child).operations();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const auto wheelDown = [&] {
        // A delta of -120 is one notch towards the user, which moves a combo box to its next
        // entry. The event is sent directly to the box, so neither the pointer nor the focus
        // decides who receives it.
        const QPointF at(main->text1->rect().center());
        QWheelEvent wheel(at, main->text1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(main->text1, &wheel);
    };

    // With the focus on the page the box still gets the event and has to ignore it itself.
    child->Web1->setFocus();
    wheelDown();
    EXPECT_EQ(fake(child).operations(), before);
    EXPECT_EQ(main->text1->currentIndex(), 0);

    main->text1->setFocus();
    wheelDown();
    EXPECT_EQ(fake(child).operations().mid(before.size()), QStringList{u"load http://h/second"_s});
}

TEST_F(BrowserWindowTest, BrowserIsRefittedOnlyByItsTriggers)
{
    form1 *child = openChild();
    // In twips; at 15 to a pixel the browser starts at (64, 80) and is 241 by 154, so the pointer
    // at (5, 5) further down is on the form and not on the browser.
    const QRect design(960, 1200, 3615, 2310);
    EXPECT_EQ(placeOf(child->Web1), design);

    // Tiling, cascading and restoring resize the window but never the browser.
    main->TileH_Click();
    main->Cascade_Click();
    child->frame()->showNormal();
    child->frame()->resize(300, 250);
    EXPECT_EQ(placeOf(child->Web1), design);

    // The pointer over the uncovered ground.
    QTest::mouseMove(child, QPoint(5, 5));
    EXPECT_EQ(child->Web1->geometry(), fitted(child->ScaleWidth(), child->ScaleHeight()));

    // The frame changes first, so the earlier fit is out of date and the focus event has something
    // to correct.
    child->frame()->resize(400, 350);
    fake(child).simulateLoad(u"http://h/t"_s, u"Focus title"_s);
    fake(child).simulateFocus();
    EXPECT_EQ(child->Caption(), u"Focus title"_s);
    EXPECT_EQ(child->Web1->geometry(), fitted(child->ScaleWidth(), child->ScaleHeight()));

    // rez() fits the child's browser to the main window's inner size, not the child's. The last
    // check makes sure the two widths differ, or the comparison before it could not tell them
    // apart.
    main->rez();
    EXPECT_EQ(child->Web1->geometry(), fitted(main->ScaleWidth(), main->ScaleHeight()));
    EXPECT_NE(main->ScaleWidth(), child->ScaleWidth());
}

TEST_F(BrowserWindowTest, NewWindowOpensMaximisedUncaptionedAndGoesHome)
{
    for (int n = 1; n <= 2; ++n) {
        main->NewWin->trigger();
        const QList<form1 *> children = main->childForms();
        ASSERT_EQ(children.size(), n);
        form1 *child = children.last();
        EXPECT_TRUE(child->frame()->isMaximized());
        EXPECT_TRUE(child->Caption().isEmpty());
        EXPECT_EQ(placeOf(child->Web1), QRect(960, 1200, 3615, 2310));
        EXPECT_FALSE(fake(child).operations().isEmpty()) << "GoHome went nowhere";
    }
    EXPECT_EQ(Forms::all().last()->Name(), u"form1"_s);
}

TEST_F(BrowserWindowTest, TilesStackOrSitSideBySideFillingTheArea)
{
    for (int i = 0; i < 3; ++i)
        openChild();
    const QSize room = main->mdiArea->viewport()->size();
    main->TileH->trigger();
    // y is where the next window must start. Ending exactly at the room's height means no gap or
    // overlap, also when the height does not divide by three: 500 could be 167 + 167 + 166.
    int y = 0;
    for (form1 *child : main->childForms()) {
        const QRect g = child->frame()->geometry();
        EXPECT_EQ(g.x(), 0);
        EXPECT_EQ(g.width(), room.width());
        EXPECT_EQ(g.y(), y);
        y += g.height();
    }
    EXPECT_EQ(y, room.height());

    main->tilev->trigger();
    int x = 0;
    for (form1 *child : main->childForms()) {
        const QRect g = child->frame()->geometry();
        EXPECT_EQ(g.y(), 0);
        EXPECT_EQ(g.height(), room.height());
        EXPECT_EQ(g.x(), x);
        x += g.width();
    }
    EXPECT_EQ(x, room.width());
}

TEST_F(BrowserWindowTest, CascadeStaggersUsableWindowsWithTheActiveInFront)
{
    for (int i = 0; i < 3; ++i)
        openChild();
    const QList<form1 *> children = main->childForms();
    form1 *active = children.at(1);
    main->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(active->frame()));
    const QSize room = main->mdiArea->viewport()->size();
    main->Cascade->trigger();

    // Stacked from the first opened to the active one, each a title bar further in.
    const QList<form1 *> order{children.at(0), children.at(2), active};
    const QRect first = order.first()->frame()->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    EXPECT_GE(first.width(), room.width() / 2) << "a window too small to use";
    EXPECT_GE(first.height(), room.height() / 2);
    // The step is measured from the second window instead of assumed, and must hold for x and y
    // alike. With a step of 25 the corners are (0, 0), (25, 25) and (50, 50).
    const int step = order.at(1)->frame()->geometry().y();
    EXPECT_GT(step, 0);
    for (int i = 0; i < order.size(); ++i) {
        const QRect g = order.at(i)->frame()->geometry();
        EXPECT_FALSE(order.at(i)->frame()->isMaximized());
        EXPECT_EQ(g, QRect(QPoint(i * step, i * step), first.size())) << i;
        EXPECT_TRUE(QRect(QPoint(), room).contains(g)) << i;
    }
    EXPECT_EQ(main->ActiveForm(), active);
    const QList<QMdiSubWindow *> stacking = main->mdiArea->subWindowList(QMdiArea::StackingOrder);
    EXPECT_EQ(stacking.last(), active->frame());
}

TEST_F(BrowserWindowTest, WindowMenuListsTheOpenChildWindows)
{
    form1 *a = openChild();
    main->createForm1()->setCaption(u"Loaded, never shown"_s);
    form1 *b = openChild();
    a->setCaption(u"First & one"_s);
    b->setCaption(u"Second"_s);
    // Takes the place of opening the menu. It comes after the captions are set, so the entries
    // have to show the current ones.
    Q_EMIT main->Window->aboutToShow();
    QStringList entries;
    for (QAction *action : main->Window->actions()) {
        if (!action->isSeparator())
            entries << action->text();
    }
    // A single ampersand marks a shortcut letter, so the one in a caption is doubled. The form
    // never shown gets no entry and uses up no number.
    EXPECT_EQ(entries,
              (QStringList{u"&Arrange Windows"_s, u"&Cascade Windows"_s, u"Tile &Vertically"_s,
                           u"Tile &Horizontally"_s, u"&1 First && one"_s, u"&2 Second"_s}));
    // Index 5 counts the separator left out above: four commands, the separator, then the first
    // child.
    main->Window->actions().at(5)->trigger();
    EXPECT_EQ(main->ActiveForm(), a);
}

TEST_F(BrowserWindowTest, ShowHideMainToolbarTwiceGivesTheStripBack)
{
    const int before = main->mdiArea->height();
    main->mainhide->trigger();
    EXPECT_TRUE(main->picture1->isHidden());
    // Qt posts layout changes as events; delivering them here makes the new height readable
    // without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(main->mdiArea->height(), before);
    main->mainhide->trigger();
    EXPECT_FALSE(main->picture1->isHidden());
}

TEST_F(BrowserWindowTest, SeparateBrowserOpensEvenWithoutAChildAndFailsQuietly)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(u"opened"_s);
    const QString script = dir.filePath(u"browser.sh"_s);
    {
        // In a block of its own so that the file is closed before it is run; a script still open
        // for writing can fail to start.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"[$*]\" >> '%1'\n").arg(log).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("KZR_SEPARATE_BROWSER", script.toLocal8Bit());
    main->text1->setEditText(QString());
    main->tb2_ButtonClick(u"Loadit"_s);
    main->text1->setEditText(u"http://h/typed"_s);
    main->tb2->actions().at(6)->trigger();
    main->browser->trigger();
    QStringList lines;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(log);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            return lines.size() >= 3;
        },
        10000));
    // Separate processes may write in any order. Sorted, [] comes before [http because ] has a
    // lower character code than h.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{u"[]"_s, u"[]"_s, u"[http://h/typed]"_s}));

    qputenv("KZR_SEPARATE_BROWSER", "/nonexistent/browser");
    main->browser->trigger();
    main->tb2_ButtonClick(u"Loadit"_s);
    qunsetenv("KZR_SEPARATE_BROWSER");
    EXPECT_EQ(ends, 0);
}

TEST_F(BrowserWindowTest, ClosingAChildUnloadsItAndTheNextBecomesActive)
{
    form1 *a = openChild();
    // Opened last, so b is the active one. The QPointer turns null when the form is destroyed,
    // which a plain pointer could not show.
    QPointer<form1> b = openChild();
    const int loaded = Forms::Count();
    b->frame()->close();
    EXPECT_EQ(Forms::Count(), loaded - 1);
    // The form leaves Forms at once, but its deletion is deferred to the event loop; asking for
    // that event type carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(main->childForms(), QList<form1 *>{a});
    EXPECT_EQ(main->ActiveForm(), a);
}
