/*
 * Ties one browser control to the main window it reports into. The constructor connects the
 * browser's signals to the Web1 handlers, which reach the main window's controls through main().
 * That call throws once the main window is gone, so the handlers make it inside resumeNext and a
 * late report is simply dropped. A window state set before the window is shown waits in
 * m_windowState until showFrame applies it.
 */
#include "form1.h"

#include "MDIForm1.h"
#include "Pictures.h"
#include "ResumeNext.h"
#include "Rnd.h"
#include "RuntimeError.h"
#include "StatusBar.h"
#include "Twips.h"
#include "WebBrowser.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>

using namespace Qt::StringLiterals;

form1::form1(MDIForm1 *main, QWidget *parent)
    : QWidget(parent)
    , Form(this, u"form1"_s)
    , Web1(new WebBrowser(this))
    , m_main(main)
{
    // Without this a widget that has a parent does not paint its palette's Window colour, and the
    // grey ground would be missing.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setWindowIcon(Pictures::childIcon());
    // Without tracking, move events come only while a button is held, and a plain pointer crossing
    // would not reach fit().
    setMouseTracking(true);
    resize(twipsSize(5595, 5070));

    Web1->setLeft(960);
    Web1->setTop(1200);
    Web1->setWidth(3615);
    Web1->setHeight(2310);

    // The handler has to run inside the emit: Cancel is a reference to the sender's variable,
    // which a queued call could not use.
    connect(Web1, &WebBrowser::BeforeNavigate, this, &form1::Web1_BeforeNavigate,
            Qt::DirectConnection);
    connect(Web1, &WebBrowser::ProgressChange, this, &form1::Web1_ProgressChange);
    connect(Web1, &WebBrowser::StatusTextChange, this, &form1::Web1_StatusTextChange);
    connect(Web1, &WebBrowser::GotFocus, this, &form1::Web1_GotFocus);
}

form1::~form1() = default;

QString form1::Caption() const
{
    return windowTitle();
}

void form1::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void form1::setWindowState(int state)
{
    m_windowState = state;
    QWidget *window = frame();
    if (!window->isVisible())
        return;
    if (state == vbMaximized)
        window->showMaximized();
    else if (state == vbMinimized)
        window->showMinimized();
    else
        window->showNormal();
}

int form1::windowStateValue() const
{
    // Read from the window itself, not from m_windowState, which does not follow changes the user
    // makes. Qt can set both flags at once; a maximised window that was then minimised counts as
    // minimised.
    const Qt::WindowStates s = frame()->windowState();
    if (s & Qt::WindowMinimized)
        return vbMinimized;
    if (s & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

int form1::ScaleWidth() const
{
    return pixelsToTwips(width());
}

int form1::ScaleHeight() const
{
    return pixelsToTwips(height());
}

void form1::showFrame()
{
    QWidget *window = frame();
    if (window->isVisible())
        return;
    if (m_windowState == vbMaximized)
        window->showMaximized();
    else if (m_windowState == vbMinimized)
        window->showMinimized();
    else
        window->show();
}

MDIForm1 &form1::main() const
{
    if (!m_main)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    return *m_main;
}

void form1::fit()
{
    rt::resumeNext([&] { Web1->setTop(1); });
    rt::resumeNext([&] { Web1->setLeft(1); });
    rt::resumeNext([&] { Web1->setWidth(ScaleWidth()); });
    rt::resumeNext([&] { Web1->setHeight(ScaleHeight()); });
}

void form1::Form_MouseMove(int, int, float, float)
{
    fit();
}

void form1::Form_Resize()
{
    // Deliberately nothing: a resized window keeps its browser's place and size.
}

void form1::Web1_GotFocus()
{
    // The caption is taken only at this moment, so a page loaded later shows its name at the next
    // focus. An error here still lets fit() run.
    rt::resumeNext([&] { setCaption(Web1->LocationName()); });
    fit();
}

void form1::Web1_BeforeNavigate(const QString &URL, int, const QString &, const QVariant &,
                                const QString &, bool &)
{
    // The address history keeps every address once, compared exactly (case included); the
    // navigation is never cancelled.
    rt::resumeNext([&] {
        QComboBox *text1 = main().text1;
        bool found = false;
        for (int i = 0; i < text1->count(); ++i) {
            if (text1->itemText(i) == URL) {
                found = true;
                break;
            }
        }
        if (!found)
            text1->addItem(URL);
    });
    // A step of its own, so the address box follows the navigation even when the history update
    // failed. It changes the shown text and adds no entry.
    rt::resumeNext([&] { main().text1->setEditText(URL); });
}

void form1::Web1_ProgressChange(int, int)
{
    // Both arguments are ignored; the bar only shows activity. An Rnd of 0.5 gives 50 + 1 = 51,
    // and 0 gives 1, so the bar does not drop to zero.
    rt::resumeNext([&] { main().prbegg->setValue(int(Rnd() * 100) + 1); });
}

void form1::Web1_StatusTextChange(const QString &Text)
{
    rt::resumeNext([&] { main().StatusBar1->setPanelText(1, Text); });
}

void form1::mouseMoveEvent(QMouseEvent *event)
{
    // Only reached where the browser does not cover the window.
    const QPointF p = event->position();
    Form_MouseMove(0, 0, float(pixelsToExactTwips(p.x())), float(pixelsToExactTwips(p.y())));
}

void form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void form1::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}
