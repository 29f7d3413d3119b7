#pragma once

#include <functional>

// Keystrokes sent with wait to a web page finish once the page's own process has handled
// them; this makes the keystroke layer wait for that.
void installWebInputWait();

// Runs send, keys that copy to the clipboard. A page's copy reaches the clipboard on a channel
// of its own that may lag behind the keys, so with the focus in a web page this returns once
// the clipboard has changed, or after a short time when the copy changes nothing.
void copyToClipboard(const std::function<void()> &send);
