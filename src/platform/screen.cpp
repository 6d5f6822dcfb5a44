/*
 * Turns written bytes into cells of an 80 x 25 page. The cursor and the region are both held in
 * absolute 1-based coordinates; GotoXY takes region-relative positions and converts them. Write
 * moves the cursor and, at the region's bottom row, makes the region scroll. Nothing written here
 * shows until Present hands the page to the installed console.
 */
#include "platform/screen.hpp"

#include "platform/cp437.hpp"
#include "platform/services.hpp"

namespace kv {

namespace {
// Two bytes a cell, character first. Column 80 of row 25 gives (24 * 80 + 79) * 2 = 3998, so the
// last 96 of the page's 4096 bytes belong to no cell.
int CellOffset(int column, int row) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }
}  // namespace

Screen::Screen() { Reset(); }

void Screen::Reset() {
  page_.fill(0);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenColumns; ++col) PutCell(col, row, ' ', 0x07);
  region_ = Region{};
  cursor_x_ = 1;
  cursor_y_ = 1;
  attribute_ = 0x07;
}

void Screen::SetRegion(Region r) {
  region_ = r;
  cursor_x_ = r.X1;
  cursor_y_ = r.Y1;
}

// In a region from column 11 to 20, x = 10 gives column 20, while x = 11 is past the edge and
// leaves the cursor where it was.
void Screen::GotoXY(int x, int y) {
  int col = region_.X1 + x - 1;
  int row = region_.Y1 + y - 1;
  if (x < 1 || y < 1 || col > region_.X2 || row > region_.Y2) return;
  cursor_x_ = col;
  cursor_y_ = row;
}

void Screen::SetTextColor(int fore) {
  // Colour 20 (0x14) becomes 0x84: colour 4 with the blink bit. A colour up to 15 also ends
  // blinking, as only the background bits are kept below.
  int color = fore > 15 ? ((fore & 0x0F) | 0x80) : fore;
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | color);
}

void Screen::SetTextBackground(int back) {
  // The mask 0x8F keeps the blink bit and the text colour; a background of 9 becomes 1.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((back & 0x07) << 4));
}

void Screen::Write(std::string_view bytes) {
  for (char ch : bytes) {
    auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case 7:
        if (Console* console = Services().console) console->Beep();
        break;
      case 8:
        if (cursor_x_ > region_.X1) --cursor_x_;
        break;
      case 10:
        NewLine();
        break;
      case 13:
        cursor_x_ = region_.X1;
        break;
      default:
        PutCell(cursor_x_, cursor_y_, c, attribute_);
        // The cursor wraps as soon as the last column is filled, so a character in the region's
        // bottom right cell scrolls the region at once.
        if (++cursor_x_ > region_.X2) {
          cursor_x_ = region_.X1;
          NewLine();
        }
    }
  }
}

void Screen::WriteLine(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void Screen::NewLine() {
  if (cursor_y_ < region_.Y2)
    ++cursor_y_;
  else
    ScrollUp();
}

void Screen::ScrollUp() {
  // Top down, so that each row is copied up before it is itself overwritten.
  for (int row = region_.Y1; row < region_.Y2; ++row)
    for (int col = region_.X1; col <= region_.X2; ++col)
      PutCell(col, row, CharAt(col, row + 1), AttrAt(col, row + 1));
  for (int col = region_.X1; col <= region_.X2; ++col) PutCell(col, region_.Y2, ' ', attribute_);
}

void Screen::ClearRegion() {
  for (int row = region_.Y1; row <= region_.Y2; ++row)
    for (int col = region_.X1; col <= region_.X2; ++col) PutCell(col, row, ' ', attribute_);
  cursor_x_ = region_.X1;
  cursor_y_ = region_.Y1;
}

void Screen::ClearToEndOfLine() {
  for (int col = cursor_x_; col <= region_.X2; ++col) PutCell(col, cursor_y_, ' ', attribute_);
}

uint8_t Screen::CharAt(int column, int row) const { return page_[CellOffset(column, row)]; }
uint8_t Screen::AttrAt(int column, int row) const { return page_[CellOffset(column, row) + 1]; }

void Screen::PutCell(int column, int row, uint8_t ch, uint8_t attr) {
  // Column 81 of row 1 would otherwise land in column 1 of row 2.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  page_[CellOffset(column, row)] = ch;
  page_[CellOffset(column, row) + 1] = attr;
}

void Screen::Present(bool urgent) {
  if (Console* console = Services().console) console->Present(page_, cursor_x_, cursor_y_, urgent);
}

void Screen::ShowPending() {
  if (Console* console = Services().console) console->ShowPending();
}

std::string Screen::RowBytes(int row, int first_column, int last_column) const {
  std::string out;
  for (int col = first_column; col <= last_column; ++col)
    out.push_back(static_cast<char>(CharAt(col, row)));
  return out;
}

std::string Screen::RowText(int row) const {
  std::string bytes = RowBytes(row, 1, kScreenColumns);
  size_t end = bytes.find_last_not_of(' ');
  // An all-blank row finds no last character and becomes empty.
  bytes.resize(end == std::string::npos ? 0 : end + 1);
  return Cp437ToUtf8(bytes);
}

std::string Screen::Dump() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowText(row);
    out += '\n';
  }
  return out;
}

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

}  // namespace kv
