/*
 * Sets the hourglass and restores the saved pointer, so instances can nest.
 */
#include "BusyPointer.h"

#include "Screen.h"

BusyPointer::BusyPointer()
    : m_previous(Screen::MousePointer())
{
    Screen::setMousePointer(vbHourglass);
}

BusyPointer::~BusyPointer()
{
    Screen::setMousePointer(m_previous);
}
