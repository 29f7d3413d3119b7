#include "PersonalDetails.h"

#include "Form3.h"
#include "GlobalForms.h"
#include "MDIForm1.h"
#include "ResumeNext.h"
#include "SendKeys.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

// A detail is one line, but the store keeps line breaks and tabs: they are typed as text (a
// line break in a field of several lines, a space in a one-line field, never Enter or Tab).
// Other control characters type nothing a field could hold and are left out.
QString typeableText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control || c == u'\n' || c == u'\r' || c == u'\t')
            kept += c;
    }
    return kept;
}

} // namespace

PersonalDetails::PersonalDetails(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(u"PersonalDetails"_s);
    connect(main.personal, &QAction::triggered, this, &PersonalDetails::personal_Click);
    connect(main.Show_, &QAction::triggered, this, &PersonalDetails::Show_Click);
    connect(main.n11, &QAction::triggered, this, &PersonalDetails::n11_Click);
    // The details are typed once the menu is gone and the keyboard focus is back in the
    // control that had it, such as a text field of a page.
    const std::pair<QAction *, void (PersonalDetails::*)()> typing[] = {
        {main.n1, &PersonalDetails::n1_Click},   {main.n2, &PersonalDetails::n2_Click},
        {main.n3, &PersonalDetails::n3_Click},   {main.n4, &PersonalDetails::n4_Click},
        {main.n5, &PersonalDetails::n5_Click},   {main.n6, &PersonalDetails::n6_Click},
        {main.n12, &PersonalDetails::n12_Click}, {main.n7, &PersonalDetails::n7_Click},
        {main.n8, &PersonalDetails::n8_Click},   {main.n9, &PersonalDetails::n9_Click},
        {main.n10, &PersonalDetails::n10_Click},
    };
    for (const auto &[action, handler] : typing)
        connect(action, &QAction::triggered, this, handler, Qt::QueuedConnection);
}

void PersonalDetails::personal_Click()
{
    resumeNext([] { kzr::Form3->Show(vbModeless); });
    resumeNext([] { kzr::Form3->raise(); });
    resumeNext([] { kzr::Form3->activateWindow(); });
}

void PersonalDetails::Show_Click()
{
    QAction *menu = m_main.mnuPDs->menuAction();
    if (menu->isVisible()) {
        resumeNext([&] { menu->setVisible(false); });
        return;
    }
    resumeNext([&] { menu->setVisible(true); });
    // Touching the boxes loads the dialog hidden when none is held; it is not shown.
    const Form3::Details details = Form3::readDetails();
    resumeNext([&] { kzr::Form3->setDetails(details); });
}

void PersonalDetails::n11_Click()
{
    resumeNext([&] { m_main.mnuPDs->menuAction()->setVisible(false); });
}

void PersonalDetails::typeDetail(int detail, bool wait)
{
    // Reading the box loads the dialog hidden when none is held, which fills it from the store.
    QString text;
    if (!resumeNext([&] { text = kzr::Form3->box(detail)->text(); }))
        return;
    resumeNext([&] { forms::SendKeys(forms::escapeSendKeys(typeableText(text)), wait); });
}

void PersonalDetails::n1_Click()
{
    typeDetail(0, true);
}
void PersonalDetails::n2_Click()
{
    typeDetail(1, false);
}
void PersonalDetails::n3_Click()
{
    typeDetail(2, false);
}
void PersonalDetails::n4_Click()
{
    typeDetail(3, true);
}
void PersonalDetails::n5_Click()
{
    typeDetail(4, false);
}
void PersonalDetails::n6_Click()
{
    typeDetail(5, false);
}
void PersonalDetails::n12_Click()
{
    typeDetail(6, false);
}
void PersonalDetails::n7_Click()
{
    typeDetail(7, false);
}
void PersonalDetails::n8_Click()
{
    typeDetail(8, false);
}
void PersonalDetails::n9_Click()
{
    typeDetail(9, false);
}
void PersonalDetails::n10_Click()
{
    typeDetail(10, false);
}
