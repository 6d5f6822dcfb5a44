/*
 * Replaces the program's global operator new and delete so that block sizes pass through Track
 * into a running total and its peak, which the kv::bench functions read.
 */
#include "heap_meter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_in_use{0};
std::atomic<int64_t> g_peak{0};

void Track(int64_t delta) {
  const int64_t now = g_in_use.fetch_add(delta) + delta;
  int64_t peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a count at
  // least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Every block carries its size in front, so that delete can count it.
void* operator new(size_t size) {
  // The header is wider than a size_t so that a 16-byte aligned malloc block stays so aligned for
  // the caller.
  void* block = std::malloc(size + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  Track(static_cast<int64_t>(size));
  return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  Track(-static_cast<int64_t>(*static_cast<size_t*>(block)));
  std::free(block);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace kv::bench {

int64_t StartHeapPeak() {
  const int64_t base = g_in_use.load();
  g_peak.store(base);
  return base;
}

int64_t HeapPeakAbove(int64_t base) { return g_peak.load() - base; }

}  // namespace kv::bench
