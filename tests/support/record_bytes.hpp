// Pieces of a stored plant record for the tests of its byte layout: a slice
// of the encoded bytes, and a string field as it is stored.
#pragma once

#include <string>
#include <string_view>

#include "plants/plant_record.hpp"

namespace kv {

// width bytes of bytes from offset on.
inline std::string Slice(const RecordBytes& bytes, int offset, int width) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, width);
}

// A length byte, the text, and zeros to the end of a field of `width` bytes.
inline std::string Stored(std::string_view text, int width) {
  std::string out(1, static_cast<char>(text.size()));
  out += text;
  out.resize(width, '\0');
  return out;
}

}  // namespace kv
