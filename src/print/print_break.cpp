#include "print/print_break.hpp"

#include <cstdint>

#include "platform/screen.hpp"
#include "print/printer_stream.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/keyboard.hpp"
#include "ui/printer_ready.hpp"
#include "ui/prompt.hpp"

namespace kv {

namespace {

// Where the legend of the Print File window shows the break keys.
constexpr int kLegendX = kPrintWindowLegend.x;
constexpr int kLegendY = kPrintWindowLegend.y;

// Writes a prompt's question at the legend's place, clearing the rest of
// the line.
void ShowLegend(int prompt_number) {
  Screen& screen = TheScreen();
  screen.GotoXY(kLegendX, kLegendY);
  screen.Write(PromptTable[prompt_number].Text.view());
  screen.ClearToEndOfLine();
}

bool IsOrdinary(const KeyPress& key, char upper) {
  return !key.Extended && (key.Code == static_cast<uint8_t>(upper) ||
                           key.Code == static_cast<uint8_t>(upper - 'A' + 'a'));
}

}  // namespace

bool CheckPrintBreak() {
  if (!KeyAvailable()) return false;
  const KeyPress key = ReadKeyPress();
  if (IsOrdinary(key, 'P')) {
    ShowLegend(kPromptContinueQuit);
    for (;;) {
      const KeyPress answer = ReadKeyPress();
      if (IsOrdinary(answer, 'Q')) return true;
      if (IsOrdinary(answer, 'C')) break;
    }
    ShowLegend(kPromptPauseQuit);
  } else if (IsOrdinary(key, 'Q')) {
    return true;
  }
  while (!PrinterReady(0)) {
    ShowAlert(kAlertPrinterNotResponding);
    if (AskKey(kPromptContinueQuit, kLegendX, kLegendY) == 2) return true;
    ShowLegend(kPromptPauseQuit);
  }
  return false;
}

}  // namespace kv
