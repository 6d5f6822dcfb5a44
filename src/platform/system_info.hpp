// What the operating system reports about the machine: the free memory that
// the criteria and notes searches budget against.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace kv {

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // Bytes of memory available to the program.
  virtual int64_t AvailableMemory() = 0;
};

// The real one: the memory that Linux reports as available (MemAvailable of
// /proc/meminfo), else the free physical pages.
std::unique_ptr<SystemInfo> MakeLinuxSystemInfo();

// The MemAvailable figure of a /proc/meminfo text, in bytes; -1 when the text
// has no such line or its figure cannot be read.
int64_t MemAvailableFromMeminfo(std::string_view text);

// The test double: answers whatever the test sets.
class FixedSystemInfo final : public SystemInfo {
 public:
  explicit FixedSystemInfo(int64_t available = int64_t{64} << 20) : available_(available) {}
  void SetAvailableMemory(int64_t bytes) { available_ = bytes; }
  int64_t AvailableMemory() override { return available_; }

 private:
  int64_t available_;
};

}  // namespace kv
