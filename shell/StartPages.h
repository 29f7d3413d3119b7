#pragma once

#include <QObject>

class MDIForm1;
class QCheckBox;
class QLineEdit;

// The main window's additional pages (band 4, its controls the window's Site1..Site6,
// Check1..Check6, Command7 and Command6), the category start pages, the Settings dialog and
// Open Local File. Lives as a child of the main window and builds band 4's controls.
class StartPages : public QObject
{
    Q_OBJECT
public:
    explicit StartPages(MDIForm1 &main);

    // Additional page i (1 to 6); rt::RuntimeError 9 outside.
    QLineEdit *additionalSiteBox(int i) const;
    QCheckBox *additionalSiteCheck(int i) const;

    // The load sequence's steps: the ticked additional pages, then the ticked start pages.
    void LoadExtras();
    void LoadSites();

    void ShowAddSites_Click();
    void Command7_Click();
    void Command6_Click();
    void Options_Click();
    void local_Click();

private:
    MDIForm1 &m_main;
};
