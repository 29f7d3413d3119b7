#pragma once

#include <QString>

#include <memory>

// The category toolbar's item properties as the host reaches them: the caption and tooltip act
// on the item that Item selected last.
class ToolbarItemProperties
{
public:
    virtual ~ToolbarItemProperties() = default;
    virtual void setItem(short item) = 0;
    virtual void setItemCaption(const QString &caption) = 0;
    virtual void setItemToolTip(const QString &text) = 0;

    // The main window's Toolbar1 over its dispatch interface; nullptr while there is none.
    static std::shared_ptr<ToolbarItemProperties> categoryToolbar();
    // Puts another toolbar in its place; an empty pointer gives the main window's back.
    static void setCategoryToolbarForTesting(std::shared_ptr<ToolbarItemProperties> toolbar);
};
