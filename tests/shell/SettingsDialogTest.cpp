/*
 * Exercises the settings dialog against the stored values of the Startup section. A dialog
 * instance lives in a holder: get() creates it hidden, open() shows it, and peek() looks at it
 * without creating one. Creation is the moment the store is read, so tests write their keys before
 * the first get() or open(). Both saving and closing hide the dialog and release the holder, which
 * is why a later get() yields a new instance that shows what the store then holds.
 */
#include "ShellFixture.h"

#include "CategoryTable.h"
#include "CommonDialogAnswer.h"
#include "Form2.h"
#include "QtPrinters.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fallback text tells a key that was never written from one stored as an empty string, so a
// test can prove that nothing was saved.
QString startup(const QString &key)
{
    return GetSetting(u"moKZR3"_s, u"Startup"_s, key, u"<absent>"_s);
}

void storeStartup(const QString &key, const QString &value)
{
    SaveSetting(u"moKZR3"_s, u"Startup"_s, key, value);
}

struct BoxPairing
{
    // A key paired with a pointer to member, so one constant table serves any instance:
    // dialog->*p.box picks the box out of whichever dialog is at hand.
    const char16_t *key;
    QLineEdit *Form2::*box;
};

// Which stored key each box of the dialog shows and saves.
const BoxPairing Pairings[] = {
    {u"sone", &Form2::SITE1},  {u"stwo", &Form2::SITE2},  {u"sthree", &Form2::SITE3},
    {u"sfour", &Form2::site4}, {u"sfive", &Form2::site5}, {u"scool", &Form2::SiTe6},
    {u"Zip", &Form2::TZip},    {u"ftp", &Form2::TFtp},
};

// Looks the box up by object name, so 3 finds "Check3". Callers dereference the result at once, so
// n must stay within 1 to 6.
QCheckBox *check(Form2 *dialog, int n)
{
    return dialog->findChild<QCheckBox *>(u"Check"_s + QString::number(n));
}

} // namespace

class SettingsDialog : public ShellFixture
{
protected:
    // Set in the constructor because SetUp(), which runs later, reads it. Without it the base
    // would store "0" for c1 to c6 and the state with nothing stored could not be seen.
    SettingsDialog() { m_firstStart = true; }
    void TearDown() override
    {
        // The runner is installed through a static call and would outlast the test, so it is
        // dropped here before the windows go.
        CommonDialog::setRunnerForTesting({});
        ShellFixture::TearDown();
    }
};

TEST_F(SettingsDialog, NothingStoredTicksEveryRowAndLeavesTheBoxesEmpty)
{
    Form2 *dialog = Form2::holder().get();
    EXPECT_FALSE(dialog->isVisible()) << "a touch creates the dialog hidden";
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(check(dialog, n)->checkState(), Qt::Checked) << n;
    for (const BoxPairing &p : Pairings)
        EXPECT_EQ((dialog->*p.box)->text(), QString()) << QString::fromUtf16(p.key).toStdString();
}

TEST_F(SettingsDialog, CreationReadsEachKeyIntoItsBoxAndEachSwitchIntoItsCheckBox)
{
    // The leading space in the value shows that text reaches the box untrimmed.
    for (const BoxPairing &p : Pairings)
        storeStartup(QString::fromUtf16(p.key), u" value of "_s + QString::fromUtf16(p.key));
    // Clear, greyed, unreadable (clear), refused (design state: ticked), overflow (clear), ticked.
    const char16_t *stored[6] = {u"0", u"2", u"abc", u"5", u"70000", u"1"};
    const Qt::CheckState expected[6] = {Qt::Unchecked, Qt::PartiallyChecked, Qt::Unchecked,
                                        Qt::Checked,   Qt::Unchecked,        Qt::Checked};
    // Arrays count from 0 and keys from 1: stored[1], "2", goes to c2 and must show Check2 greyed.
    // "5" and "70000" look alike but differ: the former leaves the box as designed, the latter
    // clears it.
    for (int n = 1; n <= 6; ++n)
        storeStartup(u"c"_s + QString::number(n), QString::fromUtf16(stored[n - 1]));

    Form2 *dialog = Form2::holder().get();
    for (const BoxPairing &p : Pairings)
        EXPECT_EQ((dialog->*p.box)->text(), u" value of "_s + QString::fromUtf16(p.key))
            << QString::fromUtf16(p.key).toStdString();
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(check(dialog, n)->checkState(), expected[n - 1]) << "Check" << n;
}

