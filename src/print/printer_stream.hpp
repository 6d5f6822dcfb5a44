// The printer stream: the bytes that every printout sends to the printer,
// and what a printout does when the printer stops taking them.
//
// Plain text lines, each ended by CR LF, with the printer code strings of the
// system parameters around the names (italic) and the headings (bold), and a
// form feed (character 12) between pages; KVG ends the line after a form feed
// between pages. Nothing is sent when no printer is installed.
//
// A printer that does not take every byte sent (LPT1.PRN on a disk that is
// full, a link to a device that refuses them) is a printer that is not
// ready: alert 9 asks whether to continue (C), which sends the bytes not
// taken, from the first of them, so that the stream has every byte once,
// or to quit (Q), which abandons the printout. Nothing is left out unasked.
#pragma once

#include <string>
#include <string_view>

#include "ui/catalog.hpp"

namespace kv {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kFormFeed = '\f';

// Where a printout asks "C)ontinue, Q)uit", and the prompt whose text stands
// there while it prints, written back after C (0: none, the place is left
// clear).
struct PrinterQuestion {
  int x;
  int y;
  int legend;
};

// The Print File window's key legend, "P)ause, Q)uit" at column 5, row 4,
// where the printouts of the file and of a found list ask their questions.
inline constexpr PrinterQuestion kPrintWindowLegend{5, 4, kPromptPauseQuit};

// Sends bytes to the installed printer, asking at the place given while the
// printer does not take them all. True when every byte was taken (or no
// printer is installed); false when the user quit.
bool SendToPrinter(std::string_view bytes, const PrinterQuestion& ask = kPrintWindowLegend);

// The bytes between two pages: a form feed, and in KVG a line end after it.
std::string PageBreak();

}  // namespace kv
