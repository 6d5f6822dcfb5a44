// The CSV form of a plant list, for spreadsheets and scripts: text in UTF-8
// as RFC 4180 lays it out, one header row of the record form's labels, then
// one row per plant.
//
// Columns, in this order on export (a file read back may hold them in any
// order, or lack some):
//
//   name fields 1..3   KVW Genus, Species, Name; KVG Scientific Name,
//                      Common Name, Family
//   criteria 1..23     the choice text without trailing blanks; empty for
//                      "No Choice"
//   the uses           the texts of the used slots, in slot order, joined by
//                      "; " (KVW Landscape Use, KVG Uses)
//   Note 1..Note 3
//
// A field is quoted when it holds a comma, a quote or a line end, or begins
// or ends with a blank (which some readers would drop otherwise); a quote
// inside is doubled. Rows end with CR LF. No byte-order mark is written, and
// one at the start of a file read is skipped. Names and notes are the
// record's code page 437 text shown in UTF-8 through the platform's table.
//
// The reader splits the text into rows of raw fields, each with the line on
// which it starts; it accepts CR LF, LF or CR alone as a row's end, keeps
// line ends inside quoted fields, and tells every break of the quoting rules
// with its line and column instead of guessing. It keeps at most
// kMaxCsvFieldBytes of a field and kMaxCsvFields fields of a row and says
// when it dropped more, so that no file can make it hold much memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plants/plant_record.hpp"
#include "platform/text_files.hpp"

namespace kv {

inline constexpr int kCsvColumnCount = 30;
// The record form's field shown in each column of the export.
inline constexpr std::array<int, kCsvColumnCount> kCsvColumnFields = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34};
inline constexpr std::string_view kCsvUseSeparator = "; ";

// A field as it stands in a row: quoted when it needs to be.
std::string CsvField(std::string_view utf8);

// The header row without its line end: the labels of the export's columns.
std::string CsvHeader();
// The text of one column of a plant (a field of kCsvColumnFields) in code
// page 437, as the record holds it: a criterion's choice text, the uses
// joined, a name or a note.
std::string CsvCellText(const PlantRec& record, int field);
// The same in UTF-8, before quoting.
std::string CsvCell(const PlantRec& record, int field);
// A plant's row without its line end.
std::string CsvRow(const PlantRec& record);

inline constexpr size_t kMaxCsvFieldBytes = 1024;
inline constexpr size_t kMaxCsvFields = 256;

struct CsvRawField {
  std::string bytes;  // as read, quotes taken away; cut to kMaxCsvFieldBytes
  int32_t line = 0;   // the line on which the field starts, from 1
  bool cut = false;   // the field was longer than kMaxCsvFieldBytes
  bool quoted = false;
};

// A break of the quoting rules at a field (column counted from 1).
struct CsvSyntaxError {
  int64_t line = 0;
  int column = 0;
  std::string message;
};

class CsvRowReader {
 public:
  explicit CsvRowReader(TextReader& f) : f_(f) {}

  // The next row; false at the end of the text. A row is given even when it
  // breaks the rules: its fields hold what was read, and each break is added
  // to errors. fields_dropped tells how many fields past kMaxCsvFields the
  // row had.
  bool Next(std::vector<CsvRawField>* fields, std::vector<CsvSyntaxError>* errors);
  int64_t fields_dropped() const { return dropped_; }

 private:
  bool Get(char* c);
  void Unget(char c);
  void LineEnd(char c);  // counts a line end, CR LF as one
  void SkipByteOrderMark();
  // Reads one field; true when the row goes on after it.
  bool ReadField(CsvRawField& field, int column, std::vector<CsvSyntaxError>* errors);

  TextReader& f_;
  std::string pending_;  // bytes given back, the next one last
  bool started_ = false;
  int64_t line_ = 1;
  int64_t dropped_ = 0;
};

}  // namespace kv
