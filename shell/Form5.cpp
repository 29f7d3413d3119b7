/*
 * Builds a small dialog for two program paths, kept under the keys Word and Excel, and loads and
 * saves them through the settings store. It has no file picker of its own: both "..." buttons go
 * through pickInto, which uses the one on Form2. Save writes both paths and then unloads the
 * dialog; Close unloads it without writing.
 */
#include "Form5.h"

#include "CommonDialog.h"
#include "DesignLook.h"
#include "Form2.h"
#include "ResumeNext.h"
#include "SettingsStore.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

using DesignLook::arial;
using DesignLook::paintBackground;
using DesignLook::plainColour;

namespace {

// Loading and saving must use the same application and section. Form2 keeps its values in this
// section too, so keys added here must not clash with its own.
const QString SettingsApp = u"moKZR3"_s;
const QString Section = u"Startup"_s;

} // namespace

FormHolder<Form5> &Form5::holder()
{
    static FormHolder<Form5> instance;
    return instance;
}

Form5::Form5()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Form(this, u"Form5"_s)
{
    setWindowTitle(u"Intranet applications settings."_s);
    setFixedSize(twipsSize(6705, 3135));
    const QColor blue = plainColour(0x00400000);
    const QColor grey = plainColour(0x00808080);
    const QColor lightYellow = plainColour(0x0080FFFF);
    paintBackground(this, blue, Qt::black);

    Label8 = new QLabel(u"Intranet Applications"_s, this);
    Label8->setFont(arial(18, true));
    paintBackground(Label8, blue, Qt::white);
    Label8->move(twipsToPixels(1560), twipsToPixels(120));
    Label8->adjustSize();

    FZip = new QGroupBox(u"Intranet Applications - File Paths"_s, this);
    QFont frameFont(u"Arial"_s);
    frameFont.setPointSizeF(9.75);
    FZip->setFont(frameFont);
    paintBackground(FZip, grey, Qt::black);
    FZip->setGeometry(twipsRect(120, 720, 6495, 1815));

    // Fills the label, box and button members passed by reference. The box and button sit 240
    // twips below the label's top: 360 puts them at 600, and 960 at 1200. The box ends at 240 +
    // 5175 = 5415, which leaves a gap before the button at 5520.
    auto makeRow = [&](const QString &caption, int top, const QString &boxName, QLabel *&label,
                       QLineEdit *&box, QPushButton *&button) {
        label = new QLabel(caption, FZip);
        paintBackground(label, grey, lightYellow);
        label->move(twipsToPixels(240), twipsToPixels(top));
        label->adjustSize();
        box = new QLineEdit(FZip);
        box->setObjectName(boxName);
        box->setGeometry(twipsRect(240, top + 240, 5175, 285));
        button = new QPushButton(u"..."_s, FZip);
        button->setGeometry(twipsRect(5520, top + 240, 495, 285));
    };
    // The box names match those on Form2, but here TZip holds the Word path and TFtp the Excel
    // path.
    makeRow(u"Word Processor"_s, 360, u"TZip"_s, Label1, TZip, Command3);
    makeRow(u"Spreadsheet"_s, 960, u"TFtp"_s, Label2, TFtp, Command4);

    Command2 = new QPushButton(u"&Save"_s, this);
    Command2->setGeometry(twipsRect(2280, 2640, 855, 375));
    Command1 = new QPushButton(u"&Close"_s, this);
    Command1->setGeometry(twipsRect(3360, 2640, 855, 375));

    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Form5::Form_Load()
{
    rt::resumeNext([this] {
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    });
    // A key that is not stored yet gives an empty box; the two reads are guarded separately, so
    // one can fail without the other.
    rt::resumeNext(
        [this] { TZip->setText(GetSetting(SettingsApp, Section, u"Word"_s, QString())); });
    rt::resumeNext(
        [this] { TFtp->setText(GetSetting(SettingsApp, Section, u"Excel"_s, QString())); });
}

void Form5::Command3_Click()
{
    pickInto(TZip);
}

void Form5::Command4_Click()
{
    pickInto(TFtp);
}

void Form5::command2_Click()
{
    // Both texts are read before anything is written. A path whose box could not be read stays
    // empty and is stored that way.
    QString word, excel;
    rt::resumeNext([&] { word = TZip->text(); });
    rt::resumeNext([&] { excel = TFtp->text(); });
    rt::resumeNext([&] { SaveSetting(SettingsApp, Section, u"Word"_s, word); });
    rt::resumeNext([&] { SaveSetting(SettingsApp, Section, u"Excel"_s, excel); });
    // Comes last and under its own guard, so the dialog is unloaded even when a write failed.
    rt::resumeNext([this] { Unload(); });
}

void Form5::Command1_Click()
{
    // Edits are dropped simply because nothing has been written before the unload.
    rt::resumeNext([this] { Unload(); });
}

// Borrows the Settings dialog's picker; its file name after any close, a cancel included.
void Form5::pickInto(QLineEdit *box)
{
    // Going through the holder creates a hidden Settings dialog when none is held, so the picker
    // works without that dialog being opened first.
    rt::resumeNext([] { Form2::holder()->CD1->ShowOpen(); });
    rt::resumeNext([box] { box->setText(Form2::holder()->CD1->FileName); });
}

// Hands the decision to Form's handler, where Form2 overrides closing with its own release and
// hide.
void Form5::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}
