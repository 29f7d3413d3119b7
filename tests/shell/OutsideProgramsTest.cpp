/*
 * Checks the menu and tray commands that lead out of the main window: starting configured
 * programs, opening mail links, and showing the help, intranet settings and about windows. The
 * fixture diverts program starts and shell requests into two lists, so a test triggers an action
 * and then reads what would have been run. Command lines come from the "Startup" section of the
 * settings store, which tests fill directly or through the intranet dialog. The main window is
 * loaded but not restored from the tray, so these commands run while it is hidden.
 */
#include "ShellFixture.h"

#include "CommonDialogAnswer.h"
#include "Form2.h"
#include "Form5.h"
#include "HandleTable.h"
#include "MsgBox.h"
#include "QtPrinters.h"
#include "SettingsStore.h"
#include "Shell.h"
#include "ShellExecute.h"
#include "StatusBar.h"
#include "form1.h"
#include "frmAboutIt.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString App3 = u"moKZR3"_s;

// One recorded program start, with the command line already split into the program and its
// arguments.
struct Started
{
    QString program;
    QStringList arguments;
};

QStringList loads(form1 *child)
{
    FakeWebBackend *backend = FakeWebBackend::of(*child->Web1);
    if (!backend)
        throw std::runtime_error("browser is not on the fake engine");
    return backend->operations().filter(QRegularExpression(u"^load "_s));
}

class OutsidePrograms : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        loadMain();
    }

    // Every program start and every shell request goes to these lists instead of the desktop.
    std::vector<Started> started;
    // Redirects are set up while the fixture is constructed, ahead of SetUp, so they are already
    // in place when the main window loads. Returning true reports a successful start.
    ScopedShellRedirect starter{[this](const QString &program, const QStringList &arguments) {
        started.push_back({program, arguments});
        return true;
    }};
    std::vector<ShellExecuteRequest> opened;
    ScopedShellExecuteRedirect shell{[this](const ShellExecuteRequest &r) {
        opened.push_back(r);
        // ShellExecute reports success with a value above 32, so 42 stands for a link that was
        // opened.
        return std::intptr_t(42);
    }};
};

// The action is held as a pointer to member, because the table is built before any main window
// exists; each test applies it to its own m_main. The key names the command's entry in the
// "Startup" section.
struct ProgramCommand
{
    QAction *MDIForm1::*action;
    const char *key;
    const char *hint; // nullptr: the command shows none
};

const ProgramCommand kProgramCommands[] = {
    {&MDIForm1::mnFTP, "ftp",
     "From the Surfing/Options menu, specify the path for your FTP program..."},
    {&MDIForm1::mnZip, "Zip",
     "From the Surfing/Options menu, specify the path for your UnZip program..."},
    {&MDIForm1::Word, "Word", nullptr},
    {&MDIForm1::Spread, "Excel", nullptr},
};

} // namespace

TEST_F(OutsidePrograms, NothingStoredStartsNothingBeyondTheHint)
{
    for (const ProgramCommand &c : kProgramCommands) {
        // The panel is reset before each command. Otherwise the hint from mnZip would still be
        // there when Word, which shows none, is checked.
        m_main->StatusBar1->setPanelText(1, u"before"_s);
        (m_main->*c.action)->trigger();
        EXPECT_EQ(m_main->StatusBar1->panelText(1),
                  c.hint ? QString::fromUtf8(c.hint) : u"before"_s)
            << c.key;
    }
    EXPECT_TRUE(started.empty());
}

TEST_F(OutsidePrograms, StoredCommandLineStartsWithItsArguments)
{
    for (const ProgramCommand &c : kProgramCommands) {
        const QString key = QString::fromUtf8(c.key);
        // The quotes must survive storage and then guide the split. For "ftp" the stored text is
        // "/opt/My Apps/ftp" -x "a b", which gives the program /opt/My Apps/ftp and the two
        // arguments -x and a b.
        SaveSetting(App3, u"Startup"_s, key, u"\"/opt/My Apps/"_s + key + u"\" -x \"a b\""_s);
    }
    for (const ProgramCommand &c : kProgramCommands) {
        // Clearing the list for each command makes the count of one meaningful: the command
        // started its own entry and none of the other three that are stored.
        started.clear();
        (m_main->*c.action)->trigger();
        ASSERT_EQ(started.size(), 1u) << c.key;
        EXPECT_EQ(started[0].program, u"/opt/My Apps/"_s + QString::fromUtf8(c.key));
        EXPECT_EQ(started[0].arguments, QStringList({u"-x"_s, u"a b"_s}));
    }
}

