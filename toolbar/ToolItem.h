#pragma once

#include <QString>

#include <cstdint>

// One toolbar item as the control keeps it.
struct ToolItem
{
    QString Caption;
    QString Key; // what the events report as ItemID
    QString Tag;
    QString ToolTip;
    QString Picture; // the picture file's path as the caller gave it
    std::int16_t Index = 0;
};
