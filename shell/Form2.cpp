/*
 * Builds the Settings dialog in code, fills it from the settings store and writes it back on Save.
 * The start-page rows come from CategoryTable, and their widgets are found again by object name,
 * so the names in the table tie construction, loading and saving together. Save, Close and the
 * close box all end in releaseAndHide, which empties the shared holder; the next use of the holder
 * then starts from the stored values. Hints for the status bar arrive through an event filter on
 * the buttons and frames.
 */
#include "Form2.h"

#include "CheckSwitch.h"
#include "CommonDialog.h"
#include "DesignLook.h"
#include "ResumeNext.h"
#include "SettingsStore.h"
#include "Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

using DesignLook::arial;
using DesignLook::paintBackground;
using DesignLook::plainColour;

namespace {

const QColor DialogBlue = plainColour(0x00400000);
const QColor FrameGrey = plainColour(0x00808080);
const QColor PaleYellow = plainColour(0x0080FFFF);

QString setting(const QString &key, const QString &defaultValue)
{
    return GetSetting(u"moKZR3"_s, CategoryTable::StartPageSection.toString(), key, defaultValue);
}

void store(const QString &key, const QString &value)
{
    SaveSetting(u"moKZR3"_s, CategoryTable::StartPageSection.toString(), key, value);
}

// Positions in twips. Rows 4 and 6 have their address box on the dialog instead of in Frame4, so
// their box coordinates include the frame's offset of 120, 720: row 4's 1800, 2160 is 1680, 1440
// inside the frame, level with its label.
struct RowLayout
{
    int labelLeft, labelTop, labelWidth;
    int boxLeft, boxTop; // in the frame, or on the dialog itself
    bool boxOnDialog;
};

// By start-page row, top to bottom.
constexpr RowLayout RowLayouts[6] = {
    {240, 360, 1335, 1680, 360, false},   {240, 720, 1335, 1680, 720, false},
    {480, 1080, 1095, 1680, 1080, false}, {360, 1440, 1215, 1800, 2160, true},
    {240, 1800, 1335, 1680, 1800, false}, {360, 2160, 1215, 1800, 2880, true},
};

} // namespace

// Created on first use and shared by every caller, so open() and Form5's file picking reach the
// same instance.
FormHolder<Form2> &Form2::holder()
{
    static FormHolder<Form2> instance;
    return instance;
}

void Form2::open()
{
    Form2 *dialog = holder().get();
    // Showing alone may leave a dialog that is already open behind other windows, hence the raise
    // and the activation.
    dialog->Show(vbModeless);
    dialog->raise();
    dialog->activateWindow();
}

