/*
 * Checks the category toolbar from its stored captions and pictures through to the browser windows
 * its items open. The fixture registers the control's server and sets the program folder, but
 * leaves the main window unloaded, so a test can first change settings, pictures or the
 * registration. After start(), a test either clicks the hosted control or calls the main window's
 * select handler directly. Results are read back from the control's properties, the current MDI
 * window and the operations logged by the fake browser engine. The settings store is the state
 * that survives restart(), so it carries captions from one run to the next.
 */
#include "ShellFixture.h"

#include "CategoryTable.h"
#include "FakeWebBackend.h"
#include "QtPrinters.h"
#include "SettingsStore.h"
#include "Toolbar1Component.h"
#include "ToolbarDispatchItems.h"
#include "ToolbarItemProperties.h"
#include "conf.h"
#include "form1.h"

#include <HostedControl.h>
#include <ServerRegistration.h>
#include <VariantConvert.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct ToolbarItem
{
    QString caption, key, picture, toolTip;
};

// Keeps the entries of the fake engine's log that begin with "load ", in log order, so an empty
// list means the window has navigated nowhere. The missing-engine case throws because the ASSERT
// macros cannot be used in a function that returns a value.
QStringList loads(form1 *child)
{
    FakeWebBackend *backend = FakeWebBackend::of(*child->Web1);
    if (!backend)
        throw std::runtime_error("browser is not on the fake engine");
    return backend->operations().filter(QRegularExpression(u"^load "_s));
}

