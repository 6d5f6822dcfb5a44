/*
 * Writes plants as CSV text and splits CSV text back into raw fields. On export a cell goes from
 * the record's code page 437 text through UTF-8 conversion to quoting, in that order. On reading,
 * CsvRowReader pulls single characters through Get, which serves given-back bytes before the file,
 * so that ReadField can look one character ahead. Its line count runs on across rows, so one
 * reader must read a text from start to end.
 */
#include "exchange/csv_form.hpp"

#include "plant_layout.hpp"
#include "plants/choice_catalog.hpp"
#include "platform/cp437.hpp"

namespace kv {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Bytes past the limit are dropped but still consumed by the caller, so the reader stays in step
// with the commas and line ends that follow.
void Append(CsvRawField& field, char c) {
  if (field.bytes.size() < kMaxCsvFieldBytes) {
    field.bytes += c;
  } else {
    field.cut = true;
  }
}

}  // namespace

std::string CsvField(std::string_view utf8) {
  const bool quote = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
  if (!quote) return std::string(utf8);
  std::string field = "\"";
  for (char c : utf8) {
    // The field say "hi" comes out as "say ""hi""" with its outer quotes.
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

std::string CsvHeader() {
  std::string row;
  for (int field : kCsvColumnFields) {
    if (!row.empty()) row += ',';
    row += CsvField(edition::kFormLabels[static_cast<size_t>(field)]);
  }
  return row;
}

std::string CsvCellText(const PlantRec& record, int field) {
  if (field >= kFirstCritField && field <= kLastCritField) {
    const int code = FieldCode(record, field);
    if (code == 0) return {};
    return std::string(WithoutTrailingBlanks(ChoiceText(ChoiceListOfField(field), code).view()));
  }
  // Slots with code 0 are skipped, so slots 5, 0, 6, 0, 0 give "Hedge; Screen" with no empty piece
  // between.
  if (field == kFirstUseField) {
    std::string uses;
    for (int slot = kFirstUseField; slot <= kLastUseField; ++slot) {
      const int code = FieldCode(record, slot);
      if (code == 0) continue;
      if (!uses.empty()) uses += kCsvUseSeparator;
      uses += WithoutTrailingBlanks(ChoiceText(kUsesCriterion, code).view());
    }
    return uses;
  }
  return std::string(FieldText(record, field));
}

std::string CsvCell(const PlantRec& record, int field) {
  // A name or a note is shown straight from the record.
  if (field < kFirstCritField || field > kLastUseField)
    return Cp437ToUtf8(FieldText(record, field));
  return Cp437ToUtf8(CsvCellText(record, field));
}

std::string CsvRow(const PlantRec& record) {
  std::string row;
  // A flag rather than a test for an empty row: if the first cell were empty, its comma would be
  // lost and the later cells would shift left.
  bool first = true;
  for (int field : kCsvColumnFields) {
    if (!first) row += ',';
    first = false;
    row += CsvField(CsvCell(record, field));
  }
  return row;
}

bool CsvRowReader::Get(char* c) {
  if (!pending_.empty()) {
    *c = pending_.back();
    pending_.pop_back();
    return true;
  }
  return f_.ReadChar(c);
}

// Last in, first out: several bytes must be given back in reverse order of reading.
void CsvRowReader::Unget(char c) { pending_.push_back(c); }

void CsvRowReader::LineEnd(char c) {
  char next;
  // Only a line feed directly after the carriage return belongs to the same line end; another
  // character starts the next row and is given back.
  if (c == '\r' && Get(&next) && next != '\n') Unget(next);
  ++line_;
}

void CsvRowReader::SkipByteOrderMark() {
  // Some spreadsheets start a UTF-8 file with one; it is no part of the
  // first label. Bytes that only begin like one are given back.
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string start;
  char c;
  while (start.size() < kMark.size() && Get(&c)) {
    start += c;
    if (c != kMark[start.size() - 1]) break;
  }
  if (start == kMark) return;
  for (auto it = start.rbegin(); it != start.rend(); ++it) Unget(*it);
}

// False means the row ended, by a line end or the end of the text, not that the field is bad;
// breaks of the rules go to errors alone.
bool CsvRowReader::ReadField(CsvRawField& field, int column, std::vector<CsvSyntaxError>* errors) {
  field.line = line_;
  char c;
  // Reached after a comma that ends the text: the empty field still counts, so "a," has two
  // fields.
  if (!Get(&c)) return false;
  if (c == '"') {
    field.quoted = true;
    bool closed = false;
    while (Get(&c)) {
      if (c == '"') {
        char next;
        // A second quote stands for one quote character; anything else is given back, and the
        // quote just read closes the field.
        if (Get(&next)) {
          if (next == '"') {
            Append(field, '"');
            continue;
          }
          Unget(next);
        }
        closed = true;
        break;
      }
      Append(field, c);
      if (c == '\r') {
        char next;
        if (Get(&next)) {
          if (next == '\n') {
            Append(field, next);
          } else {
            Unget(next);
          }
        }
        ++line_;
      } else if (c == '\n') {
        ++line_;
      }
    }
    if (!closed) {
      errors->push_back({field.line, column,
                         "the quote that opens this field is never closed; expected a quote "
                         "before the end of the file"});
      return false;
    }
    // One message per field is enough, however much text follows the closing quote.
    bool reported = false;
    while (Get(&c)) {
      if (c == ',') return true;
      if (c == '\r' || c == '\n') {
        LineEnd(c);
        return false;
      }
      if (!reported) {
        errors->push_back({line_, column,
                           "text after the closing quote of a field; expected a comma or the "
                           "end of the row (a quote inside a field is written twice)"});
        reported = true;
      }
      Append(field, c);
    }
    return false;
  }
  bool reported = false;
  for (;;) {
    if (c == ',') return true;
    if (c == '\r' || c == '\n') {
      LineEnd(c);
      return false;
    }
    if (c == '"' && !reported) {
      errors->push_back({line_, column,
                         "a quote inside a field that does not start with one; expected the "
                         "whole field in quotes, with the quote written twice"});
      reported = true;
    }
    Append(field, c);
    if (!Get(&c)) return false;
  }
}

bool CsvRowReader::Next(std::vector<CsvRawField>* fields, std::vector<CsvSyntaxError>* errors) {
  fields->clear();
  dropped_ = 0;
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  char c;
  // Looks one character ahead, so a line end after the last row makes no extra row, while an empty
  // line gives a row with one empty field.
  if (!Get(&c)) return false;
  Unget(c);
  for (int column = 1;; ++column) {
    CsvRawField field;
    const bool more = ReadField(field, column, errors);
    if (fields->size() < kMaxCsvFields) {
      fields->push_back(std::move(field));
    } else {
      // The extra fields are still read to the end of the row, or the next call would start in the
      // middle of it.
      ++dropped_;
    }
    if (!more) return true;
  }
}

}  // namespace kv
