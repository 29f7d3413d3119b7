#pragma once

#include <QString>

#include <functional>

class QObject;

namespace forms {

// Sends keystrokes written in the platform's keystroke syntax to whatever holds the keyboard
// focus, one keystroke at a time (so a Tab or Enter that moves the focus sends what follows
// to the new owner):
//   + Shift, ^ Ctrl, % Alt for the next key or a parenthesised group: "+(abc)", "^a"
//   ~ Enter; {NAME} a named key: {ENTER} {TAB} {BS} {DEL} {LEFT} {F5} ...; {X n} X n times
//   {+} {^} {%} {~} {(} {)} {{} {}} {[} {]} the reserved characters as themselves
// A letter under Ctrl or Alt is sent without Shift whatever its case, so "^A" is Ctrl+A.
// With wait, returns once the focused window has processed them (and, when nothing holds the
// focus, first waits a moment for the desktop to give it back); without, they are queued.
// Throws rt::RuntimeError (invalid procedure call) for text outside the syntax; nothing is
// sent then.
void SendKeys(const QString &keys, bool wait = false);

// The keystroke text that types text exactly, character for character.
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
