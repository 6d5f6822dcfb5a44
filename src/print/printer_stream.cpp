/*
 * Sends printout bytes to the installed printer and, while some are not taken, asks the user
 * whether to go on with the rest or give up.
 */
#include "print/printer_stream.hpp"

#include <algorithm>

#include "edition.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "ui/alert.hpp"
#include "ui/prompt.hpp"

namespace kv {

namespace {

constexpr int kContinue = 1;  // C)ontinue, Q)uit

}  // namespace

bool SendToPrinter(std::string_view bytes, const PrinterQuestion& ask) {
  Printer* printer = Services().printer;
  if (printer == nullptr) return true;
  for (;;) {
    // If 60 of 100 bytes are taken, the next pass sends the last 40. The min covers an answer
    // larger than the view, which remove_prefix does not allow.
    bytes.remove_prefix(std::min(printer->Send(bytes), bytes.size()));
    if (bytes.empty()) return true;
    ShowAlert(kAlertNoPrinter);
    if (AskKey(kPromptContinueQuit, ask.x, ask.y) != kContinue) return false;
    if (ask.legend != 0) {
      Screen& screen = TheScreen();
      screen.GotoXY(ask.x, ask.y);
      screen.Write(PromptTable[ask.legend].Text.view());
      screen.ClearToEndOfLine();
    }
  }
}

std::string PageBreak() {
  std::string out(1, kFormFeed);
  if constexpr (edition::kPageBreakEndsLine) out += kLineEnd;
  return out;
}

}  // namespace kv
