/*
 * Checks the dialog that edits the six toolbar captions, from its first defaults through saving,
 * closing and reopening. The CaptionsDialog tests give it a recording toolbar and a private
 * settings folder, then compare the text boxes, the stored settings and the calls the toolbar
 * received. The state they share is conf::holder(): get() yields the open dialog or makes one,
 * peek() only looks, and both Save and Close empty it. The last test reaches the dialog through
 * the main window's button instead.
 */
#include "conf.h"

#include "ShellFixture.h"

#include "QtPrinters.h"
#include "SettingsStore.h"
#include "TestConfigHome.h"
#include "ToolbarItemProperties.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

// The test keeps the toolbar; the dialog only borrows it.
template <typename T> std::shared_ptr<ToolbarItemProperties> borrowed(T &toolbar)
{
    // Aliasing an empty shared_ptr gives a pointer without an owner count, so nothing is deleted
    // when the last copy goes. The toolbar must therefore outlive every copy.
    return std::shared_ptr<ToolbarItemProperties>(std::shared_ptr<void>(), &toolbar);
}

// Records what the dialog asks of the toolbar, item by item.
class RecordingToolbar : public ToolbarItemProperties
{
public:
    struct Item
    {
        QString caption, toolTip;
        int captionWrites = 0;
    };
    // Entries appear only when a caption or tooltip is written; selecting an item with setItem
    // adds none.
    std::map<int, Item> items;
    QStringList calls;
    // The item that later writes go to. Before the first setItem it is 0, so a caption written too
    // early would land in entry 0 and not in a real item.
    int current = 0;

    void setItem(short item) override
    {
        current = item;
        calls << u"Item=%1"_s.arg(item);
    }
    void setItemCaption(const QString &caption) override
    {
        items[current].caption = caption;
        ++items[current].captionWrites;
        calls << u"ItemCaption=%1"_s.arg(caption);
    }
    void setItemToolTip(const QString &text) override
    {
        items[current].toolTip = text;
        calls << u"ItemToolTip=%1"_s.arg(text);
    }
};

class CaptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the dialog is made, because opening it already writes to the toolbar.
        ToolbarItemProperties::setCategoryToolbarForTesting(borrowed(toolbar));
    }
    void TearDown() override
    {
        // A dialog left open would stay in the shared holder and be found by the next test. This
        // click closes it without storing anything.
        if (conf *open = conf::holder().peek())
            open->Command1_Click();
        // The borrowed pointer has to go before the toolbar member is destroyed with the fixture.
        ToolbarItemProperties::setCategoryToolbarForTesting(nullptr);
    }

    static QString stored(const char16_t *key)
    {
        // The unusual default tells a key that was never written from one that holds an empty
        // string.
        return GetSetting(u"moKZR3"_s, u"Buts"_s, QString::fromUtf16(key), u"<absent>"_s);
    }
    static QStringList boxes(conf *dialog)
    {
        return {dialog->SITE1->text(), dialog->SITE2->text(), dialog->SITE3->text(),
                dialog->site4->text(), dialog->site5->text(), dialog->SiTe6->text()};
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty settings
    // folder.
    TestConfigHome home;
    RecordingToolbar toolbar;
};

} // namespace

TEST_F(CaptionsDialog, FirstOpenShowsDefaultsAndAppliesThemWithTooltips)
{
    conf *dialog = conf::holder().get();
    EXPECT_EQ(boxes(dialog), QStringList({u"News"_s, u"Business"_s, u"Tools"_s, u"Search"_s,
                                          u"Newsgroups"_s, u"Techo Fix"_s}));
    // Item first, then caption and tooltip of that item.
    ASSERT_EQ(toolbar.calls.size(), 18);
    // Six items with three calls each make the 18; item n starts at call (n - 1) * 3, so item 6
    // starts at 15.
    EXPECT_EQ(toolbar.calls.mid(0, 3),
              QStringList({u"Item=1"_s, u"ItemCaption=News"_s, u"ItemToolTip=News"_s}));
    EXPECT_EQ(toolbar.calls.mid(15, 3),
              QStringList({u"Item=6"_s, u"ItemCaption=Techo Fix"_s, u"ItemToolTip=Techo Fix"_s}));
    EXPECT_EQ(toolbar.items.count(7), 0u);
    EXPECT_EQ(stored(u"tsone"), u"<absent>"); // opening writes nothing
}

