/*
 * Collects printed bytes in memory and imitates a printer that fills up or drops off line, using a
 * byte budget and a countdown of sends.
 */
#include "platform/printer.hpp"

namespace kv {

size_t MemoryPrinter::Send(std::string_view bytes) {
  if (!on_line_) return 0;
  if (room_ >= 0 && static_cast<int64_t>(bytes.size()) > room_)
    bytes = bytes.substr(0, static_cast<size_t>(room_));
  if (room_ >= 0) room_ -= static_cast<int64_t>(bytes.size());
  stream_ += bytes;
  // The call that ends the countdown has already stored its bytes above.
  if (sends_left_ > 0 && --sends_left_ == 0) {
    on_line_ = false;
    sends_left_ = -1;
  }
  return bytes.size();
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
