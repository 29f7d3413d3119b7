/*
 * Lets a user edit a control's buttons one at a time, with a sample of the current one. ButIndex,
 * counted from 1, says which item the page shows, and the control's Item property is set to it
 * before the item's properties are read or written by name. Selection changes, the arrows and
 * removal load an item through UpdateInfo; edits stay in the boxes and raise the changed flag
 * until PropertyPage_ApplyChanges writes them back. Inserting adds nothing at once: it moves
 * ButIndex past the last item, which PropertyPage_ApplyChanges takes as the sign to add.
 */
#include "Buttons.h"

#include <Gdi.h>
#include <GdiQt.h>
#include <LoadPicture.h>
#include <RuntimeError.h>
#include <Twips.h>
#include <UserControl.h>
#include <VariantConvert.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The sample frame's size in twips, used both to place the frame and to centre the picture in it.
constexpr int FrameWidth = 1500;
constexpr int FrameHeight = 1935;
// All three channels are equal, so the value reads the same whichever way red and blue are
// ordered.
constexpr std::uint32_t DisabledGrey = 0x808080;

QLabel *label(const QString &caption, const QRect &place, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setGeometry(place);
    return l;
}

// Boxes start disabled because no item is loaded yet; EnableBut opens them once there is one to
// edit.
QLineEdit *box(const QRect &place, QWidget *parent)
{
    auto *b = new QLineEdit(parent);
    b->setGeometry(place);
    b->setEnabled(false);
    return b;
}

QPushButton *button(const QString &caption, const QRect &place, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(place);
    return b;
}

// Tries the bitmap first, then the icon; a picture with neither gives a null pixmap, which shows
// as nothing.
QPixmap pixmapOf(const StdPicture &picture)
{
    if (HBITMAP bitmap = picture.bitmap())
        return QPixmap::fromImage(gdi::toImage(bitmap));
    if (HICON icon = picture.icon()) {
        ICONINFO info{};
        if (!GetIconInfo(icon, &info))
            return QPixmap();
        QImage colour = gdi::toImage(info.hbmColor);
        const QImage mask = gdi::toImage(info.hbmMask);
        // Mask 1 keeps the background: those pixels become transparent.
        colour = colour.convertToFormat(QImage::Format_ARGB32);
        // The bounds stop at the smaller of the two images. Writing 0 clears alpha as well as
        // colour, which works only because the image was first converted to a format with an alpha
        // channel.
        for (int y = 0; y < colour.height() && y < mask.height(); ++y)
            for (int x = 0; x < colour.width() && x < mask.width(); ++x)
                if (qRed(mask.pixel(x, y)))
                    colour.setPixel(x, y, 0);
        // GetIconInfo creates both bitmaps for the caller, so they must be deleted here or each
        // preview of an icon would leak two GDI objects.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return QPixmap::fromImage(colour);
    }
    return QPixmap();
}

// Builds the sample's font from the control's four text properties. The size is set as a
// floating-point value so that fractions such as 8.25 points survive.
QFont captionFont(IDispatch *control)
{
    QFont font(ole::toText(ole::PropertyPage::getNamed(control, QStringLiteral("TextFont")).get()));
    font.setItalic(
        ole::toBool(ole::PropertyPage::getNamed(control, QStringLiteral("TextItalic")).get()));
    font.setBold(
        ole::toBool(ole::PropertyPage::getNamed(control, QStringLiteral("TextBold")).get()));
    font.setPointSizeF(
        ole::toSingle(ole::PropertyPage::getNamed(control, QStringLiteral("TextSize")).get()));
    return font;
}
} // namespace

