#pragma once

#include <QString>

// The category toolbar's item properties as the host reaches them: the caption and tooltip act
// on the item that Item selected last. The host's Toolbar1 provides it over the control's
// dispatch interface; tests provide a recording one.
class ToolbarItemProperties
{
public:
    virtual ~ToolbarItemProperties() = default;
    virtual void setItem(short item) = 0;
    virtual void setItemCaption(const QString &caption) = 0;
    virtual void setItemToolTip(const QString &text) = 0;

    // The main window's category toolbar; nullptr while there is none.
    static ToolbarItemProperties *categoryToolbar();
    static void setCategoryToolbar(ToolbarItemProperties *toolbar);
};
