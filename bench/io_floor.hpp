// The I/O floor of a whole-file job: one sequential read of its input files
// and one write of as many bytes as its outputs hold, in 1 MiB transfers, in
// the benchmark's own process. No job on those files can do less.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kv::bench {

// The floor's time in seconds; scratch is a file it may write and removes.
// Negative when an input cannot be read or the scratch file written.
inline double FloorSeconds(const std::vector<std::string>& inputs, int64_t output_bytes,
                           const std::string& scratch) {
  std::vector<char> block(1 << 20);
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : inputs) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  bool written = true;
  if (output_bytes > 0) {
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    for (int64_t left = output_bytes; left > 0 && written;) {
      const auto n =
          static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
      written = ::write(fd, block.data(), n) == static_cast<ssize_t>(n);
      left -= static_cast<int64_t>(n);
    }
    ::close(fd);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ignored;
  std::filesystem::remove(scratch, ignored);
  return written ? seconds : -1;
}

// The sum of the sizes of the files.
inline int64_t BytesOf(const std::vector<std::string>& files) {
  int64_t bytes = 0;
  for (const std::string& f : files) bytes += static_cast<int64_t>(std::filesystem::file_size(f));
  return bytes;
}

}  // namespace kv::bench
