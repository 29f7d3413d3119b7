/*
 * Builds the about dialog, fills in its texts and shows it modally. The constructor lays
 * everything out from measurements in twips and puts placeholder words in the title and version
 * labels; Form_Load later replaces them with the application's own values. The OK button and
 * Escape both end in cmdOK_Click, which unloads the form, while the window's close button goes
 * through closeEvent to the form's close handling. showAboutWindow is the entry point and keeps
 * one window holder for the life of the process.
 */
#include "frmAbout.h"

#include "AboutArt.h"
#include "StrimletApp.h"

#include <FormHolder.h>
#include <TaskbarEntry.h>
#include <Twips.h>

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
QFont sansSerif(qreal points, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    // The point size is set as a real number because the version label asks for 8.25, which an
    // integer size could not hold.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

frmAbout::frmAbout()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint)
    , Form(this, QStringLiteral("frmAbout"))
    , picIcon(new QLabel(this))
    , lblTitle(new QLabel(QStringLiteral("Application Title"), this))
    , lblVersion(new QLabel(QStringLiteral("Version"), this))
    , lblDescription(new QLabel(this))
    , lblDisclaimer(new QLabel(this))
    , cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(QStringLiteral("frmAbout"));
    setFixedSize(twipsSize(5730, 3555));
    TaskbarEntry::setShown(this, false);

    picIcon->setGeometry(twipsRect(15, 165, 1650, 1575));
    picIcon->setPixmap(aboutPicture(picIcon->size()));
    lblTitle->setGeometry(twipsRect(1770, 195, 2190, 480));
    lblTitle->setFont(sansSerif(12, true));
    lblTitle->setStyleSheet(QStringLiteral("color: #000000"));
    lblVersion->setGeometry(twipsRect(1770, 675, 3885, 225));
    lblVersion->setFont(sansSerif(8.25, true));
    lblDescription->setGeometry(twipsRect(1770, 975, 3885, 1815));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setStyleSheet(QStringLiteral("color: #0000C0; background: transparent"));
    lblDescription->setText(QStringLiteral(
        "A toolbar control of up to forty picture buttons with captions, for programs that "
        "want a browser-style button bar."));

    // An etched separator: a grey line with a white one just below it.
    auto *grey = new QFrame(this);
    // Both corners have the same y, and a QRect made from two points includes both, so the line is
    // one pixel high.
    grey->setGeometry(QRect(QPoint(twipsToPixels(90), twipsToPixels(2940)),
                            QPoint(twipsToPixels(5654), twipsToPixels(2940))));
    grey->setStyleSheet(QStringLiteral("background: #808080"));
    auto *white = new QFrame(this);
    // The added 1 makes the last pixel column equal to twipsToPixels(5654), the column where the
    // grey line ends: from 7 to 376 the width is 376 - 7 + 1 = 370.
    white->setGeometry(twipsToPixels(105), twipsToPixels(2955),
                       twipsToPixels(5654) - twipsToPixels(105) + 1, 2);
    white->setStyleSheet(QStringLiteral("background: #FFFFFF"));

    lblDisclaimer->setGeometry(twipsRect(240, 3060, 3870, 480));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setStyleSheet(QStringLiteral("color: #000000"));
    lblDisclaimer->setText(QStringLiteral("Warning: Do not attempt to use this control while"
                                          "                         "
                                          "under the influence of Alcohol."));

    cmdOK->setGeometry(twipsRect(4245, 3060, 1260, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + strimlet::app::Title());
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(strimlet::app::Major)
                            .arg(strimlet::app::Minor)
                            .arg(strimlet::app::Revision));
    lblTitle->setText(strimlet::app::Title());
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::closeEvent(QCloseEvent *event)
{
    handleCloseEvent(event);
}

// Escape: OK is also the cancel button.
void frmAbout::reject()
{
    // QDialog's own reject would only hide the dialog. Clicking the button runs cmdOK_Click, so
    // Escape unloads the form as OK does.
    cmdOK->click();
}

void showAboutWindow()
{
    // Static, so repeated calls share one holder; going through the arrow loads a window when none
    // is held, whereas peek only looks.
    static FormHolder<frmAbout> about;
    about->Show(vbModal);
    // OK unloads the window; a window that is gone is not loaded again only to be hidden.
    if (frmAbout *shown = about.peek())
        shown->Hide();
}
