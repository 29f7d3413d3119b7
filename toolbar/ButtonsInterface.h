#pragma once

#include <OleInterfaces.h>

// The Buttons page's dual interface _Buttons: the dispatch members, then each member in its
// vtable slot.
struct ButtonsInterface : IDispatch
{
    virtual HRESULT UpdateInfo() = 0;
    virtual HRESULT ClearAll() = 0;
    virtual HRESULT DisableBut() = 0;
    virtual HRESULT EnableBut() = 0;
    virtual HRESULT SetPicPreview() = 0;
};
