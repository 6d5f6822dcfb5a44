/*
 * Checks the port and the printer's presence first, so Ready is called only on an installed
 * printer.
 */
#include "ui/printer_ready.hpp"

#include "platform/printer.hpp"
#include "platform/services.hpp"

namespace kv {

bool PrinterReady(int port) {
  Printer* printer = Services().printer;
  return port == 0 && printer != nullptr && printer->Ready();
}

}  // namespace kv