// Qt parents own the widgets, so none is deleted by hand. C++ initialises members in the order of
// their declaration, so Frame1 has to be declared before the three sample labels that take it as
// their parent.
Buttons::Buttons()
    : ole::PropertyPage(QStringLiteral("Buttons"), twipsSize(5955, 2685))
    , Label1(label(QStringLiteral("Index:"), twipsRect(90, 165, 435, 195), this))
    , Label2(label(QString(), twipsRect(1080, 150, 1050, 270), this))
    , ButPrv(button(QStringLiteral("<"), twipsRect(2190, 150, 210, 285), this))
    , ButNxt(button(QStringLiteral(">"), twipsRect(2415, 150, 210, 285), this))
    , Command2(button(QStringLiteral("Insert Button"), twipsRect(3000, 135, 1335, 330), this))
    , Command3(button(QStringLiteral("Remove Button"), twipsRect(4395, 135, 1335, 330), this))
    , Label3(label(QStringLiteral("Caption:"), twipsRect(90, 555, 585, 195), this))
    , Text1(box(twipsRect(1080, 546, 1545, 285), this))
    , ItmEnabled(new QCheckBox(QStringLiteral("Enabled"), this))
    , Label4(label(QStringLiteral("Key:"), twipsRect(90, 960, 315, 195), this))
    , Text2(box(twipsRect(1080, 957, 1545, 285), this))
    , Label5(label(QStringLiteral("Tag:"), twipsRect(90, 1410, 330, 195), this))
    , Text3(box(twipsRect(1080, 1368, 1545, 285), this))
    , Label6(label(QStringLiteral("ToolTip Text:"), twipsRect(90, 1830, 945, 195), this))
    , Text4(box(twipsRect(1080, 1779, 2220, 285), this))
    , lblPicture(label(QStringLiteral("Picture:"), twipsRect(90, 2190, 540, 195), this))
    , txtPic(box(twipsRect(1080, 2190, 2700, 285), this))
    , Command1(button(QStringLiteral("..."), twipsRect(3825, 2175, 330, 345), this))
    , Frame1(new QGroupBox(QStringLiteral("Sample"), this))
    , Image1(new QLabel(Frame1))
    , TxtSample(label(QStringLiteral("TxtSample"), twipsRect(105, 1410, 1305, 195), Frame1))
    , TxtSampleShadow(label(QStringLiteral("TxtSample"), twipsRect(210, 1635, 1305, 195), Frame1))
    , CommonDialog1(this)
{
    Label1->adjustSize();
    Label2->setAutoFillBackground(true);
    Label2->setStyleSheet(QStringLiteral("background: #FFFFFF; border: 1px solid black"));
    Label2->setEnabled(false);
    Command3->setEnabled(false);
    ItmEnabled->setGeometry(twipsRect(3030, 585, 960, 270));
    Command1->setEnabled(false);
    Frame1->setGeometry(twipsRect(4305, 630, FrameWidth, FrameHeight));
    Image1->setGeometry(twipsRect(150, 330, 330, 390));
    // The two labels overlap when the shadow is shown, so neither may paint a background over the
    // other.
    for (QLabel *sample : {TxtSample, TxtSampleShadow}) {
        sample->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        sample->setAttribute(Qt::WA_TranslucentBackground);
    }
    // The shadow's white is fixed by a style sheet, while TxtSample takes its colour from the
    // palette so that setSampleColor can change it.
    TxtSampleShadow->setStyleSheet(QStringLiteral("color: #FFFFFF"));
    setSampleColor(0);

    connect(ButPrv, &QPushButton::clicked, this, [this] { ButPrv_Click(); });
    connect(ButNxt, &QPushButton::clicked, this, [this] { ButNxt_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // A check box raises Click whenever its value changes, by the user or by code.
    connect(ItmEnabled, &QCheckBox::toggled, this, [this] { ItmEnabled_Click(); });
    // textChanged also fires when code sets the text, so loading an item marks the page as
    // changed; the loading methods therefore end with setChanged(false).
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Text4, &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    connect(txtPic, &QLineEdit::textChanged, this, [this] { txtPic_Change(); });
    PropertyPage_Initialize();
}

// Asks the control each time instead of keeping a count, so the result is current after an add or
// a removal.
std::int16_t Buttons::numberItems() const
{
    return ole::toInt16(getNamed(control(), QStringLiteral("NumberItems")).get());
}

void Buttons::setItem(std::int16_t n)
{
    letNamed(control(), QStringLiteral("Item"), ole::Variant::i2(n));
}

void Buttons::showLabel2(int n, int count)
{
    Label2->setText(QString::number(n) + QStringLiteral(" of ") + QString::number(count));
}

// The colour is a control colour value, which translateColor turns into RGB before it reaches the
// palette.
void Buttons::setSampleColor(std::uint32_t color)
{
    m_sampleColor = color;
    QPalette palette = TxtSample->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(UserControl::translateColor(color)));
    TxtSample->setPalette(palette);
}

IDispatch *Buttons::defaultInterface(REFIID riid)
{
    return m_automation.serves(riid) ? &m_automation : nullptr;
}

void Buttons::PropertyPage_Initialize()
{
    ButIndex = 1;
}

void Buttons::PropertyPage_SelectionChanged()
{
    const std::int16_t count = numberItems();
    if (count > 0) {
        // Removing the last of three buttons leaves ButIndex at 3 with a count of 2, so it drops
        // to 2.
        if (ButIndex > count)
            ButIndex = count;
        EnableBut();
        showLabel2(ButIndex, count);
        setItem(ButIndex);
        setSampleColor(std::uint32_t(
            ole::toInt32(getNamed(control(), QStringLiteral("TextForeColor")).get())));
        const QFont font = captionFont(control());
        TxtSample->setFont(font);
        TxtSampleShadow->setFont(font);
        UpdateInfo();
    } else {
        DisableBut();
        for (QLabel *l : {Label2, TxtSample, TxtSampleShadow})
            l->setText(QString());
        for (QLineEdit *b : {Text1, Text2, Text3, Text4, txtPic})
            b->setText(QString());
        // Emptying Text1 can run SetPicPreview while txtPic still holds the old path, which loads
        // the picture again, so the image is cleared after the boxes.
        Image1->clear();
    }
    setChanged(false);
}

// Loads the item at ButIndex into the boxes, replacing whatever they held. Setting Text1 already
// triggers a preview, but with the previous item's path and check mark, so SetPicPreview runs
// again once everything is loaded.
void Buttons::UpdateInfo()
{
    setItem(ButIndex);
    IDispatch *c = control();
    Text1->setText(ole::toText(getNamed(c, QStringLiteral("ItemCaption")).get()));
    Text2->setText(ole::toText(getNamed(c, QStringLiteral("ItemKey")).get()));
    Text3->setText(ole::toText(getNamed(c, QStringLiteral("ItemTag")).get()));
    Text4->setText(ole::toText(getNamed(c, QStringLiteral("ItemToolTip")).get()));
    txtPic->setText(ole::toText(getNamed(c, QStringLiteral("ItemPicture")).get()));
    ItmEnabled->setChecked(ole::toBool(getNamed(c, QStringLiteral("ItemEnabled")).get()));
    EnableBut();
    SetPicPreview();
    // This has to come last, since filling the boxes above raises the flag through their change
    // handlers.
    setChanged(false);
}

void Buttons::ClearAll()
{
    for (QLineEdit *b : {Text1, Text2, Text3, Text4, txtPic})
        b->setText(QString());
    Image1->clear();
    ItmEnabled->setChecked(true);
    Command3->setEnabled(false);
}

// Command2 is left out, so a button can still be inserted when the control has none and everything
// else is disabled.
void Buttons::setEnabledAll(bool enabled)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{Label2, Text1, Text2, Text3, Text4, txtPic, Command1,
                                          Command3, ButNxt, ButPrv, ItmEnabled})
        w->setEnabled(enabled);
}

