// The console: the PC's keyboard, speaker and display of the text page.
//
// Everything above the platform layer sees the keyboard as KeyPress values
// with the PC's codes and the display as the 4096-byte text page kept by
// Screen (screen.hpp). A Console shows that page, delivers keys, sounds the
// bell, sets the cursor shape and names the program in the window's title.
// TerminalConsole is the real one (ncursesw); ScriptConsole is the test
// double.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kv {

// One key as the PC keyboard delivers it: an ordinary character, or an
// extended key (first code 0) identified by its scan code.
struct KeyPress {
  bool Extended = false;
  uint8_t Code = 0;

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the extended keys the program reacts to.
namespace scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
inline constexpr uint8_t kCtrlEnd = 117;
}  // namespace scan

// The text page as video memory held it: 80 x 25 cells of (character,
// attribute), row by row, and the 96 spare bytes after them.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kPageBytes = 4096;
using TextPage4K = std::array<uint8_t, kPageBytes>;

// Cursor shape as the video BIOS keeps it: start scan line in the high byte,
// end scan line in the low byte. Bit 5 of the start line hides the cursor.
inline constexpr uint16_t kCursorHidden = 0x2000;
inline constexpr uint16_t kCursorNormal = 0x0607;

class Console {
 public:
  virtual ~Console() = default;

  // Shows the page with the cursor at (column, row), 1-based on the whole
  // screen. urgent is true before a key wait: the display must then be
  // current. Otherwise the console may skip updates (it shows at most about
  // 30 pages a second during long work).
  virtual void Present(const TextPage4K& page, int cursor_column, int cursor_row, bool urgent) = 0;

  // Shows the page that the last Present passed over for the frame rate,
  // once its frame is due; called as often as every record of long work, so
  // it costs next to nothing when no page waits.
  virtual void ShowPending() {}

  // Waits for a key and returns it. Blocks without using the processor.
  virtual KeyPress ReadKey() = 0;

  // True when a key is waiting; the key is not read.
  virtual bool KeyAvailable() = 0;

  // Waits until a key is waiting, without reading it.
  virtual void WaitForKey() = 0;

  // The error signal (650 Hz for 100 ms on the PC).
  virtual void Beep() = 0;

  virtual uint16_t CursorShape() = 0;
  virtual void SetCursorShape(uint16_t shape) = 0;

  // Text mode of the defaults file: 2 and 7 show without colour, 3 in colour.
  virtual void SetDisplayType(int display_type) = 0;

  // The window's title (UTF-8), where the terminal has one; the title the
  // terminal had comes back when the console ends, where the terminal keeps
  // it. A console without a title ignores it.
  virtual void SetTitle(std::string_view /*title*/) {}
};

}  // namespace kv
