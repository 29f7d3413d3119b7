#pragma once

#include "ComPtr.h"
#include "ToolbarItemProperties.h"

// The category toolbar's item properties over the control's dispatch interface, by the fixed
// member ids of KZR's record of the component. A failing call throws the runtime error it carries.
class ToolbarDispatchItems : public ToolbarItemProperties
{
public:
    explicit ToolbarDispatchItems(ole::ComPtr<IDispatch> control);

    void setItem(short item) override;
    void setItemCaption(const QString &caption) override;
    void setItemToolTip(const QString &text) override;

private:
    ole::ComPtr<IDispatch> m_control;
};
