#pragma once

#include <QObject>
#include <QString>

class MDIForm1;

// The main window's commands that start or reach something outside the program: the tools
// and intranet programs stored in the settings, mail links, the help page and the about box.
// Lives as a child of the main window; the handlers are its designed handlers for these items.
class OutsidePrograms : public QObject
{
    Q_OBJECT
public:
    explicit OutsidePrograms(MDIForm1 &main);

    static QString feedbackAddress();
    static QString helpPage();

    void mnFTP_Click();
    void mnZip_Click();
    void IntraOpt_Click();
    void Word_Click();
    void Spread_Click();
    void RunMail_Click();
    void sendMail_Click();
    void helpmo_Click();
    void EmailUs_Click();
    void Feedback_Click();
    void About_Click();
    void Aboutit_Click();

private:
    MDIForm1 &m_main;
};
