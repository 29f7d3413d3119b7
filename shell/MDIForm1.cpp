/*
 * Builds the main window and runs its life from loading to shutdown. The constructor creates
 * menus, strip, coolbar and child area, then connects the signals and makes the helper objects;
 * Form_Load later runs the start-up steps. Toolbar buttons and Go menu entries meet in
 * tb2_ButtonClick, which acts on the browser of the active child window, while the three directory
 * boxes meet in pickSite, which acts on a category window. Handlers run their steps through
 * resumeNext, so with no child open a navigation command simply has no effect.
 */
#include "MDIForm1.h"

#include "App.h"
#include "CategoryToolbarHost.h"
#include "CoolBar.h"
#include "CreateObject.h"
#include "HandleTable.h"
#include "HostedControl.h"
#include "MsgBox.h"
#include "OutsidePrograms.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "SiteDirectories.h"
#include "StartPages.h"
#include "StatusBar.h"
#include "Tray.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "basDosShell.h"
#include "conf.h"
#include "form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

const QColor kLightGrey(0xC0, 0xC0, 0xC0);

// Adds an entry and returns its action, which the caller keeps so that a handler can be connected
// to it later.
QAction *item(QMenu *menu, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The menu bar's items work while the main window has the focus, child windows included.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    return action;
}

void setBackground(QWidget *w, const QColor &color)
{
    // A plain child widget lets its parent's background show through, so the palette colour has no
    // effect until automatic filling is on.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
}

// A maximised child window keeps its own title bar inside the child area. Moving its buttons
// into the menu bar (the toolkit's default) leaves stale copies there when maximised windows
// take turns.
class ChildFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // One hint is overridden; other hints fall through to the wrapped style, so child frames
        // otherwise look like the rest of the program.
        if (hint == SH_Workspace_FillSpaceOnMaximize)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QComboBox *directoryBox(QWidget *parent, const QString &placeholder, QRect place)
{
    // The placeholder is ordinary edit text, not a list entry, so the lookup in pickSite treats it
    // like any typed text. NoInsert keeps typed text out of the list, and without a completer the
    // text is not altered while it is being typed.
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    QFont arial(u"Arial"_s);
    arial.setPointSizeF(7.5);
    box->setFont(arial);
    box->setGeometry(place);
    box->setEditText(placeholder);
    return box;
}

} // namespace

