// The index checker: every rule of the tree's shape and of its file, checked
// without stopping at damage, for tests and the file-set checking tool.
//
// It reads pages through the cache where the index has them there (they may
// be newer than the disk) and from the file otherwise, and changes nothing:
// neither the cache nor the position nor the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/index_file.hpp"

namespace kv {

// Describes every problem found in the open index ix, or answers an empty
// list for a sound one:
//   - the root within the file; an empty tree (Root 0) with no pages in use;
//   - item counts: the root 1 to 16, every other page 8 to 16;
//   - key lengths within the index's key length, data records from 1 (and
//     below data_record_count when that is given);
//   - ascending key order inside pages and across subtrees, equal keys only
//     where duplicates are allowed and then in ascending record order;
//   - all leaves at one depth, no path longer than five levels, a page either
//     a leaf (every child 0) or inner (no child 0), children within the file;
//   - every page reached once;
//   - the free chain (see CheckFreeChain) holding exactly the pages not in the
//     tree, as many as FreeCount says.
std::vector<std::string> CheckIndexTree(const IndexFile& ix, int16_t data_record_count = 0);

}  // namespace kv
