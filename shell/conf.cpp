/*
 * Lets the user edit the six toolbar captions. On load, the captions go from the settings to the
 * toolbar and then into the boxes; Save takes them from the boxes, stores them and sends them to
 * the toolbar. CategoryTable ties each item number to its settings key, default text and box name,
 * so the box names set in the constructor must match the table. Both buttons end in
 * releaseAndHide, Close without storing anything.
 */
#include "conf.h"

#include "CategoryTable.h"
#include "DesignLook.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "ToolbarItemProperties.h"
#include "Twips.h"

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

using namespace Qt::StringLiterals;

using DesignLook::paintBackground;
using DesignLook::plainColour;

namespace {

const QColor DialogBlue = plainColour(0x00400000);
const QColor FrameGrey = plainColour(0x00808080);

struct RowPlace
{
    int labelLeft, labelTop, labelWidth;
};

// Label places inside Frame4, by captions-dialog row.
constexpr RowPlace RowPlaces[6] = {
    {240, 360, 1335},  {240, 720, 1335},  {480, 1080, 1095},
    {360, 1440, 1215}, {240, 1800, 1335}, {360, 2160, 1215},
};

const QString SettingsApp = u"moKZR3"_s;

} // namespace

// The local static is created on the first call, and open and releaseAndHide share it.
FormHolder<conf> &conf::holder()
{
    static FormHolder<conf> instance;
    return instance;
}

// Raising and activating bring a dialog that is already open to the front.
void conf::open()
{
    conf *dialog = holder().get();
    dialog->Show(vbModeless);
    dialog->raise();
    dialog->activateWindow();
}