// The order matters: the connect functions dereference the menus, boxes and buttons, so they run
// after the build functions, and the helpers receive a window whose widgets already exist. Nothing
// is loaded or navigated here; that waits for Form_Load.
MDIForm1::MDIForm1()
    : QMainWindow(nullptr)
    , Form(this, u"MDIForm1"_s)
{
    setWindowTitle(u"Korzane"_s);
    setWindowIcon(Pictures::mainIcon());
    resize(twipsSize(9285, 8160));

    buildMenus();

    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildStrip();
    picture1->setParent(client);
    column->addWidget(picture1);
    buildCoolBar();
    CoolBar1->setParent(client);
    column->addWidget(CoolBar1);

    mdiArea = new QMdiArea(client);
    mdiArea->setBackground(kLightGrey);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The child area alone has a stretch factor, so it takes the height left by the strip and the
    // coolbar, and grows when either of them is hidden.
    column->addWidget(mdiArea, 1);
    setCentralWidget(client);

    // Aligned left but always hidden, so it takes no room.
    pichook = new PictureBox(this);
    pichook->setObjectName(u"pichook"_s);
    pichook->setGeometry(twipsRect(0, 0, 495, 1935));
    pichook->hide();

    StatusBar1 = new StatusBar(this);
    setStatusBar(StatusBar1);

    connectHandlers();
    connectCategoryHandlers();
    m_toolbarHost = new CategoryToolbarHost(*this);
    m_tray = new Tray(*this);
    new OutsidePrograms(*this);
    m_startPages = new StartPages(*this);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    mnuPDs = bar->addMenu(u"&Personal"_s);
    n1 = item(mnuPDs, u"&First Name"_s);
    n2 = item(mnuPDs, u"&Surname"_s);
    n3 = item(mnuPDs, u"&Email Address"_s);
    n4 = item(mnuPDs, u"&URL"_s);
    n5 = item(mnuPDs, u"Street &Address"_s);
    n6 = item(mnuPDs, u"&City"_s);
    n12 = item(mnuPDs, u"S&tate"_s);
    n7 = item(mnuPDs, u"&Zip / Postcode"_s);
    n8 = item(mnuPDs, u"Countr&y"_s);
    n9 = item(mnuPDs, u"&Phone"_s);
    n10 = item(mnuPDs, u"&Fax"_s);
    n11 = item(mnuPDs, u"Hide &Menu"_s);
    // A menu's place in the bar is governed by its menuAction. Hiding that removes the title from
    // the bar while the menu and its entries stay usable from code.
    mnuPDs->menuAction()->setVisible(false);

    File = bar->addMenu(u"&File"_s);
    NewWin = item(File, u"&New Window"_s, QKeySequence(Qt::Key_F6));
    local = item(File, u"Open &Local File..."_s);
    browser = item(File, u"Launch &Browser"_s);
    exit = item(File, u"E&xit"_s);

    mnTools = bar->addMenu(u"&Tools"_s);
    mnFTP = item(mnTools, u"&FTP..."_s);
    mnZip = item(mnTools, u"&Zip Files..."_s);

    bdb = bar->addMenu(u"&Database"_s);
    sdb = item(bdb, u"&Search Database"_s);
    adb = item(bdb, u"&Add to Database"_s);
    Capture = item(bdb, u"&Capture Page Text To Database"_s);
    eURL = item(bdb, u"Edit &URL DB"_s);
    etext = item(bdb, u"Edit &Text DB"_s);

    surfing = bar->addMenu(u"&Surfing"_s);
    Options = item(surfing, u"&Options..."_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    ShowAddSites = item(surfing, u"Show &Additional Sites"_s, QKeySequence(Qt::CTRL | Qt::Key_H));
    personal = item(surfing, u"Modify Personal &Details..."_s, QKeySequence(Qt::CTRL | Qt::Key_M));
    Show_ =
        item(surfing, u"Show / Hide Personal Details &Menu"_s, QKeySequence(Qt::CTRL | Qt::Key_D));
    mainhide = item(surfing, u"Show / Hide Main &Toolbar"_s, QKeySequence(Qt::CTRL | Qt::Key_T));

    Go = bar->addMenu(u"&Go"_s);
    Pointy = item(Go, u"&Pointers Page"_s);
    GoBack = item(Go, u"&Back"_s);
    GoForward = item(Go, u"&Forward"_s);
    GoRefresh = item(Go, u"&Refresh"_s);
    GoHome = item(Go, u"&Home"_s);
    GoSearch = item(Go, u"&Search"_s);
    GoStop = item(Go, u"S&top"_s);

    Intranet = bar->addMenu(u"&Intranet"_s);
    IntraOpt = item(Intranet, u"&Options"_s);
    Word = item(Intranet, u"Load &Word Processor"_s);
    Spread = item(Intranet, u"Load &Spreadsheet"_s);

    mnmail = bar->addMenu(u"&Mail"_s);
    RunMail = item(mnmail, u"Send &Mail"_s, QKeySequence(Qt::Key_F8));

    sTray = bar->addMenu(u"S&ystem Tray"_s);
    Down = item(sTray, u"&Place in tray"_s, QKeySequence(Qt::Key_F2));

    Window = bar->addMenu(u"&Window"_s);
    Arrange = item(Window, u"&Arrange Windows"_s);
    Cascade = item(Window, u"&Cascade Windows"_s);
    tilev = item(Window, u"Tile &Vertically"_s);
    TileH = item(Window, u"Tile &Horizontally"_s);

    Help = bar->addMenu(u"&Help"_s);
    HelpMO = item(Help, u"&Help"_s);
    EmailUs = item(Help, u"&Email Morlanth"_s);
    About = item(Help, u"A&bout K Z R"_s);

    mnuBar = bar->addMenu(u"PopupMenu"_s);
    sendMail = item(mnuBar, u"Send &Mail"_s);
    RestoreM = item(mnuBar, u"&Restore"_s);
    Feedback = item(mnuBar, u"&Send us feedback"_s);
    Aboutit = item(mnuBar, u"&About"_s);
    mnuMain = item(mnuBar, u"&Quit"_s);
    // This menu is built like the others but kept off the bar, so its entries exist without a
    // visible title there.
    mnuBar->menuAction()->setVisible(false);
}

void MDIForm1::buildStrip()
{
    picture1 = new PictureBox(this);
    picture1->setObjectName(u"picture1"_s);
    picture1->setBackColor(kLightGrey);
    picture1->setFixedHeight(twipsToPixels(1335));
    // The rightmost controls start at 7560 twips and are 1335 wide, so their right edge is at
    // 8895. The minimum width keeps them from being cut off; it has to change along with their
    // geometry below.
    picture1->setMinimumWidth(twipsToPixels(7560 + 1335));

    // An empty widget that reserves the place of the category toolbar. The control itself is made
    // later, at the start of Form_Load, and the area stays blank if that fails.
    Toolbar1Site = new QWidget(picture1);
    Toolbar1Site->setObjectName(u"Toolbar1"_s);
    Toolbar1Site->setGeometry(twipsRect(0, 0, 7335, 870));

    Command3 = new QPushButton(u"Configure"_s, picture1);
    Command3->setGeometry(twipsRect(7560, 120, 975, 255));
    Command4 = new QPushButton(u"Load Pointers"_s, picture1);
    Command4->setGeometry(twipsRect(7560, 360, 1335, 255));
    prbegg = new QProgressBar(picture1);
    prbegg->setRange(0, 100);
    prbegg->setValue(0);
    prbegg->setTextVisible(false);
    prbegg->setGeometry(twipsRect(7560, 720, 1335, 255));

    sites = directoryBox(picture1, u"Click for more News sites."_s, twipsRect(240, 960, 2175, 315));
    finance = directoryBox(picture1, u"Click for more Business sites."_s,
                           twipsRect(2640, 960, 2415, 315));
    tools = directoryBox(picture1, u"Click for more Tool sites"_s, twipsRect(5280, 960, 2175, 315));
}

void MDIForm1::buildCoolBar()
{
    CoolBar1 = new CoolBar(this);
    CoolBar1->setObjectName(u"CoolBar1"_s);
    setBackground(CoolBar1, kLightGrey);

    tb2 = new QToolBar(CoolBar1);
    tb2->setObjectName(u"tb2"_s);
    // Seven buttons in 3105 twips: small pictures and tight buttons.
    tb2->setIconSize(QSize(20, 20));
    tb2->setStyleSheet(u"QToolButton { padding: 1px; margin: 0px; }"_s);
    tb2->layout()->setSpacing(0);
    tb2->layout()->setContentsMargins(0, 0, 0, 0);
    tb2->setFixedSize(twipsSize(3105, 510));
    tb2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button
    {
        const char16_t *key;
        const char16_t *tip;
    };
    // The key is what tb2_ButtonClick compares and the tip is what the user sees, so a tip can be
    // reworded freely but a key cannot. The row order must match the picture numbers 1 to 7 used
    // below.
    const Button buttons[] = {{u"Back", u"Back"},
                              {u"Forward", u"Forward"},
                              {u"Stop", u"Stop"},
                              {u"Refresh", u"Refresh"},
                              {u"Home", u"Home"},
                              {u"Search", u"Search"},
                              {u"Loadit", u"Load Address in IE"}};
    // Pictures are numbered from 1 but the list from 0: picture 1 lands at index 0 and belongs to
    // the Back button.
    for (int n = 1; n <= 7; ++n)
        imlIcons.append(Pictures::navigationButton(n));
    for (int n = 0; n < 7; ++n) {
        QAction *button = tb2->addAction(imlIcons.at(n), QString());
        button->setToolTip(QString::fromUtf16(buttons[n].tip));
        // The key travels in the action's data, because the toolbar's single signal reports just
        // the action that was triggered.
        button->setData(QString::fromUtf16(buttons[n].key));
        button->setObjectName(QString::fromUtf16(buttons[n].key));
    }

    text1 = new QComboBox(CoolBar1);
    text1->setObjectName(u"text1"_s);
    text1->setEditable(true);
    text1->setInsertPolicy(QComboBox::NoInsert);
    text1->setDuplicatesEnabled(true);
    // The text goes to the browser exactly as typed: no completion may change it.
    text1->setCompleter(nullptr);
    text1->setMinimumWidth(twipsToPixels(4275));
    text1->setFixedHeight(twipsToPixels(315));

    Frame1 = new QGroupBox(u"Database Lookup"_s, CoolBar1);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setFixedHeight(twipsToPixels(1890));
    Frame1->setMinimumWidth(twipsToPixels(8985));
    Frame2 = new QGroupBox(u"Additional Sites"_s, CoolBar1);
    Frame2->setObjectName(u"Frame2"_s);
    Frame2->setFixedHeight(twipsToPixels(1995));
    Frame2->setMinimumWidth(twipsToPixels(8985));

    // The order of these calls fixes the band numbers used elsewhere: 1 is the button bar, 2 the
    // address box, 3 the database frame and 4 the additional sites. Bands 1 and 2 share a row,
    // where band 2 stretches. Bands 3 and 4 each start a row of their own, so hiding one gives its
    // whole height back to the child area.
    CoolBar1->addBand(u"Go:"_s, u"Back"_s, tb2, 510, 3675, false);
    CoolBar1->addBand(u"Address:"_s, u"Loadie"_s, text1, 315, 0, false);
    CoolBar1->addBand(QString(), QString(), Frame1, 1890, 0, true);
    CoolBar1->addBand(QString(), QString(), Frame2, 1995, 0, true);
    // Hidden at design.
    CoolBar1->setBandVisible(3, false);
}

// Called once, from the constructor. A second call would connect the same signals again and make
// each click act twice.
void MDIForm1::connectHandlers()
{
    connect(exit, &QAction::triggered, this, &MDIForm1::Exit_Click);

    // One connection serves the seven buttons; the key stored in the action tells them apart.
    connect(tb2, &QToolBar::actionTriggered, this,
            [this](QAction *button) { tb2_ButtonClick(button->data().toString()); });
    connect(text1, &QComboBox::activated, this, [this] { Text1_Click(); });
    // Only choosing from the list is a click. Leaving the box would otherwise pick the entry
    // that its text names and report it as chosen, navigating the active child.
    disconnect(text1->lineEdit(), &QLineEdit::editingFinished, text1, nullptr);
    // Keys reach the box's own widget first (which hands them to its edit field directly) or,
    // sent to it, the edit field.
    text1->installEventFilter(this);
    text1->lineEdit()->installEventFilter(this);
    connect(Go->menuAction(), &QAction::triggered, this, &MDIForm1::Go_Click);
    connect(GoBack, &QAction::triggered, this, &MDIForm1::GoBack_Click);
    connect(GoForward, &QAction::triggered, this, &MDIForm1::GoForward_Click);
    connect(GoHome, &QAction::triggered, this, &MDIForm1::GoHome_Click);
    connect(GoRefresh, &QAction::triggered, this, &MDIForm1::GoRefresh_Click);
    connect(GoSearch, &QAction::triggered, this, &MDIForm1::GoSearch_Click);
    connect(GoStop, &QAction::triggered, this, &MDIForm1::GoStop_Click);
    connect(NewWin, &QAction::triggered, this, &MDIForm1::NewWin_Click);
    connect(browser, &QAction::triggered, this, &MDIForm1::browser_Click);
    connect(Arrange, &QAction::triggered, this, &MDIForm1::Arrange_Click);
    connect(Cascade, &QAction::triggered, this, &MDIForm1::Cascade_Click);
    connect(TileH, &QAction::triggered, this, &MDIForm1::TileH_Click);
    connect(tilev, &QAction::triggered, this, &MDIForm1::tilev_Click);
    connect(mainhide, &QAction::triggered, this, &MDIForm1::mainhide_Click);
    // The list of open windows is rebuilt each time the menu is about to open, so captions and the
    // check mark are current without tracking windows as they come and go.
    connect(Window, &QMenu::aboutToShow, this, &MDIForm1::fillWindowList);
}

// ---- Services ----

form1 *MDIForm1::createForm1()
{
    // The frame owns the form placed in it and deletes itself on close, so a pointer returned from
    // here becomes invalid once the user closes that window. Code that keeps one for longer needs
    // a guarded pointer, as fillWindowList does.
    auto *frame = new QMdiSubWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Setting a style on a widget does not pass ownership, so one shared object serves the child
    // frames and must outlive them.
    static ChildFrameStyle *childStyle = new ChildFrameStyle; // lives for the run
    frame->setStyle(childStyle);
    auto *child = new form1(this);
    frame->setWidget(child);
    mdiArea->addSubWindow(frame);
    child->setWindowState(form1::vbMaximized);
    child->Load();
    // The child is returned loaded, but this method does not show it; NewWin_Click, for example,
    // calls Show itself.
    return child;
}

form1 *MDIForm1::ActiveForm() const
{
    // The current child counts even while the program is not the active application.
    QMdiSubWindow *frame = mdiArea->currentSubWindow();
    // No current frame, a frame holding some other widget, and a form that is not loaded are
    // treated alike: there is no active form, and the caller gets an exception rather than a null
    // pointer.
    auto *child = frame ? qobject_cast<form1 *>(frame->widget()) : nullptr;
    if (!child || !child->isLoaded())
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    return child;
}

WebBrowser *MDIForm1::activeWeb1() const
{
    // Does not return when there is no active form; the exception from ActiveForm passes through.
    // Handlers therefore call this inside resumeNext.
    return ActiveForm()->Web1;
}

QList<form1 *> MDIForm1::childForms() const
{
    QList<form1 *> result;
    // Creation order keeps the result independent of which window was activated last. Forms that
    // are not loaded are left out, as in ActiveForm.
    const QList<QMdiSubWindow *> frames = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *frame : frames) {
        if (auto *child = qobject_cast<form1 *>(frame->widget()); child && child->isLoaded())
            result.append(child);
    }
    return result;
}

