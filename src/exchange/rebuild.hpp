// The index rebuild: new index files for a file set, made from its data file
// alone.
//
// Both indexes are replaced by empty ones and the keys of every plant are
// added in record-number order (record_survey.hpp says what is a plant and
// which of the records of one scientific name is kept). The rebuild never
// destroys the bytes of a plant:
//   - a record left out because another of its scientific name is kept (a
//     duplicate) is first written, as a line of the coded export form, to
//     the text file NAME.DUP beside the set, appended to what it holds; only
//     once that file is complete is the record freed. When it cannot be
//     written the duplicates stay in the data file, outside the indexes;
//   - a record without names is left out of the indexes and in the data
//     file, unless every byte after its status word is 0, when it is freed;
//   - a data file that ends in part of a record (a write cut short) has that
//     record completed with zeros, so that its bytes become a record like the
//     others, unless the file already holds the most records it may: then
//     the part is left as it is and said so.
// Before the keys go in, the data file's free chain is held against the
// records (free_chain.hpp) and laid anew only when it disagrees with them.
// The rebuild repairs damaged or missing indexes (the Rebuild command) and
// ends Import and Merge, which fill a new data file and leave its indexes to
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/exchange_report.hpp"
#include "store/data_file.hpp"
#include "ui/catalog.hpp"

namespace kv {

struct RebuildResult {
  AlertNo failure = 0;             // 7, 6 or 5 when a file would not open or be created
  int32_t keys_added = 0;          // plants filed under both keys
  int16_t duplicates = 0;          // records left out for a scientific name filed already
  bool duplicates_saved = false;   // ... and written to NAME.DUP, then freed
  int32_t nameless = 0;            // records without names, left in the data file
  int32_t empty_freed = 0;         // records of nothing but zeros, freed
  int32_t partial_bytes = 0;       // bytes of a part of a record at the data file's end
  bool partial_completed = false;  // ... completed with zeros into a whole record
  bool chain_rebuilt = false;      // the free chain disagreed with the records
};

// The text file beside set name that keeps the records the rebuild leaves
// out as duplicates: the name followed by ".DUP".
std::string DuplicatesFileName(std::string_view name);

// Whether the rebuild left something in the set that it could not mend:
// duplicates it could not save, records without names, or a part of a
// record at the data file's end.
bool RebuildLeftDamage(const RebuildResult& result);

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

class RecordSurvey;

// Adds the keys of every plant of survey (the survey of data) to the file
// set's two indexes with the meter, and frees the records of nothing but
// zeros and, when they were saved in the text file saved_in (its name as the
// user is told it; empty when they could not be saved), the duplicates.
// Reports what was left out and answers the counts in result.
void AddAllKeys(DataFile& data, const RecordSurvey& survey, std::string_view saved_in,
                ExchangeReport& report, RebuildResult& result);

}  // namespace kv
