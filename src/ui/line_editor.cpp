/*
 * Edits one line of text in a fixed run of cells, redrawing only the part a key changed. Each key
 * is first reduced to a single edit code, so the loop treats an arrow and its control letter
 * alike. Throughout, the text stays within the field and the cursor between 0 and the text's
 * length; the first code in the caller's set ends the loop.
 */
#include "ui/line_editor.hpp"

#include <algorithm>

#include "platform/console.hpp"
#include "platform/screen.hpp"
#include "ui/keyboard.hpp"

namespace kv {

namespace {

constexpr char kUnderscore = '_';

uint8_t ReadEditCode() {
  KeyPress key = ReadKeyPress();
  if (key.Extended) return EditCodeOfExtendedKey(key.Code);
  return key.Code;
}

}  // namespace

uint8_t EditCodeOfExtendedKey(uint8_t scan_code) {
  switch (scan_code) {
    case scan::kShiftTab:
    case scan::kUp:
      return edit::kUp;
    case scan::kHome:
      return edit::kHome;
    case scan::kLeft:
      return edit::kLeft;
    case scan::kRight:
      return edit::kRight;
    case scan::kEnd:
      return edit::kEnd;
    case scan::kDown:
      return edit::kDown;
    case scan::kDel:
      return edit::kDelete;
    case scan::kCtrlEnd:
      return edit::kCtrlEnd;
    default:
      // Code 0 matches no editing key, so the editor beeps unless the caller made 0 a terminator.
      return 0;
  }
}

void EditFieldText(std::string& text, int max_len, int x, int y, const TerminatorSet& terminators,
                   char& last_key) {
  Screen& screen = TheScreen();
  const size_t cells = static_cast<size_t>(std::max(max_len, 0));
  // Cut before drawing: the count of underscores is an unsigned difference and would wrap if the
  // text were longer than the field.
  if (text.size() > cells) text.resize(cells);

  screen.GotoXY(x, y);
  screen.Write(text);
  screen.Write(std::string(cells - text.size(), kUnderscore));

  size_t pos = 0;  // characters before the cursor
  uint8_t c = 0;
  do {
    screen.GotoXY(x + static_cast<int>(pos), y);
    c = ReadEditCode();
    if (c >= 32 && c <= 126) {
      if (pos < cells) {
        // A full field gives up its last character to make room: X typed after the A of "ABCD" in
        // four cells gives "AXBC". Only with the cursor past the last cell is the key refused.
        if (text.size() == cells) text.pop_back();
        text.insert(pos, 1, static_cast<char>(c));
        ++pos;
        screen.GotoXY(x + static_cast<int>(pos) - 1, y);
        screen.Write(std::string_view(text).substr(pos - 1));
      } else {
        Beep();
      }
      // This goes to the loop's test, so a printable character in the terminator set is entered
      // and also ends the edit.
      continue;
    }
    switch (c) {
      case edit::kLeft:
        if (pos > 0)
          --pos;
        else
          Beep();
        break;
      case edit::kRight:
        if (pos < text.size())
          ++pos;
        else
          Beep();
        break;
      case edit::kHome:
        pos = 0;
        break;
      case edit::kEnd:
        pos = text.size();
        break;
      case edit::kDelete:
        // The cursor already stands at the gap, so the tail is written from there and an
        // underscore covers the freed cell. At the end of the text nothing happens, without a
        // beep.
        if (pos < text.size()) {
          text.erase(pos, 1);
          screen.Write(std::string_view(text).substr(pos));
          screen.Write(kUnderscore);
        }
        break;
      case edit::kBackspace:
      case edit::kCtrlBackspace:
        if (pos > 0) {
          text.erase(pos - 1, 1);
          screen.GotoXY(x + static_cast<int>(pos) - 1, y);
          screen.Write(std::string_view(text).substr(pos - 1));
          screen.Write(kUnderscore);
          --pos;
        } else {
          Beep();
        }
        break;
      case edit::kKillToEnd:
        // Drawn before the text is shortened, since the count comes from its old length.
        screen.Write(std::string(text.size() - pos, kUnderscore));
        text.resize(pos);
        break;
      default:
        if (!terminators.Contains(c)) Beep();
    }
  } while (!terminators.Contains(c));

  screen.GotoXY(x + static_cast<int>(text.size()), y);
  screen.Write(std::string(cells - text.size(), ' '));
  last_key = static_cast<char>(c);
}

}  // namespace kv