void MDIForm1::setStatusText(const QString &text)
{
    StatusBar1->setPanelText(1, text);
}

void MDIForm1::appendToAddressHistory(const QString &url)
{
    // Entries are appended without looking for an earlier equal one. When the list is empty the
    // toolkit makes the first entry current, so the first logged address also appears in the box;
    // this does not emit activated and so starts no navigation.
    text1->addItem(url);
}

void MDIForm1::setBandVisible(int band, bool visible)
{
    CoolBar1->setBandVisible(band, visible);
}

bool MDIForm1::bandVisible(int band) const
{
    return CoolBar1->bandVisible(band);
}

int MDIForm1::ScaleWidth() const
{
    // Measures the viewport, not the area widget, so scroll bars are excluded. The result is in
    // twips, the unit rez passes on to the browser.
    return pixelsToTwips(mdiArea->viewport()->width());
}

int MDIForm1::ScaleHeight() const
{
    return pixelsToTwips(mdiArea->viewport()->height());
}

QAction *MDIForm1::tb2Button(int n) const
{
    const QList<QAction *> buttons = tb2->actions();
    // Buttons count from 1 in the order they were added: 1 is Back, 7 is Loadit, and 0 or 8 raises
    // the error.
    if (n < 1 || n > buttons.size())
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return buttons.at(n - 1);
}

