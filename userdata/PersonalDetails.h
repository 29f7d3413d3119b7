#pragma once

#include <QObject>

class MDIForm1;
class QAction;

// The main window's Personal menu and the Surfing menu's two personal-details items. Lives as
// a child of the main window; the handlers are the main window's designed handlers for them.
class PersonalDetails : public QObject
{
    Q_OBJECT
public:
    explicit PersonalDetails(MDIForm1 &main);

    // Surfing menu.
    void personal_Click();
    void Show_Click();
    // Personal menu: each types one detail into the focused window.
    void n1_Click();
    void n2_Click();
    void n3_Click();
    void n4_Click();
    void n5_Click();
    void n6_Click();
    void n12_Click();
    void n7_Click();
    void n8_Click();
    void n9_Click();
    void n10_Click();
    void n11_Click();

private:
    // Types the text of detail 0 to 10's box; with wait, returns once it has been processed.
    void typeDetail(int detail, bool wait);

    MDIForm1 &m_main;
};
