// Reading plants from the CSV form (csv_form.hpp), and the import of a whole
// CSV file into a new file set.
//
// The first row is the header. Its labels name the columns, matched without
// regard to case or to the blanks around them, so a spreadsheet's user may
// reorder columns or drop them; a column that is missing means "No Choice"
// (or an empty text) for every plant, except that every plant needs the
// names its edition requires. A column without a label may stand in the
// file as long as it is empty. Each row after the header is one plant; rows
// that hold nothing but blanks are passed over.
//
// A criterion is a choice text of its list, matched as MatchForm does, or
// the choice's code in digits; an empty field is "No Choice". The uses are
// such choices separated by semicolons, at most five, a repeated one kept
// once. Names and notes are taken exactly as they stand and must fit their
// fields. Text is UTF-8 and must hold only characters of code page 437 (with
// the folds of cp437.hpp).
//
// The import checks the whole file before anything is created: each problem
// is told with its line and column and what was expected, and with any
// problem no file is made. Otherwise the new data file is created, the plants
// are stored in the file's order up to the last record number, and the set is
// finished as the coded import finishes it: the index rebuild, which drops
// repeated scientific names (alert 28), after the count of plants left out
// at the record limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_form.hpp"
#include "exchange/exchange_report.hpp"
#include "exchange/import_file.hpp"
#include "plants/plant_record.hpp"
#include "platform/text_files.hpp"

namespace kv {

struct CsvProblem {
  int64_t line = 0;     // from 1; 0 for the file as a whole
  int column = 0;       // from 1; 0 for the row as a whole
  std::string label;    // the column's label, when it has one
  std::string message;  // what is wrong, and what was expected
};
using CsvProblemSink = std::function<void(const CsvProblem&)>;

// A column as spreadsheets name it: 1 is A, 26 Z, 27 AA.
std::string CsvColumnLetters(int column);
// "line 4, column F (Flower Color): " followed by the message.
std::string DescribeCsvProblem(const CsvProblem& problem);

// True when a file name ends in ".csv", in any case.
bool IsCsvFileName(std::string_view name);

class CsvPlantReader {
 public:
  explicit CsvPlantReader(TextReader& f) : rows_(f) {}

  // Reads the header row. False, after telling its problems, when there is
  // none or it does not name the columns soundly; the rows then mean nothing.
  bool ReadHeader(const CsvProblemSink& sink);

  enum class Row { kPlant, kBlank, kBad, kEnd };
  // The next row as a plant (a new record, Status 0). kBad after telling the
  // row's problems; kEnd at the end of the file.
  Row Next(PlantRec* record, const CsvProblemSink& sink);

 private:
  void Tell(const CsvProblemSink& sink, int64_t line, int column, std::string message) const;
  bool CellText(const CsvRawField& raw, int column, const CsvProblemSink& sink,
                std::string* cp437) const;
  bool StoreCell(const CsvRawField& raw, int column, int field, PlantRec* record,
                 const CsvProblemSink& sink) const;

  CsvRowReader rows_;
  std::vector<int> fields_;  // the form field of each column; 0 for one without a label
  std::vector<std::string> labels_;
  std::vector<CsvRawField> raw_;
  std::vector<CsvSyntaxError> syntax_;
};

struct CsvCheck {
  bool opened = false;   // false: the file would not open
  int32_t plants = 0;    // rows that are sound plants
  int32_t problems = 0;  // problems told
};

// Reads the whole file text_name and tells every problem to sink; writes
// nothing.
CsvCheck CheckCsvFile(std::string_view text_name, const CsvProblemSink& sink);

struct CsvImportResult {
  int32_t problems = 0;  // with any, nothing was created
  bool created = false;  // the new set was made
  ImportResult import;   // as the coded import answers; failure 32: no file to read
};

// The import of the CSV file text_name into the new set name: the whole
// file checked, then, with no problem, the set created and completed. Alert
// 32 when the file would not open, and nothing is created.
CsvImportResult ImportCsvSet(std::string_view name, std::string_view text_name,
                             ExchangeReport& report, const CsvProblemSink& sink);

}  // namespace kv
