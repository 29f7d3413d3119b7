/*
 * Draws doubles from a replaceable process-wide source, or from Qt's global generator while none
 * is set; nested overrides must end in reverse order of creation.
 */
#include "Rnd.h"

#include <QRandomGenerator>
#include <utility>

namespace {
std::function<double()> &source()
{
    static std::function<double()> s;
    return s;
}
} // namespace

double Rnd()
{
    if (source())
        return source()();
    return QRandomGenerator::global()->generateDouble();
}

ScopedRndSource::ScopedRndSource(std::function<double()> s)
    : m_previous(std::exchange(source(), std::move(s)))
{
}

ScopedRndSource::~ScopedRndSource()
{
    source() = std::move(m_previous);
}
