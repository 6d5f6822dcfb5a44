/*
 * Takes one help topic from building its pages to freeing them, with a key wait after each page
 * that keeps it readable.
 */
#include "platform/screen.hpp"
#include "shell/help_pages.hpp"
#include "ui/catalog.hpp"
#include "ui/keyboard.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

void ReadAndDiscardKey() {
  KeyPress key;
  ReadKeyPress(key);
}

}  // namespace

void ShowHelpTopic(int first, int last) {
  BuildHelpPage(first);
  WindowBox& help_window = WindowTable[kWinHelp];
  help_window.Title = HelpPages[first]->Title;
  OpenWindow(help_window);
  ShowPage(*HelpPages[first]);
  if (last != first) {
    BuildHelpPage(last);
    ReadAndDiscardKey();
    TheScreen().ClearRegion();
    HelpPages[first].reset();
    // The window keeps the first page's title.
    ShowPage(*HelpPages[last]);
  }
  ReadAndDiscardKey();
  CloseWindow();
  // After a two-page topic the first slot is already null, and with one page both resets hit the
  // same slot; the extra reset is harmless.
  HelpPages[first].reset();
  HelpPages[last].reset();
}

}  // namespace kv
