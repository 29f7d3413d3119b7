/*
 * Drives the control's property pages through the host's page frame, then its about window.
 * Opening the frame hands the control to the pages, which fill their editors from its properties;
 * edits mark a page changed, which enables the Apply button, and applying writes them back to the
 * control. File, colour and font dialogs are answered by a function the test supplies, so no user
 * is needed. The Buttons tests follow the page's own idea of a current item, which can be a new
 * one the control does not have yet. The about tests close a modal window from inside its event
 * loop.
 */
#include "AutomationFixture.h"

#include "AboutPage.h"
#include "Buttons.h"
#include "General.h"
#include "frmAbout.h"

#include <CommonDialog.h>
#include <MsgBox.h>
#include <PictureBox.h>
#include <PropertyPageFrame.h>
#include <TaskbarEntry.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The host's property-page frame over the fixture's control, with the dialogs answered by a
// test function.
class PropertyPages : public AutomationFixture
{
protected:
    // The runner reads answer when a dialog opens, not when it is installed, so a test may set or
    // replace the function after openFrame(). With no function set the dialog counts as cancelled.
    void SetUp() override
    {
        AutomationFixture::SetUp();
        CommonDialog::setRunnerForTesting([this](CommonDialog::Kind kind, CommonDialog &d) {
            dialogsSeen.push_back(kind);
            return answer ? answer(kind, d) : false;
        });
    }
    // The frame goes while the control still exists, because its pages work on that control. The
    // runner captures this and would outlive the fixture if it were not cleared.
    void TearDown() override
    {
        frame.reset();
        CommonDialog::setRunnerForTesting({});
        AutomationFixture::TearDown();
    }
    // Calling this again replaces the frame; the new one is built before the old one is destroyed.
    // The callbacks let it create the pages through the library's class factories and show a
    // failed apply in a message box.
    void openFrame()
    {
        frame = std::make_unique<ole::PropertyPageFrame>(
            std::vector<ole::ComPtr<IUnknown>>{ole::ComPtr<IUnknown>(object.get())},
            [](REFCLSID c, REFIID i, void **p) { return DllGetClassObject(c, i, p); },
            [](const QString &description) { MsgBox(description, vbExclamation); });
    }
    ::General &general()
    {
        // Page 1 is General and page 2 is Buttons, the order FrameShowsTheNamedPagesInOrder pins
        // down. static_cast checks nothing at run time, so these indexes must follow any change of
        // that order.
        return *static_cast<::General *>(static_cast<ole::PropertyPage *>(frame->pageWindow(1)));
    }
    ::Buttons &buttons()
    {
        return *static_cast<::Buttons *>(static_cast<ole::PropertyPage *>(frame->pageWindow(2)));
    }
    // Writes a solid 8 by 8 bitmap named after its colour without the leading '#', so blue becomes
    // 0000ff.bmp and different colours get separate files. EXPECT is used because gtest's fatal
    // assertions need a void function.
    QString picture(QColor colour)
    {
        const QString path = dir.filePath(colour.name().mid(1) + QStringLiteral(".bmp"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<ole::PropertyPageFrame> frame;
    // Fills in the dialog's fields and returns true for OK or false for cancel.
    std::function<bool(CommonDialog::Kind, CommonDialog &)> answer;
    std::vector<CommonDialog::Kind> dialogsSeen;
};

TEST_F(PropertyPages, FrameShowsTheNamedPagesInOrder)
{
    openFrame();
    ASSERT_EQ(frame->pageCount(), 3);
    QStringList captions;
    for (int i = 0; i < frame->pageCount(); ++i) {
        BSTR caption = nullptr;
        frame->page(i)->GetCaption(&caption);
        captions << ole::toQString(caption);
        SysFreeString(caption);
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("About"), QStringLiteral("General"),
                                     QStringLiteral("Buttons")}));
    EXPECT_EQ(frame->pageWindow(0)->objectName(), QStringLiteral("about"));
    // At 15 twips to the pixel, the scale of the redraw test below, this is 397 by 179 pixels.
    EXPECT_EQ(frame->pageWindow(1)->size(), twipsSize(5955, 2685));
    EXPECT_FALSE(frame->applyButton()->isEnabled());

    ole::ComPtr<IClassFactory> factory;
    // The entry point that serves the control serves the page classes too, and it refuses an
    // unknown class id.
    EXPECT_EQ(DllGetClassObject(CLSID_About, IID_IClassFactory, factory.putVoid()), S_OK);
    EXPECT_EQ(DllGetClassObject(GUID_NULL, IID_IClassFactory, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(PropertyPages, GeneralShowsTheControlsSettings)
{
    // A real file is needed: RefusedPictureEndsTheApplyAndIsShown proves that a path which cannot
    // be loaded makes setting BackPic fail.
    const QString back = picture(Qt::blue);
    let(DISPID_BackPic, ole::Variant::text(back));
    let(DISPID_TextForeColor, ole::Variant::i4(0x0000FF));
    let(DISPID_TextFont, t("Courier"));
    let(DISPID_TextItalic, ole::Variant::boolean(true));
    let(DISPID_TextSize, ole::Variant::r4(12.5f));
    openFrame();
    ::General &page = general();
    EXPECT_EQ(page.Text1->text(), back);
    // One colour property feeds both the colour box's background and the sample text.
    EXPECT_EQ(page.txtColBackColor(), 0x0000FFu);
    EXPECT_EQ(page.txtFontForeColor(), 0x0000FFu);
    EXPECT_EQ(page.txtFont->font().family(), QStringLiteral("Courier"));
    EXPECT_TRUE(page.txtFont->font().italic());
    EXPECT_FALSE(page.txtFont->font().bold());
    EXPECT_DOUBLE_EQ(page.txtFont->font().pointSizeF(), 12.5);
    EXPECT_EQ(page.txtFont->text(), QStringLiteral("Example Text"));
    // Filling the path box is not an edit.
    EXPECT_FALSE(page.Changed());
    EXPECT_FALSE(frame->applyButton()->isEnabled());
}

TEST_F(PropertyPages, ApplySetsAllSixInOrderAndLeavesItemAlone)
{
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    addItem(QStringLiteral("B"), QStringLiteral("b"));
    openFrame();
    let(DISPID_Item, ole::Variant::i2(2)); // after the Buttons page has shown its item
    ::General &page = general();
    answer = [](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Color)
            d.Color = 0x00FF00;
        if (kind == CommonDialog::Kind::Font) {
            d.FontName = QStringLiteral("Arial");
            d.FontBold = true;
            d.FontSize = 10;
        }
        return true;
    };
    page.Command2->click();
    EXPECT_EQ(page.txtColBackColor(), 0x00FF00u);
    EXPECT_EQ(page.txtFontForeColor(), 0x00FF00u);
    page.Command3->click();
    EXPECT_TRUE(frame->applyButton()->isEnabled());

    // Drops whatever the steps above recorded, so the list holds just what Apply sends.
    site.changed.clear();
    frame->applyButton()->click();
    // The page writes its six settings in one fixed order, including the path that no dialog
    // touched.
    EXPECT_EQ(site.changed,
              (std::vector<DISPID>{DISPID_BackPic, DISPID_TextForeColor, DISPID_TextFont,
                                   DISPID_TextItalic, DISPID_TextBold, DISPID_TextSize}));
    EXPECT_EQ(ole::toInt32(get(DISPID_TextForeColor).get()), 0x00FF00);
    EXPECT_EQ(text(DISPID_TextFont), QStringLiteral("Arial"));
    EXPECT_TRUE(ole::toBool(get(DISPID_TextBold).get()));
    EXPECT_FLOAT_EQ(ole::toSingle(get(DISPID_TextSize).get()), 10.f);
    EXPECT_EQ(text(DISPID_BackPic), QString());
    // None of the six is Item, so the selection made behind the page's back is still 2.
    EXPECT_EQ(ole::toInt16(get(DISPID_Item).get()), 2);
    EXPECT_FALSE(page.Changed());
    EXPECT_FALSE(frame->applyButton()->isEnabled());
}

TEST_F(PropertyPages, RefusedPictureEndsTheApplyAndIsShown)
{
    openFrame();
    ::General &page = general();
    // The file is not created, so its path can be stored while its picture cannot be loaded.
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    answer = [&](CommonDialog::Kind kind, CommonDialog &d) {
        if (kind == CommonDialog::Kind::Open)
            d.FileName = missing;
        if (kind == CommonDialog::Kind::Font)
            d.FontName = QStringLiteral("Arial");
        return true;
    };
    page.Command1->click();
    EXPECT_EQ(page.Text1->text(), missing);
    EXPECT_EQ(dialogsSeen.back(), CommonDialog::Kind::Open);
    EXPECT_EQ(page.CommonDialog1.Filter, QStringLiteral("Picture Files|*.bmp;*.ico"));
    page.Command3->click();

    std::vector<MsgBoxRequest> shown;
    // Catches the box raised by openFrame's third callback and answers OK; it has to exist before
    // Apply runs.
    ScopedMsgBoxAnswerer answerer([&](const MsgBoxRequest &r) {
        shown.push_back(r);
        return int(vbOK);
    });
    EXPECT_FALSE(frame->Apply());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].prompt.isEmpty());
    // The path was stored before the picture failed; the sets after it were not made.
    EXPECT_EQ(text(DISPID_BackPic), missing);
    // Arial was chosen on the page, but TextFont comes after BackPic in the order of writing and
    // keeps its start value.
    EXPECT_EQ(text(DISPID_TextFont), QStringLiteral("MS Sans Serif"));
    // The page stays changed, so the path can be corrected and applied again.
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(frame->applyButton()->isEnabled());
}

TEST_F(PropertyPages, PathBoxOnlyEmptiesOnBackspaceOrDelete)
{
    const QString back = picture(Qt::red);
    struct Row
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        bool empties;
    };
    // Qt's "." is 46, the platform's Delete; the rule is the platform's.
    const Row rows[] = {{"x", Qt::Key_X, Qt::NoModifier, "x", false},
                        {"space", Qt::Key_Space, Qt::NoModifier, " ", false},
                        {"period", Qt::Key_Period, Qt::NoModifier, ".", false},
                        {"keypad decimal", Qt::Key_Period, Qt::KeypadModifier, ".", false},
                        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "", true},
                        {"delete", Qt::Key_Delete, Qt::NoModifier, "", true},
                        {"keypad delete", Qt::Key_Delete, Qt::KeypadModifier, "", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The path and the frame are set up anew for each row, since a row that empties the box
        // also applies an empty path to the control.
        let(DISPID_BackPic, ole::Variant::text(back));
        openFrame();
        ::General &page = general();
        QKeyEvent down(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
        // Sent straight to the box, so the test does not depend on keyboard focus.
        QApplication::sendEvent(page.Text1, &down);
        if (!row.empties) {
            EXPECT_EQ(page.Text1->text(), back);
            EXPECT_FALSE(page.Changed());
            continue;
        }
        EXPECT_EQ(page.Text1->text(), QString());
        EXPECT_TRUE(page.Changed());
        ASSERT_TRUE(frame->Apply());
        EXPECT_EQ(text(DISPID_BackPic), QString());
        // Clearing the path clears the picture too. Having no picture object and having one of
        // type PICTYPE_NONE both count as cleared.
        EXPECT_FALSE(bar->Picture() && bar->Picture()->Type() != PICTYPE_NONE);
    }
}

TEST_F(PropertyPages, CancelledDialogsKeepThePresetValuesAndMarkTheChange)
{
    let(DISPID_BackPic, ole::Variant::text(picture(Qt::green)));
    let(DISPID_TextForeColor, ole::Variant::i4(0x123456));
    let(DISPID_TextBold, ole::Variant::boolean(true));
    openFrame();
    ::General &page = general();
    answer = {}; // every dialog cancelled, nothing chosen

    page.Command2->click();
    // cdlCCRGBInit makes the colour dialog start from the preset Color, which is why the value
    // copied back after a cancel is the old 0x123456.
    EXPECT_EQ(page.CommonDialog1.Flags, cdlCCRGBInit);
    EXPECT_EQ(page.txtColBackColor(), 0x123456u);
    EXPECT_TRUE(page.Changed());

    // Reset so that the next mark can be credited to the font dialog alone.
    page.setChanged(false);
    const QFont before = page.txtFont->font();
    page.Command3->click();
    EXPECT_EQ(page.txtFont->font(), before);
    EXPECT_TRUE(page.Changed());

    // The open-file dialog's file name is copied even when nothing was chosen.
    page.Command1->click();
    // The box held the green picture's path when the page opened; the empty FileName has replaced
    // it.
    EXPECT_EQ(page.Text1->text(), QString());
    EXPECT_EQ(dialogsSeen.size(), 3u);
}

// The Buttons page over a toolbar of three items.
class ButtonsPage : public PropertyPages
{
protected:
    void addThree()
    {
        addItem(QStringLiteral("One"), QStringLiteral("k1"));
        addItem(QStringLiteral("Two"), QStringLiteral("k2"));
        addItem(QStringLiteral("Three"), QStringLiteral("k3"));
    }
    QString caption(int n)
    {
        let(DISPID_Item, ole::Variant::i2(SHORT(n)));
        return text(DISPID_ItemCaption);
    }
};

TEST_F(ButtonsPage, EmptyToolbarOnlyInserts)
{
    openFrame();
    ::Buttons &page = buttons();
    // With no item there is nothing to edit, step through or remove; Command2, which starts a new
    // item, stays usable.
    for (QWidget *w :
         std::initializer_list<QWidget *>{page.Text1, page.Text2, page.txtPic, page.ButNxt,
                                          page.ButPrv, page.Command3, page.ItmEnabled})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(page.Label2->text(), QString());
    EXPECT_TRUE(page.Command2->isEnabled());

    EXPECT_FALSE(frame->applyButton()->isEnabled());
    page.Command2->click();
    // The new item exists on the page alone: it is shown as 1 of 1 while the control has no item
    // until Apply. For the same reason Command3 stays disabled, as there is nothing stored to
    // remove.
    EXPECT_EQ(page.Label2->text(), QStringLiteral("1 of 1"));
    EXPECT_EQ(page.ButIndex, 1);
    EXPECT_TRUE(page.Text1->isEnabled());
    EXPECT_TRUE(page.ItmEnabled->isChecked());
    EXPECT_FALSE(page.Command3->isEnabled());
    // Ticking the box in code raised its Click, which marks the page changed.
    EXPECT_TRUE(page.Changed());
    EXPECT_TRUE(frame->applyButton()->isEnabled());

    // Applying blank editors adds a blank, enabled item; the page keeps showing it.
    ASSERT_TRUE(frame->Apply());
    ASSERT_EQ(bar->NumberItems(), 1);
    EXPECT_EQ(bar->ItemSlots(1).Caption, QString());
    EXPECT_EQ(bar->ItemSlots(1).Key, QString());
    // ItemEnabled answers for the selected item, so item 1 is selected first.
    let(DISPID_Item, ole::Variant::i2(1));
    EXPECT_TRUE(ole::toBool(get(DISPID_ItemEnabled).get()));
    EXPECT_EQ(page.Label2->text(), QStringLiteral("1 of 1"));
}

TEST_F(ButtonsPage, StepsStopAtTheEndsAndDropUnappliedEdits)
{
    addThree();
    openFrame();
    ::Buttons &page = buttons();
    EXPECT_EQ(page.Label2->text(), QStringLiteral("1 of 3"));
    EXPECT_EQ(page.Text1->text(), QStringLiteral("One"));
    EXPECT_EQ(page.Text2->text(), QStringLiteral("k1"));
    EXPECT_FALSE(page.Changed());

    // Already at the first item: the step is ignored and does not wrap to the last.
    page.ButPrv->click();
    EXPECT_EQ(page.ButIndex, 1);
    page.ButNxt->click();
    page.ButNxt->click();
    page.Text1->setText(QStringLiteral("typed"));
    EXPECT_TRUE(page.Changed());
    // There is no item 4, yet the click reloads item 3 from the control, which drops the typed
    // text and the changed mark.
    page.ButNxt->click();
    EXPECT_EQ(page.Label2->text(), QStringLiteral("3 of 3"));
    EXPECT_EQ(page.Text1->text(), QStringLiteral("Three"));
    EXPECT_FALSE(page.Changed());
    // Stepping through the page moves the control's own Item selection along.
    EXPECT_EQ(ole::toInt16(get(DISPID_Item).get()), 3);
    EXPECT_EQ(bar->ItemSlots(3).Caption, QStringLiteral("Three"));

    // A new item being entered is dropped by a step.
    page.Command2->click();
    EXPECT_EQ(page.Label2->text(), QStringLiteral("4 of 4"));
    // A second insert while one is pending changes nothing; the index stays 4 and does not become
    // 5.
    page.Command2->click();
    EXPECT_EQ(page.ButIndex, 4);
    // From the pending number 4 a step forward lands on 3, the last item the control holds.
    page.ButNxt->click();
    EXPECT_EQ(page.Label2->text(), QStringLiteral("3 of 3"));
    EXPECT_TRUE(page.Command3->isEnabled());

    // So is one when the selection is handed over again.
    page.Command2->click();
    IUnknown *selection[] = {object.get()};
    ASSERT_EQ(frame->page(2)->SetObjects(1, selection), S_OK);
    EXPECT_EQ(page.Label2->text(), QStringLiteral("3 of 3"));
    EXPECT_EQ(page.Text1->text(), QStringLiteral("Three"));
    // The pending items were page state alone, so the control still has its three.
    EXPECT_EQ(bar->NumberItems(), 3);
}

TEST_F(ButtonsPage, ApplyWritesTheShownItem)
{
    addThree();
    openFrame();
    ::Buttons &page = buttons();
    page.ButNxt->click();
    page.Text1->setText(QStringLiteral("Deux"));
    page.Text2->setText(QStringLiteral("d"));
    page.Text3->setText(QStringLiteral("tag"));
    page.Text4->setText(QStringLiteral("tip"));
    // Items start enabled, so one click unticks the box.
    page.ItmEnabled->click();
    ASSERT_TRUE(frame->Apply());
    const ToolItem &item = bar->ItemSlots(2);
    EXPECT_EQ(item.Caption, QStringLiteral("Deux"));
    EXPECT_EQ(item.Key, QStringLiteral("d"));
    EXPECT_EQ(item.Tag, QStringLiteral("tag"));
    EXPECT_EQ(item.ToolTip, QStringLiteral("tip"));
    // An item's caption is kept in its slot and in the label on the bar; a write has to reach
    // both.
    EXPECT_EQ(bar->x_text()(2).Caption(), QStringLiteral("Deux"));
    EXPECT_FALSE(bar->x_image()(2).Enabled());
    EXPECT_EQ(bar->ItemSlots(1).Caption, QStringLiteral("One"));
    EXPECT_EQ(page.Label2->text(), QStringLiteral("2 of 3"));
}

TEST_F(ButtonsPage, RemoveShowsTheItemThatMovesIntoPlace)
{
    addThree();
    openFrame();
    ::Buttons &page = buttons();
    page.ButNxt->click();
    page.Command3->click(); // the middle one: "Three" moves to number 2
    // Removal acts on the control at once, without Apply. The page keeps its number unless that
    // passes the new count: 2 of 3 becomes 2 of 2, then 1 of 1.
    EXPECT_EQ(bar->NumberItems(), 2);
    EXPECT_EQ(page.Label2->text(), QStringLiteral("2 of 2"));
    EXPECT_EQ(page.Text1->text(), QStringLiteral("Three"));
    page.Command3->click(); // the last: the new last is shown
    EXPECT_EQ(page.Label2->text(), QStringLiteral("1 of 1"));
    EXPECT_EQ(page.Text1->text(), QStringLiteral("One"));
    page.Command3->click(); // the only one: blank and disabled
    EXPECT_EQ(bar->NumberItems(), 0);
    // The index rests at 1 even with no items, and the empty label is what tells this state from a
    // real first item.
    EXPECT_EQ(page.ButIndex, 1);
    EXPECT_EQ(page.Label2->text(), QString());
    EXPECT_FALSE(page.Text1->isEnabled());
    page.Command2->click();
    EXPECT_EQ(page.Label2->text(), QStringLiteral("1 of 1"));
}

TEST_F(ButtonsPage, SampleShowsTheDisabledLookAtItsNextRedraw)
{
    addThree();
    let(DISPID_TextForeColor, ole::Variant::i4(0x0000FF));
    const QString icon = dir.filePath(QStringLiteral("pic.bmp"));
    // Wider than high, so that swapped dimensions would show in the size check.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(icon, "BMP"));
    openFrame();
    ::Buttons &page = buttons();
    EXPECT_EQ(page.txtSampleForeColor(), 0x0000FFu);
    EXPECT_TRUE(page.TxtSampleShadow->isHidden());

    page.ItmEnabled->click(); // no redraw yet
    EXPECT_TRUE(page.TxtSampleShadow->isHidden());
    EXPECT_EQ(page.txtSampleForeColor(), 0x0000FFu);
    // Editing the caption redraws the sample, and the redraw brings in the disabled look: grey
    // text and a second label one pixel down and to the right.
    page.Text1->setText(QStringLiteral("Grey"));
    EXPECT_EQ(page.TxtSample->text(), QStringLiteral("Grey"));
    EXPECT_EQ(page.TxtSampleShadow->text(), QStringLiteral("Grey"));
    EXPECT_FALSE(page.TxtSampleShadow->isHidden());
    EXPECT_EQ(page.txtSampleForeColor(), 0x808080u);
    EXPECT_EQ(page.TxtSampleShadow->pos() - page.TxtSample->pos(), QPoint(1, 1));

    // A chosen picture is centred in the frame, the caption 30 twips below it.
    answer = [&](CommonDialog::Kind, CommonDialog &d) {
        d.FileName = icon;
        return true;
    };
    page.Command1->click();
    EXPECT_EQ(page.CommonDialog1.Filter, QStringLiteral("Icon Files|*.ico"));
    EXPECT_EQ(page.Image1->size(), QSize(20, 10));
    // 750 twips is 50 pixels. A 20-pixel image centred there covers columns 40 to 59, and
    // QRect::center() truncates 49.5 to 49, hence the minus 1.
    EXPECT_EQ(page.Image1->geometry().center().x(), twipsToPixels(750) - 1);
    // bottom() is the image's last row, so + 1 steps just below it and + 2 is the 30 twips.
    EXPECT_EQ(page.TxtSample->y(), page.Image1->geometry().bottom() + 1 + 2);
}

// Answers the about window while About's modal display runs.
class AboutWindow : public AutomationFixture
{
protected:
    struct Seen
    {
        QString caption, title, version;
        bool modal = false;
    };
    // Shows the window through the control's About method and collects what it displayed. close
    // has to end the window, because the call returns once the modal loop has finished.
    Seen showAbout(const std::function<void(frmAbout &)> &close)
    {
        Seen seen;
        // Queued before the blocking call so that it fires inside the modal loop. Capturing seen
        // and close by reference works because showAbout is still on the stack then.
        QTimer::singleShot(0, [&] {
            auto *about = dynamic_cast<frmAbout *>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            // The modal flag also requires that the window has no taskbar entry of its own.
            seen = {about->windowTitle(), about->lblTitle->text(), about->lblVersion->text(),
                    about->isModal() && !TaskbarEntry::isShown(about)};
            close(*about);
        });
        call(DISPID_About, {});
        return seen;
    }
};

TEST_F(AboutWindow, ShowsTitleAndVersionModallyUntilClosed)
{
    // Both ways out are tried, the OK button and the Escape key, each with its own call of About.
    for (const auto &close : std::vector<std::function<void(frmAbout &)>>{
             [](frmAbout &w) { w.cmdOK->click(); },
             [](frmAbout &w) {
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(&w, &escape);
             }}) {
        const Seen seen = showAbout(close);
        EXPECT_EQ(seen.caption, QStringLiteral("About Strimlet"));
        EXPECT_EQ(seen.title, QStringLiteral("Strimlet"));
        EXPECT_EQ(seen.version, QStringLiteral("Version 1.0.0"));
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A window that is merely hidden passes; what must not remain is a visible about window.
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(dynamic_cast<frmAbout *>(w) && w->isVisible());
    }
}

} // namespace
