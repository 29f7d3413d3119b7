/*
 * Each setter turns into a single property put on the control's dispatch interface. The caption
 * and tooltip puts carry no item number, so setItem has to come first or they change whichever
 * item was selected before.
 */
#include "ToolbarDispatchItems.h"

#include "DispatchClient.h"
#include "Toolbar1Component.h"

ToolbarDispatchItems::ToolbarDispatchItems(ole::ComPtr<IDispatch> control)
    : m_control(std::move(control))
{
}

void ToolbarDispatchItems::setItem(short item)
{
    ole::putProperty(m_control.get(), strimlet::DISPID_Item, ole::Variant::i2(item));
}

void ToolbarDispatchItems::setItemCaption(const QString &caption)
{
    ole::putProperty(m_control.get(), strimlet::DISPID_ItemCaption, ole::Variant::text(caption));
}

void ToolbarDispatchItems::setItemToolTip(const QString &text)
{
    ole::putProperty(m_control.get(), strimlet::DISPID_ItemToolTip, ole::Variant::text(text));
}
