// The heap a benchmark uses: every program of bench/ counts the bytes that
// operator new hands out and delete takes back, and the highest count reached.
#pragma once

#include <cstdint>

namespace kv::bench {

// Starts a new peak from the bytes in use now and returns that count.
int64_t StartHeapPeak();
// The highest count since StartHeapPeak, above base.
int64_t HeapPeakAbove(int64_t base);

}  // namespace kv::bench