// ---- Start-up, tray and shutdown ----

void MDIForm1::Form_Load()
{
    m_toolbarHost->createToolbar1(); // the form's controls exist before its load step runs
    MDIForm_Load();
}

// The load sequence, in order. Each step runs with errors ignored: a failing one is skipped.
void MDIForm1::MDIForm_Load()
{
    resumeNext([&] { CoolBar1->setBandVisible(3, false); }); // 1
    resumeNext([&] {                                         // 2
        // The question comes before any filling or page loading, so a second copy that the user
        // declines ends without having opened start pages.
        if (App::PrevInstance())
            prevy();
    });
    // prevy unloads the window when the user declines, but control still returns here. Without
    // this test the remaining steps would go on filling a window that has been unloaded.
    if (!isLoaded()) // the user ended the program at the question
        return;
    resumeNext([&] { m_toolbarHost->readToolbarCaptions(); });                           // 3
    resumeNext([&] { m_toolbarHost->addToolbarItems(); });                               // 4
    resumeNext([&] { StatusBar1->setPanelText(1, u"Loading initial WWW pages..."_s); }); // 5
    resumeNext([&] { additems(); });                                                     // 6
    resumeNext([&] { m_startPages->LoadExtras(); });                                     // 7
    resumeNext([&] { m_startPages->LoadSites(); });                                      // 8
    // Unlike band 3, band 4 is not hidden when the coolbar is built, so this step is what takes it
    // away once the start pages have been requested.
    resumeNext([&] { CoolBar1->setBandVisible(4, false); });                             // 9
    m_tray->traySequence();                                                              // 10
}

