/*
 * Connects the main window's menu items to handlers that start stored programs, open mail links or
 * show the help page and dialogs. The constructor does all the wiring, so the menu actions must
 * exist before it runs. Program items go through startStored, which takes a command line from the
 * settings, and mail items go through openMailLink. Failures stay inside resumeNext, so a handler
 * whose step fails goes on to its next step.
 */
#include "OutsidePrograms.h"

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
    // Stays empty both when the key has no entry and when the read itself fails, so the check
    // below covers the two cases.
    QString commandLine;
    resumeNext([&] { commandLine = GetSetting(SettingsApp, StartupSection, key, QString()); });
    if (commandLine.isEmpty())
        return;
    resumeNext([&] { Shell(commandLine, vbNormalFocus); });
}

// The shell's answer is not looked at: a link nothing can open simply does nothing.
void openMailLink(QWidget *owner, const QString &link)
{
    // The link is passed as the file to open and the verb is left empty, so the handler registered
    // for the link's scheme decides what starts.
    resumeNext([&] {
        ShellExecuteA(HandleTable::hWnd(owner), QString(), link, QString(), u"c:\\"_s,
                      SW_SHOWNORMAL);
    });
}

} // namespace

QString OutsidePrograms::feedbackAddress()
{
    return u"feedback@morlanth.example"_s;
}

QString OutsidePrograms::helpPage()
{
    return u"http://www.morlanth.example/help.html"_s;
}

OutsidePrograms::OutsidePrograms(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(u"OutsidePrograms"_s);
    // With this object as receiver, Qt drops the connections when it is destroyed.
    const MDIForm1 &m = main;
    connect(m.mnFTP, &QAction::triggered, this, &OutsidePrograms::mnFTP_Click);
    connect(m.mnZip, &QAction::triggered, this, &OutsidePrograms::mnZip_Click);
    connect(m.IntraOpt, &QAction::triggered, this, &OutsidePrograms::IntraOpt_Click);
    connect(m.Word, &QAction::triggered, this, &OutsidePrograms::Word_Click);
    connect(m.Spread, &QAction::triggered, this, &OutsidePrograms::Spread_Click);
    connect(m.RunMail, &QAction::triggered, this, &OutsidePrograms::RunMail_Click);
    connect(m.sendMail, &QAction::triggered, this, &OutsidePrograms::sendMail_Click);
    connect(m.HelpMO, &QAction::triggered, this, &OutsidePrograms::helpmo_Click);
    connect(m.EmailUs, &QAction::triggered, this, &OutsidePrograms::EmailUs_Click);
    connect(m.Feedback, &QAction::triggered, this, &OutsidePrograms::Feedback_Click);
    connect(m.About, &QAction::triggered, this, &OutsidePrograms::About_Click);
    connect(m.Aboutit, &QAction::triggered, this, &OutsidePrograms::Aboutit_Click);
}

void OutsidePrograms::mnFTP_Click()
{
    // Set on every click, before the stored command is looked up, so the hint also appears when a
    // program is configured and starts.
    resumeNext([&] {
        m_main.setStatusText(
            u"From the Surfing/Options menu, specify the path for your FTP program..."_s);
    });
    startStored(u"ftp"_s);
}

void OutsidePrograms::mnZip_Click()
{
    resumeNext([&] {
        m_main.setStatusText(
            u"From the Surfing/Options menu, specify the path for your UnZip program..."_s);
    });
    startStored(u"Zip"_s);
}

void OutsidePrograms::IntraOpt_Click()
{
    resumeNext([] { Form5::holder()->Show(vbModeless); });
}

void OutsidePrograms::Word_Click()
{
    startStored(u"Word"_s);
}

void OutsidePrograms::Spread_Click()
{
    // The settings key differs from the item's name; changing it would lose command lines already
    // stored.
    startStored(u"Excel"_s);
}

void OutsidePrograms::RunMail_Click()
{
    openMailLink(&m_main, u"mailto:@"_s);
}

void OutsidePrograms::sendMail_Click()
{
    RunMail_Click();
}

void OutsidePrograms::helpmo_Click()
{
    resumeNext([] { MsgBox(u"You will be navigated to our help page."_s, vbOKOnly); });
    // The window comes from its holder at each step, so a repeated click reuses the open help
    // window instead of adding another. Separate steps let the caption and state be set even if
    // navigation fails.
    resumeNext([&] { m_main.HelpMOW->Show(); });
    resumeNext([&] { m_main.HelpMOW->Web1->Navigate(helpPage()); });
    resumeNext([&] { m_main.HelpMOW->setCaption(u"KZR Help Page"_s); });
    resumeNext([&] { m_main.HelpMOW->setWindowState(form1::vbMaximized); });
}

void OutsidePrograms::EmailUs_Click()
{
    openMailLink(&m_main, u"mailto:"_s + feedbackAddress());
}

void OutsidePrograms::Feedback_Click()
{
    EmailUs_Click();
}

void OutsidePrograms::About_Click()
{
    resumeNext([] { frmAboutIt::holder()->Show(vbModeless); });
}

void OutsidePrograms::Aboutit_Click()
{
    About_Click();
}
