/*
 * Builds a fixed page in its constructor, placing one picture and three texts by twips, and gives
 * out its automation object for the interfaces that object serves. No text shown here depends on
 * the control being edited.
 */
#include "AboutPage.h"

#include "AboutArt.h"
#include "StrimletApp.h"
#include "StrimletIdentity.h"
#include "StrimletTypeLibrary.h"

#include <Twips.h>

#include <QLabel>

AboutPage::AboutPage()
    : ole::PropertyPage(QStringLiteral("About"), twipsSize(5955, 2685))
    , Picture1(new QLabel(this))
    , Label2(new QLabel(this))
    , Label3(new QLabel(this))
    , Label1(new QLabel(this))
    , m_automation(*static_cast<IHostedPropertyPage *>(this), strimlet::IID__About,
                   QStringLiteral("About"), {})
{
    m_automation.setTypeInfo(StrimletTypeLibrary::typeInfo(QStringLiteral("_About")));
    setObjectName(QStringLiteral("about"));
    Picture1->setGeometry(twipsRect(90, 90, 3360, 1575));
    // The picture is drawn to the label's size, so the geometry has to be set first.
    Picture1->setPixmap(aboutPicture(Picture1->size()));

    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setStyleSheet(QStringLiteral("color: #FF0000"));
    Label2->setText(strimlet::app::Title() +
                    QStringLiteral(" %1.%2").arg(strimlet::app::Major).arg(strimlet::app::Minor));
    // Only the corner of this rectangle is used. The text decides the size, so font and text must
    // be set before adjustSize().
    Label2->move(twipsRect(3885, 105, 1590, 240).topLeft());
    Label2->adjustSize();

    Label3->setGeometry(twipsRect(4050, 705, 1185, 645));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);
    Label3->setText(QStringLiteral("Written by the KZR team"));

    Label1->setGeometry(twipsRect(90, 1710, 5730, 825));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setText(QStringLiteral(
        "This control may be passed on free of charge, unchanged and together with the "
        "program that uses it. It may not be sold on its own."));
}

IDispatch *AboutPage::defaultInterface(REFIID riid)
{
    // The object is a member, so the pointer is valid only while the page lives.
    return m_automation.serves(riid) ? &m_automation : nullptr;
}