TEST_F(OutsidePrograms, ProgramThatCannotStartShowsNothingMore)
{
    // Takes over from the fixture's redirect for the length of this test and reports each start as
    // failed.
    ScopedShellRedirect failing([](const QString &, const QStringList &) { return false; });
    SaveSetting(App3, u"Startup"_s, u"ftp"_s, u"/missing/ftp"_s);
    ScopedMsgBoxAnswerer noBoxes([](const MsgBoxRequest &r) -> int {
        // ADD_FAILURE records the failure and carries on, so the lambda can still return a value;
        // the fatal macros cannot be used here.
        ADD_FAILURE() << qPrintable(r.prompt);
        return vbOK;
    });
    EXPECT_NO_THROW(m_main->mnFTP->trigger());
    // The hint appears even though a path is stored, so it does not depend on the setting being
    // empty.
    EXPECT_EQ(m_main->StatusBar1->panelText(1),
              u"From the Surfing/Options menu, specify the path for your FTP program..."_s);
}

// The tray's mail items work while the main window is hidden, and it is still the owner.
TEST_F(OutsidePrograms, MailLinksGoToTheShellWithTheMainWindowAsOwner)
{
    // The handle check below only means something for a hidden owner, so the test stops if the
    // window is showing.
    ASSERT_FALSE(m_main->isVisible());
    const QString feedback = u"mailto:"_s + MDIForm1::feedbackAddress();
    const std::pair<QAction *, QString> cases[] = {
        {m_main->RunMail, u"mailto:@"_s},
        {m_main->sendMail, u"mailto:@"_s},
        {m_main->EmailUs, feedback},
        {m_main->Feedback, feedback},
    };
    // Two actions share each link, and clearing the list before each trigger shows that one action
    // makes exactly one request.
    for (const auto &[action, link] : cases) {
        opened.clear();
        action->trigger();
        ASSERT_EQ(opened.size(), 1u) << qPrintable(link);
        const ShellExecuteRequest &r = opened[0];
        EXPECT_EQ(r.hwnd, HandleTable::hWnd(m_main));
        EXPECT_EQ(r.operation, QString());
        EXPECT_EQ(r.file, link);
        EXPECT_EQ(r.parameters, QString());
        EXPECT_EQ(r.directory, u"c:\\"_s);
        EXPECT_EQ(r.showCmd, SW_SHOWNORMAL);
    }
    EXPECT_TRUE(feedback.endsWith(u"@morlanth.example"_s));
}

TEST_F(OutsidePrograms, MailLinkNothingCanOpenDoesNothing)
{
    ScopedShellExecuteRedirect failing(
        [](const ShellExecuteRequest &) { return std::intptr_t(2); });
    ScopedMsgBoxAnswerer noBoxes([](const MsgBoxRequest &r) -> int {
        ADD_FAILURE() << qPrintable(r.prompt);
        return vbOK;
    });
    EXPECT_NO_THROW(m_main->RunMail->trigger());
    EXPECT_NO_THROW(m_main->Feedback->trigger());
}

TEST_F(OutsidePrograms, IntranetDialogCloseStoresNothingAndSaveStoresTheBoxes)
{
    SaveSetting(App3, u"Startup"_s, u"Word"_s, u"/opt/word"_s);
    SaveSetting(App3, u"Startup"_s, u"Excel"_s, u"/opt/calc"_s);
    m_main->IntraOpt->trigger();
    Form5 *dialog = Form5::holder().peek();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), u"Intranet applications settings.");
    // The box named TZip holds the "Word" command line and the one named TFtp holds "Excel",
    // whatever their names suggest.
    EXPECT_EQ(dialog->TZip->text(), u"/opt/word");
    EXPECT_EQ(dialog->TFtp->text(), u"/opt/calc");

    dialog->TZip->setText(u"/elsewhere/word"_s);
    dialog->Command1->click();
    // Closing releases the dialog, so the old pointer must not be used again; the next opening
    // fetches a new one with peek().
    EXPECT_FALSE(Form5::holder().isHeld());
    EXPECT_EQ(GetSetting(App3, u"Startup"_s, u"Word"_s), u"/opt/word");

    m_main->IntraOpt->trigger();
    dialog = Form5::holder().peek();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TZip->text(), u"/opt/word");
    dialog->TZip->clear();
    dialog->TFtp->setText(u"/opt/sheet -q"_s);
    dialog->Command2->click();
    EXPECT_FALSE(Form5::holder().isHeld());
    // The default "unset" tells a stored empty text from a missing entry, so this proves that the
    // cleared box was really written.
    EXPECT_EQ(GetSetting(App3, u"Startup"_s, u"Word"_s, u"unset"_s), QString());
    EXPECT_EQ(GetSetting(App3, u"Startup"_s, u"Excel"_s), u"/opt/sheet -q");

    // An empty command line starts nothing, which leaves the list empty for the next command.
    // "/opt/sheet -q" is then split into the program and one argument.
    m_main->Word->trigger();
    EXPECT_TRUE(started.empty());
    m_main->Spread->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, u"/opt/sheet");
    EXPECT_EQ(started[0].arguments, QStringList({u"-q"_s}));
}

