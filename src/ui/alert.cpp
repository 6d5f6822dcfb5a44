/*
 * Draws the modal alert box, which holds the program until a key is pressed; the overload taking a
 * number looks its entry up and passes it to the other.
 */
#include "ui/alert.hpp"

#include <string>

#include "platform/screen.hpp"
#include "ui/keyboard.hpp"
#include "ui/window.hpp"

namespace kv {

std::vector<std::string> WrapAlertText(std::string_view text) {
  std::vector<std::string> lines;
  while (text.size() > static_cast<size_t>(kAlertLineWidth)) {
    // For alert 26 the last blank among the first 28 is at index 25, so the line keeps both blanks
    // after "exist." and the rest starts at "Please".
    size_t blank = text.substr(0, kAlertLineWidth).find_last_of(' ');
    // Without a blank to break at, the line is cut at its full width, so the
    // text always gets shorter.
    size_t take = blank == std::string_view::npos ? kAlertLineWidth : blank + 1;
    lines.emplace_back(text.substr(0, take));
    text.remove_prefix(take);
  }
  lines.emplace_back(text);
  return lines;
}

void ShowAlert(const AlertEntry& entry) {
  Screen& screen = TheScreen();
  OpenWindow(WindowTable[kWinAlert]);
  Beep();
  screen.Write(MiscTexts[misc::kAlertNumber].view());
  screen.WriteLine(std::to_string(entry.Number));
  for (const std::string& line : WrapAlertText(entry.Text.view())) screen.WriteLine(" " + line);
  screen.WriteLine();
  screen.Write(MiscTexts[misc::kPressAnyKey].view());
  ReadKeyPress();
  CloseWindow();
}

void ShowAlert(AlertNo number) {
  // Entries run from 1 to 41; number 0 or 42 gets a box with the number and no message.
  if (number < 1 || number > kAlertCount) {
    AlertEntry unknown;
    unknown.Number = number;
    ShowAlert(unknown);
    return;
  }
  ShowAlert(AlertTable[number]);
}

}  // namespace kv