// The close leaves a deferred deletion behind, which no event loop runs here. Sending the
// DeferredDelete events by hand destroys the window now, so that a later peek() finds it gone.
void closeByUser(form1 *child)
{
    child->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window with the real toolbar control, filled by the load sequence's fill step.
class CategoryToolbar : public ShellFixture
{
protected:
    // The server must be registered before the main window loads, or Toolbar1 is not created. If
    // registration fails, the ASSERT leaves SetUp at once and the test body is not run.
    void SetUp() override
    {
        ShellFixture::SetUp();
        QString error;
        ASSERT_EQ(ole::registerServer(QStringLiteral(STRIMLET_LIBRARY), &error), S_OK)
            << qPrintable(error);
        App::setPath(QStringLiteral(KZR_PROGRAM_DIR));
    }
    // Closes a dialog that a failed test left open and drops the shared reference to the toolbar
    // before the base class takes its turn. The reference sits in static state, so without the
    // reset it would carry over into the next test.
    void TearDown() override
    {
        if (conf *open = conf::holder().peek())
            open->Command1_Click();
        ToolbarItemProperties::setCategoryToolbarForTesting(nullptr);
        ShellFixture::TearDown();
    }

    // Loads the main window and restores it from the tray, as the user does after start-up.
    MDIForm1 *start()
    {
        MDIForm1 *main = loadMain();
        main->RestoreM_Click();
        // Throwing ends the test here, before the dispatch() call below would go through a null
        // control.
        if (!main->Toolbar1)
            throw std::runtime_error("Toolbar1 was not created");
        // The captions dialog reaches this window's toolbar, not the program's global one.
        ToolbarItemProperties::setCategoryToolbarForTesting(std::make_shared<ToolbarDispatchItems>(
            ole::ComPtr<IDispatch>(main->Toolbar1->dispatch())));
        return main;
    }
    // Ends this run's main window, as the next start finds things.
    void restart()
    {
        // The dialog's reference to the control goes first, because the control belongs to the
        // window deleted on the next line. After this, m_main must not be used until start() has
        // run again.
        ToolbarItemProperties::setCategoryToolbarForTesting(nullptr);
        delete m_main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The count comes back as a 16-bit variant, so iVal is the member to read. It includes the
    // last item, whose caption and key are empty.
    int itemCount() { return m_main->Toolbar1->get(strimlet::DISPID_NumberItems).get().iVal; }
    ToolbarItem item(int n)
    {
        // The control exposes one item at a time: this write picks item n, counted from 1, and the
        // four reads that follow refer to it. Calling item() therefore changes which item the
        // control has selected for reading.
        m_main->Toolbar1->let(strimlet::DISPID_Item, ole::Variant::i2(short(n)));
        auto text = [this](DISPID id) { return ole::toText(m_main->Toolbar1->get(id).get()); };
        return {text(strimlet::DISPID_ItemCaption), text(strimlet::DISPID_ItemKey),
                text(strimlet::DISPID_ItemPicture), text(strimlet::DISPID_ItemToolTip)};
    }
    QStringList captions()
    {
        QStringList list;
        for (int n = 1; n <= itemCount(); ++n)
            list << item(n).caption;
        return list;
    }
    // A click on slot n of the control, with the given button.
    void clickItem(int n, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *window = m_main->Toolbar1->window();
        // Aims at the middle of a slot 66.667 pixels wide, after a 15 pixel offset. Item 1 gives
        // 0.5 * 66.667 + 15 = 48 and item 7 gives 6.5 * 66.667 + 15 = 448, both cut to whole
        // pixels.
        const QPoint at(int((n - 0.5) * 66.667 + 15), 20);
        QTest::mousePress(window, button, {}, at);
        QTest::mouseRelease(window, button, {}, at);
    }
    // Calls the handler without going through the control, so a test can pass keys that no item
    // carries.
    void select(const QString &key)
    {
        QString id = key;
        short button = 1, shift = 0;
        float x = 0, y = 0;
        m_main->Toolbar1_ItemSelect(id, button, shift, x, y);
        EXPECT_EQ(id, key); // the handler never changes the key
    }
    // Uses peek(), which gives null for a window that is not held, so that looking does not itself
    // open a window.
    QList<form1 *> categoryWindowsHeld()
    {
        QList<form1 *> held;
        for (const Category &c : CategoryTable::all()) {
            if (form1 *w = m_main->categoryWindow(c.window).peek())
                held << w;
        }
        return held;
    }
    form1 *active() const
    {
        // currentSubWindow() still answers when the main window is not the active window of the
        // desktop, where activeSubWindow() may give null. The cast turns a child of another type
        // into null.
        QMdiSubWindow *frame = m_main->mdiArea->currentSubWindow();
        return frame ? qobject_cast<form1 *>(frame->widget()) : nullptr;
    }
};

const QStringList kDefaultCaptions{u"News"_s,       u"Business"_s,  u"Tools"_s,    u"Search"_s,
                                   u"Newsgroups"_s, u"Techo Fix"_s, u"Pointers"_s, QString()};

} // namespace

// Nothing is stored beforehand, so the captions seen are the built-in defaults.
TEST_F(CategoryToolbar, FirstStartShowsTheSevenCategoriesThenTheEmptyItemWithoutTooltips)
{
    start();
    ASSERT_EQ(itemCount(), 8);
    EXPECT_EQ(captions(), kDefaultCaptions);
    const QString folder = QStringLiteral(KZR_PROGRAM_DIR);
    const QStringList keys{u"xone"_s,  u"xtwo"_s,  u"xthree"_s,   u"xfour"_s,
                           u"xfive"_s, u"xcool"_s, u"Pointers"_s, QString()};
    const QStringList pictures{u"one"_s,  u"two"_s, u"three"_s, u"four"_s,
                               u"five"_s, u"six"_s, u"seven"_s};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const ToolbarItem it = item(n);
        EXPECT_EQ(it.key, keys.at(n - 1));
        EXPECT_EQ(it.toolTip, QString());
        // The eighth item is tested for first because the picture list has seven entries, and
        // at(7) would be out of range. Item 3 is expected to give the program folder followed by
        // "/three.ico".
        EXPECT_EQ(it.picture,
                  n == 8 ? QString() : folder + u"/"_s + pictures.at(n - 1) + u".ico"_s);
    }
    // The fill step only reads the store.
    EXPECT_EQ(GetSetting(u"moKZR3"_s, u"Buts"_s, u"tsone"_s, u"<absent>"_s), u"<absent>");
    // Filling the toolbar creates no category window; those wait until an item is selected.
    EXPECT_TRUE(m_main->childForms().isEmpty());
}