TEST_F(CaptionsDialog, SaveStoresExactlyWhatWasTypedAndTheNextOpenReadsItBack)
{
    conf *dialog = conf::holder().get();
    // The awkward inputs are an emptied box, blanks alone, text beyond ASCII and 300 characters.
    // None may be trimmed, shortened or replaced by a default.
    dialog->SITE1->setText(QString());
    dialog->SITE3->setText(u"   "_s);
    dialog->site5->setText(u"Grüße ✓ news"_s);
    dialog->SiTe6->setText(QString(300, u'x'));
    // Drops the 18 calls made by opening, so that the count below covers the save alone.
    toolbar.calls.clear();
    dialog->Command2->click();

    // An empty result, not the "<absent>" default, shows that the cleared caption was really
    // stored.
    EXPECT_EQ(stored(u"tsone"), QString());
    EXPECT_EQ(stored(u"tstwo"), u"Business");
    EXPECT_EQ(stored(u"tsthree"), u"   ");
    EXPECT_EQ(stored(u"tsfour"), u"Search");
    EXPECT_EQ(stored(u"tsfive"), u"Grüße ✓ news");
    EXPECT_EQ(stored(u"tscool"), QString(300, u'x'));
    EXPECT_EQ(toolbar.items[1].caption, QString());
    EXPECT_EQ(toolbar.items[3].toolTip, u"   ");
    EXPECT_EQ(toolbar.items[5].caption, u"Grüße ✓ news");
    EXPECT_EQ(toolbar.calls.size(), 18);

    // Save let go of the dialog: the next open is a new one, filled from the store.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(conf::holder().peek(), nullptr);
    conf *again = conf::holder().get();
    EXPECT_NE(again, dialog);
    EXPECT_EQ(boxes(again), QStringList({QString(), u"Business"_s, u"   "_s, u"Search"_s,
                                         u"Grüße ✓ news"_s, QString(300, u'x')}));
}

