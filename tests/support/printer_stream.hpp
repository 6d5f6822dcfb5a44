// Printer streams written readably in tests: "\n" stands for CR LF and
// <I> <i> <B> <b> <F> for italic on and off, bold on and off and a form feed,
// with the standard printer codes (KVW keeps their NUL bytes, KVG drops
// them); Readable turns a stream back into that form for failure messages.
#pragma once

#include <string>
#include <string_view>

#include "edition.hpp"

namespace kv::print_test {

inline std::string Stream(std::string_view readable) {
  const bool keep_nul = edition::kPrinterCodesKeepNul;
  auto code = [keep_nul](char second) {
    std::string s{'\x1b', second};
    if (keep_nul) s += '\0';
    return s;
  };
  std::string out;
  for (size_t i = 0; i < readable.size(); ++i) {
    const char c = readable[i];
    if (c == '\n') {
      out += "\r\n";
    } else if (c == '<' && i + 2 < readable.size() && readable[i + 2] == '>') {
      switch (readable[i + 1]) {
        case 'I':
          out += code('4');
          break;
        case 'i':
          out += code('5');
          break;
        case 'B':
          out += code('E');
          break;
        case 'b':
          out += code('F');
          break;
        case 'F':
          out += '\f';
          break;
        default:
          out += readable.substr(i, 3);
          break;
      }
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The reverse, for failure messages.
inline std::string Readable(std::string_view stream) {
  std::string out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const char c = stream[i];
    if (c == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n') {
      out += "\\n\n";
      ++i;
    } else if (c == '\x1b' && i + 1 < stream.size()) {
      out += std::string("<ESC ") + std::to_string(static_cast<unsigned char>(stream[i + 1])) + ">";
      ++i;
    } else if (c == '\0') {
      out += "<0>";
    } else if (c == '\f') {
      out += "<F>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kv::print_test