// A stored empty text differs from a missing one: item 1 shows nothing instead of "News", while
// item 2, with no entry, still shows "Business". Blanks are not trimmed and 300 characters are not
// cut.
TEST_F(CategoryToolbar, StoredCaptionsAreShownExactlyEmptyOnesIncluded)
{
    const QString longCaption(300, u'W');
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsone"_s, QString());
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsthree"_s, u"   "_s);
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsfive"_s, u"Grüße ✓ Ньюс"_s);
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tscool"_s, longCaption);
    start();
    EXPECT_EQ(captions(), QStringList({QString(), u"Business"_s, u"   "_s, u"Search"_s,
                                       u"Grüße ✓ Ньюс"_s, longCaption, u"Pointers"_s, QString()}));
}

TEST_F(CategoryToolbar, SavingAnEmptyCaptionShowsItEmptyNowAndAtTheNextStart)
{
    start();
    conf::open();
    conf *dialog = conf::holder().peek();
    ASSERT_NE(dialog, nullptr);
    dialog->SITE2->clear();
    dialog->site4->setText(u"Find"_s);
    // Command2 saves, and the running toolbar takes the new captions at once, each also becoming
    // the tooltip. Item 7 has no box in the dialog, so its tooltip stays empty.
    dialog->Command2->click();
    EXPECT_EQ(item(2).caption, QString());
    EXPECT_EQ(item(4).caption, u"Find");
    EXPECT_EQ(item(4).toolTip, u"Find");
    EXPECT_EQ(item(7).toolTip, QString());

    // Only the store links the two runs, so the empty caption of item 2 below shows that the empty
    // text was written and did not fall back to "Business".
    restart();
    start();
    EXPECT_EQ(captions(), QStringList({u"News"_s, QString(), u"Tools"_s, u"Find"_s, u"Newsgroups"_s,
                                       u"Techo Fix"_s, u"Pointers"_s, QString()}));
    // A new run sets no tooltips until the dialog opens.
    EXPECT_EQ(item(4).toolTip, QString());
}

TEST_F(CategoryToolbar, OpeningTheDialogAndClosingItReappliesTheStoredCaptions)
{
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tstwo"_s, u"Money"_s);
    start();
    EXPECT_EQ(item(2).caption, u"Money");
    // Changed behind the running toolbar's back.
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tstwo"_s, u"Cash"_s);
    conf::open();
    conf::holder().peek()->site5->setText(u"Not saved"_s);
    // Command1 closes without saving, so item 5 keeps "Newsgroups" in spite of the text typed
    // above. Item 2 still moves from "Money" to "Cash", since the captions are read from the store
    // again.
    conf::holder().peek()->Command1->click();
    const QStringList expected{u"News"_s,   u"Cash"_s,       u"Tools"_s,
                               u"Search"_s, u"Newsgroups"_s, u"Techo Fix"_s};
    // The loop stops at 6 because the dialog covers the first six items. Their tooltips now equal
    // their captions, while items 7 and 8 get none.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(item(n).caption, expected.at(n - 1));
        EXPECT_EQ(item(n).toolTip, expected.at(n - 1));
    }
    EXPECT_EQ(item(7).toolTip, QString());
    EXPECT_EQ(item(8).toolTip, QString());
}

TEST_F(CategoryToolbar, ClickingAnItemBringsItsOwnWindowForwardWithAnyButton)
{
    start();
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    for (const Category &c : CategoryTable::all()) {
        SCOPED_TRACE(c.key.toString().toStdString());
        // The remainder spreads the three buttons over the items: item 1 uses the right button,
        // item 2 the middle one, item 3 the left one, and then the cycle repeats.
        clickItem(c.item, buttons[c.item % 3]);
        form1 *window = m_main->categoryWindow(c.window).peek();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(active(), window);
        EXPECT_TRUE(window->frame()->isMaximized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->Caption(), QString()); // no category caption
        EXPECT_TRUE(loads(window).isEmpty());
        // rez fitted the browser of the window now active.
        EXPECT_EQ(window->Web1->Width(), m_main->ScaleWidth());
        EXPECT_EQ(window->Web1->Height(), m_main->ScaleHeight());
        // Each click must add exactly one window, so the count equals the item number. This relies
        // on the table listing its categories in item order from 1 to 7.
        EXPECT_EQ(m_main->childForms().size(), c.item);
    }
    // Back to a window that is already open, behind the others: the same one comes forward.
    form1 *news = m_main->News.peek();
    clickItem(1, Qt::RightButton);
    EXPECT_EQ(active(), news);
    EXPECT_EQ(m_main->childForms().size(), 7);
}