TEST_F(SettingsDialog, SaveWritesEveryKeyHidesAndTheNextTouchReadsItBack)
{
    Form2::open();
    Form2 *dialog = Form2::holder().peek();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // A different text per box, so two boxes saved under each other's keys would be noticed.
    for (const BoxPairing &p : Pairings)
        (dialog->*p.box)->setText(u"typed "_s + QString::fromUtf16(p.key));
    check(dialog, 3)->setCheckState(Qt::Unchecked);
    check(dialog, 5)->setTristate(true);
    check(dialog, 5)->setCheckState(Qt::PartiallyChecked);

    // A real click rather than a call to the handler, so the button's connection is tested as
    // well.
    QTest::mouseClick(dialog->Command2, Qt::LeftButton);

    // The old dialog is still read after the click has released it, so this relies on the object
    // outliving its own click handler.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(Form2::holder().isHeld());
    for (const BoxPairing &p : Pairings)
        EXPECT_EQ(startup(QString::fromUtf16(p.key)), u"typed "_s + QString::fromUtf16(p.key));
    // Nothing was stored, so the boxes began ticked. Check3 was cleared and gives "0", Check5 was
    // greyed and gives "2", and the untouched four give "1".
    const QStringList switches = {u"1"_s, u"1"_s, u"0"_s, u"1"_s, u"2"_s, u"1"_s};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(startup(u"c"_s + QString::number(n)), switches[n - 1]) << n;

    Form2 *next = Form2::holder().get();
    EXPECT_NE(next, dialog);
    EXPECT_EQ(next->TZip->text(), u"typed Zip"_s);
    EXPECT_EQ(check(next, 3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(check(next, 5)->checkState(), Qt::PartiallyChecked);
}

TEST_F(SettingsDialog, CloseAndTheCloseBoxWriteNothingAndTheNextTouchStartsAfresh)
{
    storeStartup(u"sone"_s, u"stored"_s);
    // The same edits are abandoned in two ways: the first round clicks Command1, the second closes
    // the window as its close box would.
    for (bool closeBox : {false, true}) {
        Form2::open();
        Form2 *dialog = Form2::holder().peek();
        ASSERT_TRUE(dialog);
        dialog->SITE1->setText(u"edited"_s);
        dialog->TFtp->setText(u"/usr/bin/ftp"_s);
        check(dialog, 1)->setCheckState(Qt::Unchecked);
        if (closeBox)
            dialog->close();
        else
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);

        EXPECT_FALSE(dialog->isVisible()) << closeBox;
        EXPECT_FALSE(Form2::holder().isHeld()) << closeBox;
        // The key that existed keeps its old value, and the two that did not exist are still
        // missing, so closing does not write defaults either.
        EXPECT_EQ(startup(u"sone"_s), u"stored"_s);
        EXPECT_EQ(startup(u"ftp"_s), u"<absent>"_s);
        EXPECT_EQ(startup(u"c1"_s), u"<absent>"_s);
        Form2 *next = Form2::holder().get();
        EXPECT_NE(next, dialog);
        EXPECT_EQ(next->SITE1->text(), u"stored"_s);
        EXPECT_EQ(check(next, 1)->checkState(), Qt::Checked);
        // Releases the instance that get() just made. Otherwise the second round's open() would
        // meet a dialog that is already held.
        next->Command1_Click();
    }
}

TEST_F(SettingsDialog, PickerButtonsCopyTheLastNamePickedThroughThisInstance)
{
    // The later reset() of this variable changes what the installed runner answers, so it must
    // stay alive for as long as the dialogs are used.
    std::optional<QString> answer = u"/opt/tools/unzip"_s;
    CommonDialog::setRunnerForTesting(pickAnswer(answer));
    Form2 *dialog = Form2::holder().get();
    dialog->TZip->setText(u"before"_s);
    dialog->TFtp->setText(u"before"_s);

    QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    EXPECT_EQ(dialog->TZip->text(), u"/opt/tools/unzip"_s);

    // Cancelled: the box gets the name last picked, not what it held.
    answer.reset();
    // Both buttons share the picker CD1. A cancelled pick leaves its FileName at
    // "/opt/tools/unzip", and the handler copies that name regardless, so "before" is lost.
    QTest::mouseClick(dialog->Command4, Qt::LeftButton);
    EXPECT_EQ(dialog->TFtp->text(), u"/opt/tools/unzip"_s);
    EXPECT_EQ(dialog->CD1->FileName, u"/opt/tools/unzip"_s);

    // A new instance's picker holds no name.
    dialog->Command1_Click();
    Form2 *next = Form2::holder().get();
    next->TFtp->setText(u"before"_s);
    // The answer is still empty, so this pick is cancelled too. The new picker has no earlier
    // name, and the box is overwritten with empty text.
    next->Command4_Click();
    EXPECT_EQ(next->TFtp->text(), QString());
}

TEST_F(SettingsDialog, StatusLineKeepsTheLastHelpTextUntilAnotherReplacesIt)
{
    Form2::open();
    Form2 *dialog = Form2::holder().peek();
    ASSERT_TRUE(dialog);
    struct Case
    {
        QWidget *over;
        QString text;
    };
    const Case cases[] = {
        {dialog->Command1, u"Close this dialog box without saving."_s},
        {dialog->Command2, u"Save current settings."_s},
        {dialog->Frame4,
         u"Enter the URL for the pages you would like to be downloaded automatically.."_s},
        {dialog->FZip, u"Enter the full path of your UnZip & FTP utilities. You can then execute "
                       u"them from the Tools Menu..."_s},
    };
    for (const Case &c : cases) {
        // The event is built by hand and sent straight to the widget, so the outcome depends
        // neither on the real cursor nor on mouse tracking being delivered by the platform.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), c.over->mapToGlobal(QPointF(3, 3)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.over, &move);
        EXPECT_EQ(dialog->StatusBar1->currentMessage(), c.text);
    }
    // Other controls change nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), dialog->TZip->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->TZip, &move);
    // The loop ended on FZip, so the text of cases[3] is the one that must still be there.
    EXPECT_EQ(dialog->StatusBar1->currentMessage(), cases[3].text);
}

TEST_F(SettingsDialog, WindowAsDesigned)
{
    Form2 *dialog = Form2::holder().get();
    EXPECT_EQ(dialog->windowTitle(), u"Settings"_s);
    EXPECT_EQ(dialog->size(), QSize(517, 420));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The two boxes that sit on the dialog over the frame.
    EXPECT_EQ(dialog->site4->parentWidget(), dialog);
    // geometry() is relative to the parent, so these coordinates mean a place on the dialog just
    // because the parent was checked above. SITE2 is the contrast, being a child of the frame.
    EXPECT_EQ(dialog->site4->geometry(), QRect(120, 144, 345, 19));
    EXPECT_EQ(dialog->site5->parentWidget(), dialog);
    EXPECT_EQ(dialog->SITE2->parentWidget(), dialog->Frame4);
    EXPECT_EQ(dialog->Command2->text(), u"&Save"_s);
    EXPECT_EQ(dialog->Command1->text(), u"&Close"_s);
}
