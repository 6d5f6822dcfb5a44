// The data file's chain of free records, held against the records.
//
// The header of a data file is written only when the file is closed; after
// an abnormal end it still describes the chain of the last close, and that
// chain can name records that have since been reused, or miss records freed
// since. A record is free exactly when its first 16-bit word is not 0, so the
// records themselves say what the chain should hold. The index rebuild
// compares the two and, only when they disagree, lays a new chain through the
// free records; a sound chain is left as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/data_file.hpp"

namespace kv {

// Every way the free chain of the open file f disagrees with its records: the
// problems CheckFreeChain finds (a link out of range, a loop, a record in use
// on the chain, a length other than FreeCount), then every free record that
// the chain misses. Empty for a sound chain. Reads without stopping at
// damage; changes nothing.
std::vector<std::string> CheckFreeChainAgainstRecords(const DataFile& f);
// The same against the free records that a scan of the whole file has found
// (ascending), so that the file need not be read again for them.
std::vector<std::string> CheckFreeChainAgainst(const DataFile& f,
                                               const std::vector<int16_t>& free_records);

// Lays a new free chain through every record whose first word is not 0, in
// ascending record order (the lowest is reused first), and sets FreeHead and
// FreeCount to match. Only the first word of each free record is rewritten.
void RebuildFreeChain(DataFile& f);

}  // namespace kv
