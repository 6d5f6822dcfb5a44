/*
 * Hands the page to the screen before asking the console about keys, with Present(true) ahead of a
 * wait and Present(false) ahead of a mere check.
 */
#include "ui/keyboard.hpp"

#include "platform/screen.hpp"
#include "platform/services.hpp"

namespace kv {

void ReadKeyPress(KeyPress& key) {
  TheScreen().Present(true);
  key = Services().console->ReadKey();
}

KeyPress ReadKeyPress() {
  KeyPress key;
  ReadKeyPress(key);
  return key;
}

bool KeyAvailable() {
  TheScreen().Present(false);
  return Services().console->KeyAvailable();
}

void WaitUntilKeyAvailable() {
  TheScreen().Present(true);
  Services().console->WaitForKey();
}

void Beep() { Services().console->Beep(); }

}  // namespace kv
