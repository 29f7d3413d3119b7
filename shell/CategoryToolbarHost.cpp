// The main window's side of the category toolbar: the fill step, the item selection and the
// two pointers commands.
#include "MDIForm1.h"

#include "App.h"
#include "CategoryTable.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "Toolbar1Component.h"
#include "WebBrowser.h"
#include "form1.h"

#include <HostedControl.h>

using namespace Qt::StringLiterals;
using rt::resumeNext;

void MDIForm1::readToolbarCaptions()
{
    for (int n = 1; n <= 6; ++n) {
        const Category &c = *CategoryTable::byItem(n);
        resumeNext([&] {
            toolbarCaptions[n - 1] = GetSetting(
                CategoryTable::CaptionApp.toString(), CategoryTable::CaptionSection.toString(),
                c.captionKey.toString(), c.defaultCaption.toString());
        });
    }
}

void MDIForm1::addToolbarItems()
{
    auto addItem = [this](const QString &caption, const QString &key, const QString &picture) {
        resumeNext([&] {
            if (!Toolbar1)
                throw rt::RuntimeError(rt::ErrObjectNotSet);
            // A missing picture fails the call after the control has counted the item.
            Toolbar1->call(strimlet::DISPID_AddItem,
                           {ole::Variant::text(caption), ole::Variant::text(key),
                            ole::Variant::text(picture)});
        });
    };
    const QString folder = App::Path();
    for (const Category &c : CategoryTable::all()) {
        const QString caption =
            c.captionKey.isEmpty() ? c.defaultCaption.toString() : toolbarCaptions[c.item - 1];
        addItem(caption, c.key.toString(), CategoryTable::picturePath(c, folder));
    }
    addItem(QString(), QString(), QString());
}

void MDIForm1::Toolbar1_ItemSelect(QString &ItemID, short &Button, short &Shift, float &x, float &y)
{
    if (toolbar1ItemSelect) {
        toolbar1ItemSelect(ItemID, Button, Shift, x, y);
        return;
    }
    const Category *category = CategoryTable::byKey(ItemID);
    if (!category)
        return;
    FormHolder<form1> &window = categoryWindow(category->window);
    resumeNext([&] { window->Show(); });
    resumeNext([&] { window->setWindowState(form1::vbMaximized); });
    if (category->window == CategoryWindow::Ads)
        resumeNext([&] { window->Show(); }); // made visible
    rez();
}

void MDIForm1::Toolbar1_MouseDown(QString &, short &, short &, float &, float &) {}

QString MDIForm1::pointersPage()
{
    return u"http://www.morlanth.example/pointers.html"_s;
}

void MDIForm1::Command4_Click()
{
    resumeNext([&] { Ads->Show(); });
    resumeNext([&] { Ads->Web1->Navigate(pointersPage()); });
    resumeNext([&] { Ads->setWindowState(form1::vbMaximized); });
}

void MDIForm1::Pointy_Click()
{
    resumeNext([&] { Ads->Show(); });
    resumeNext([&] { Ads->Web1->Navigate(pointersPage()); });
    resumeNext(
        [&] { Ads->setCaption(CategoryTable::of(CategoryWindow::Ads).windowCaption.toString()); });
    resumeNext([&] { Ads->setWindowState(form1::vbMaximized); });
}