// Builds the controls only; their texts come from Form_Load. The window flags ask for a title bar
// but no close button.
conf::conf()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Form(this, u"conf"_s)
{
    setWindowTitle(u"Toolbar Captions"_s);
    setFixedSize(twipsSize(3990, 4680));
    paintBackground(this, DialogBlue);

    title = new QLabel(u"Toolbar Captions"_s, this);
    QFont titleFont(u"Arial"_s);
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    paintBackground(title, DialogBlue, Qt::white);
    title->setGeometry(twipsRect(840, 120, 2655, 375));

    Frame4 = new QGroupBox(u"Caption and Tooltip text."_s, this);
    paintBackground(Frame4, FrameGrey);
    Frame4->setGeometry(twipsRect(240, 720, 3495, 2895));
    // Without tracking, move events arrive only while a mouse button is held, and the hints would
    // not follow the pointer.
    Frame4->setMouseTracking(true);
    Frame4->installEventFilter(this);

    QFont labelFont(u"Arial"_s);
    labelFont.setPointSizeF(9.75);
    auto makeBox = [this](QWidget *parent, const QString &name, int left, int top) {
        auto *box = new QLineEdit(parent);
        // boxForItem finds the box by this name, and the comparison is case-sensitive: "SiTe6" and
        // "site4" must be spelled as in the table.
        box->setObjectName(name);
        box->setGeometry(twipsRect(left, top, 1455, 285));
        return box;
    };
    for (const Category &c : CategoryTable::all()) {
        if (!c.captionRow)
            continue;
        // Rows count from 1 and must stay within 1 to 6: row 3 takes RowPlaces[2], top 1080, level
        // with the box SITE3.
        const RowPlace &place = RowPlaces[c.captionRow->row - 1];
        auto *label = new QLabel(c.captionRow->label.toString(), Frame4);
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        paintBackground(label, FrameGrey, Qt::white);
        label->setGeometry(twipsRect(place.labelLeft, place.labelTop, place.labelWidth, 255));
    }
    SITE1 = makeBox(Frame4, u"SITE1"_s, 1680, 360);
    SITE2 = makeBox(Frame4, u"SITE2"_s, 1680, 720);
    SITE3 = makeBox(Frame4, u"SITE3"_s, 1680, 1080);
    SiTe6 = makeBox(Frame4, u"SiTe6"_s, 1680, 2160);
    // These two sit on the dialog itself, over the frame.
    site4 = makeBox(this, u"site4"_s, 1920, 2160);
    // Frame4 starts at 240, 720, so 1920, 2520 on the dialog is 1680, 1800 inside the frame: the
    // column of the other boxes, level with row 5's label. Moving the frame means moving these two
    // boxes as well.
    site5 = makeBox(this, u"site5"_s, 1920, 2520);
    site4->raise();
    site5->raise();

    Command2 = new QPushButton(u"&Save"_s, this);
    Command2->setGeometry(twipsRect(960, 3840, 855, 375));
    Command1 = new QPushButton(u"&Close"_s, this);
    Command1->setGeometry(twipsRect(2160, 3840, 855, 375));
    for (QPushButton *b : {Command1, Command2}) {
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    connect(Command2, &QPushButton::clicked, this, [this] { command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    const QSize client = twipsSize(3990, 4680);
    const int statusHeight = twipsToPixels(315);
    // The dialog is a plain widget without a layout, so the bar is placed along the bottom edge by
    // hand.
    StatusBar1->setGeometry(0, client.height() - statusHeight, client.width(), statusHeight);
    paintBackground(StatusBar1, palette().color(QPalette::Button));
}

// Gives nullptr for an unknown item, a category without a caption row or a name no child bears.
// The search covers nested children, so it reaches boxes in Frame4 as well as the two on the
// dialog.
QLineEdit *conf::boxForItem(int item) const
{
    const Category *c = CategoryTable::byItem(item);
    if (!c || !c->captionRow)
        return nullptr;
    return findChild<QLineEdit *>(c->captionRow->box.toString());
}

void conf::Form_Load()
{
    rt::resumeNext([this] {
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    });
    // All captions are read before the first is used. A missing setting gives the category's
    // default caption, while a read that fails leaves the text empty.
    QString captions[6];
    for (int n = 1; n <= 6; ++n) {
        const Category &c = *CategoryTable::byItem(n);
        rt::resumeNext([&] {
            captions[n - 1] = GetSetting(SettingsApp, CategoryTable::CaptionSection.toString(),
                                         c.captionKey.toString(), c.defaultCaption.toString());
        });
    }
    applyToToolbar(captions);
    for (int n = 1; n <= 6; ++n)
        rt::resumeNext([&] { boxForItem(n)->setText(captions[n - 1]); });
}

// Sets each text as both caption and tooltip, captions[0] going to item 1 and captions[5] to item
// 6. Without a toolbar every step fails inside its own resumeNext, so the callers carry on and the
// captions are still loaded or saved.
void conf::applyToToolbar(const QString (&captions)[6])
{
    const std::shared_ptr<ToolbarItemProperties> toolbar = ToolbarItemProperties::categoryToolbar();
    auto reach = [&toolbar] {
        if (!toolbar)
            throw rt::RuntimeError(rt::ErrObjectNotSet);
        return toolbar.get();
    };
    for (int n = 1; n <= 6; ++n) {
        // Must precede the two calls below, which name no item themselves.
        rt::resumeNext([&] { reach()->setItem(short(n)); });
        rt::resumeNext([&] { reach()->setItemCaption(captions[n - 1]); });
        rt::resumeNext([&] { reach()->setItemToolTip(captions[n - 1]); });
    }
}

// Copies the boxes first, so the settings and the toolbar get the same texts. A save that fails
// stops neither the other saves nor the toolbar update, and the dialog closes in any case.
void conf::command2_Click()
{
    QString captions[6];
    for (int n = 1; n <= 6; ++n)
        rt::resumeNext([&] { captions[n - 1] = boxForItem(n)->text(); });
    for (int n = 1; n <= 6; ++n) {
        const Category &c = *CategoryTable::byItem(n);
        rt::resumeNext([&] {
            SaveSetting(SettingsApp, CategoryTable::CaptionSection.toString(),
                        c.captionKey.toString(), captions[n - 1]);
        });
    }
    applyToToolbar(captions);
    releaseAndHide();
}

void conf::Command1_Click()
{
    releaseAndHide();
}

// Releases the holder only while it still holds this very dialog, so another instance is not
// dropped by mistake. Hide runs on this object afterwards, so the dialog has to outlive the
// release.
void conf::releaseAndHide()
{
    rt::resumeNext([this] {
        if (holder().peek() == this)
            holder().release();
    });
    rt::resumeNext([this] { Hide(); });
}

void conf::command1_MouseMove()
{
    // Given without a timeout, the hint stays after the pointer leaves, until another message
    // replaces it.
    StatusBar1->showMessage(u"Close this dialog box without saving."_s);
}

void conf::command2_MouseMove()
{
    StatusBar1->showMessage(u"Save current settings."_s);
}

void conf::Frame4_MouseMove()
{
    StatusBar1->showMessage(
        u"Enter the text you would like displayed on each of the buttons on the main toolbar."_s);
}

bool conf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == Command1)
            command1_MouseMove();
        else if (watched == Command2)
            command2_MouseMove();
        else if (watched == Frame4)
            Frame4_MouseMove();
    }
    // The filter only watches: the event is passed on, so the buttons and the frame still handle
    // their own mouse moves.
    return QWidget::eventFilter(watched, event);
}

void conf::closeEvent(QCloseEvent *event)
{
    // No close box: Save and Close are the only ways out, so the desktop's close is refused.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