Form2::Form2()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Form(this, u"Form2"_s)
{
    setWindowTitle(u"Settings"_s);
    setFixedSize(twipsSize(7755, 6300));
    paintBackground(this, DialogBlue);

    title = new QLabel(u"Your Settings"_s, this);
    title->setFont(arial(18, true));
    paintBackground(title, DialogBlue, Qt::white);
    title->setGeometry(twipsRect(2640, 120, 3615, 495));

    Frame4 = new QGroupBox(u"Auto-loading WWW pages"_s, this);
    paintBackground(Frame4, FrameGrey);
    Frame4->setGeometry(twipsRect(120, 720, 7575, 2895));

    // Dereferencing startPageRow relies on inSettingsOrder() returning only categories that have
    // one. RowLayouts is indexed by the row number less 1, so rows must stay within 1 to 6.
    for (const Category *c : CategoryTable::inSettingsOrder()) {
        const StartPageRow &row = *c->startPageRow;
        const RowLayout &place = RowLayouts[row.row - 1];
        auto *label = new QLabel(row.label.toString(), Frame4);
        label->setFont(arial(9.75));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        paintBackground(label, FrameGrey, Qt::white);
        label->setGeometry(twipsRect(place.labelLeft, place.labelTop, place.labelWidth, 255));

        // A box placed on the dialog is a sibling of Frame4 and lies over its area, so it has to
        // be stacked above the frame to be seen and clicked.
        auto *box = new QLineEdit(place.boxOnDialog ? static_cast<QWidget *>(this) : Frame4);
        // The object name is what findChild matches below and in addressBox(), case included:
        // "SiTe6" and "site6" are different names.
        box->setObjectName(row.addressBox.toString());
        box->setGeometry(twipsRect(place.boxLeft, place.boxTop, 5175, 285));
        if (place.boxOnDialog)
            box->raise();

        auto *check = new QCheckBox(Frame4);
        check->setObjectName(row.checkBox.toString());
        paintBackground(check, FrameGrey);
        const int side = row.checkBox == u"Check1" ? 252 : 255;
        check->setGeometry(twipsRect(6960, place.labelTop, side, side));
        // Form_Load replaces this with the stored switch; the tick remains only where that fails.
        check->setCheckState(Qt::Checked); // ticked at design
    }
    // A name that no row in the table carries leaves its member null.
    SITE1 = findChild<QLineEdit *>(u"SITE1"_s);
    SITE2 = findChild<QLineEdit *>(u"SITE2"_s);
    SITE3 = findChild<QLineEdit *>(u"SITE3"_s);
    site4 = findChild<QLineEdit *>(u"site4"_s);
    site5 = findChild<QLineEdit *>(u"site5"_s);
    SiTe6 = findChild<QLineEdit *>(u"SiTe6"_s);
    Check1 = findChild<QCheckBox *>(u"Check1"_s);
    Check2 = findChild<QCheckBox *>(u"Check2"_s);
    Check3 = findChild<QCheckBox *>(u"Check3"_s);
    Check4 = findChild<QCheckBox *>(u"Check4"_s);
    Check5 = findChild<QCheckBox *>(u"Check5"_s);
    Check6 = findChild<QCheckBox *>(u"Check6"_s);

    auto *note =
        new QLabel(u"Note: FTP and local sites can be substituted for WWW sites."_s, Frame4);
    note->setFont(arial(8.25));
    paintBackground(note, FrameGrey, PaleYellow);
    note->setGeometry(twipsRect(1680, 2520, 5175, 255));

    FZip = new QGroupBox(u"UnZip and FTP Programs - File Paths"_s, this);
    paintBackground(FZip, FrameGrey);
    FZip->setGeometry(twipsRect(120, 3720, 7575, 1455));
    // Builds one path row and hands the new box and button back through the reference parameters,
    // which are the dialog's own members.
    auto pathRow = [this](const QString &text, const QString &name, int top, QLineEdit *&box,
                          QPushButton *&button) {
        auto *label = new QLabel(text, FZip);
        label->setFont(arial(9.75));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        paintBackground(label, FrameGrey, Qt::white);
        label->setGeometry(twipsRect(360, top, 495, 255));
        box = new QLineEdit(FZip);
        box->setObjectName(name);
        box->setGeometry(twipsRect(960, top, 5175, 285));
        button = new QPushButton(u"..."_s, FZip);
        button->setGeometry(twipsRect(6360, top, 612, 372));
    };
    pathRow(u"UnZip"_s, u"TZip"_s, 360, TZip, Command3);
    pathRow(u"FTP"_s, u"TFtp"_s, 840, TFtp, Command4);

    Command2 = new QPushButton(u"&Save"_s, this);
    Command2->setGeometry(twipsRect(2640, 5400, 855, 375));
    Command1 = new QPushButton(u"&Close"_s, this);
    Command1->setGeometry(twipsRect(3720, 5400, 855, 375));
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2),
                       static_cast<QWidget *>(Frame4), static_cast<QWidget *>(FZip)}) {
        // Without tracking, Qt sends move events only while a mouse button is held, and the hints
        // would not appear on hovering.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    connect(Command2, &QPushButton::clicked, this, [this] { command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // A plain QWidget reserves no place for a status bar, so it is pinned to the bottom edge by
    // hand. The dialog's size is fixed, so this needs no repeating on resize.
    const QSize client = twipsSize(7755, 6300);
    const int statusHeight = twipsToPixels(315);
    StatusBar1->setGeometry(0, client.height() - statusHeight, client.width(), statusHeight);
    paintBackground(StatusBar1, palette().color(QPalette::Button));

    CD1 = std::make_unique<CommonDialog>(this);
}

// Returns null when no child has the row's box name; callers use the result without a check,
// inside resumeNext.
QLineEdit *Form2::addressBox(const StartPageRow &row) const
{
    return findChild<QLineEdit *>(row.addressBox.toString());
}

QCheckBox *Form2::checkBox(const StartPageRow &row) const
{
    return findChild<QCheckBox *>(row.checkBox.toString());
}

