#pragma once

#include <QKeyEvent>

namespace forms {

// The platform's key code (its virtual-key number) of a pressed key, as KeyDown and KeyUp
// handlers receive it: letters and digits as their capitals and digits, Delete 46, "." 190,
// the keypad's keys apart from the main keyboard's. Qt's own key values differ for most keys
// that are not letters or digits (its "." is 46, the platform's Delete). 0 for a key the
// platform has no code for.
int keyCodeOf(const QKeyEvent &event);

} // namespace forms
