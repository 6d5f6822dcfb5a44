// The whole contents of an index, for tests that compare an index before and
// after a change or hold it against the data file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/index_ops.hpp"

namespace kv {

// Every entry of an index in key order: the key and its record.
inline std::vector<std::pair<std::string, int16_t>> IndexEntries(IndexFile& ix) {
  std::vector<std::pair<std::string, int16_t>> entries;
  ResetKeyPosition(ix);
  for (;;) {
    IndexKey key;
    int16_t rec_no = 0;
    StepNextKey(ix, rec_no, key);
    if (!LastOpOK) break;
    entries.emplace_back(key.str(), rec_no);
  }
  return entries;
}

}  // namespace kv
