#pragma once

#include "ComPtr.h"
#include "ToolbarItemProperties.h"

// The category toolbar's item properties over the control's dispatch interface, by the fixed
// member ids the control publishes. A failing call throws the runtime error it carries.
class ToolbarDispatchItems : public ToolbarItemProperties
{
public:
    static constexpr DISPID MemberItem = 0x68030008;
    static constexpr DISPID MemberItemCaption = 0x6803000D;
    static constexpr DISPID MemberItemToolTip = 0x68030009;

    explicit ToolbarDispatchItems(ole::ComPtr<IDispatch> control);

    void setItem(short item) override;
    void setItemCaption(const QString &caption) override;
    void setItemToolTip(const QString &text) override;

private:
    ole::ComPtr<IDispatch> m_control;
};
