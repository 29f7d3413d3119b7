#pragma once

#include <OleInterfaces.h>

// The control's dual interface _Strimlet (the designed name is not a legal C++ name): the
// dispatch members, then every member in its vtable slot, as hosts that bind early call them.
// Property gets return a VARIANT through the pointer; lets take one by value.
struct StrimletInterface : IDispatch
{
    virtual HRESULT RemoveButton(SHORT *num) = 0;
    virtual HRESULT About() = 0;
    virtual HRESULT EditItem(SHORT *num, BSTR *Item, BSTR *ID, BSTR *pic) = 0;
    virtual HRESULT AddItem(BSTR *Item, BSTR *ID, BSTR *pic) = 0;
    virtual HRESULT RemoveItem() = 0;
    virtual HRESULT get_ItemCaption(VARIANT *value) = 0;
    virtual HRESULT put_ItemCaption(VARIANT value) = 0;
    virtual HRESULT get_ItemPicture(VARIANT *value) = 0;
    virtual HRESULT put_ItemPicture(VARIANT value) = 0;
    virtual HRESULT put_ItemTag(VARIANT value) = 0;
    virtual HRESULT get_ItemTag(VARIANT *value) = 0;
    virtual HRESULT put_ItemKey(VARIANT value) = 0;
    virtual HRESULT get_ItemKey(VARIANT *value) = 0;
    virtual HRESULT get_ItemToolTip(VARIANT *value) = 0;
    virtual HRESULT put_ItemToolTip(VARIANT value) = 0;
    virtual HRESULT put_Item(VARIANT value) = 0;
    virtual HRESULT get_Item(VARIANT *value) = 0;
    virtual HRESULT put_NumberItems(VARIANT value) = 0;
    virtual HRESULT get_NumberItems(VARIANT *value) = 0;
    virtual HRESULT get_BackPic(VARIANT *value) = 0;
    virtual HRESULT put_BackPic(VARIANT value) = 0;
    virtual HRESULT get_TextForeColor(VARIANT *value) = 0;
    virtual HRESULT put_TextForeColor(VARIANT value) = 0;
    virtual HRESULT get_TextFont(VARIANT *value) = 0;
    virtual HRESULT put_TextFont(VARIANT value) = 0;
    virtual HRESULT get_TextItalic(VARIANT *value) = 0;
    virtual HRESULT put_TextItalic(VARIANT value) = 0;
    virtual HRESULT get_TextBold(VARIANT *value) = 0;
    virtual HRESULT put_TextBold(VARIANT value) = 0;
    virtual HRESULT get_TextSize(VARIANT *value) = 0;
    virtual HRESULT put_TextSize(VARIANT value) = 0;
    virtual HRESULT get_ItemEnabled(VARIANT *value) = 0;
    virtual HRESULT put_ItemEnabled(VARIANT value) = 0;
};
