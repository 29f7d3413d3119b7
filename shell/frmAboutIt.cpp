/*
 * Builds a fixed-size window from a drawn picture, two read-only boxes and a button. The
 * constructor lays out the widgets and leaves the boxes empty; Form_Load centres the window and
 * fills them from the two static address functions. Hiding and closing are kept apart, so that the
 * window can be dismissed without being closed.
 */
#include "frmAboutIt.h"

#include "ResumeNext.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// The artwork: the product's name over a blue wash, leaving the lower part white for the
// address boxes.
QPixmap aboutArtwork(const QSize &size)
{
    QPixmap art(size);
    art.fill(Qt::white);
    QPainter p(&art);
    // Multiplying first matters in whole numbers: a height of 300 gives 3300 / 20 = 165, while 11
    // / 20 alone would be 0.
    const int washHeight = size.height() * 11 / 20;
    QLinearGradient wash(0, 0, 0, washHeight);
    wash.setColorAt(0, QColor(0, 0, 64));
    wash.setColorAt(1, QColor(64, 96, 192));
    p.fillRect(0, 0, size.width(), washHeight, wash);
    QFont font(u"Arial"_s);
    font.setPointSize(36);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size.width(), washHeight), Qt::AlignCenter, u"K Z R"_s);
    return art;
}

} // namespace

FormHolder<frmAboutIt> &frmAboutIt::holder()
{
    // Built on the first call and shared by every later one.
    static FormHolder<frmAboutIt> instance;
    return instance;
}

QString frmAboutIt::makerWebAddress()
{
    return u"http://www.morlanth.example/"_s;
}

QString frmAboutIt::makerMailAddress()
{
    return u"info@morlanth.example"_s;
}

frmAboutIt::frmAboutIt()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , Form(this, u"frmAboutIt"_s)
{
    setWindowTitle(u"What About It?"_s);
    const QSize client = twipsSize(5250, 4845);
    setFixedSize(client);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Created before the boxes and the button, because later siblings stack on top; made last, the
    // picture would cover them.
    Image1 = new QLabel(this);
    Image1->setGeometry(QRect(QPoint(0, 0), client));
    Image1->setPixmap(aboutArtwork(client));

    QFont boxFont(u"MS Sans Serif"_s);
    boxFont.setPointSizeF(9.75);
    auto makeBox = [&](const QString &name, const QRect &place) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setFont(boxFont);
        box->setGeometry(place);
        return box;
    };
    Text1 = makeBox(u"Text1"_s, twipsRect(360, 2880, 3615, 345));
    Text2 = makeBox(u"Text2"_s, twipsRect(960, 3915, 2655, 330));

    Command1 = new QPushButton(u"&OK"_s, this);
    Command1->setGeometry(twipsRect(1800, 4440, 852, 372));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmAboutIt::Form_Load()
{
    rt::resumeNext([this] {
        // move() takes the top left corner, so half the window is subtracted: a screen centre of
        // (960,540) and a window centre of (170,160) give (790,380). Without a screen the window
        // stays where it is.
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    });
    rt::resumeNext([this] { Text1->setText(makerWebAddress()); });
    rt::resumeNext([this] { Text2->setText(makerMailAddress()); });
}

void frmAboutIt::Command1_Click()
{
    rt::resumeNext([this] { Hide(); });
}

// Spontaneous events come from the window system, such as a close key; a close() made by the
// program itself takes the other branch and goes through.
void frmAboutIt::closeEvent(QCloseEvent *event)
{
    // No control box: OK is the way out, and it keeps the window loaded.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
