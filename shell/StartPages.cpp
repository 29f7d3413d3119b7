/*
 * Builds the controls for six additional pages, keeps their ticks and addresses in the settings,
 * and opens browser windows for the pages ticked to load at start. The constructor needs Frame2
 * and the menu actions in place, and it must run before anything uses the Site and Check members
 * it fills. LoadExtras goes from settings to controls to windows, while Command7_Click writes the
 * controls back. LoadSites does the same job for the category windows, taking its choices from the
 * Form2 dialog.
 */
#include "StartPages.h"

#include "MDIForm1.h"

#include "CheckSwitch.h"
#include "CommonDialog.h"
#include "CoolBar.h"
#include "Form2.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "form1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

const QString SettingsApp = u"moKZR3"_s;
const QString BandSection = u"Startup1"_s;
constexpr int AdditionalSitesBand = 4;

// Address keys of additional pages 1 to 6.
constexpr QStringView AddressKeys[6] = {u"sone", u"stwo", u"sthree", u"sfour", u"sfive", u"scool"};

struct BandPlace
{
    int left, top;
};
// Places in twips, two columns of three rows: pages 1 to 3 on the left, 4 to 6 on the right. A box
// is 3735 wide and its check box starts 3840 from the box's left edge, so the left column ends at
// 360 + 3840 + 255 = 4455, just short of the right column at 4560.
constexpr BandPlace BoxPlaces[6] = {{360, 480},  {360, 840},  {360, 1200},
                                    {4560, 480}, {4560, 840}, {4560, 1200}};

} // namespace