void MDIForm1::prevy()
{
    // The second button, No, is the default, so pressing Enter without reading ends this copy and
    // leaves the running one alone.
    const int answer = MsgBox(u"KZR is already running, Do you want to continue ?"_s,
                              vbYesNo + vbCritical + vbDefaultButton2, u"Already running"_s);
    if (answer == vbYes)
        return;
    // Unload and End are separate steps, so the program still ends if unloading fails. An answer
    // other than Yes leads here.
    resumeNext([&] { Unload(); });
    resumeNext([] { App::End(); });
}

void MDIForm1::Pichook_MouseMove(int Button, int Shift, float X, float Y)
{
    m_tray->Pichook_MouseMove(Button, Shift, X, Y);
}

void MDIForm1::RestoreM_Click()
{
    m_tray->RestoreM_Click();
}

void MDIForm1::Exit_Click()
{
    basDosShell::ExitProgram(Name());
}

void MDIForm1::MDIForm_QueryUnload(int &, int UnloadMode)
{
    resumeNext([&] { CoolBar1->hide(); });
    // Closing by the user, by the system's shutdown or by the task manager goes through the
    // program's common exit. An unload asked for by code, such as the one in prevy, has another
    // mode and continues to MDIForm_Unload. The cancel argument is left untouched, so this handler
    // does not hold up the unload.
    if (UnloadMode == vbFormControlMenu || UnloadMode == vbAppWindows ||
        UnloadMode == vbAppTaskManager)
        basDosShell::ExitProgram(Name());
}

void MDIForm1::MDIForm_Unload(int &)
{
    // Unloading the main window ends the whole program, whatever child windows are open.
    App::End();
}

void MDIForm1::Form_QueryUnload(int &Cancel, int UnloadMode)
{
    // The two Form_ functions pass the general form events on to the handlers named after this
    // window.
    MDIForm_QueryUnload(Cancel, UnloadMode);
}

