// What the operating system reports about the machine: the free memory that
// the criteria and notes searches budget against.
#pragma once

#include <cstdint>

namespace kv {

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // Bytes of memory available to the program.
  virtual int64_t AvailableMemory() = 0;
};

}  // namespace kv
