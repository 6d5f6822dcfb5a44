// The index rebuild: new index files for a file set, made from its data file
// alone.
//
// Both indexes are replaced by empty ones and the keys of every live record
// are added in record-number order. The scientific-name index admits each key
// once, so a later record whose scientific name is already filed is freed in
// the data file, and the number freed is reported. Before that the data
// file's free chain is held against the records (free_chain.hpp) and laid
// anew only when it disagrees with them. The rebuild repairs damaged or
// missing indexes (the Rebuild command) and ends Import and Merge, which fill
// a new data file and leave its indexes to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "exchange/exchange_report.hpp"
#include "store/data_file.hpp"
#include "ui/catalog.hpp"

namespace kv {

struct RebuildResult {
  AlertNo failure = 0;         // 7, 6 or 5 when a file would not open or be created
  int32_t keys_added = 0;      // live records filed under both keys
  int16_t duplicates = 0;      // records freed for a scientific name already filed
  bool chain_rebuilt = false;  // the free chain disagreed with the records
};

// Rebuilds both indexes of the set name (data location and name, no
// extension), into the index handles of the file set, which are free because
// no set is open. The data file is closed when it is called and afterwards.
RebuildResult RebuildIndexes(std::string_view name, ExchangeReport& report = ScreenReport());

// The end of an import or merge into the new set name, whose data file is
// open in TheFileSet().Data: closes it, tells how many plants were left out
// at the last record number (none: nothing is shown), and rebuilds. Every
// record of such a set is in use and its free chain empty, so the rebuild
// does not hold the chain against the records.
RebuildResult FinishNewSet(std::string_view name, ExchangeReport& report, int32_t left_out);

// Adds the keys of every live record of data to the file set's two indexes
// with the meter, freeing the records whose scientific-name key is taken, and
// reports the count of those with alert 28. Answers keys added and
// duplicates in result.
void AddAllKeys(DataFile& data, ExchangeReport& report, RebuildResult& result);

}  // namespace kv
