// Import: a new file set built from a text file in the coded tab-delimited
// form (import_line.hpp), one plant a line.
//
// The text file is opened and its lines counted first, and only then is the
// new data file created, so that a text that cannot be read (alert 32)
// creates nothing. The text is read to its end with the meter, every parsed
// plant stored at a new record number (also one cut short by a bad
// criterion, after alert 31 naming it), and the set is then completed by the
// index rebuild, which drops repeated scientific names (alert 28). No more
// plants are stored than record numbers exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "exchange/exchange_report.hpp"
#include "exchange/rebuild.hpp"
#include "platform/text_files.hpp"
#include "store/data_file.hpp"

namespace kv {

struct ImportResult {
  AlertNo failure = 0;    // 29: no data file; 32: the text file would not open
  int32_t lines = 0;      // lines of the text file, the meter's total
  int32_t stored = 0;     // plants appended to the data file
  int32_t bad_lines = 0;  // plants cut short by a bad criterion (alert 31)
  int32_t left_out = 0;   // plants read after the last record number was used
  RebuildResult rebuild;
};

// Creates the data file of the new set name in the file set's data handle.
// False, after alert 29, when it cannot be created.
bool CreateImportSet(std::string_view name, ExchangeReport& report, ImportResult& result);

// Opens the text file text_name (the full name with its extension), counts
// its lines (result.lines, the meter's total) and opens it again at its
// start, in *reader. False, after alert 32, when it cannot be opened.
bool OpenImportText(std::string_view text_name, ExchangeReport& report, ImportResult& result,
                    std::unique_ptr<TextReader>* reader);

// Appends the plants of the text opened by OpenImportText to the file set's
// data file, then closes the text.
void ImportText(TextReader& reader, ExchangeReport& report, ImportResult& result);

// Appends the plants of f to data with the meter over total lines.
void ImportRecords(TextReader& f, int32_t total, DataFile& data, ExchangeReport& report,
                   ImportResult& result);

// Closes the new data file and builds its indexes (RebuildIndexes); reports
// the plants left out at the record limit first.
void FinishImport(std::string_view name, ExchangeReport& report, ImportResult& result);

// The whole import for callers that know both names: a new set name from
// the text file text_name.
ImportResult ImportSet(std::string_view name, std::string_view text_name, ExchangeReport& report);

}  // namespace kv
