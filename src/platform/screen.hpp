// Screen: the PC text page and the character output that works on it.
//
// This is video memory and the BIOS/run-time output services in portable
// code: an 80 x 25 page of (character, attribute) cells, an output region
// that positions and writing are relative to, a cursor, and a current text
// attribute. Writing past the region's right edge continues on its next row;
// writing below its bottom row scrolls the region up. The page is shown by the
// Console (console.hpp) whenever the program waits for a key, and during long
// work whenever the progress meter moves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace kv {

// A rectangle of the screen in absolute 1-based columns and rows.
struct Region {
  int16_t X1 = 1, Y1 = 1, X2 = kScreenColumns, Y2 = kScreenRows;
  friend bool operator==(const Region&, const Region&) = default;
};

class Screen {
 public:
  Screen();

  // The whole page as video memory holds it (4096 bytes).
  TextPage4K& Page() { return page_; }
  const TextPage4K& Page() const { return page_; }

  // Output region; the cursor goes to its top left.
  void SetRegion(Region r);
  Region GetRegion() const { return region_; }

  // Cursor relative to the region (1,1 = its top left). A position outside
  // the region is ignored.
  void GotoXY(int x, int y);
  int WhereX() const { return cursor_x_ - region_.X1 + 1; }
  int WhereY() const { return cursor_y_ - region_.Y1 + 1; }
  // Cursor in absolute screen coordinates.
  int CursorColumn() const { return cursor_x_; }
  int CursorRow() const { return cursor_y_; }

  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  // A text colour of 16 or more blinks with its low four bits as the colour.
  void SetTextColor(int fore);
  // A background uses the low three bits of its value.
  void SetTextBackground(int back);

  // Writes bytes at the cursor. 7 sounds the bell, 8 moves back one column,
  // 10 moves down a row (scrolling at the bottom), 13 returns to the region's
  // left edge; every other byte is a character of code page 437.
  void Write(std::string_view bytes);
  void Write(char c) { Write(std::string_view(&c, 1)); }
  // Writes text, then a carriage return and line feed.
  void WriteLine(std::string_view bytes = {});

  // Fills the region with blanks in the current attribute; cursor to (1,1).
  void ClearRegion();
  // Blanks from the cursor to the region's right edge; the cursor stays.
  void ClearToEndOfLine();

  // Cell access in absolute coordinates.
  uint8_t CharAt(int column, int row) const;
  uint8_t AttrAt(int column, int row) const;
  void PutCell(int column, int row, uint8_t ch, uint8_t attr);

  // Shows the page on the console (see Console::Present).
  void Present(bool urgent);
  // Lets the console show a page it passed over (see Console::ShowPending).
  void ShowPending();

  // The page as 25 lines of UTF-8 text (code page 437 glyphs), for tests and
  // failure reports.
  std::string Dump() const;
  // One row (1-based) as UTF-8 text, trailing blanks removed.
  std::string RowText(int row) const;
  // The characters of a row between two columns as raw bytes.
  std::string RowBytes(int row, int first_column, int last_column) const;

  // Back to the start-up state: cleared page in attribute 7, whole-screen
  // region, cursor at the top left.
  void Reset();

 private:
  void NewLine();
  void ScrollUp();

  TextPage4K page_{};
  Region region_;
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  uint8_t attribute_ = 0x07;
};

// The one screen of the program.
Screen& TheScreen();

}  // namespace kv
