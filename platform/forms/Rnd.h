#pragma once

#include <functional>

// A uniform random number in [0, 1).
double Rnd();

// While it lives, Rnd() returns what the given source returns (tests pin the values).
class ScopedRndSource
{
public:
    explicit ScopedRndSource(std::function<double()> source);
    ~ScopedRndSource();
    ScopedRndSource(const ScopedRndSource &) = delete;
    ScopedRndSource &operator=(const ScopedRndSource &) = delete;

private:
    std::function<double()> m_previous;
};