void Form2::Form_Load()
{
    using rt::resumeNext;
    resumeNext([this] {
        // Centres the dialog on the free screen area: with 1920 by 1080 at the origin and a 400 by
        // 300 dialog, the centres 959, 539 and 199, 149 give the position 760, 390.
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    });
    const std::vector<const Category *> rows = CategoryTable::inSettingsOrder();
    // Switches c1 to c6 into Check1 to Check6.
    for (int i = 1; i <= 6; ++i) {
        // A missing switch counts as "1", ticked. Text such as "abc" reads as 0 and clears the
        // box, while "7" is refused by CheckSwitch::apply, so the box keeps the state it had.
        resumeNext([&] {
            const QString key = u"c"_s + QString::number(i);
            auto *box = findChild<QCheckBox *>(u"Check"_s + QString::number(i));
            CheckSwitch::apply(box, CheckSwitch::read(setting(key, u"1"_s)));
        });
    }
    resumeNext([&] { TZip->setText(setting(u"Zip"_s, QString())); });
    resumeNext([&] { TFtp->setText(setting(u"ftp"_s, QString())); });
    // Addresses go through the table's key and box names, unlike the switches above, which pair by
    // number. A missing address gives an empty box.
    for (const Category *c : rows) {
        const StartPageRow &row = *c->startPageRow;
        resumeNext(
            [&] { addressBox(row)->setText(setting(row.addressKey.toString(), QString())); });
    }
}

void Form2::command2_Click()
{
    using rt::resumeNext;
    // Each value is stored under its own guard, so one failed write does not stop the rest, and
    // the dialog closes in either case.
    for (int i = 1; i <= 6; ++i) {
        resumeNext([&] {
            auto *box = findChild<QCheckBox *>(u"Check"_s + QString::number(i));
            store(u"c"_s + QString::number(i), CheckSwitch::text(box));
        });
    }
    resumeNext([&] { store(u"Zip"_s, TZip->text()); });
    resumeNext([&] { store(u"ftp"_s, TFtp->text()); });
    // sone, stwo, sthree, sfour, sfive, scool in that order.
    std::vector<const Category *> rows = CategoryTable::inSettingsOrder();
    // Sorts a local list of pointers, so the table keeps its order. A key's rank is its index in
    // Order, "sthree" giving 2; a key not listed would get 6 and come last.
    std::sort(rows.begin(), rows.end(), [](const Category *a, const Category *b) {
        static constexpr QStringView Order[] = {u"sone",  u"stwo",  u"sthree",
                                                u"sfour", u"sfive", u"scool"};
        auto rank = [](const Category *c) {
            return std::find(std::begin(Order), std::end(Order), c->startPageRow->addressKey) -
                   std::begin(Order);
        };
        return rank(a) < rank(b);
    });
    for (const Category *c : rows) {
        const StartPageRow &row = *c->startPageRow;
        resumeNext([&] { store(row.addressKey.toString(), addressBox(row)->text()); });
    }
    releaseAndHide();
}

void Form2::Command1_Click()
{
    releaseAndHide();
}

void Form2::Command3_Click()
{
    // The box takes whatever FileName holds once ShowOpen is over, even when ShowOpen raised an
    // error. Command4_Click uses the same picker for the FTP path.
    rt::resumeNext([this] { CD1->ShowOpen(); });
    rt::resumeNext([this] { TZip->setText(CD1->FileName); });
}

void Form2::Command4_Click()
{
    rt::resumeNext([this] { CD1->ShowOpen(); });
    rt::resumeNext([this] { TFtp->setText(CD1->FileName); });
}

void Form2::releaseAndHide()
{
    rt::resumeNext([this] {
        // peek() looks at the holder without creating an instance, and the comparison keeps a
        // dialog that is no longer the held one from releasing its successor.
        if (holder().peek() == this)
            holder().release();
    });
    // Runs on this object after the release, so it depends on release() leaving the instance
    // alive.
    rt::resumeNext([this] { Hide(); });
}

// Called from eventFilter, like the other MouseMove methods. The message has no timeout and stays
// until another replaces it.
void Form2::command1_MouseMove()
{
    StatusBar1->showMessage(u"Close this dialog box without saving."_s);
}

void Form2::command2_MouseMove()
{
    StatusBar1->showMessage(u"Save current settings."_s);
}

void Form2::Frame4_MouseMove()
{
    StatusBar1->showMessage(
        u"Enter the URL for the pages you would like to be downloaded automatically.."_s);
}

void Form2::FZip_MouseMove()
{
    StatusBar1->showMessage(u"Enter the full path of your UnZip & FTP utilities. You can then "
                            u"execute them from the Tools Menu..."_s);
}

bool Form2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == Command1)
            command1_MouseMove();
        else if (watched == Command2)
            command2_MouseMove();
        else if (watched == Frame4)
            Frame4_MouseMove();
        else if (watched == FZip)
            FZip_MouseMove();
    }
    // The filter only watches: the event goes on to the base class, so buttons and frames still
    // handle their own mouse moves.
    return QWidget::eventFilter(watched, event);
}

void Form2::closeEvent(QCloseEvent *event)
{
    // The close box closes without writing, like Close; the instance stays loaded, hidden.
    event->ignore();
    releaseAndHide();
}
