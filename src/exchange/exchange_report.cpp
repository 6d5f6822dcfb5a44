/*
 * Passes progress and alerts on to the window, meter and alert box; the free helpers look up
 * catalog alerts for whichever report they are given.
 */
#include "exchange/exchange_report.hpp"

#include <string>

#include "ui/alert.hpp"
#include "ui/meter.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

class MeterAndAlertReport final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view title) override {
    OpenWindow(WindowTable[kWinProgress]);
    StartMeter(title);
  }
  void Progress(int32_t current, int32_t total) override {
    if (total > 0) MoveMeter(current, total, static_cast<char>(Derived().DialPointer));
  }
  // Closes the window BeginProgress opened, so the two calls must come in pairs.
  void EndProgress() override { CloseWindow(); }
  void Alert(const AlertEntry& entry) override { ShowAlert(entry); }
};

}  // namespace

ExchangeReport& ScreenReport() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static MeterAndAlertReport screen;
  return screen;
}

void ReportAlert(ExchangeReport& report, AlertNo n) { report.Alert(AlertTable[n]); }

void ReportCountAlert(ExchangeReport& report, AlertNo n, int32_t count) {
  AlertEntry copy = AlertTable[n];
  // No blank is added between them: 12 before " left out" gives "12 left out".
  copy.Text = std::to_string(count) + std::string(AlertTable[n].Text.view());
  report.Alert(copy);
}

void ReportAlertWith(ExchangeReport& report, AlertNo n, std::string_view text) {
  AlertEntry copy = AlertTable[n];
  copy.Text += text;
  report.Alert(copy);
}

}  // namespace kv