void MDIForm1::Form_Unload(int &Cancel)
{
    MDIForm_Unload(Cancel);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centring happens at the first show only. When the window is hidden and shown again it stays
    // where the user left it.
    if (m_centred)
        return;
    m_centred = true;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame geometry includes title bar and borders, and the available area leaves out the
        // taskbar, so the window is centred as the user sees it.
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

// ---- Browser windows and navigation ----

void MDIForm1::rez()
{
    // Four separate steps, so a property that cannot be set does not keep the others from being
    // set. Without an active form each one fails and is skipped.
    resumeNext([&] { activeWeb1()->setTop(1); });
    resumeNext([&] { activeWeb1()->setLeft(1); });
    resumeNext([&] { activeWeb1()->setWidth(ScaleWidth()); });
    resumeNext([&] { activeWeb1()->setHeight(ScaleHeight()); });
}

void MDIForm1::tb2_ButtonClick(const QString &key)
{
    // A key that matches none of the branches does nothing. The active browser is looked up anew
    // in each step instead of being remembered.
    if (key == u"Back"_s) {
        resumeNext([&] { activeWeb1()->GoBack(); });
    } else if (key == u"Forward"_s) {
        resumeNext([&] { activeWeb1()->GoForward(); });
    } else if (key == u"Refresh"_s) {
        resumeNext([&] { activeWeb1()->Refresh(); });
    } else if (key == u"Home"_s) {
        resumeNext([&] { activeWeb1()->GoHome(); });
    } else if (key == u"Search"_s) {
        resumeNext([&] { activeWeb1()->GoSearch(); });
    } else if (key == u"Stop"_s) {
        resumeNext([&] { activeWeb1()->Stop(); });
        // A step of its own, so the title follows the page name even when Stop itself fails.
        resumeNext([&] { setWindowTitle(activeWeb1()->LocationName()); });
    } else if (key == u"Loadit"_s) {
        std::unique_ptr<SeparateBrowser> ie;
        resumeNext([&] { ie = CreateObject(u"InternetExplorer.Application"_s); });
        resumeNext([&] { ie->setVisible(true); });
        resumeNext([&] { ie->Navigate(text1->currentText()); });
        // Dropping the object leaves the separate browser open.
    }
}

void MDIForm1::Text1_Click()
{
    // Reached both by picking from the list and by Enter. The text is passed on without trimming
    // or completing it.
    resumeNext([&] { activeWeb1()->Navigate(text1->currentText()); });
}

void MDIForm1::Text1_KeyPress(int &KeyAscii)
{
    // 13 is the carriage return; other characters are left to the edit field.
    if (KeyAscii == 13)
        Text1_Click();
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on both the box and its edit field because a key can arrive at either.
    // Consuming it at the first one keeps it from reaching the second, so one press navigates
    // once.
    if ((watched == text1 || watched == text1->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The main Enter key and the one on the keypad have different key codes; both are turned
        // into character 13.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            int keyAscii = 13;
            Text1_KeyPress(keyAscii);
            // The box does nothing further with Enter: its own handling would pick a list
            // entry that matches without regard to case and replace the typed text.
            return true;
        }
    }
    // The wheel picks list entries (each a navigation) only in a box that has the focus, not
    // in one the pointer merely rests on.
    if (watched == text1 && event->type() == QEvent::Wheel && !text1->hasFocus())
        return true;
    // Events not consumed above go to the base class, so other keys and a wheel turned over the
    // focused box work as usual.
    return QMainWindow::eventFilter(watched, event);
}

// Opening the menu needs no work of its own; its entries have their own handlers.
void MDIForm1::Go_Click() {}

// This and the next five handlers pass the matching button's key on, so a menu entry and its
// button cannot come to behave differently.
void MDIForm1::GoBack_Click()
{
    tb2_ButtonClick(u"Back"_s);
}
void MDIForm1::GoForward_Click()
{
    tb2_ButtonClick(u"Forward"_s);
}
void MDIForm1::GoHome_Click()
{
    tb2_ButtonClick(u"Home"_s);
}
void MDIForm1::GoRefresh_Click()
{
    tb2_ButtonClick(u"Refresh"_s);
}
void MDIForm1::GoSearch_Click()
{
    tb2_ButtonClick(u"Search"_s);
}
void MDIForm1::GoStop_Click()
{
    tb2_ButtonClick(u"Stop"_s);
}

void MDIForm1::NewWin_Click()
{
    form1 *child = nullptr;
    // Opening, showing and going to the home page are separate steps, so a failing Show does not
    // keep the page from being requested.
    resumeNext([&] { child = createForm1(); });
    resumeNext([&] { child->Show(); });
    resumeNext([&] { child->Web1->GoHome(); });
}

// Opens the separate browser without an address, unlike the Loadit button, which also sends it the
// text of the address box.
void MDIForm1::browser_Click()
{
    std::unique_ptr<SeparateBrowser> ie;
    resumeNext([&] { ie = CreateObject(u"InternetExplorer.Application"_s); });
    resumeNext([&] { ie->setVisible(true); });
}

namespace {
// The shown, not minimised child windows, first opened first.
QList<QMdiSubWindow *> tileable(QMdiArea *area)
{
    QList<QMdiSubWindow *> result;
    const QList<QMdiSubWindow *> frames = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *frame : frames) {
        // A hidden or minimised window gets no share of the room, as it would leave a gap in the
        // tiling.
        if (frame->isVisible() && !frame->isMinimized())
            result.append(frame);
    }
    return result;
}

void tile(QMdiArea *area, bool stacked)
{
    // Stacked windows take the full width and share the height; otherwise they stand side by side
    // at full height. With no eligible window the early return also avoids dividing by zero.
    const QList<QMdiSubWindow *> frames = tileable(area);
    if (frames.isEmpty())
        return;
    const QSize room = area->viewport()->size();
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *frame = frames.at(i);
        // A maximised window is brought back to normal first, so that the geometry set below is
        // the one it shows.
        if (frame->isMaximized())
            frame->showNormal();
        // The last window takes what rounding leaves.
        if (stacked) {
            // With 700 pixels for three windows, h is 233, the tops are 0, 233 and 466, and the
            // last window is 234 high, so the area is covered exactly.
            const int h = room.height() / n;
            frame->setGeometry(0, i * h, room.width(), i == n - 1 ? room.height() - i * h : h);
        } else {
            const int w = room.width() / n;
            frame->setGeometry(i * w, 0, i == n - 1 ? room.width() - i * w : w, room.height());
        }
    }
}