StartPages::StartPages(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(u"StartPages"_s);
    QGroupBox *Frame2 = main.Frame2;
    auto *note =
        new QLabel(u"Not recommended unless you have a high-speed Inernet connection."_s, Frame2);
    QPalette blue = note->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    note->setPalette(blue);
    note->setGeometry(twipsRect(2040, 240, 5655, 255));

    // These arrays hold the addresses of the main window's pointer members, so the loop below
    // stores each new widget straight into its member.
    QLineEdit **boxes[6] = {&main.Site1, &main.Site2, &main.Site3,
                            &main.Site4, &main.Site5, &main.Site6};
    QCheckBox **checks[6] = {&main.Check1, &main.Check2, &main.Check3,
                             &main.Check4, &main.Check5, &main.Check6};
    for (int i = 0; i < 6; ++i) {
        const BandPlace &place = BoxPlaces[i];
        auto *box = new QLineEdit(Frame2);
        box->setObjectName(u"Site"_s + QString::number(i + 1));
        box->setGeometry(twipsRect(place.left, place.top, 3735, 285));
        *boxes[i] = box;
        auto *check = new QCheckBox(Frame2);
        check->setObjectName(u"Check"_s + QString::number(i + 1));
        QPalette grey = check->palette();
        grey.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
        check->setPalette(grey);
        // Without this Qt does not paint the grey Window colour behind a child widget.
        check->setAutoFillBackground(true);
        const int side = i == 0 ? 252 : 255;
        check->setGeometry(twipsRect(place.left + 3840, place.top, side, side));
        // Holds only until LoadExtras applies the stored state.
        check->setCheckState(Qt::Checked); // ticked at design
        *checks[i] = check;
    }
    main.Command7 = new QPushButton(u"&Save"_s, Frame2);
    main.Command7->setGeometry(twipsRect(3360, 1560, 855, 375));
    main.Command6 = new QPushButton(u"&Close"_s, Frame2);
    main.Command6->setGeometry(twipsRect(4440, 1560, 855, 375));

    connect(main.Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(main.Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(main.ShowAddSites, &QAction::triggered, this, [this] { ShowAddSites_Click(); });
    connect(main.Options, &QAction::triggered, this, [this] { Options_Click(); });
    connect(main.local, &QAction::triggered, this, [this] { local_Click(); });
}

QLineEdit *StartPages::additionalSiteBox(int i) const
{
    QLineEdit *const boxes[6] = {m_main.Site1, m_main.Site2, m_main.Site3,
                                 m_main.Site4, m_main.Site5, m_main.Site6};
    // Pages are numbered from 1, as in the settings keys: 1 gives Site1, 6 gives Site6, and 0 or 7
    // throws.
    if (i < 1 || i > 6)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return boxes[i - 1];
}

QCheckBox *StartPages::additionalSiteCheck(int i) const
{
    QCheckBox *const checks[6] = {m_main.Check1, m_main.Check2, m_main.Check3,
                                  m_main.Check4, m_main.Check5, m_main.Check6};
    if (i < 1 || i > 6)
        throw rt::RuntimeError(rt::ErrSubscriptOutOfRange);
    return checks[i - 1];
}

void StartPages::LoadExtras()
{
    for (int i = 1; i <= 6; ++i) {
        // A missing entry reads as "0". If a step throws, the check box keeps the state it had,
        // which on the first load is the tick from the constructor.
        resumeNext([&] {
            const QString stored =
                GetSetting(SettingsApp, BandSection, u"c"_s + QString::number(i), u"0"_s);
            CheckSwitch::apply(additionalSiteCheck(i), CheckSwitch::read(stored));
        });
    }
    // All addresses are read before the first window opens; one that cannot be read stays empty.
    QString addresses[6];
    for (int i = 0; i < 6; ++i)
        resumeNext([&] {
            addresses[i] =
                GetSetting(SettingsApp, BandSection, AddressKeys[i].toString(), QString());
        });
    for (int i = 1; i <= 6; ++i) {
        resumeNext([&] { additionalSiteBox(i)->setText(addresses[i - 1]); });
        // False unless the read succeeds, so a failed read opens no window.
        bool ticked = false;
        resumeNext([&] { ticked = CheckSwitch::value(additionalSiteCheck(i)) == 1; });
        if (!ticked)
            continue;
        // Held by no member: only the window list reaches it.
        form1 *window = nullptr;
        // Turns a null window into a RuntimeError. If createForm1 fails, the three steps after it
        // are then skipped by resumeNext instead of dereferencing null.
        auto reach = [&window] {
            if (!window)
                throw rt::RuntimeError(rt::ErrObjectNotSet);
            return window;
        };
        resumeNext([&] { window = m_main.createForm1(); });
        resumeNext([&] { reach()->Show(); });
        resumeNext([&] { reach()->Web1->Navigate(additionalSiteBox(i)->text()); });
        resumeNext([&] { reach()->setWindowState(form1::vbMaximized); });
    }
}

void StartPages::LoadSites()
{
    for (const Category *c : CategoryTable::inStartOrder()) {
        // Dereferenced without a check, so every category in the start order must have a row.
        const StartPageRow &row = *c->startPageRow;
        // The first touch creates the dialog's hidden instance, filled from the settings store.
        bool ticked = false;
        resumeNext([&] { ticked = CheckSwitch::value(Form2::holder()->checkBox(row)) == 1; });
        if (!ticked)
            continue;
        // Only a reference to the holder; the window itself is created by the first use below, so
        // unticked categories cost nothing.
        FormHolder<form1> &window = m_main.categoryWindow(c->window);
        // Set before Navigate is called, so it stays correct for the News check below even if
        // navigation throws. If the address cannot be read it remains false.
        bool builtIn = false;
        resumeNext([&] { window->Show(); });
        resumeNext([&] {
            const QString address = Form2::holder()->addressBox(row)->text();
            builtIn = address.isEmpty();
            // An empty address box selects the category's built-in page; any other text is passed
            // on as it stands.
            window->Web1->Navigate(builtIn ? row.builtInStartPage.toString() : address);
        });
        resumeNext([&] { window->setCaption(c->windowCaption.toString()); });
        // The extra rez call is made for News alone, and only when its built-in page was chosen.
        if (c->window == CategoryWindow::News && builtIn)
            resumeNext([&] { m_main.rez(); });
    }
}

void StartPages::ShowAddSites_Click()
{
    resumeNext([&] { m_main.CoolBar1->setBandVisible(AdditionalSitesBand, true); });
}

void StartPages::Command6_Click()
{
    // Hides the band without writing settings or resetting the boxes.
    resumeNext([&] { m_main.CoolBar1->setBandVisible(AdditionalSitesBand, false); });
}

void StartPages::Command7_Click()
{
    // Each value is saved in its own step, so one failed write does not stop the others. Page 2,
    // for example, goes to the keys "c2" and "stwo". Saving opens no windows; LoadExtras acts on
    // the values when it next runs.
    for (int i = 1; i <= 6; ++i)
        resumeNext([&] {
            SaveSetting(SettingsApp, BandSection, u"c"_s + QString::number(i),
                        CheckSwitch::text(additionalSiteCheck(i)));
        });
    for (int i = 1; i <= 6; ++i)
        resumeNext([&] {
            SaveSetting(SettingsApp, BandSection, AddressKeys[i - 1].toString(),
                        additionalSiteBox(i)->text());
        });
    resumeNext([&] { m_main.CoolBar1->setBandVisible(AdditionalSitesBand, false); });
}

void StartPages::Options_Click()
{
    resumeNext([] { Form2::open(); });
}

void StartPages::local_Click()
{
    resumeNext([] { Form2::holder()->CD1->ShowOpen(); });
    // The chosen name is only placed in the address box; nothing is navigated here. This step also
    // runs when ShowOpen throws, and then uses whatever FileName holds.
    resumeNext([&] { m_main.text1->setEditText(Form2::holder()->CD1->FileName); });
}