TEST_F(CategoryToolbar, SelectionKeepsTheWindowsPageAndNavigatesNothing)
{
    start();
    // get() creates the window if needed, so Business can be given a page and a caption before its
    // item has ever been selected.
    form1 *business = m_main->Business.get();
    business->Web1->Navigate(u"https://business.test/"_s);
    business->setCaption(u"Business and Finance"_s);
    // Puts another window in front, so that the next selection has to bring Business forward and
    // does not merely find it there.
    select(u"xfour"_s);
    ASSERT_EQ(active(), m_main->Search.peek());
    select(u"xtwo"_s);
    EXPECT_EQ(active(), business);
    EXPECT_EQ(loads(business), QStringList{u"load https://business.test/"_s});
    EXPECT_EQ(business->Web1->LocationURL(), u"https://business.test/");
    EXPECT_EQ(business->Caption(), u"Business and Finance");
    EXPECT_EQ(m_main->childForms().size(), 2);
}

TEST_F(CategoryToolbar, ClosedCategoryWindowOpensNewAndEmpty)
{
    start();
    select(u"xfour"_s);
    form1 *search = m_main->Search.peek();
    ASSERT_NE(search, nullptr);
    search->Web1->Navigate(u"https://search.test/"_s);
    search->setCaption(u"Search The Net"_s);
    // Destroys the window together with its page and caption. The new window is judged by its
    // empty state below, as comparing pointers would prove nothing: the freed address may be used
    // again.
    closeByUser(search);

    select(u"xfour"_s);
    form1 *again = m_main->Search.peek();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(active(), again);
    EXPECT_TRUE(loads(again).isEmpty());
    EXPECT_EQ(again->Web1->LocationURL(), QString());
    EXPECT_EQ(again->Caption(), QString());
    EXPECT_EQ(m_main->childForms().size(), 1);
}

TEST_F(CategoryToolbar, KeysOfNoCategoryOpenNothing)
{
    start();
    // The eighth item, clicked in the part of its slot that the control's width shows.
    QWidget *window = m_main->Toolbar1->window();
    // clickItem(8) would aim at the middle of the slot, x = 515. This click lands three pixels
    // inside the right edge instead, whatever the width of the control.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() - 3, 20));
    EXPECT_TRUE(categoryWindowsHeld().isEmpty());
    // Keys match exactly, with no folding of case and no trimming: "Pointers" is a key but
    // "pointers" is not, and "xone " fails on its trailing blank. "News" is a caption, and
    // captions are not accepted as keys.
    for (const char16_t *key :
         {u"", u"XONE", u"Xone", u"pointers", u"POINTERS", u"xone ", u" xtwo", u"NONE", u"News"}) {
        SCOPED_TRACE(QStringView(key).toString().toStdString());
        select(QString::fromUtf16(key));
        EXPECT_TRUE(categoryWindowsHeld().isEmpty());
        EXPECT_TRUE(m_main->childForms().isEmpty());
    }
}

TEST_F(CategoryToolbar, LoadPointersThenGoPointersPageUseTheOneAdsWindow)
{
    start();
    // The item before either command: an empty window.
    clickItem(7);
    form1 *ads = m_main->Ads.peek();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(loads(ads).isEmpty());
    // Moves the News window to the front, so the active window check after Command4 proves that
    // the command brought the Ads window back. News is also the second of the two windows counted
    // at the end.
    select(u"xone"_s);

    const QString page = MDIForm1::pointersPage();
    m_main->Command4->click();
    EXPECT_EQ(m_main->Ads.peek(), ads);
    EXPECT_EQ(active(), ads);
    EXPECT_TRUE(ads->frame()->isMaximized());
    EXPECT_EQ(loads(ads), QStringList{u"load "_s + page});
    EXPECT_EQ(ads->Caption(), QString());

    // Pointy loads the page again although it is already there, and sets the caption that Command4
    // left empty.
    m_main->Pointy->trigger();
    EXPECT_EQ(m_main->Ads.peek(), ads);
    EXPECT_EQ(loads(ads), QStringList({u"load "_s + page, u"load "_s + page}));
    EXPECT_EQ(ads->Caption(), u"Pointers Page");
    EXPECT_TRUE(ads->frame()->isMaximized());
    EXPECT_EQ(m_main->childForms().size(), 2);
    EXPECT_TRUE(page.startsWith(u"http://www.morlanth.example/"_s));
}

