#pragma once

#include "OleTypes.h"

#include <QString>
#include <optional>

namespace ole {

// "{6119C718-D06B-11D0-8145-444553540000}", upper-case hex, braces included.
QString guidToString(const GUID &guid);
// Accepts the registry form with or without braces, any case; nullopt for anything else.
std::optional<GUID> guidFromString(const QString &text);

} // namespace ole
