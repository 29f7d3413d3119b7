/*
 * Checks what picking a site from the main window's directory boxes does: a category window is
 * created or reused, told to load the address and brought forward, and an entry is appended to the
 * history box text1. Category windows sit in holders on the main window, where peek() shows
 * whether one exists and get() creates it. The fake engine records its operations, and the tests
 * read those to see what was asked for. The last fixture repeats a pick on the real engine, where
 * a load can fail and takes time.
 */
#include "ShellFixture.h"

#include "FakeWebBackend.h"
#include "QtPrinters.h"
#include "SiteDirectories.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Throws because the ASSERT macros need a function returning void, and this one returns a
// reference. googletest reports the exception as a failure of the running test.
FakeWebBackend &fake(form1 *child)
{
    FakeWebBackend *backend = FakeWebBackend::of(*child->Web1);
    if (!backend)
        throw std::runtime_error("the shell tests need the fake web engine");
    return *backend;
}

// The anchored pattern keeps load requests alone, so other recorded operations do not disturb the
// counts.
QStringList loads(form1 *child)
{
    return fake(child).operations().filter(QRegularExpression(u"^load "_s));
}

// Reads the list items and not the edit field, so a placeholder shown as the current text does not
// appear here.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// An unknown title gives an empty string instead of a failure, so a misspelt title shows up later
// as a failed comparison.
QString addressOf(SiteDirectoryId id, const char16_t *title)
{
    const Site *site = SiteDirectories::find(SiteDirectories::of(id), title);
    return site ? site->address.toString() : QString();
}

} // namespace

class SiteDirectoryPick : public ShellFixture
{
protected:
    // The base must run first, since it installs the fake engine that windows opened later will
    // use. Loading leaves the main window in the tray, and RestoreM_Click brings it out so that
    // child windows can be shown.
    void SetUp() override
    {
        ShellFixture::SetUp();
        main = loadMain();
        main->RestoreM_Click();
    }

