/*
 * Fills the main window's category toolbar and turns its events, and two further controls of that
 * window, into opened category windows. The toolbar control itself belongs to the main window;
 * this object creates it, feeds it and handles its events. createToolbar1 and readToolbarCaptions
 * both have to run before addToolbarItems, which needs the control and the captions they leave
 * behind. After that a selected item's key leads through CategoryTable to the window to show.
 */
#include "CategoryToolbarHost.h"

#include "App.h"
#include "CategoryTable.h"
#include "MDIForm1.h"
#include "ResumeNext.h"
#include "RuntimeError.h"
#include "SettingsStore.h"
#include "Toolbar1Component.h"
#include "Twips.h"
#include "WebBrowser.h"
#include "form1.h"

#include <DispatchArguments.h>
#include <HostedControl.h>
#include <QAction>
#include <QPushButton>

using namespace Qt::StringLiterals;
using rt::resumeNext;

namespace {

// The properties stored with the main window for Toolbar1, as the form keeps them.
ole::ComPtr<ole::PropertyBag> storedToolbar1Bag()
{
    auto bag = ole::PropertyBag::create();
    bag->set(QStringLiteral("_extentx"), ole::Variant::i4(12938));
    bag->set(QStringLiteral("_extenty"), ole::Variant::i4(1535));
    bag->set(QStringLiteral("numberitems"), ole::Variant::i2(0));
    // The constant has its top bit set, so as a signed LONG it is -2147483630; the cast keeps the
    // bit pattern.
    bag->set(QStringLiteral("textforecolor"), ole::Variant::i4(LONG(0x80000012u)));
    bag->set(QStringLiteral("textfont"), ole::Variant::text(QStringLiteral("MS Sans Serif")));
    bag->set(QStringLiteral("textitalic"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textbold"), ole::Variant::boolean(false));
    bag->set(QStringLiteral("textsize"), ole::Variant::r4(8.25f));
    return bag;
}

} // namespace

// The main window is the QObject parent and so deletes this object. Command4 and Pointy must
// already exist here, as their signals are connected at once.
CategoryToolbarHost::CategoryToolbarHost(MDIForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(u"CategoryToolbarHost"_s);
    connect(main.Command4, &QPushButton::clicked, this, &CategoryToolbarHost::Command4_Click);
    connect(main.Pointy, &QAction::triggered, this, &CategoryToolbarHost::Pointy_Click);
}

void CategoryToolbarHost::createToolbar1()
{
    std::unique_ptr<ole::HostedControl> &Toolbar1 = m_main.Toolbar1;
    // The old control goes first; assigning over it would build the new one while the old still
    // occupied Toolbar1Site.
    Toolbar1.reset();
    try {
        Toolbar1 = std::make_unique<ole::HostedControl>(
            Toolbar1Component::ClassId, Toolbar1Component::EventInterface, m_main.Toolbar1Site,
            QRect(QPoint(0, 0), twipsSize(7335, 870)), storedToolbar1Bag(),
            [this](DISPID id, DISPPARAMS &params) {
                // Other events leave before their arguments are unpacked, so the count of five is
                // demanded of these two alone.
                if (id != strimlet::DISPID_ItemSelect && id != strimlet::DISPID_MouseDown)
                    return;
                // (ItemID, Button, Shift, x, y), by reference: what a handler leaves in them
                // goes back to the control.
                ole::DispatchArguments args(params);
                if (args.count() != 5)
                    throw rt::RuntimeError(450, "Wrong number of arguments");
                QString ItemID = args.text(0);
                SHORT Button = args.int16(1);
                SHORT Shift = args.int16(2);
                float x = args.single(3);
                float y = args.single(4);
                if (id == strimlet::DISPID_ItemSelect)
                    Toolbar1_ItemSelect(ItemID, Button, Shift, x, y);
                else
                    Toolbar1_MouseDown(ItemID, Button, Shift, x, y);
                // Reached only when the handler returns normally; if it throws, the caller's
                // arguments stay as they were.
                args.setText(0, ItemID);
                args.setInt16(1, Button);
                args.setInt16(2, Shift);
                args.setSingle(3, x);
                args.setSingle(4, y);
            });
    } catch (const rt::RuntimeError &) {
        // The window loads without its toolbar.
        Toolbar1.reset();
    }
}

void CategoryToolbarHost::readToolbarCaptions()
{
    for (int n = 1; n <= 6; ++n) {
        const Category &c = *CategoryTable::byItem(n);
        // A read that throws leaves this slot as it was, and the wrapper is per item so that the
        // other captions are still read. Item n goes to slot n - 1: item 6 fills
        // toolbarCaptions[5].
        resumeNext([&] {
            toolbarCaptions[n - 1] = GetSetting(
                CategoryTable::CaptionApp.toString(), CategoryTable::CaptionSection.toString(),
                c.captionKey.toString(), c.defaultCaption.toString());
        });
    }
}

void CategoryToolbarHost::addToolbarItems()
{
    std::unique_ptr<ole::HostedControl> &Toolbar1 = m_main.Toolbar1;
    auto addItem = [&Toolbar1](const QString &caption, const QString &key, const QString &picture) {
        resumeNext([&] {
            // createToolbar1 may have left no control; the check raises an error inside resumeNext
            // instead of dereferencing null.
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
        // Only items 1 to 6 have a slot, so a category numbered higher must have an empty
        // captionKey, which selects its default caption and avoids the array.
        const QString caption =
            c.captionKey.isEmpty() ? c.defaultCaption.toString() : toolbarCaptions[c.item - 1];
        addItem(caption, c.key.toString(), CategoryTable::picturePath(c, folder));
    }
    addItem(QString(), QString(), QString());
}

// A key that matches no category, including one differing only in case, ends here with no window
// shown and no call to rez().
void CategoryToolbarHost::Toolbar1_ItemSelect(QString &ItemID, short &, short &, float &, float &)
{
    const Category *category = CategoryTable::byKey(ItemID);
    if (!category)
        return;
    FormHolder<form1> &window = m_main.categoryWindow(category->window);
    resumeNext([&] { window->Show(); });
    resumeNext([&] { window->setWindowState(form1::vbMaximized); });
    if (category->window == CategoryWindow::Ads)
        resumeNext([&] { window->Show(); }); // made visible
    // Runs outside resumeNext, after the window steps, so an error from it travels back into the
    // event handler in createToolbar1.
    m_main.rez();
}

void CategoryToolbarHost::Toolbar1_MouseDown(QString &, short &, short &, float &, float &) {}

QString CategoryToolbarHost::pointersPage()
{
    return u"http://www.morlanth.example/pointers.html"_s;
}

void CategoryToolbarHost::Command4_Click()
{
    resumeNext([&] { m_main.Ads->Show(); });
    resumeNext([&] { m_main.Ads->Web1->Navigate(pointersPage()); });
    resumeNext([&] { m_main.Ads->setWindowState(form1::vbMaximized); });
}

// Does the same as Command4_Click, but also sets the Ads window's caption back to the one in the
// category table.
void CategoryToolbarHost::Pointy_Click()
{
    resumeNext([&] { m_main.Ads->Show(); });
    resumeNext([&] { m_main.Ads->Web1->Navigate(pointersPage()); });
    resumeNext([&] {
        m_main.Ads->setCaption(CategoryTable::of(CategoryWindow::Ads).windowCaption.toString());
    });
    resumeNext([&] { m_main.Ads->setWindowState(form1::vbMaximized); });
}
