/*
 * Swaps a stub printer into the shared Services() table and checks that PrinterReady is true for
 * port 0 with a ready printer installed.
 */
#include "ui/printer_ready.hpp"

#include <gtest/gtest.h>

#include "platform/printer.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

class SwitchablePrinter final : public Printer {
 public:
  bool Ready() override { return ready; }
  size_t Send(std::string_view bytes) override { return bytes.size(); }
  bool ready = true;
};

TEST(PrinterReadyTest, OnlyAnInstalledReadyPrinterOnLpt1) {
  Printer* saved = Services().printer;
  Services().printer = nullptr;
  EXPECT_FALSE(PrinterReady(0)) << "no printer installed";

  SwitchablePrinter printer;
  Services().printer = &printer;
  EXPECT_TRUE(PrinterReady(0));
  EXPECT_FALSE(PrinterReady(1)) << "there is no second port";
  printer.ready = false;
  EXPECT_FALSE(PrinterReady(0)) << "off line";
  // The stub lives on this stack frame, so the earlier pointer must go back before the test
  // returns.
  Services().printer = saved;
}

}  // namespace
}  // namespace kv