    // Puts a title into the box as a pick from its list does, then runs the box's click.
    void pick(QComboBox *box, const QString &title)
    {
        const int index = box->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A failed ASSERT leaves this helper alone; the calling test is marked as failed but goes
        // on.
        ASSERT_GE(index, 0) << title.toStdString();
        // setCurrentIndex() does not emit activated(), which Qt reserves for choices made by the
        // user, so the signal is emitted by hand after the index is set.
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    void closeByUser(form1 *child)
    {
        child->frame()->close();
        // Closing may leave the deletion as a posted event. It is delivered here so that callers
        // can check at once that the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The same window the base keeps in m_main. The base TearDown deletes it, so it must not be
    // deleted here.
    MDIForm1 *main = nullptr;
};

TEST_F(SiteDirectoryPick, LoadFillsEachListInTableOrderAndKeepsThePlaceholders)
{
    for (const SiteDirectory &directory : SiteDirectories::all()) {
        QComboBox *box = main->siteDirectoryBox(directory.id);
        SCOPED_TRACE(directory.control.toString().toStdString());
        QStringList titles;
        for (const Site &site : directory.sites)
            titles << site.title.toString();
        EXPECT_EQ(entries(box), titles);
        // The placeholder is shown as text but is no list item, so it cannot be picked.
        EXPECT_EQ(box->currentText(), directory.placeholder);
        EXPECT_FALSE(entries(box).contains(directory.placeholder.toString()));
    }
    EXPECT_EQ(main->sites->itemText(0), u"CitySearch Sydney");
    EXPECT_EQ(main->tools->itemText(main->tools->count() - 1), u"Morlanth");
    // Filling opened no window.
    EXPECT_TRUE(main->childForms().isEmpty());
}

TEST_F(SiteDirectoryPick, FirstPickCreatesTheCategoryWindowLaterPicksReuseIt)
{
    EXPECT_EQ(main->Business.peek(), nullptr);
    pick(main->finance, u"Citibank"_s);
    form1 *business = main->Business.peek();
    ASSERT_NE(business, nullptr);
    // Compares the whole list, so one pick must cause exactly one load.
    EXPECT_EQ(loads(business), QStringList{u"load https://www.citibank.com/"_s});
    EXPECT_EQ(main->mdiArea->currentSubWindow(), business->frame());
    EXPECT_TRUE(business->frame()->isMaximized());
    EXPECT_EQ(main->News.peek(), nullptr);
    EXPECT_EQ(main->Tool.peek(), nullptr);

    // Same window, second load: the pick navigates the existing child and adds no other.
    pick(main->finance, u"ANZ Bank"_s);
    EXPECT_EQ(main->Business.peek(), business);
    EXPECT_EQ(loads(business).size(), 2);
    EXPECT_EQ(main->childForms().size(), 1);
    // The one address without a scheme is handed over as stored and opens as a web address.
    pick(main->finance, u"PC Financial Network"_s);
    // Checks the host after "://" without fixing the scheme, since that is added on the way and is
    // not part of the stored address.
    ASSERT_EQ(loads(business).size(), 3);
    EXPECT_TRUE(loads(business).last().contains(u"://www.pcfn.com"_s))
        << loads(business).last().toStdString();

    // A News pick goes to its own window and brings that one forward.
    pick(main->sites, u"The Age"_s);
    form1 *news = main->News.peek();
    ASSERT_NE(news, nullptr);
    EXPECT_NE(news, business);
    EXPECT_EQ(main->mdiArea->currentSubWindow(), news->frame());
    // The count for the finance window is unchanged, so the news pick did not navigate it as well.
    EXPECT_EQ(loads(business).size(), 3);
}

TEST_F(SiteDirectoryPick, EveryPickAppendsTheWindowsAddressToTheHistory)
{
    const QString citibank = addressOf(SiteDirectoryId::Finance, u"Citibank");
    pick(main->finance, u"Citibank"_s);
    // The before-navigation rule adds the address once; the pick appends its own entry.
    EXPECT_EQ(entries(main->text1), QStringList({citibank, citibank}));
    pick(main->finance, u"Citibank"_s);
    // The first pick gives two entries, but repeating it adds one, making three and not four: the
    // navigation rule does not add an address that is already listed, while the pick appends
    // regardless.
    EXPECT_EQ(entries(main->text1), QStringList({citibank, citibank, citibank}));
    // Picking the site already shown still requests it again.
    EXPECT_EQ(loads(main->Business.peek()).size(), 2);
}

TEST_F(SiteDirectoryPick, TheAppendedEntryIsThePickedSiteWhileItsPageIsStillToCome)
{
    // The window is created ahead of the pick so that its engine can be told to leave loads
    // unfinished before the first request arrives.
    form1 *tool = main->Tool.get();
    fake(tool).setCompletesLoads(false);
    pick(main->tools, u"Jasc"_s);
    ASSERT_EQ(loads(tool).size(), 1);
    ASSERT_EQ(tool->Web1->LocationURL(), QString()) << "the page has not come yet";
    EXPECT_EQ(entries(main->text1), QStringList({addressOf(SiteDirectoryId::Tools, u"Jasc")}));

    // The next request is still under way when the pick logs it: not the page shown before.
    fake(tool).simulateLoad(addressOf(SiteDirectoryId::Tools, u"Jasc"));
    // Counted after simulateLoad(), which may add entries of its own. The old count is also the
    // index of the next entry: with 2 entries, the new one is item 2.
    const int before = main->text1->count();
    pick(main->tools, u"Morlanth"_s);
    EXPECT_EQ(loads(tool).size(), 2);
    ASSERT_EQ(main->text1->count(), before + 1);
    // The window still shows Jasc at this point. Logging the shown page would put Jasc here
    // instead of Morlanth.
    EXPECT_EQ(main->text1->itemText(before), addressOf(SiteDirectoryId::Tools, u"Morlanth"));
}

TEST_F(SiteDirectoryPick, TextMatchingNoTitleNavigatesNothingButShowsTheWindow)
{
    // Wrong case, a trailing space, a leading space, a title belonging to another directory, and
    // no text: near misses that must not be matched loosely.
    const char16_t *texts[] = {u"citibank", u"Citibank ", u" Citibank", u"The Age", u""};
    for (const char16_t *text : texts) {
        SCOPED_TRACE(QStringView(text).toString().toStdString());
        main->finance->setEditText(QString::fromUtf16(text));
        const int before = main->text1->count();
        // The handler is called directly because no list item is chosen; it has to work from the
        // text in the edit field.
        main->finance_Click();
        form1 *business = main->Business.peek();
        ASSERT_NE(business, nullptr);
        EXPECT_TRUE(loads(business).isEmpty());
        EXPECT_EQ(main->mdiArea->currentSubWindow(), business->frame());
        EXPECT_TRUE(business->frame()->isMaximized());
        ASSERT_EQ(main->text1->count(), before + 1);
        // The window has loaded nothing, so the address appended for it is empty, but an entry is
        // still made.
        EXPECT_EQ(main->text1->itemText(before), QString());
        EXPECT_EQ(main->finance->currentText(), QString::fromUtf16(text));
    }
    EXPECT_EQ(main->childForms().size(), 1);
}

TEST_F(SiteDirectoryPick, TypingInTheEditFieldPicksNothing)
{
    QLineEdit *edit = main->finance->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, u"Citibank"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clear();
    QTest::keyClicks(edit, u"citibank"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    edit->clear();
    QTest::keyClicks(edit, u"ANZ Bank"_s);
    // Sent by hand, so leaving the field is tested without real keyboard focus having to move.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(main->Business.peek(), nullptr);
    // An editable QComboBox by default adds typed text to its list on Return, so the unchanged
    // count shows that neither spelling was inserted.
    EXPECT_EQ(main->finance->count(), 53);
    EXPECT_EQ(main->text1->count(), 0);
}

TEST_F(SiteDirectoryPick, WindowClosedByTheUserComesBackNewOnTheNextPick)
{
    pick(main->sites, u"Wired News"_s);
    // A QPointer turns null when its object is deleted, which is how the test proves that closing
    // destroyed the window and did not merely hide it.
    QPointer<form1> first = main->News.peek();
    ASSERT_TRUE(first);
    closeByUser(first);
    EXPECT_FALSE(first);
    EXPECT_FALSE(main->News.isHeld());

    pick(main->sites, u"Wired News"_s);
    form1 *second = main->News.peek();
    ASSERT_NE(second, nullptr);
    // A single load means the new window begins with its own record and carries nothing over from
    // the closed one.
    EXPECT_EQ(loads(second), QStringList{u"load https://www.wired.com/"_s});
    EXPECT_EQ(main->mdiArea->currentSubWindow(), second->frame());
    EXPECT_EQ(main->childForms().size(), 1);
}

TEST_F(SiteDirectoryPick, ClosedCategoryWindowReopensEmpty)
{
    form1 *search = main->Search.get();
    fake(search).simulateLoad(u"https://search.test/"_s, u"Search page"_s);
    search->setCaption(u"Search The Net"_s);
    closeByUser(search);

    form1 *again = main->Search.get();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(main->Search.isHeld());
    EXPECT_EQ(again->Web1->LocationURL(), QString());
    EXPECT_EQ(again->Caption(), QString());
    // Compares addresses of the holders: the lookup by enum must return the member itself, or the
    // two ways of reaching a window could disagree.
    EXPECT_EQ(&main->categoryWindow(CategoryWindow::Search), &main->Search);
    EXPECT_EQ(&main->categoryWindow(CategoryWindow::Ads), &main->Ads);
}

// The real engine: a site that cannot be reached from here still gets its window and entry.
class SiteDirectoryPickRealEngine : public SiteDirectoryPick
{
protected:
    // Calls the base fixture's SetUp directly, because the parent's version would load the main
    // window with the fake still installed. The factory is cleared between the two steps: the base
    // sets it, and windows created from loadMain() on must get the real engine.
    void SetUp() override
    {
        ShellFixture::SetUp();
        WebBrowser::setBackendFactoryForTesting({});
        main = loadMain();
        main->RestoreM_Click();
    }
};

TEST_F(SiteDirectoryPickRealEngine, UnreachableSiteStillShowsTheWindowAndLogsItsAddress)
{
    // The maker's address lies under a name that never resolves.
    const QString maker = addressOf(SiteDirectoryId::Tools, u"Morlanth");
    ASSERT_TRUE(maker.contains(u".example/"_s));
    pick(main->tools, u"Morlanth"_s);
    form1 *tool = main->Tool.peek();
    ASSERT_NE(tool, nullptr);
    // Confirms that the real engine is in use; with the fake in place the rest would prove nothing
    // about failed loads.
    ASSERT_EQ(FakeWebBackend::of(*tool->Web1), nullptr);
    EXPECT_EQ(main->mdiArea->currentSubWindow(), tool->frame());
    EXPECT_TRUE(tool->frame()->isMaximized());
    EXPECT_FALSE(entries(main->text1).isEmpty());

    // The engine's error page keeps the address; the next pick logs it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->Web1->LocationURL() == maker; }, 30000));
    // Taken after the wait, so entries added while the first load was failing are not counted as
    // part of the second pick.
    const int before = main->text1->count();
    pick(main->tools, u"Morlanth"_s);
    EXPECT_EQ(main->Tool.peek(), tool);
    ASSERT_EQ(main->text1->count(), before + 1);
    EXPECT_EQ(main->text1->itemText(before), maker);
}