// The "..." buttons borrow the Settings dialog's picker, loading that dialog hidden; a cancel
// leaves the box with the picker's previous file name.
TEST_F(OutsidePrograms, IntranetBrowseButtonsFillTheirBoxFromTheSettingsPicker)
{
    // The runner keeps references to these two variables, so changing answer later changes what
    // the next picker does without installing a new runner.
    std::optional<QString> answer = u"/opt/office/writer"_s;
    int opens = 0;
    CommonDialog::setRunnerForTesting(pickAnswer(answer, &opens));
    // The runner is static and refers to locals of this test. This object is declared after them
    // and so is destroyed before them, which removes the runner in time even when an ASSERT leaves
    // the test early.
    struct Restore
    {
        ~Restore() { CommonDialog::setRunnerForTesting({}); }
    } restore;
    // The load sequence read the start pages through the Settings dialog; closed, the picker
    // has to load it again.
    Form2::holder()->Command1_Click();
    m_main->IntraOpt->trigger();
    Form5 *dialog = Form5::holder().peek();
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(Form2::holder().isHeld());

    dialog->Command3->click();
    EXPECT_EQ(dialog->TZip->text(), u"/opt/office/writer");
    ASSERT_TRUE(Form2::holder().isHeld());
    EXPECT_FALSE(Form2::holder()->isVisible());

    answer = std::nullopt;
    dialog->TFtp->setText(u"typed"_s);
    // A cancelled picker still overwrites the box: "typed" gives way to the name chosen through
    // Command3, because both buttons read the same picker. The cancelled opening is counted too,
    // which makes two.
    dialog->Command4->click();
    EXPECT_EQ(dialog->TFtp->text(), u"/opt/office/writer");
    EXPECT_EQ(opens, 2);
}

TEST_F(OutsidePrograms, HelpAnnouncesItselfThenReusesOrRecreatesItsWindow)
{
    std::vector<MsgBoxRequest> asked;
    std::vector<int> loadsWhenAsked;
    // Records how many pages the help window had loaded at the moment each message appeared, with
    // -1 for no window. This captures the order of message and navigation, which the final state
    // could not show.
    ScopedMsgBoxAnswerer answerer([&](const MsgBoxRequest &r) {
        asked.push_back(r);
        form1 *help = m_main->HelpMOW.peek();
        loadsWhenAsked.push_back(help ? int(loads(help).size()) : -1);
        return int(vbOK);
    });
    const QString page = u"load "_s + MDIForm1::helpPage();

    m_main->HelpMO->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, u"You will be navigated to our help page.");
    EXPECT_EQ(asked[0].buttons, vbOKOnly);
    EXPECT_EQ(asked[0].title, App::Title());
    EXPECT_EQ(loadsWhenAsked[0], -1); // no window before the message is answered
    form1 *help = m_main->HelpMOW.peek();
    ASSERT_NE(help, nullptr);
    // isVisible() would be false here, since it also requires every parent to be visible.
    EXPECT_FALSE(help->frame()->isHidden()); // shown, inside the hidden main window
    EXPECT_EQ(help->Caption(), u"KZR Help Page");
    EXPECT_TRUE(help->frame()->isMaximized());
    EXPECT_EQ(loads(help), QStringList({page}));

    m_main->HelpMO->trigger();
    // The second message also came before its navigation: the window had one load when asked and
    // has two afterwards.
    EXPECT_EQ(loadsWhenAsked[1], 1);
    EXPECT_EQ(m_main->HelpMOW.peek(), help);
    EXPECT_EQ(loads(help), QStringList({page, page}));
    EXPECT_EQ(m_main->childForms().size(), 1);

    help->frame()->close();
    // Without this the closed window could linger until an event loop ran, and the next command
    // might still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_main->HelpMO->trigger();
    form1 *again = m_main->HelpMOW.peek();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(loads(again), QStringList({page}));
    EXPECT_EQ(again->Caption(), u"KZR Help Page");
    EXPECT_EQ(m_main->childForms().size(), 1);
}

TEST_F(OutsidePrograms, AboutShowsOneWindowThatOkOnlyHides)
{
    m_main->About->trigger();
    frmAboutIt *about = frmAboutIt::holder().peek();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), u"What About It?");
    EXPECT_TRUE(about->Text1->isReadOnly());
    EXPECT_TRUE(about->Text2->isReadOnly());
    EXPECT_EQ(about->Text1->text(), frmAboutIt::makerWebAddress());
    EXPECT_EQ(about->Text2->text(), frmAboutIt::makerMailAddress());
    EXPECT_TRUE(about->Text2->text().endsWith(u"@morlanth.example"_s));

    // OK hides the window without unloading it. The pointer therefore stays valid, and the
    // comparisons below can show that both About and Aboutit bring back the same window.
    about->Command1->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(about->isLoaded());

    m_main->Aboutit->trigger();
    EXPECT_EQ(frmAboutIt::holder().peek(), about);
    EXPECT_TRUE(about->isVisible());
    m_main->About->trigger();
    EXPECT_EQ(frmAboutIt::holder().peek(), about);
}
