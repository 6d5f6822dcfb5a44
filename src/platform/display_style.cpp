/*
 * Turns a PC attribute byte into the look of a terminal cell, and a code page 437 code into a
 * printable ASCII character. LookOf picks one of three paths: fixed rules for display type 7, a
 * comparison of brightness for type 2 or a terminal short of colours, or a translation of the
 * colour numbers. The functions keep no state, so they may be called in any order.
 */
#include "platform/display_style.hpp"

namespace kv {

namespace {

// Brightness of the sixteen PC colours (0..255), for the monochrome screens.
constexpr int kGrey[16] = {0,  19,  100, 119, 51,  70,  101, 170,
                           85, 104, 185, 204, 136, 155, 236, 255};

CellLook MonochromeAdapterLook(uint8_t attribute) {
  CellLook look;
  const int fore = attribute & 0x07;
  const int back = (attribute >> 4) & 0x07;
  // Pairs other than these three, such as 0x17, show as plain text with only bold and blink
  // applied.
  if (fore == 0 && back == 7) {
    look.reverse = true;
  } else if (fore == 0 && back == 0) {
    look.blank = true;
  } else if (fore == 1 && back == 0) {
    look.underline = true;
  }
  look.bold = (attribute & 0x08) != 0;
  look.blink = (attribute & 0x80) != 0;
  return look;
}

CellLook GreyLook(uint8_t attribute) {
  CellLook look;
  const int fore = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  // Compares colour numbers, not greys. The background has only three bits, so a bright foreground
  // never blanks: 0x08 gives 8 against 0.
  look.blank = fore == back;
  // 0x30 sets grey 119 behind 0 and is reversed; 0x1E sets 19 behind 236 and is not.
  look.reverse = kGrey[back] > kGrey[fore];
  look.bold = (attribute & 0x08) != 0;
  look.blink = (attribute & 0x80) != 0;
  return look;
}

}  // namespace

int PcToTerminalColour(int pc_colour) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  static constexpr int kLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The bright bit is carried over unchanged: PC colour 12 gives kLow[4] + 8 = 9.
  return kLow[pc_colour & 7] + (pc_colour & 8);
}

CellLook LookOf(uint8_t attribute, int display_type, int terminal_colours) {
  if (display_type == 7) return MonochromeAdapterLook(attribute);
  if (display_type == 2 || terminal_colours < 8) return GreyLook(attribute);
  CellLook look;
  look.colour = true;
  const int fore = attribute & 0x0F;
  if (terminal_colours >= 16) {
    look.fore = PcToTerminalColour(fore);
  } else {
    // With 8 to 15 colours the bright bit moves into bold, so foreground 12 becomes colour 1 in
    // bold.
    look.fore = PcToTerminalColour(fore & 7);
    look.bold = (fore & 8) != 0;
  }
  look.back = PcToTerminalColour((attribute >> 4) & 7);
  look.blink = (attribute & 0x80) != 0;
  return look;
}

char AsciiStandIn(uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  switch (code) {
    case 0:
    case 255:
      return ' ';
    case 179:
    case 186:
      return '|';
    case 196:
      return '-';
    case 205:
    case 207:  // the meter's scale
    case 209:
      return '=';
    case 176:
    case 177:
    case 178:
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
    case 254:
      return '#';
    case 24:
    case 30:
      return '^';
    case 25:  // the meter's pointer
    case 31:
      return 'v';
    case 16:
    case 26:
      return '>';
    case 17:
    case 27:
      return '<';
    case 7:
      return '*';
    case 249:
    case 250:
      return '.';
    case 248:
      return 'o';
    default:
      break;
  }
  // The remaining lines and corners of 180..218 are junctions.
  if (code >= 180 && code <= 218) return '+';
  return '?';
}

}  // namespace kv
