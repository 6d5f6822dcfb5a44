// Little-endian encoding of the 16-bit integers in engine files.
//
// Every integer on disk is a 16-bit two's-complement value, low byte first,
// whatever the host's byte order. Records and pages are encoded and decoded
// field by field through these helpers; no structure is ever cast over a
// buffer.
#pragma once

#include <cstdint>

namespace kv {

inline int16_t GetInt16LE(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline void PutInt16LE(uint8_t* p, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace kv
