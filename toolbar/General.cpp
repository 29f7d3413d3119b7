/*
 * Lets a user edit a control's background picture, caption colour and caption font on a property
 * page. Values travel from the first selected control into the widgets when the selection changes,
 * and go back to it by property name on apply. In between, the click handlers run one shared
 * dialog object and copy its results into the widgets. The colours are also kept as raw OLE
 * values, because the widgets hold just the translated RGB.
 */
#include "General.h"

#include "StrimletIdentity.h"
#include "StrimletTypeLibrary.h"

#include <KeyCode.h>
#include <PictureBox.h>
#include <Twips.h>
#include <UserControl.h>
#include <VariantConvert.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLabel *autoSizedLabel(const QString &caption, int left, int top, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->move(twipsToPixels(left), twipsToPixels(top));
    label->adjustSize();
    return label;
}

QPushButton *chooser(const QRect &place, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setGeometry(place);
    return button;
}
} // namespace

// The pointer leads to a member, so it is good only while the page lives. An identifier the
// automation object does not serve gets null.
IDispatch *General::defaultInterface(REFIID riid)
{
    return m_automation.serves(riid) ? &m_automation : nullptr;
}

// Places and sizes are in twips; at 96 dpi 15 twips make a pixel, so the page is 5955 / 15 = 397
// by 2685 / 15 = 179 pixels. The widgets are children of the page, which deletes them.
General::General()
    : ole::PropertyPage(QStringLiteral("General"), twipsSize(5955, 2685))
    , Label1(autoSizedLabel(QStringLiteral("Background Picture:"), 180, 210, this))
    , Text1(new QLineEdit(this))
    , Command1(chooser(twipsRect(5280, 180, 300, 315), this))
    , Label2(autoSizedLabel(QStringLiteral("Text Forecolor:"), 570, 690, this))
    , txtCol(new PictureBox(this))
    , Command2(chooser(twipsRect(2160, 630, 300, 315), this))
    , Label3(autoSizedLabel(QStringLiteral("Text Font:"), 900, 1095, this))
    , txtFont(new QLineEdit(QStringLiteral("Example Text"), this))
    , Command3(chooser(twipsRect(3705, 1065, 300, 480), this))
    , CommonDialog1(this)
    , m_automation(*static_cast<IHostedPropertyPage *>(this), strimlet::IID__General,
                   QStringLiteral("General"), {})
{
    m_automation.setTypeInfo(StrimletTypeLibrary::typeInfo(QStringLiteral("_General")));
    Text1->setGeometry(twipsRect(1695, 195, 3555, 285));
    Text1->setReadOnly(true);
    // A read-only line edit ignores editing keys, so emptying the path by keyboard has to go
    // through this filter.
    Text1->installEventFilter(this);
    txtCol->setGeometry(twipsRect(1695, 645, 435, 285));
    txtFont->setGeometry(twipsRect(1695, 1065, 1980, 465));

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
}

// The untranslated value is kept because a system colour such as 0x80000012 would turn into a
// fixed RGB once translated, and apply writes back what was read.
void General::setTxtColBackColor(std::uint32_t color)
{
    m_txtColBackColor = color;
    txtCol->setBackColor(QColor::fromRgb(UserControl::translateColor(color)));
}

void General::setTxtFontForeColor(std::uint32_t color)
{
    m_txtFontForeColor = color;
    QPalette palette = txtFont->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(UserControl::translateColor(color)));
    txtFont->setPalette(palette);
}

void General::PropertyPage_SelectionChanged()
{
    IDispatch *control = SelectedControls(0);
    Text1->setText(ole::toText(getNamed(control, QStringLiteral("BackPic")).get()));
    setTxtColBackColor(
        std::uint32_t(ole::toInt32(getNamed(control, QStringLiteral("TextForeColor")).get())));
    setTxtFontForeColor(m_txtColBackColor);
    QFont font = txtFont->font();
    font.setFamily(ole::toText(getNamed(control, QStringLiteral("TextFont")).get()));
    font.setItalic(ole::toBool(getNamed(control, QStringLiteral("TextItalic")).get()));
    font.setBold(ole::toBool(getNamed(control, QStringLiteral("TextBold")).get()));
    font.setPointSizeF(ole::toSingle(getNamed(control, QStringLiteral("TextSize")).get()));
    txtFont->setFont(font);
    // Must come last: a new text in Text1 fires textChanged, and Text1_Change has then already
    // marked the page as changed.
    setChanged(false);
}

void General::Command1_Click()
{
    CommonDialog1.Filter = QStringLiteral("Picture Files|*.bmp;*.ico");
    CommonDialog1.ShowOpen();
    // There is no setChanged here because a different path fires textChanged, which leads to it.
    Text1->setText(CommonDialog1.FileName);
}

void General::Command2_Click()
{
    CommonDialog1.Flags = cdlCCRGBInit;
    CommonDialog1.Color = m_txtColBackColor;
    CommonDialog1.ShowColor();
    setTxtColBackColor(CommonDialog1.Color);
    // Swatch and sample get the same colour here and on a selection change, so apply needs to
    // write just one of the two stored values.
    setTxtFontForeColor(CommonDialog1.Color);
    setChanged(true);
}

void General::Command3_Click()
{
    CommonDialog1.Flags = cdlCFScreenFonts;
    const QFont current = txtFont->font();
    CommonDialog1.FontName = current.family();
    CommonDialog1.FontBold = current.bold();
    CommonDialog1.FontItalic = current.italic();
    CommonDialog1.FontSize = float(current.pointSizeF());
    CommonDialog1.ShowFont();
    // Starting from the current font keeps the attributes that the dialog results below do not
    // cover.
    QFont font = current;
    font.setFamily(CommonDialog1.FontName);
    font.setBold(CommonDialog1.FontBold);
    font.setItalic(CommonDialog1.FontItalic);
    font.setPointSizeF(CommonDialog1.FontSize);
    txtFont->setFont(font);
    setChanged(true);
}

void General::Text1_Change()
{
    setChanged(true);
}

void General::Text1_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode == 8 || KeyCode == 46)
        Text1->setText(QString());
}

bool General::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int code = forms::keyCodeOf(*static_cast<QKeyEvent *>(event));
        Text1_KeyDown(code, 0);
        // The keys that empty the box do nothing else.
        return code == 8 || code == 46;
    }
    return ole::PropertyPage::eventFilter(watched, event);
}

void General::PropertyPage_ApplyChanges()
{
    IDispatch *control = SelectedControls(0);
    const QFont font = txtFont->font();
    letNamed(control, QStringLiteral("BackPic"), ole::Variant::text(Text1->text()));
    // The cast keeps the bit pattern: 0x80000012 goes out as -2147483630, and
    // PropertyPage_SelectionChanged casts it back to the same unsigned value.
    letNamed(control, QStringLiteral("TextForeColor"), ole::Variant::i4(LONG(m_txtColBackColor)));
    letNamed(control, QStringLiteral("TextFont"), ole::Variant::text(font.family()));
    letNamed(control, QStringLiteral("TextItalic"), ole::Variant::boolean(font.italic()));
    letNamed(control, QStringLiteral("TextBold"), ole::Variant::boolean(font.bold()));
    letNamed(control, QStringLiteral("TextSize"), ole::Variant::r4(float(font.pointSizeF())));
}
