// The last record number, as import and merge see it.
//
// Record numbers are 16-bit: a data file holds at most 32,767 records, its
// header included, so plants are numbered 1 to 32,766. Import and merge
// append without asking the user, so they stop at the last number, count
// what they had to leave out and say so (alert kAlertRecordsLeftOut, with the
// count in front of its text), and then finish with the rebuild as usual, so
// that the new set is complete and consistent.
#pragma once

#include "store/data_file.hpp"

namespace kv {

// True when another record would need a number past the last one: the file
// holds 32,767 records and none of them is free.
inline bool DataFileFull(const DataFile& f) {
  return RecordCount(f) >= kMaxRecordCount && f.FreeHead == -1;
}

}  // namespace kv
