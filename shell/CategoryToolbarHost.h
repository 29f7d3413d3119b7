#pragma once

#include <QObject>
#include <QString>

class MDIForm1;

// The main window's side of the category toolbar Toolbar1: made from the control's class
// identity with the form's stored properties into the window's Toolbar1, filled by the load
// sequence, its events to the designed handlers; and the two pointers commands. Lives as a
// child of the main window.
class CategoryToolbarHost : public QObject
{
    Q_OBJECT
public:
    explicit CategoryToolbarHost(MDIForm1 &main);

    // Makes Toolbar1; the window stays without it when the control cannot be made.
    void createToolbar1();
    // The load sequence's fill step: reads the six captions, then adds the eight items.
    void readToolbarCaptions();
    void addToolbarItems();
    // The captions of items 1 to 6 as the fill step read them.
    QString toolbarCaptions[6];

    void Toolbar1_ItemSelect(QString &ItemID, short &Button, short &Shift, float &x, float &y);
    void Toolbar1_MouseDown(QString &ItemID, short &Button, short &Shift, float &x, float &y);

    // The page of the product's own site that both pointers commands open.
    static QString pointersPage();
    void Command4_Click();
    void Pointy_Click();

private:
    MDIForm1 &m_main;
};
