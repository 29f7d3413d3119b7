#pragma once

#include "CategoryTable.h"
#include "Form.h"
#include "FormHolder.h"
#include "NotifyIcon.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class CategoryToolbarHost;
class CoolBar;
class PictureBox;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMdiArea;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class StartPages;
class StatusBar;
class Tray;
class WebBrowser;
class form1;
namespace ole {
class HostedControl;
}

// The main window: the multiple-document frame that holds the browser child windows. One
// instance lives for the whole run (kzr::MDIForm1 in GlobalForms.h); it is created hidden and
// shown by the restore from the tray.
//
// Every menu item, control and band is a public member under its designed name, so the parts
// that handle them connect to them. Items handled elsewhere are present and do nothing until
// their part connects a handler to their triggered() signal.
class MDIForm1 : public QMainWindow, public Form
{
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;

    // --- Menus (top menus, then their items, in the menu bar's order) ---
    QMenu *mnuPDs; // "&Personal", hidden at design
    QAction *n1, *n2, *n3, *n4, *n5, *n6, *n12, *n7, *n8, *n9, *n10, *n11;
    QMenu *File;
    QAction *NewWin, *local, *browser, *exit;
    QMenu *mnTools;
    QAction *mnFTP, *mnZip;
    QMenu *bdb;
    QAction *sdb, *adb, *Capture, *eURL, *etext;
    QMenu *surfing;
    // Show_ is the item designed as "Show" (the name Show is Form::Show here).
    QAction *Options, *ShowAddSites, *personal, *Show_, *mainhide;
    QMenu *Go;
    QAction *Pointy, *GoBack, *GoForward, *GoRefresh, *GoHome, *GoSearch, *GoStop;
    QMenu *Intranet;
    QAction *IntraOpt, *Word, *Spread;
    QMenu *mnmail;
    QAction *RunMail;
    QMenu *sTray;
    QAction *Down;
    QMenu *Window; // lists the open child windows below its items
    QAction *Arrange, *Cascade, *tilev, *TileH;
    QMenu *Help;
    QAction *HelpMO, *EmailUs, *About;
    QMenu *mnuBar; // the tray menu "PopupMenu", hidden at design
    QAction *sendMail, *RestoreM, *Feedback, *Aboutit, *mnuMain;

    // --- Controls ---
    PictureBox *picture1;  // the top strip
    QWidget *Toolbar1Site; // where the category toolbar Toolbar1 goes: 0,0; 7335 x 870
    // The category toolbar, made from its class identity when the window loads and called by
    // member id; empty when its library is missing or not registered.
    std::unique_ptr<ole::HostedControl> Toolbar1;
    QPushButton *Command3; // "Configure"
    QPushButton *Command4; // "Load Pointers"
    QProgressBar *prbegg;  // 0 to 100
    QComboBox *sites, *finance, *tools;
    CoolBar *CoolBar1;
    QToolBar *tb2;       // band 1
    QComboBox *text1;    // band 2: the address box, its list the address history
    QGroupBox *Frame1;   // band 3 "Database Lookup"
    QGroupBox *Frame2;   // band 4 "Additional Sites"
    PictureBox *pichook; // always hidden: receives the tray icon's callbacks
    StatusBar *StatusBar1;
    QList<QIcon> imlIcons; // tb2's seven pictures
    QMdiArea *mdiArea;     // the child area

    // The tray record, written by the Tray part.
    NOTIFYICONDATA TrayIcon{};

    // --- Category windows ---
    // Each is created by the first command that touches it and kept until shutdown; one the
    // user closed comes back as a new, empty window on its next use.
    FormHolder<form1> News{[this] { return createForm1(); }};
    FormHolder<form1> Business{[this] { return createForm1(); }};
    FormHolder<form1> Tool{[this] { return createForm1(); }};
    FormHolder<form1> Search{[this] { return createForm1(); }};
    FormHolder<form1> Sift{[this] { return createForm1(); }};
    FormHolder<form1> Comic{[this] { return createForm1(); }};
    FormHolder<form1> Ads{[this] { return createForm1(); }};
    FormHolder<form1> HelpMOW{[this] { return createForm1(); }};
    FormHolder<form1> &categoryWindow(CategoryWindow window);

    // --- Site directories ---
    QComboBox *siteDirectoryBox(SiteDirectoryId directory) const;
    // The load sequence's step that fills the three lists.
    void additems();
    void sites_Click();
    void finance_Click();
    void Tools_Click();
    // Opens the captions dialog.
    void Command3_Click();

    // --- Additional pages, category start pages, Settings dialog ---
    // Band 4's controls: additional pages 1 to 6 are Site1..Site6 with Check1..Check6.
    QLineEdit *Site1, *Site2, *Site3, *Site4, *Site5, *Site6;
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6;
    QPushButton *Command7; // "&Save"
    QPushButton *Command6; // "&Close"
    // Forwards to the StartPages part, which handles these items.
    void ShowAddSites_Click();
    void Options_Click();
    void local_Click();

    // --- Category toolbar and pointers page (the CategoryToolbarHost part) ---
    static QString pointersPage();

    // --- Outside programs (the OutsidePrograms part handles their items) ---
    static QString feedbackAddress();
    static QString helpPage();

    // --- Services for the other parts ---
    // A new browser child window in the child area, loaded, not yet shown; it opens maximised.
    form1 *createForm1();
    // The active child window; rt::RuntimeError 91 when there is none.
    form1 *ActiveForm() const;
    // The active child's browser at this moment, by its member name; rt::RuntimeError 91 when
    // there is no active child (callers run it under rt::resumeNext, which skips the command).
    WebBrowser *activeWeb1() const;
    QList<form1 *> childForms() const;
    void setStatusText(const QString &text);         // panel 1 of StatusBar1
    void appendToAddressHistory(const QString &url); // no duplicate check
    void setBandVisible(int band, bool visible);
    bool bandVisible(int band) const;
    // The inner size of the child area in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;
    // The key of tb2's button n (1 to 7).
    QAction *tb2Button(int n) const;

    // --- Handlers of this window ---
    void MDIForm_Load();
    void prevy();
    // Forward to the Tray part.
    void Pichook_MouseMove(int Button, int Shift, float X, float Y);
    void RestoreM_Click();
    void Exit_Click();
    void MDIForm_QueryUnload(int &Cancel, int UnloadMode);
    void MDIForm_Unload(int &Cancel);

    void rez();
    void tb2_ButtonClick(const QString &key);
    void Text1_Click();
    void Text1_KeyPress(int &KeyAscii);
    void Go_Click();
    void GoBack_Click();
    void GoForward_Click();
    void GoHome_Click();
    void GoRefresh_Click();
    void GoSearch_Click();
    void GoStop_Click();
    void NewWin_Click();
    void browser_Click();
    void Arrange_Click();
    void Cascade_Click();
    void TileH_Click();
    void tilev_Click();
    void mainhide_Click();
    // Forwards to the CategoryToolbarHost part.
    void Toolbar1_ItemSelect(QString &ItemID, short &Button, short &Shift, float &x, float &y);

protected:
    void Form_Load() override;
    void Form_QueryUnload(int &Cancel, int UnloadMode) override;
    void Form_Unload(int &Cancel) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildStrip();
    void buildCoolBar();
    void connectHandlers();
    void connectCategoryHandlers();
    void pickSite(SiteDirectoryId directory);
    void fillWindowList();

    bool m_centred = false;
    QList<QAction *> m_windowList;
    // The parts, children of this window.
    CategoryToolbarHost *m_toolbarHost = nullptr;
    StartPages *m_startPages = nullptr;
    Tray *m_tray = nullptr;
};
