// The printer on LPT1: a byte stream and a ready test.
#pragma once

#include <string_view>

namespace kv {

class Printer {
 public:
  virtual ~Printer() = default;
  // True when the printer would take output now (selected, not busy, no error).
  virtual bool Ready() = 0;
  // Sends the bytes as they are: texts, control codes, CR LF, form feeds.
  virtual void Send(std::string_view bytes) = 0;
};

}  // namespace kv
