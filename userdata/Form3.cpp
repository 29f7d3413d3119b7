/*
 * Runs the dialog that keeps eleven personal details in the settings store. One table describes
 * them, and a detail's number, 0 to 10, is its index in that table, in m_boxes and in Details
 * alike. Loading the form copies the stored values into the boxes, Save writes the boxes back and
 * unloads the form, and Close puts it away without writing. Each detail is read, shown and saved
 * in its own resumeNext, so one that fails does not hold up the rest.
 */
#include "Form3.h"

#include "DesignLook.h"
#include "ResumeNext.h"
#include "SettingsStore.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;
using rt::resumeNext;

using DesignLook::arial;
using DesignLook::paintBackground;
using DesignLook::plainColour;

namespace {

struct Detail
{
    const char16_t *box;
    const char16_t *label;
    const char16_t *key;
};

// The order is tied to the constructor, which assigns first to Fax by position: moving a row alone
// would make those pointers name the wrong boxes. Values already saved are found by the third
// column, so a changed key no longer reaches them.
constexpr Detail DetailTable[Form3::DetailCount] = {
    {u"first", u"First Name:", u"pdone"},
    {u"family", u"Family Name:", u"pdtwo"},
    {u"email", u"Email Address:", u"pdthree"},
    {u"url", u"URL:", u"pdfour"},
    {u"street", u"Street Address:", u"pdfive"},
    {u"city", u"City / Suburb:", u"pdsix"},
    {u"state", u"State:", u"pdseven"},
    {u"zip", u"Zip / Post Code:", u"pdeight"},
    {u"country", u"Country:", u"pdnine"},
    {u"Phone", u"Phone:", u"pdten"},
    {u"Fax", u"Fax:", u"pdeleven"},
};

const QColor DialogBlue = plainColour(0x00400000);

} // namespace

const QString Form3::SettingsApp = u"moKZR3"_s;
const QString Form3::SettingsSection = u"personal"_s;

QString Form3::detailKey(int detail)
{
    // The number is used as an index without a check, so callers must stay within 0 to 10.
    return QString::fromUtf16(DetailTable[detail].key);
}

Form3::Details Form3::readDetails()
{
    Details details;
    // When GetSetting throws, the assignment is not reached and the entry stays without a value,
    // which differs from the "" of an absent key.
    for (int n = 0; n < DetailCount; ++n)
        resumeNext(
            [&] { details[n] = GetSetting(SettingsApp, SettingsSection, detailKey(n), u""_s); });
    return details;
}

Form3::Form3()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Form(this, u"Form3"_s)
{
    setObjectName(u"Form3"_s);
    setWindowTitle(u"My Personal Details"_s);
    setFixedSize(twipsSize(5760, 6420));
    paintBackground(this, DialogBlue, Qt::black);

    Label11 = new QLabel(u"Personal Details"_s, this);
    Label11->setObjectName(u"Label11"_s);
    Label11->setFont(arial(18, true));
    paintBackground(Label11, DialogBlue, Qt::white);
    Label11->setGeometry(twipsRect(1560, 120, 3975, 435));

    Label1 = new QLabel(
        u"Use this form to quickly fill out registration forms on Web sites that ask you to provide your details. Simply enter your details here once. When you are surfing select the 'Personal Details Toolbar' option from the \"Surfing\" menu and use the 'Personal' menu to send your details. This saves you valuable time online."_s,
        this);
    Label1->setObjectName(u"Label1"_s);
    // The designed font is not on this system; at the fallback's width a larger size cuts the
    // explanation short.
    Label1->setFont(arial(7.5));
    Label1->setWordWrap(true);
    paintBackground(Label1, plainColour(0x00808080), plainColour(0x0080FFFF));
    Label1->setGeometry(twipsRect(240, 600, 5295, 975));

    const QFont labelFont = arial(9.75);
    for (int n = 0; n < DetailCount; ++n) {
        // Rows are 360 twips apart: detail 0 is at 1800 and detail 10 at 5400, where its box ends
        // at 5685, just above the buttons at 5880.
        const int top = 1800 + n * 360;
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf16(DetailTable[n].box));
        box->setGeometry(twipsRect(2160, top, 2655, 285));
        m_boxes[n] = box;

        auto *label = new QLabel(QString::fromUtf16(DetailTable[n].label), this);
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        paintBackground(label, DialogBlue, Qt::white);
        label->setGeometry(twipsRect(120, top, 1935, 285));
        label->setBuddy(box);
    }
    // Second names for the same boxes, so they can be set only after the loop has made them.
    first = m_boxes[0];
    family = m_boxes[1];
    email = m_boxes[2];
    url = m_boxes[3];
    street = m_boxes[4];
    city = m_boxes[5];
    state = m_boxes[6];
    zip = m_boxes[7];
    country = m_boxes[8];
    Phone = m_boxes[9];
    Fax = m_boxes[10];

    Command10 = new QPushButton(u"&Save"_s, this);
    Command10->setObjectName(u"Command10"_s);
    Command10->setGeometry(twipsRect(2040, 5880, 855, 375));
    Command11 = new QPushButton(u"&Close"_s, this);
    Command11->setObjectName(u"Command11"_s);
    Command11->setGeometry(twipsRect(3000, 5880, 855, 375));
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
}

QLineEdit *Form3::box(int detail) const
{
    return m_boxes[detail];
}

void Form3::setDetails(const Details &details)
{
    for (int n = 0; n < DetailCount; ++n) {
        // An entry without a value skips the box, while one holding "" empties it.
        if (details[n])
            resumeNext([&] { m_boxes[n]->setText(*details[n]); });
    }
}

void Form3::Form_Load()
{
    resumeNext([this] {
        // Subtracting the form's own centre gives its top left corner. At 96 dpi the form is 384
        // by 428 pixels, so on a free area of 1920 by 1040 starting at 0,0 it goes to 959 - 191 =
        // 768 and 519 - 213 = 306.
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    });
    setDetails(readDetails());
}

void Form3::Command10_Click()
{
    // The texts are stored as typed, and an emptied box is saved as "".
    for (int n = 0; n < DetailCount; ++n)
        resumeNext(
            [&] { SaveSetting(SettingsApp, SettingsSection, detailKey(n), m_boxes[n]->text()); });
    resumeNext([this] { Unload(); });
}

void Form3::Command11_Click()
{
    resumeNext([this] {
        // peek() looks at the holder without loading a form. The comparison leaves the program's
        // reference alone when it belongs to another instance. This object has to outlive
        // release(), because Hide() is still called on it.
        if (kzr::Form3.peek() == this)
            kzr::Form3.release();
    });
    resumeNext([this] { Hide(); });
}

void Form3::closeEvent(QCloseEvent *event)
{
    // The title bar's close button goes through the form base and not through Command11_Click().
    handleCloseEvent(event);
}
