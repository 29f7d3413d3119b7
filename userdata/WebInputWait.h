#pragma once

// Keystrokes sent with wait to a web page finish once the page's own process has handled
// them; this makes the keystroke layer wait for that.
void installWebInputWait();
