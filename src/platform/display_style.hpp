// How a cell of the PC text page looks on a terminal.
//
// The PC attribute byte is background * 16 + foreground, with bit 7 for
// blink. The PC numbers its colours black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright eight; terminals (ANSI, curses) number
// them black, red, green, yellow, blue, magenta, cyan, white. A colour
// terminal shows bright foregrounds as colours 8..15 when it has sixteen
// colours, else as bold. Display types 2 and 7 (and a terminal without
// colours) show the page as a monochrome screen would: intensity as bold,
// reverse video for a light background, and on type 7 underline for
// foreground 1 on black and nothing at all for black on black.
//
// Where the terminal cannot show Unicode, code page 437 characters are shown
// by ASCII stand-ins: + - | = for the frame and meter characters, '?' for
// characters without one.
#pragma once

#include <cstdint>

namespace kv {

struct CellLook {
  bool colour = false;  // fore and back are meaningful
  int fore = 7;         // terminal colour number, 0..15
  int back = 0;         // terminal colour number, 0..7
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool blank = false;  // the character is not shown

  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// The terminal colour number of a PC colour (0..15).
int PcToTerminalColour(int pc_colour);

// terminal_colours: the number of colours the terminal has (0 or fewer
// than 8 for none).
CellLook LookOf(uint8_t attribute, int display_type, int terminal_colours);

// A printable ASCII character standing in for a code page 437 code.
char AsciiStandIn(uint8_t code);

}  // namespace kv
