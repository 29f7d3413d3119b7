/*
 * Handles the menu items that lead out of the browser windows: stored programs, mail links, the
 * help page and two dialogs. Once connectOutsideHandlers has wired the actions, a click runs its
 * handler, which passes a settings key to startStored, passes a link to openMailLink, or shows a
 * window itself. The steps that may fail run under resumeNext, so an error ends that step alone
 * and the handler carries on.
 */
#include "Form5.h"
#include "HandleTable.h"
#include "MDIForm1.h"
#include "MsgBox.h"
#include "ResumeNext.h"
#include "SettingsStore.h"
#include "Shell.h"
#include "ShellExecute.h"
#include "WebBrowser.h"
#include "form1.h"
#include "frmAboutIt.h"

#include <QAction>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

const QString SettingsApp = u"moKZR3"_s;
const QString StartupSection = u"Startup"_s;

// Starts the command line stored under the key; an empty one starts nothing.
void startStored(const QString &key)
{
    // Declared outside the guarded call so that a failed read leaves it empty, which then counts
    // as nothing stored.
    QString commandLine;
    resumeNext([&] { commandLine = GetSetting(SettingsApp, StartupSection, key, QString()); });
    if (commandLine.isEmpty())
        return;
    resumeNext([&] { Shell(commandLine, vbNormalFocus); });
}

// The shell's answer is not looked at: a link nothing can open simply does nothing.
void openMailLink(MDIForm1 *owner, const QString &link)
{
    resumeNext([&] {
        ShellExecuteA(HandleTable::hWnd(owner), QString(), link, QString(), u"c:\\"_s,
                      SW_SHOWNORMAL);
    });
}

} // namespace

QString MDIForm1::feedbackAddress()
{
    return u"feedback@morlanth.example"_s;
}

QString MDIForm1::helpPage()
{
    return u"http://www.morlanth.example/help.html"_s;
}

// The actions must exist before this runs, since their pointers have no initial value. It must run
// once: a second run would connect the actions again, and one click would call its handler twice.
void MDIForm1::connectOutsideHandlers()
{
    connect(mnFTP, &QAction::triggered, this, &MDIForm1::mnFTP_Click);
    connect(mnZip, &QAction::triggered, this, &MDIForm1::mnZip_Click);
    connect(IntraOpt, &QAction::triggered, this, &MDIForm1::IntraOpt_Click);
    connect(Word, &QAction::triggered, this, &MDIForm1::Word_Click);
    connect(Spread, &QAction::triggered, this, &MDIForm1::Spread_Click);
    connect(RunMail, &QAction::triggered, this, &MDIForm1::RunMail_Click);
    connect(sendMail, &QAction::triggered, this, &MDIForm1::sendMail_Click);
    connect(HelpMO, &QAction::triggered, this, &MDIForm1::helpmo_Click);
    connect(EmailUs, &QAction::triggered, this, &MDIForm1::EmailUs_Click);
    connect(Feedback, &QAction::triggered, this, &MDIForm1::Feedback_Click);
    connect(About, &QAction::triggered, this, &MDIForm1::About_Click);
    connect(Aboutit, &QAction::triggered, this, &MDIForm1::Aboutit_Click);
}

// The hint is written on each click, before the settings are read, so it appears even when a
// program is stored and starts.
void MDIForm1::mnFTP_Click()
{
    resumeNext([&] {
        setStatusText(u"From the Surfing/Options menu, specify the path for your FTP program..."_s);
    });
    startStored(u"ftp"_s);
}

void MDIForm1::mnZip_Click()
{
    resumeNext([&] {
        setStatusText(
            u"From the Surfing/Options menu, specify the path for your UnZip program..."_s);
    });
    startStored(u"Zip"_s);
}

void MDIForm1::IntraOpt_Click()
{
    resumeNext([] { Form5::holder()->Show(vbModeless); });
}

void MDIForm1::Word_Click()
{
    startStored(u"Word"_s);
}

void MDIForm1::Spread_Click()
{
    // The key is Excel although the action is called Spread; a command line stored under another
    // key is not found.
    startStored(u"Excel"_s);
}

void MDIForm1::RunMail_Click()
{
    openMailLink(this, u"mailto:@"_s);
}

void MDIForm1::sendMail_Click()
{
    RunMail_Click();
}

void MDIForm1::helpmo_Click()
{
    resumeNext([] { MsgBox(u"You will be navigated to our help page."_s, vbOKOnly); });
    resumeNext([&] { HelpMOW->Show(); });
    // With a guard for each step, the caption and the maximised state are still set when the
    // navigation fails.
    resumeNext([&] { HelpMOW->Web1->Navigate(helpPage()); });
    resumeNext([&] { HelpMOW->setCaption(u"KZR Help Page"_s); });
    resumeNext([&] { HelpMOW->setWindowState(form1::vbMaximized); });
}

void MDIForm1::EmailUs_Click()
{
    openMailLink(this, u"mailto:"_s + feedbackAddress());
}

void MDIForm1::Feedback_Click()
{
    EmailUs_Click();
}

void MDIForm1::About_Click()
{
    resumeNext([] { frmAboutIt::holder()->Show(vbModeless); });
}

void MDIForm1::Aboutit_Click()
{
    About_Click();
}
