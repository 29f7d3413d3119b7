#pragma once

// Shows the busy pointer for its lifetime and then puts back the pointer it found, on every way
// out of the scope, an error included.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    int m_previous;
};
