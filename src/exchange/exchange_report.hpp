// How the whole-file operations (rebuild, import, export, merge) talk to the
// person running them.
//
// The operations themselves are the same for the menu commands and for the
// companion command-line tools; only this report differs. On the screen the
// progress goes to the meter in the progress window and every message is a
// numbered alert box; the tools print a text progress bar and plain
// messages. Messages are always catalog alerts, or copies of them with a
// variable part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/catalog.hpp"

namespace kv {

class ExchangeReport {
 public:
  virtual ~ExchangeReport() = default;
  // A whole-file pass starts; title is one of the "Please wait" texts.
  virtual void BeginProgress(std::string_view title) = 0;
  // current of total done (total > 0; nothing is shown otherwise).
  virtual void Progress(int32_t current, int32_t total) = 0;
  virtual void EndProgress() = 0;
  // One message for the user.
  virtual void Alert(const AlertEntry& entry) = 0;
};

// The report of the menu commands: the meter in the progress window (window
// 15) with the current pointer character, and the alert box.
ExchangeReport& ScreenReport();

// Shows alert n of the catalog through report.
void ReportAlert(ExchangeReport& report, AlertNo n);
// Shows alert n with count, in decimal, written directly in front of a copy
// of its catalog text; the catalog entry stays unchanged.
void ReportCountAlert(ExchangeReport& report, AlertNo n, int32_t count);
// Shows alert n with text written directly after a copy of its catalog text.
void ReportAlertWith(ExchangeReport& report, AlertNo n, std::string_view text);

}  // namespace kv
