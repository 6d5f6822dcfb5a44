/*
 * Finds out how much memory the program can still use. AvailableMemory reads /proc/meminfo and has
 * MemAvailableFromMeminfo pick out the figure; when the file cannot be opened or the parser
 * answers -1, it multiplies the free pages by the page size instead.
 */
#include "platform/system_info.hpp"

#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace kv {

int64_t MemAvailableFromMeminfo(std::string_view text) {
  constexpr std::string_view kLabel = "MemAvailable:";
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kLabel.size()) != kLabel) continue;
    line.remove_prefix(kLabel.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    int64_t value = 0;
    size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
      // Checked before multiplying: up to this bound, value * 10 + 9 still fits in 64 bits.
      if (value > (std::numeric_limits<int64_t>::max() - 9) / 10) return -1;
      value = value * 10 + (line[digits] - '0');
    }
    if (digits == 0) return -1;
    std::string_view unit = line.substr(digits);
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (unit.empty()) return value;  // a bare count of bytes
    if (unit != "kB") return -1;
    if (value > std::numeric_limits<int64_t>::max() / 1024) return -1;
    // "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152.
    return value * 1024;
  }
  return -1;
}

namespace {

class LinuxSystemInfo final : public SystemInfo {
 public:
  int64_t AvailableMemory() override {
    std::ifstream in("/proc/meminfo");
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      int64_t available = MemAvailableFromMeminfo(text.str());
      // A figure of 0 counts as an answer; a negative one goes on to the fallback.
      if (available >= 0) return available;
    }
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long page_size = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give; the result is then 0 bytes.
    if (pages < 0 || page_size < 0) return 0;
    return static_cast<int64_t>(pages) * static_cast<int64_t>(page_size);
  }
};

}  // namespace

std::unique_ptr<SystemInfo> MakeLinuxSystemInfo() { return std::make_unique<LinuxSystemInfo>(); }

}  // namespace kv
