// Reading keys and the error beep.
//
// Every key wait shows the page first, so the user always sees the screen
// the program is waiting on.
#pragma once

#include "platform/console.hpp"

namespace kv {

// Waits for a key: an ordinary character, or an extended key with its scan
// code. Nothing is echoed.
void ReadKeyPress(KeyPress& key);
KeyPress ReadKeyPress();

// True when a key is waiting; the key is not read.
bool KeyAvailable();

// Waits until a key is waiting, without reading it: the key is left for the
// next reader.
void WaitUntilKeyAvailable();

// The error signal: a refused key, a cursor at a limit, an alert opened.
void Beep();

}  // namespace kv
