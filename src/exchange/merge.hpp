// Merge: a new file set built from the live plants of one or more old sets.
//
// The new data file is created empty once the first old set has opened, so
// that a merge given no set it can read makes nothing; the live records of
// each old data file are appended in the order the sets are named and,
// within each, in record order; the old sets are only read and their indexes are not used. The
// rebuild then makes the new set's indexes and frees every later copy of a
// scientific name already filed, so a plant named in several old sets keeps
// the copy from the set named first. No more plants are copied than record
// numbers exist.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exchange/exchange_report.hpp"
#include "exchange/rebuild.hpp"
#include "store/data_file.hpp"

namespace kv {

struct MergeResult {
  AlertNo failure = 0;   // 29: the new data file could not be created (37: held)
  bool created = false;  // the new data file was made
  int merged_sets = 0;   // old sets copied
  int refused_sets = 0;  // old sets refused (alerts 30 and 29)
  int32_t copied = 0;    // records appended
  int32_t left_out = 0;  // live records past the last record number
  RebuildResult rebuild;
};

// Creates the new set's data file in the file set's data handle; false,
// after alert 29, when it cannot be created.
bool CreateMergeSet(std::string_view new_name, ExchangeReport& report, MergeResult& result);

// Appends the live records of the old set old_name to the new data file,
// which it creates first when the old set is the first to open. Answers 0,
// or the alert shown when the set is refused: 30 when it is the new set
// itself, 29 (37) when its data file does not open; or, with
// result.failure, when the new data file could not be created.
AlertNo MergeOldSet(std::string_view new_name, std::string_view old_name, ExchangeReport& report,
                    MergeResult& result);

// Appends the live records of old to new_data with the meter, which starts at
// the new file's share of both.
void CopyLiveRecords(DataFile& old, DataFile& new_data, ExchangeReport& report,
                     MergeResult& result);

// Closes the new data file, once created, and builds its indexes; reports
// the records left out at the record limit first.
void FinishMerge(std::string_view new_name, ExchangeReport& report, MergeResult& result);

// The whole merge for callers that know every name.
MergeResult MergeSets(std::string_view new_name, std::span<const std::string> old_names,
                      ExchangeReport& report);

}  // namespace kv
