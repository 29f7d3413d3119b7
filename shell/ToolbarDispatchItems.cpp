#include "ToolbarDispatchItems.h"

#include "DispatchClient.h"

ToolbarDispatchItems::ToolbarDispatchItems(ole::ComPtr<IDispatch> control)
    : m_control(std::move(control))
{
}

void ToolbarDispatchItems::setItem(short item)
{
    ole::putProperty(m_control.get(), MemberItem, ole::Variant::i2(item));
}

void ToolbarDispatchItems::setItemCaption(const QString &caption)
{
    ole::putProperty(m_control.get(), MemberItemCaption, ole::Variant::text(caption));
}

void ToolbarDispatchItems::setItemToolTip(const QString &text)
{
    ole::putProperty(m_control.get(), MemberItemToolTip, ole::Variant::text(text));
}