// Each window one title bar lower and further right than the one before, the active one in
// front, all of one size that leaves every title bar in sight. (The toolkit's own cascade sizes
// windows by their contents' wish, which a browser window does not have.)
void cascade(QMdiArea *area)
{
    QList<QMdiSubWindow *> frames = tileable(area);
    if (frames.isEmpty())
        return;
    // The active window moves to the end of the list, so it is placed and raised last. If it is
    // minimised or hidden it is not in the list, removeOne returns false and the order stays as it
    // was.
    if (QMdiSubWindow *active = area->currentSubWindow(); frames.removeOne(active))
        frames.append(active);
    const QSize room = area->viewport()->size();
    const int n = int(frames.size());
    // The top margin of the frame stands for the title bar's height. The minimum of 1 protects the
    // divisions below when a style reports no margin.
    const int step = qMax(frames.first()->contentsMargins().top(), 1);
    // The last of n windows is shifted by n - 1 steps, and the size shrinks by that much so it
    // still fits, but never below half the area. In an area of 1000 by 700 with a step of 30, four
    // windows get 910 by 610, while twenty get 500 by 350.
    const int w = qMax(room.width() - (n - 1) * step, room.width() / 2);
    const int h = qMax(room.height() - (n - 1) * step, room.height() / 2);
    // Where the windows would run out of the area, the stair starts again at the top left.
    const int stairs = qMax(1, qMin((room.width() - w) / step, (room.height() - h) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *frame = frames.at(i);
        if (frame->isMaximized())
            frame->showNormal();
        // In the case of twenty windows there is room for min(500 / 30, 350 / 30) + 1 = 12 stairs,
        // so the thirteenth window, i = 12, starts again at offset 0.
        const int offset = (i % stairs) * step;
        frame->setGeometry(offset, offset, w, h);
        // Raising in list order makes the stacking follow the stairs, each window above the one
        // before it.
        frame->raise();
    }
}
} // namespace

void MDIForm1::Cascade_Click()
{
    resumeNext([&] { cascade(mdiArea); });
}

void MDIForm1::TileH_Click()
{
    resumeNext([&] { tile(mdiArea, true); });
}

void MDIForm1::tilev_Click()
{
    resumeNext([&] { tile(mdiArea, false); });
}

void MDIForm1::Arrange_Click()
{
    // Minimised windows in a row along the bottom of the child area, from the left.
    resumeNext([&] {
        const QList<QMdiSubWindow *> frames = mdiArea->subWindowList(QMdiArea::CreationOrder);
        const QSize room = mdiArea->viewport()->size();
        int x = 0;
        // y is the bottom edge of the current row and x the next free left edge. Rows are filled
        // from the bottom upwards.
        int y = room.height();
        for (QMdiSubWindow *frame : frames) {
            if (!frame->isVisible() || !frame->isMinimized())
                continue;
            const QSize size = frame->size();
            // A window that would cross the right edge starts a new row above. In an area 500
            // wide, the third of three windows 200 wide would end at 600 and so wraps. The test
            // for x > 0 lets a window wider than the area stay in the empty row instead of leaving
            // that row unused.
            if (x > 0 && x + size.width() > room.width()) {
                x = 0;
                y -= size.height();
            }
            frame->move(x, y - size.height());
            x += size.width();
        }
    });
}

void MDIForm1::mainhide_Click()
{
    // isHidden reads the strip's own flag, so the toggle stays right even while the main window
    // itself is not visible.
    resumeNext([&] { picture1->setVisible(picture1->isHidden()); });
}

void MDIForm1::fillWindowList()
{
    // Removes just the entries added last time, which leaves the fixed commands of the menu alone.
    // Taking an action out of a menu does not delete it, hence deleteLater, without which each
    // opening would leave old actions behind.
    for (QAction *old : std::as_const(m_windowList)) {
        Window->removeAction(old);
        old->deleteLater();
    }
    m_windowList.clear();
    // A child window that is loaded but was never shown (or was hidden) has no entry.
    QList<QMdiSubWindow *> frames = mdiArea->subWindowList(QMdiArea::CreationOrder);
    frames.removeIf([](const QMdiSubWindow *frame) { return frame->isHidden(); });
    if (frames.isEmpty())
        return;
    // The separator is recorded with the entries so that it too disappears at the next rebuild,
    // and none is added when there is no window to list.
    m_windowList.append(Window->addSeparator());
    int n = 0;
    for (QMdiSubWindow *frame : frames) {
        QString caption = frame->windowTitle();
        // A single ampersand in a menu text marks the access key: a page titled "R&D" would show
        // as "RD". Doubling it shows the character itself.
        caption.replace(u'&', u"&&"_s);
        ++n;
        // Windows 1 to 9 get their digit as access key. From 10 on there is none, because the
        // leading digit would clash with an earlier entry.
        QAction *entry = Window->addAction(n < 10 ? u"&%1 %2"_s.arg(n).arg(caption)
                                                  : u"%1 %2"_s.arg(n).arg(caption));
        entry->setCheckable(true);
        entry->setChecked(frame == mdiArea->currentSubWindow());
        // Child frames are deleted on close, which may happen while this entry still exists. The
        // guarded pointer is null by then and the click does nothing.
        QPointer<QMdiSubWindow> target(frame);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea->setActiveSubWindow(target);
        });
        m_windowList.append(entry);
    }
}

// ---- Category windows and site directories ----

