#pragma once

#include <QString>

#include <functional>

class QObject;

namespace forms {

// Sends keystrokes written in the platform's keystroke syntax to whatever holds the keyboard
// focus, one keystroke at a time (so a Tab or Enter that moves the focus sends what follows
// to the new owner):
//   + Shift, ^ Ctrl, % Alt for the next key or a parenthesised group: "+(abc)", "^a"
//   ~ Enter; {NAME} a named key: {ENTER} {TAB} {BS} {DEL} {LEFT} {F5} ...; {X n} X n times,
//   n from 0 to 9999
//   {+} {^} {%} {~} {(} {)} {{} {}} {[} {]} the reserved characters as themselves; [ and ]
//   are reserved and must be braced
//   a line break or tab in braces is typed as text: itself in a field of several lines, a
//   space in a field of one line (where it would submit the form or leave the field)
// A letter under Ctrl or Alt is sent without Shift whatever its case, so "^A" is Ctrl+A.
// Characters outside the basic plane, which no key event carries whole, are committed as an
// input method commits them.
// With wait, returns once the focused window has processed them (and, when nothing holds the
// focus, first waits a moment for the desktop to give it back); without, they are queued and
// reach the focus once there is one (or, after that moment, the active window).
// Throws rt::RuntimeError (invalid procedure call) for text outside the syntax; nothing is
// sent then.
void SendKeys(const QString &keys, bool wait = false);

// The keystroke text that types text exactly, character for character: no character of it
// becomes a key combination, a special key or Enter.
QString escapeSendKeys(const QString &text);

// Widgets that hand their input to another process (a web page) finish keystrokes later than
// their event handler returns. Before keystrokes sent with wait, the waiter is asked about the
// focused target; the function it gives back (if any) runs after the last keystroke, with the
// key of the last key release sent and how many releases of that key were sent, and returns
// once the target has processed them.
using KeystrokeFinish = std::function<void(int lastReleasedKey, int releases)>;
using KeystrokeWaiter = std::function<KeystrokeFinish(QObject *target)>;
void setKeystrokeWaiter(KeystrokeWaiter waiter);

} // namespace forms
