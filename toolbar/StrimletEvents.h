#pragma once

#include <QString>

#include <cstdint>

// Where the control's events go. Every argument is a reference: ItemID is the hit slot's own
// key, so a handler that assigns to it changes that key; x and y are the handler's position
// after the hit test. The handlers run synchronously, inside the control's mouse handling.
class StrimletEvents
{
public:
    virtual ~StrimletEvents() = default;
    virtual void MouseUp(std::int16_t &Button, std::int16_t &Shift, float &x, float &y) = 0;
    virtual void MouseDown(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                           float &y) = 0;
    virtual void Mousemove(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                           float &y) = 0;
    virtual void ItemSelect(QString &ItemID, std::int16_t &Button, std::int16_t &Shift, float &x,
                            float &y) = 0;
};
