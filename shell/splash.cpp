/*
 * Shows a start-up picture with two buttons, then either loads the main window or ends the
 * program. Form_Load brings the window up by itself and afterwards reveals the buttons, which the
 * constructor left hidden.
 */
#include "splash.h"

#include "App.h"
#include "GlobalForms.h"
#include "Pictures.h"
#include "ResumeNext.h"
#include "TaskbarEntry.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

splash::splash()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , Form(this, u"splash"_s)
{
    // Never shown as a title; it names the window for the desktop's window lists.
    setWindowTitle(u"KZR"_s);
    setWindowIcon(Pictures::mainIcon());
    setFixedSize(twipsSize(5265, 5040));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    Image1 = new QLabel(this);
    Image1->setGeometry(twipsRect(0, 0, 5250, 4950));
    // The picture is requested at the label's own size, so the geometry has to be set first.
    Image1->setPixmap(Pictures::startupPicture(Image1->width(), Image1->height()));

    Command3 = new QPushButton(u"E&xit"_s, this);
    Command3->setGeometry(twipsRect(1920, 4440, 852, 372));
    Command3->hide();
    Command1 = new QPushButton(u"&OK"_s, this);
    Command1->setGeometry(twipsRect(3120, 4440, 852, 372));
    Command1->setDefault(true);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &splash::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &splash::Command3_Click);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void splash::Form_Load()
{
    rt::resumeNext([&] {
        // Set before Show, so that the window does not first appear with a taskbar entry.
        TaskbarEntry::setShown(this, false);
        Show();
    });
    rt::resumeNext([&] { Command3->show(); });
    rt::resumeNext([&] { Command1->show(); });
}

void splash::Command1_Click()
{
    // Hide still uses this object after the shared reference is released, so the release must not
    // destroy it. The main window is loaded last, once this one is out of the way.
    rt::resumeNext([] { kzr::splash.release(); });
    rt::resumeNext([&] { Hide(); });
    rt::resumeNext([] { kzr::MDIForm1.get(); });
}

void splash::Command3_Click()
{
    // Unloads this window before App::End ends the program.
    rt::resumeNext([&] { Unload(); });
    App::End();
}

void splash::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}