TEST_F(CaptionsDialog, CloseWritesNothingButOpeningHadReappliedTheStoredCaptions)
{
    // Stored before the dialog exists, so the first fill has to pick it up.
    SaveSetting(u"moKZR3"_s, u"Buts"_s, u"tsfour"_s, u"Find"_s);
    conf *dialog = conf::holder().get();
    EXPECT_EQ(toolbar.items[4].caption, u"Find");
    EXPECT_EQ(toolbar.items[4].toolTip, u"Find");
    dialog->site4->setText(u"Changed"_s);
    // A snapshot taken after the edit; if it is unchanged after the click, closing sent nothing to
    // the toolbar.
    const QStringList before = toolbar.calls;
    dialog->Command1->click();
    EXPECT_EQ(toolbar.calls, before);
    EXPECT_EQ(stored(u"tsfour"), u"Find");
    EXPECT_EQ(conf::holder().peek(), nullptr);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(CaptionsDialog, OpenWhileOpenBringsTheSameDialogForward)
{
    conf::open();
    conf *first = conf::holder().peek();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->SITE2->setText(u"Unsaved"_s);
    conf::open();
    EXPECT_EQ(conf::holder().peek(), first);
    EXPECT_EQ(first->SITE2->text(), u"Unsaved");
    // One write in total shows that the second open did not fill the dialog again, which would
    // also have lost the unsaved text.
    EXPECT_EQ(toolbar.items[2].captionWrites, 1);
}

TEST_F(CaptionsDialog, DamagedSettingsFileReadsAsDefaultsAndSaveStillStores)
{
    const QString file = SettingsStore::filePath(u"moKZR3"_s);
    // Nothing has been stored yet, so the folder may not exist and the file could not be created.
    QDir().mkpath(QFileInfo(file).path());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The section header is never closed and the value ends in bytes that are not valid UTF-8.
    damaged.write("[Buts\ntsone=\\q\x01\xff\xfe");
    // Closing flushes the bytes to disk before the dialog reads the file.
    damaged.close();

    conf *dialog = conf::holder().get();
    EXPECT_EQ(dialog->SITE1->text(), u"News");
    dialog->SITE1->setText(u"Headlines"_s);
    dialog->command2_Click();
    EXPECT_EQ(stored(u"tsone"), u"Headlines");
    // The save emptied the holder, so this get() makes a second dialog that reads the repaired
    // store; TearDown closes it.
    EXPECT_EQ(conf::holder().get()->SITE1->text(), u"Headlines");
}

TEST_F(CaptionsDialog, WithoutAToolbarTheDialogStillFillsAndSaves)
{
    // Undoes the SetUp step before the dialog is made, so it finds no toolbar either when filling
    // or when saving.
    ToolbarItemProperties::setCategoryToolbarForTesting(nullptr);
    conf *dialog = conf::holder().get();
    EXPECT_EQ(dialog->SiTe6->text(), u"Techo Fix");
    dialog->SiTe6->setText(u"Fix"_s);
    dialog->command2_Click();
    EXPECT_EQ(stored(u"tscool"), u"Fix");
}

TEST_F(CaptionsDialog, StatusLineHelpTexts)
{
    conf *dialog = conf::holder().get();
    dialog->show();
    auto moveOver = [](QWidget *w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()),
                         w->mapToGlobal(QPointF(w->rect().center())), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the status text can be checked on the
        // next line without an event loop or a real pointer.
        QCoreApplication::sendEvent(w, &move);
    };
    EXPECT_EQ(dialog->StatusBar1->currentMessage(), QString());
    moveOver(dialog->Command1);
    EXPECT_EQ(dialog->StatusBar1->currentMessage(), u"Close this dialog box without saving.");
    moveOver(dialog->SITE1); // other controls leave the text as it is
    EXPECT_EQ(dialog->StatusBar1->currentMessage(), u"Close this dialog box without saving.");
    moveOver(dialog->Command2);
    EXPECT_EQ(dialog->StatusBar1->currentMessage(), u"Save current settings.");
    moveOver(dialog->Frame4);
    EXPECT_EQ(dialog->StatusBar1->currentMessage(),
              u"Enter the text you would like displayed on each of the buttons on the main "
              u"toolbar.");
}

TEST_F(CaptionsDialog, LayoutAsDesigned)
{
    conf *dialog = conf::holder().get();
    EXPECT_EQ(dialog->windowTitle(), u"Toolbar Captions");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(dialog->size(), QSize(266, 312));
    EXPECT_EQ(dialog->Frame4->geometry(), QRect(16, 48, 233, 193));
    // Rows for items 4 and 5 sit on the dialog over the frame, the others inside it.
    EXPECT_EQ(dialog->site4->parentWidget(), dialog);
    // The two parents give different origins: the frame starts at x = 16, so 112 inside it and 128
    // on the dialog are the same column.
    EXPECT_EQ(dialog->site4->geometry(), QRect(128, 144, 97, 19));
    EXPECT_EQ(dialog->SiTe6->parentWidget(), dialog->Frame4);
    EXPECT_EQ(dialog->SiTe6->geometry(), QRect(112, 144, 97, 19));
    EXPECT_EQ(dialog->boxForItem(2), dialog->SITE2);
    // Items run from 1 to 6; a number beyond that gives null.
    EXPECT_EQ(dialog->boxForItem(7), nullptr);
    EXPECT_EQ(dialog->Command2->text(), u"&Save");
    EXPECT_EQ(dialog->Command1->geometry(), QRect(144, 256, 57, 25));
}

class ConfigureButton : public ShellFixture
{
};

TEST_F(ConfigureButton, OpensTheOneCaptionsDialogModeless)
{
    MDIForm1 *main = loadMain();
    main->RestoreM_Click();
    main->Command3->click();
    // QPointer turns null if the dialog is destroyed, so the last check holds either way: the
    // reopened dialog must be neither the old one nor missing.
    QPointer<conf> dialog = conf::holder().peek();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    main->Command3->click();
    EXPECT_EQ(conf::holder().peek(), dialog.data());
    dialog->Command1->click();
    main->Command3->click();
    EXPECT_NE(conf::holder().peek(), dialog.data());
}