TEST_F(CategoryToolbar, GoPointersPageAloneOpensTheAdsWindowCaptioned)
{
    start();
    m_main->Pointy->trigger();
    form1 *ads = m_main->Ads.peek();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(active(), ads);
    EXPECT_EQ(ads->Caption(), u"Pointers Page");
    EXPECT_EQ(loads(ads).size(), 1);
    // Selecting its item afterwards neither navigates nor recaptions it.
    clickItem(7);
    EXPECT_EQ(loads(ads).size(), 1);
    EXPECT_EQ(ads->Caption(), u"Pointers Page");
}

// Pictures the fill step cannot load: the item is counted all the same and keeps its place.
TEST_F(CategoryToolbar, MissingOrDamagedPictureLeavesTheItemWorkingWithoutIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir program(QStringLiteral(KZR_PROGRAM_DIR));
    for (const char *name : {"one.ico", "two.ico", "five.ico", "six.ico", "seven.ico"})
        ASSERT_TRUE(QFile::copy(program.filePath(QLatin1String(name)),
                                QDir(folder.path()).filePath(QLatin1String(name))));
    // three.ico is missing, four.ico is no picture.
    QFile damaged(QDir(folder.path()).filePath(u"four.ico"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end. It is 4 bytes plus the 7 letters of "garbage", 11 in all.
    damaged.write("\x00\x00\x01\x00garbage", 11);
    damaged.close();
    App::setPath(folder.path());

    start();
    ASSERT_EQ(itemCount(), 8);
    EXPECT_EQ(item(3).key, u"xthree");
    EXPECT_EQ(item(4).key, u"xfour");
    EXPECT_EQ(item(5).key, u"xfive");
    EXPECT_EQ(item(8).key, QString());
    // Clicks go by position, so reaching Tool, Search and Sift from slots 3, 4 and 5 shows that
    // the items without a picture still take up their full slots.
    clickItem(3);
    ASSERT_NE(m_main->Tool.peek(), nullptr);
    EXPECT_EQ(active(), m_main->Tool.peek());
    clickItem(4);
    EXPECT_EQ(active(), m_main->Search.peek());
    clickItem(5);
    EXPECT_EQ(active(), m_main->Sift.peek());
}

TEST_F(CategoryToolbar, DamagedSettingsFileGivesTheDefaults)
{
    const QString file = SettingsStore::filePath(u"moKZR3"_s);
    // The settings folder may not exist yet, and opening the file for writing would not create it.
    QDir().mkpath(QFileInfo(file).path());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[Buts\ntsone=\\q\x01\xff\xfe\n[[");
    damaged.close();
    start();
    // The broken file does name tsone, yet item 1 shows its default just like the items the file
    // does not mention.
    EXPECT_EQ(captions(), kDefaultCaptions);
}

TEST_F(CategoryToolbar, WithoutTheControlTheWindowStillLoadsAndThePointersCommandsWork)
{
    ASSERT_EQ(ole::unregisterServer(QStringLiteral(STRIMLET_LIBRARY)), S_OK);
    // Calls loadMain() directly, since start() throws when Toolbar1 is missing.
    MDIForm1 *main = loadMain();
    EXPECT_FALSE(main->Toolbar1);
    EXPECT_TRUE(main->isLoaded());
    main->RestoreM_Click();
    main->Command4->click();
    ASSERT_NE(main->Ads.peek(), nullptr);
    EXPECT_EQ(loads(main->Ads.peek()).size(), 1);
}