void Buttons::DisableBut()
{
    setEnabledAll(false);
}

void Buttons::EnableBut()
{
    setEnabledAll(true);
}

// Redraws the sample from the boxes, not from the control's stored item, so unapplied edits show.
// Only the text colour of an enabled item is read from the control.
void Buttons::SetPicPreview()
{
    // A path that names no loadable picture shows no picture; the page goes on working.
    QPixmap pixmap;
    QSize size;
    try {
        const PicturePtr picture = LoadPicture(txtPic->text());
        pixmap = pixmapOf(*picture);
        size = UserControl::pictureSize(*picture);
        Image1->setToolTip(QString());
    } catch (const rt::RuntimeError &error) {
        // The reason for a failed load becomes the image's tooltip; the next successful load
        // clears it.
        Image1->setToolTip(QString::fromStdString(error.description()));
    }
    Image1->setPixmap(pixmap);
    const int width = pixelsToTwips(size.width());
    const int height = pixelsToTwips(size.height());
    // A picture 480 twips square gets left 750 - 240 = 510 and top 967 - 240 = 727, and the
    // caption then starts at 480 + 727 + 30 = 1237.
    const int left = FrameWidth / 2 - width / 2;
    const int top = FrameHeight / 2 - height / 2;
    Image1->setGeometry(twipsRect(left, top, width, height));

    TxtSample->setText(Text1->text());
    const int sampleTop = height + top + 30;
    TxtSample->setGeometry(twipsRect(105, sampleTop, 1305, 195));
    // A disabled item gets grey text over a white copy shifted 15 twips right and down, which
    // looks engraved. lower() keeps the copy behind the grey text.
    if (!ItmEnabled->isChecked()) {
        TxtSampleShadow->setGeometry(twipsRect(105 + 15, sampleTop + 15, 1305, 195));
        TxtSampleShadow->setText(Text1->text());
        TxtSampleShadow->lower();
        setSampleColor(DisabledGrey);
        TxtSampleShadow->setVisible(true);
    } else {
        setSampleColor(std::uint32_t(
            ole::toInt32(getNamed(control(), QStringLiteral("TextForeColor")).get())));
        TxtSampleShadow->setVisible(false);
    }
    Image1->setVisible(true);
}

