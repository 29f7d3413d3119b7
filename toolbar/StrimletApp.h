#pragma once

#include <QString>

// The control library's own application title and version, as its About window shows them.
namespace strimlet::app {

inline QString Title()
{
    return QStringLiteral("Strimlet");
}
constexpr int Major = 1;
constexpr int Minor = 0;
constexpr int Revision = 0;

} // namespace strimlet::app
