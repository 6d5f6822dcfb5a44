// Export: the plants of a file set written to a text file, one line each in
// scientific-name order, fields separated by tabs, lines ended by CR LF.
//
// Three forms: coded (the three names, the 23 criterion codes and 5 use
// codes in decimal, the three notes: 34 fields), descriptive (the same with
// each code's choice text instead of the number) and names only (3 fields).
// The text file is the set's name followed by ".txt". A fourth, for
// spreadsheets, is the CSV form of csv_form.hpp in "<name>.csv": a header
// row, then the same plants in the same order. A text file is written only when
// the disk has room for it by the form's estimate; a text file that cannot be
// created or written is reported (alert 33) and removed, and the file set is
// only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/exchange_report.hpp"
#include "plants/plant_record.hpp"

namespace kv {

enum class ExportForm { kCoded, kDescriptive, kNamesOnly, kCsv };

// Estimated bytes of disk per exported plant.
int ExportBytesPerRecord(ExportForm form);

// The line of one plant without its line end.
std::string ExportLine(const PlantRec& record, ExportForm form);
// The same line appended to line.
void AppendExportLine(std::string& line, const PlantRec& record, ExportForm form);

// The export file of set name.
std::string ExportFileName(std::string_view name);
// The export file of set name in the given form.
std::string ExportFileName(std::string_view name, ExportForm form);

// Opens the three files of set name in the file set's handles; false, after
// alert 7, 6 or 5 (also left in *failure when given), when one would not
// open; those opened are closed again.
bool OpenSetForExport(std::string_view name, ExchangeReport& report, AlertNo* failure = nullptr);

struct ExportResult {
  AlertNo failure = 0;  // 7, 6, 5: the set would not open; 33: no room or no text file;
                        // 35: the index does not lead to every plant once
  int32_t written = 0;  // lines written
  int32_t missing = 0;  // plants of the data file the index did not lead to
  int32_t doubled = 0;  // keys that led to a plant reached already
};

// With the set open in the file set's handles: the space check, then the text
// file written with the meter. Leaves the set open.
void WriteExportIfRoom(std::string_view name, ExportForm form, ExchangeReport& report,
                       ExportResult& result);

// Writes the text file of the open set in scientific-name order. The export
// holds every plant of the data file once, or it is no export: an index
// that misses plants or leads to one twice (a lost subtree, a root of 0, a
// page reached twice) gives alert 35 and no text file.
void WriteExportFile(std::string_view name, ExportForm form, ExchangeReport& report,
                     ExportResult& result);

// The whole export for callers that know the name and the form: open, check,
// write, close.
ExportResult ExportSet(std::string_view name, ExportForm form, ExchangeReport& report);

}  // namespace kv