FormHolder<form1> &MDIForm1::categoryWindow(CategoryWindow window)
{
    // Returns the holder, not the window, so looking one up does not by itself create it; the
    // window comes into being when a caller reaches through the holder.
    switch (window) {
    case CategoryWindow::News:
        return News;
    case CategoryWindow::Business:
        return Business;
    case CategoryWindow::Tool:
        return Tool;
    case CategoryWindow::Search:
        return Search;
    case CategoryWindow::Sift:
        return Sift;
    case CategoryWindow::Comic:
        return Comic;
    case CategoryWindow::Ads:
        return Ads;
    }
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

QComboBox *MDIForm1::siteDirectoryBox(SiteDirectoryId directory) const
{
    switch (directory) {
    case SiteDirectoryId::Sites:
        return sites;
    case SiteDirectoryId::Finance:
        return finance;
    case SiteDirectoryId::Tools:
        return tools;
    case SiteDirectoryId::None:
        break;
    }
    // Reached for None, which has no box, and for values outside the enumeration; callers never
    // get a null pointer.
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

void MDIForm1::connectCategoryHandlers()
{
    // Only a pick from the list is a click. The box's own rule that finished typing (Enter,
    // leaving the field) selects a matching entry and reports it as picked is turned off.
    for (QComboBox *box : {sites, finance, tools}) {
        disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
        disconnect(box->lineEdit(), &QLineEdit::returnPressed, box, nullptr);
    }
    // activated is emitted for a user's choice even when it is the entry already current, so
    // picking the same site again requests it again. Changes made by code, such as those in
    // additems, do not emit it.
    connect(sites, &QComboBox::activated, this, &MDIForm1::sites_Click);
    connect(finance, &QComboBox::activated, this, &MDIForm1::finance_Click);
    connect(tools, &QComboBox::activated, this, &MDIForm1::Tools_Click);
    connect(Command3, &QPushButton::clicked, this, &MDIForm1::Command3_Click);
}

void MDIForm1::ShowAddSites_Click()
{
    m_startPages->ShowAddSites_Click();
}

void MDIForm1::Options_Click()
{
    m_startPages->Options_Click();
}

void MDIForm1::local_Click()
{
    m_startPages->local_Click();
}

void MDIForm1::Toolbar1_ItemSelect(QString &ItemID, short &Button, short &Shift, float &x, float &y)
{
    // The arguments are passed on by reference, so a change the host makes to them reaches the
    // caller.
    m_toolbarHost->Toolbar1_ItemSelect(ItemID, Button, Shift, x, y);
}

QString MDIForm1::pointersPage()
{
    return CategoryToolbarHost::pointersPage();
}

QString MDIForm1::feedbackAddress()
{
    return OutsidePrograms::feedbackAddress();
}

QString MDIForm1::helpPage()
{
    return OutsidePrograms::helpPage();
}

void MDIForm1::additems()
{
    // Entries are appended to what the box already holds, so running this twice would list each
    // site twice. A title that cannot be added is skipped without losing the rest.
    for (const SiteDirectory &directory : SiteDirectories::all()) {
        QComboBox *box = siteDirectoryBox(directory.id);
        const QString text = box->currentText();
        for (const Site &site : directory.sites)
            resumeNext([&] { box->addItem(site.title.toString()); });
        // The first entry of an empty box becomes its current one; the placeholder stays.
        resumeNext([&] {
            if (box->currentText() != text) {
                // Clearing the selection also empties the edit field, so the saved text has to be
                // put back after it, not before.
                box->setCurrentIndex(-1);
                box->setEditText(text);
            }
        });
    }
}

// The three click handlers differ in the directory they name; the text is read from the box inside
// pickSite, which is why the index sent by the signal is not needed.
void MDIForm1::sites_Click()
{
    pickSite(SiteDirectoryId::Sites);
}

void MDIForm1::finance_Click()
{
    pickSite(SiteDirectoryId::Finance);
}

void MDIForm1::Tools_Click()
{
    pickSite(SiteDirectoryId::Tools);
}

void MDIForm1::Command3_Click()
{
    resumeNext([] { conf::open(); });
}

// The one pick procedure of the three directories: look the box's text up exactly, request
// the site, then, matched or not, bring the category window forward and log an address: the
// picked site's, or without a match the window's own.
void MDIForm1::pickSite(SiteDirectoryId id)
{
    const SiteDirectory &directory = SiteDirectories::of(id);
    FormHolder<form1> &window = categoryWindow(directory.category().window);
    QString text;
    // If reading fails the text stays empty and the procedure continues with the lookup.
    resumeNext([&] { text = siteDirectoryBox(id)->currentText(); });
    // A null result is an ordinary case, as when the text is the placeholder or names no listed
    // site. Both uses of the site below test for it.
    const Site *site = SiteDirectories::find(directory, text);
    // Reaching through the holder creates the category window if it is not there yet, so the page
    // can be requested before the window is shown.
    if (site)
        resumeNext([&] { window->Web1->Navigate(site->address.toString()); });
    resumeNext([&] { window->Show(); });
    resumeNext([&] { window->setWindowState(form1::vbMaximized); });
    // The engine reports the new address only once the page is on its way, after this handler:
    // the window's address would still be the page shown before.
    resumeNext([&] {
        appendToAddressHistory(site ? site->address.toString() : window->Web1->LocationURL());
    });
}