// Stops at the last item. After an insert that was not applied, with three items and ButIndex 4,
// the step to 5 is cut back to 3 and the new item is dropped.
void Buttons::ButNxt_Click()
{
    ButIndex = std::int16_t(ButIndex + 1);
    const std::int16_t count = numberItems();
    if (ButIndex > count)
        ButIndex = count;
    setItem(ButIndex);
    showLabel2(ole::toInt16(getNamed(control(), QStringLiteral("Item")).get()), numberItems());
    UpdateInfo();
}

void Buttons::ButPrv_Click()
{
    ButIndex = std::int16_t(ButIndex - 1);
    if (ButIndex < 1)
        ButIndex = 1;
    setItem(ButIndex);
    showLabel2(ole::toInt16(getNamed(control(), QStringLiteral("Item")).get()), numberItems());
    UpdateInfo();
}

void Buttons::Command1_Click()
{
    CommonDialog1.Filter = QStringLiteral("Icon Files|*.ico");
    CommonDialog1.ShowOpen();
    txtPic->setText(CommonDialog1.FileName);
    // Changing txtPic by itself only raises the changed flag, so the preview has to be refreshed
    // here.
    SetPicPreview();
}

// With three items this shows "4 of 4" and sets ButIndex to 4, while the control still holds three
// until the page is applied.
void Buttons::Command2_Click()
{
    const int next = numberItems() + 1;
    showLabel2(next, next);
    ButIndex = std::int16_t(next);
    ClearAll();
    EnableBut();
    // EnableBut has just enabled Command3 along with the rest; it is turned off again because the
    // new item is not in the control yet and cannot be removed.
    Command3->setEnabled(false);
    Text1->setFocus();
}

void Buttons::Command3_Click()
{
    // The index goes by reference as VT_I2, so ButIndex must remain a 16-bit integer and the
    // control can write to it. The reload that follows brings it back within the new count.
    callNamed(control(), QStringLiteral("RemoveButton"), {ole::Variant::byRef(VT_I2, &ButIndex)});
    PropertyPage_SelectionChanged();
}

void Buttons::ItmEnabled_Click()
{
    setChanged(true);
}

// The sample shows the caption, so each edit redraws it, which also loads the picture again.
void Buttons::Text1_Change()
{
    setChanged(true);
    SetPicPreview();
}

void Buttons::Text2_Change()
{
    setChanged(true);
}

void Buttons::Text3_Change()
{
    setChanged(true);
}

void Buttons::Text4_Change()
{
    setChanged(true);
}

// Typing a path does not load it at each keystroke; the picture is read when SetPicPreview next
// runs.
void Buttons::txtPic_Change()
{
    setChanged(true);
}

void Buttons::PropertyPage_ApplyChanges()
{
    IDispatch *c = control();
    const QString caption = Text1->text();
    const QString key = Text2->text();
    const QString pic = txtPic->text();
    const bool enabled = ItmEnabled->isChecked();
    auto let = [&](const char *name, const ole::Variant &v) {
        letNamed(c, QString::fromLatin1(name), v);
    };
    // True only for an item begun with Command2: with three items, ButIndex 4 adds one, while 1 to
    // 3 edit an existing item.
    if (ButIndex > numberItems()) {
        callNamed(c, QStringLiteral("AddItem"),
                  {ole::Variant::text(caption), ole::Variant::text(key), ole::Variant::text(pic)});
        setItem(ButIndex);
        let("ItemCaption", ole::Variant::text(caption));
        let("ItemKey", ole::Variant::text(key));
        let("ItemPicture", ole::Variant::text(pic));
        // The count is read again after AddItem, so the tag, tooltip and enabled state, which
        // AddItem does not take, go to the last item.
        setItem(numberItems());
        let("ItemTag", ole::Variant::text(Text3->text()));
        let("ItemToolTip", ole::Variant::text(Text4->text()));
        let("ItemEnabled", ole::Variant::boolean(enabled));
    } else {
        setItem(ButIndex);
        let("ItemCaption", ole::Variant::text(caption));
        let("ItemKey", ole::Variant::text(key));
        let("ItemPicture", ole::Variant::text(pic));
        let("ItemTag", ole::Variant::text(Text3->text()));
        let("ItemToolTip", ole::Variant::text(Text4->text()));
        let("ItemEnabled", ole::Variant::boolean(enabled));
        callNamed(c, QStringLiteral("EditItem"),
                  {ole::Variant::byRef(VT_I2, &ButIndex), ole::Variant::text(caption),
                   ole::Variant::text(key), ole::Variant::text(pic)});
    }
}
