#include "platform/printer.hpp"

namespace kv {

void MemoryPrinter::Send(std::string_view bytes) {
  if (!on_line_) return;
  stream_ += bytes;
  if (sends_left_ > 0 && --sends_left_ == 0) {
    on_line_ = false;
    sends_left_ = -1;
  }
}

void MemoryPrinter::GoOffLineAfter(int sends) {
  if (sends <= 0) {
    on_line_ = false;
    sends_left_ = -1;
  } else {
    on_line_ = true;
    sends_left_ = sends;
  }
}

}  // namespace kv
