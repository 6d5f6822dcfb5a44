#include "print/printer_stream.hpp"

#include "edition.hpp"
#include "platform/printer.hpp"
#include "platform/services.hpp"

namespace kv {

void SendToPrinter(std::string_view bytes) {
  if (Printer* printer = Services().printer) printer->Send(bytes);
}

std::string PageBreak() {
  std::string out(1, kFormFeed);
  if constexpr (edition::kPageBreakEndsLine) out += kLineEnd;
  return out;
}

}  // namespace kv
