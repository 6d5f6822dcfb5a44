/*
 * Imports a CSV plant list in two passes over the text. CheckCsvFile reads it through and tells
 * each problem to the sink without touching a file set; ImportCsvSet creates the set and stores
 * plants only when that pass counted none. In both passes a CsvPlantReader must read the header
 * before the rows, because the header fills the table that sends each column to a record form
 * field. Problems are told as they are found and reading goes on where it can, so one run shows
 * many of them.
 */
#include "exchange/csv_import.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "exchange/record_limit.hpp"
#include "plant_layout.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "platform/cp437.hpp"
#include "platform/services.hpp"

namespace kv {

namespace {

std::string_view Label(int field) { return edition::kFormLabels[static_cast<size_t>(field)]; }

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "White, Off White, ..." : the choices of list k as a user would type them.
std::string Choices(int k) {
  const ChoiceList& list = ChoiceCatalog[static_cast<size_t>(k)];
  std::string text;
  for (int code = 1; code <= list.Count; ++code) {
    if (code > 1) text += ", ";
    text += WithoutTrailingBlanks(list.Texts[code].view());
  }
  return text;
}

std::string UnknownChoice(int k, int field, std::string_view utf8) {
  const int count = ChoiceCatalog[static_cast<size_t>(k)].Count;
  return "\"" + std::string(utf8) + "\" is not a choice of " + std::string(Label(field)) +
         "; expected one of " + Choices(k) + ", or a code 0 to " + std::to_string(count) +
         (field == kFirstUseField ? "" : ", or nothing for No Choice");
}

// The message depends on the kind of fault: a byte that is not UTF-8, a line break, another
// control character, or a character that code page 437 lacks.
std::string CharacterProblem(const Cp437Fault& fault) {
  const std::string at = "character " + std::to_string(fault.character);
  if (fault.kind == Cp437Fault::Kind::kInvalidUtf8) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", fault.byte);
    return "the byte " + std::string(byte) + " at " + at +
           " is not UTF-8; expected the file saved as UTF-8 text";
  }
  const char32_t cp = fault.code_point;
  // Tested before the control characters, which include both line breaks, so that a break gets its
  // own clearer message.
  if (cp == U'\n' || cp == U'\r') return "a line break at " + at + "; expected one line of text";
  if (cp < 0x20 || cp == 0x7F)
    return "the control character " + CodePointName(cp) + " at " + at + "; expected text";
  std::string shown;
  AppendUtf8(shown, cp);
  return at + ", \"" + shown + "\" (" + CodePointName(cp) +
         "), is not in the PC character set (code page 437); expected one that is";
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return WithoutTrailingBlanks(text);
}

// A label from the file as a message may show it: characters that are not
// UTF-8, and control characters, which could move or recolour the text on a
// terminal, become "?".
std::string Printable(std::string_view utf8) {
  std::string shown;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t at = pos;
    char32_t cp = 0;
    // After a failed decode the scan resumes one byte further on, so a valid character right after
    // a bad byte is still shown.
    if (!DecodeUtf8(utf8, &pos, &cp)) {
      shown += '?';
      pos = at + 1;
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      shown += '?';
    } else {
      shown.append(utf8.substr(at, pos - at));
    }
  }
  return shown;
}

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Spreadsheet column names have no zero digit, hence the n - 1 in both steps: 26 gives Z, 27 gives
// AA, and 28 gives B, then A in front, so AB. Column 0 gives an empty string.
std::string CsvColumnLetters(int column) {
  std::string letters;
  for (int n = column; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters;
}

std::string DescribeCsvProblem(const CsvProblem& problem) {
  std::string text;
  if (problem.line > 0) text = "line " + std::to_string(problem.line);
  if (problem.column > 0) {
    if (!text.empty()) text += ", ";
    text += "column " + CsvColumnLetters(problem.column);
    if (!problem.label.empty()) text += " (" + problem.label + ")";
  }
  if (!text.empty()) text += ": ";
  return text + problem.message;
}

bool IsCsvFileName(std::string_view name) {
  constexpr std::string_view kExt = ".csv";
  // A name that is nothing but the extension is refused.
  if (name.size() <= kExt.size()) return false;
  return MatchForm(name.substr(name.size() - kExt.size())) == MatchForm(kExt);
}

// Adds the column's label once the header has filled labels_; column 0, or one past the header, is
// told without a label.
void CsvPlantReader::Tell(const CsvProblemSink& sink, int64_t line, int column,
                          std::string message) const {
  CsvProblem problem;
  problem.line = line;
  problem.column = column;
  if (column >= 1 && static_cast<size_t>(column) <= labels_.size())
    problem.label = labels_[static_cast<size_t>(column - 1)];
  problem.message = std::move(message);
  sink(problem);
}

// Returns true only for a header without problems. It fills fields_ and labels_, which Next relies
// on, so it must run once before the first Next.
bool CsvPlantReader::ReadHeader(const CsvProblemSink& sink) {
  if (!rows_.Next(&raw_, &syntax_)) {
    Tell(sink, 1, 0, "the file is empty; expected a header row of labels, as the export writes");
    return false;
  }
  bool sound = syntax_.empty();
  for (const CsvSyntaxError& e : syntax_) Tell(sink, e.line, e.column, e.message);
  // The row reader only adds to this list, so errors left here would be told again with the next
  // row.
  syntax_.clear();
  if (rows_.fields_dropped() > 0) {
    Tell(sink, 1, 0,
         "the header has more than " + std::to_string(kMaxCsvFields) +
             " columns; expected the labels of the export's columns");
    return false;
  }
  std::string known;
  for (int field : kCsvColumnFields) {
    if (!known.empty()) known += ", ";
    known += Label(field);
  }
  // Field 0 marks a column that feeds nothing: one with an empty, unknown or repeated label.
  fields_.assign(raw_.size(), 0);
  labels_.assign(raw_.size(), "");
  // Indexed by form field and holding the column, counted from 1, that claimed it; 0 means not
  // seen yet.
  std::vector<int> column_of(kLastNoteField + 1, 0);
  int recognised = 0;
  std::vector<int> unknown;
  for (size_t j = 0; j < raw_.size(); ++j) {
    const std::string wanted = MatchForm(raw_[j].bytes);
    // An empty label is allowed here; Next objects only if a row has a value in that column.
    if (wanted.empty()) continue;
    int field = 0;
    for (int f : kCsvColumnFields)
      if (MatchForm(Label(f)) == wanted) field = f;
    labels_[j] = field != 0 ? std::string(Label(field)) : Printable(Trim(raw_[j].bytes));
    if (field == 0) {
      // Held back until the whole header is read, so that a file without any header gives one
      // message instead of one for each column.
      unknown.push_back(static_cast<int>(j) + 1);
      continue;
    }
    ++recognised;
    const int column = static_cast<int>(j) + 1;
    // The first column with a label keeps it; the repeated one stays at field 0.
    if (column_of[static_cast<size_t>(field)] != 0) {
      Tell(sink, raw_[j].line, column,
           std::string(Label(field)) + " labels column " +
               CsvColumnLetters(column_of[static_cast<size_t>(field)]) +
               " already; expected each label once");
      sound = false;
      continue;
    }
    column_of[static_cast<size_t>(field)] = column;
    fields_[j] = field;
  }
  if (recognised == 0) {
    Tell(sink, 1, 0, "the first row is not a header of labels; expected labels such as " + known);
    return false;
  }
  for (int column : unknown) {
    Tell(sink, 1, column, "an unknown label; expected one of " + known);
    sound = false;
  }
  // Only required names must have a column; other missing columns leave their fields empty or at
  // code 0 in each record.
  for (int i = 1; i <= 3; ++i) {
    if (edition::kNameFieldRequired[static_cast<size_t>(i)] &&
        column_of[static_cast<size_t>(i)] == 0) {
      Tell(sink, 1, 0,
           "the header has no column " + std::string(Label(i)) +
               "; expected one, since every plant needs its " + std::string(Label(i)));
      sound = false;
    }
  }
  return sound;
}

bool CsvPlantReader::CellText(const CsvRawField& raw, int column, const CsvProblemSink& sink,
                              std::string* cp437) const {
  // Tested before the conversion because the cut may fall inside a multi-byte character, which
  // would then be told as a bad byte.
  if (raw.cut) {
    Tell(sink, raw.line, column,
         "the field is longer than " + std::to_string(kMaxCsvFieldBytes) +
             " bytes; expected a short text");
    return false;
  }
  Cp437Fault fault;
  std::optional<std::string> text = Utf8ToCp437(raw.bytes, &fault);
  if (!text) {
    Tell(sink, raw.line, column, CharacterProblem(fault));
    return false;
  }
  *cp437 = std::move(*text);
  return true;
}

// Changes the record only when the whole cell is accepted; each false return has told its reason
// to the sink.
bool CsvPlantReader::StoreCell(const CsvRawField& raw, int column, int field, PlantRec* record,
                               const CsvProblemSink& sink) const {
  std::string text;
  if (!CellText(raw, column, sink, &text)) return false;
  if (field >= kFirstCritField && field <= kLastCritField) {
    // A blank cell keeps code 0, "No Choice", from the fresh record.
    if (AllBlank(text)) return true;
    const int k = ChoiceListOfField(field);
    const std::optional<uint8_t> code = ChoiceCodeOf(k, text);
    if (!code) {
      Tell(sink, raw.line, column, UnknownChoice(k, field, Trim(raw.bytes)));
      return false;
    }
    SetFieldCode(*record, field, *code);
    return true;
  }
  // Splits at semicolons and collects codes before storing: "Hedge;Screen;Hedge" collects 5 and 6,
  // which go to the first two use slots.
  if (field == kFirstUseField) {
    std::vector<uint8_t> uses;
    bool sound = true;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view part = std::string_view(text).substr(start, end - start);
      start = end + 1;
      if (AllBlank(part)) continue;
      const std::optional<uint8_t> code = ChoiceCodeOf(kUsesCriterion, part);
      if (!code) {
        Tell(sink, raw.line, column, UnknownChoice(kUsesCriterion, field, Cp437ToUtf8(Trim(part))));
        // Goes on with the remaining pieces, so that each unknown use in the cell is told.
        sound = false;
        continue;
      }
      // Repeats and "No Choice" are dropped silently and do not count towards the limit on uses.
      if (*code == 0 || std::find(uses.begin(), uses.end(), *code) != uses.end()) continue;
      uses.push_back(*code);
    }
    if (uses.size() > static_cast<size_t>(edition::UsesCount)) {
      Tell(sink, raw.line, column,
           std::to_string(uses.size()) + " uses; expected at most " +
               std::to_string(edition::UsesCount) + ", separated by semicolons");
      return false;
    }
    if (!sound) return false;
    // Fills slots from the first without gaps; the others keep code 0.
    for (size_t i = 0; i < uses.size(); ++i)
      SetFieldCode(*record, kFirstUseField + static_cast<int>(i), uses[i]);
    return true;
  }
  // The text is in code page 437 by now, one byte per character, so its size is the number of
  // characters: an accented e that took two bytes in UTF-8 counts once.
  const int capacity = FieldCapacity(field);
  if (static_cast<int>(text.size()) > capacity) {
    Tell(sink, raw.line, column,
         std::to_string(text.size()) + " characters; expected at most the " +
             std::to_string(capacity) + " that " + std::string(Label(field)) + " holds");
    return false;
  }
  SetFieldText(*record, field, text);
  return true;
}

// Reads one row into a fresh record. The record is to be used only on kPlant; after kBad it may be
// partly filled.
CsvPlantReader::Row CsvPlantReader::Next(PlantRec* record, const CsvProblemSink& sink) {
  if (!rows_.Next(&raw_, &syntax_)) return Row::kEnd;
  *record = PlantRec{};
  bool sound = syntax_.empty();
  // What a field that breaks the quoting rules holds means nothing more.
  std::vector<bool> broken(raw_.size(), false);
  for (const CsvSyntaxError& e : syntax_) {
    Tell(sink, e.line, e.column, e.message);
    // An error may lie in a column past kMaxCsvFields, whose field was not kept.
    if (e.column >= 1 && static_cast<size_t>(e.column) <= broken.size())
      broken[static_cast<size_t>(e.column - 1)] = true;
  }
  syntax_.clear();
  const int64_t line = raw_.empty() ? 0 : raw_.front().line;
  // A row with broken quoting is never blank, even if its fields hold nothing.
  bool blank = sound;
  for (const CsvRawField& raw : raw_)
    if (!AllBlank(raw.bytes)) blank = false;
  if (blank) return Row::kBlank;
  const size_t columns = raw_.size() + static_cast<size_t>(rows_.fields_dropped());
  for (size_t j = 0; j < raw_.size(); ++j) {
    const int column = static_cast<int>(j) + 1;
    // Fields past the header's last column are treated like unlabelled ones: harmless when blank,
    // a problem otherwise.
    const int field = j < fields_.size() ? fields_[j] : 0;
    if (field == 0) {
      if (!AllBlank(raw_[j].bytes)) {
        Tell(sink, raw_[j].line, column,
             j < fields_.size() ? "a value in a column without a label; expected it empty"
                                : "a value past the last column of the header (" +
                                      CsvColumnLetters(static_cast<int>(fields_.size())) +
                                      "); expected no more fields");
        sound = false;
      }
      continue;
    }
    // A broken field is not stored, so its doubtful content does not bring a second message.
    if (broken[j] || !StoreCell(raw_[j], column, field, record, sink)) sound = false;
  }
  if (rows_.fields_dropped() > 0) {
    Tell(sink, line, 0,
         std::to_string(columns) + " fields; expected no more than the header's " +
             std::to_string(fields_.size()));
    sound = false;
  }
  // Checked after all cells, since a name can also be missing because the row is shorter than the
  // header.
  for (int i = 1; i <= 3; ++i) {
    if (!edition::kNameFieldRequired[static_cast<size_t>(i)] || !FieldText(*record, i).empty())
      continue;
    const auto at = std::find(fields_.begin(), fields_.end(), i);
    if (at == fields_.end()) continue;  // told at the header
    const auto j = static_cast<size_t>(at - fields_.begin());
    // A field that could not be read has been told already.
    if (j < raw_.size() && !AllBlank(raw_[j].bytes)) continue;
    Tell(sink, line, static_cast<int>(j) + 1,
         "empty; expected the plant's " + std::string(Label(i)) + ", which every plant needs");
    sound = false;
  }
  return sound ? Row::kPlant : Row::kBad;
}

// Stores nothing. A file that cannot be opened gives opened false and no problem; the caller must
// test opened before trusting a count of 0.
CsvCheck CheckCsvFile(std::string_view text_name, const CsvProblemSink& sink) {
  CsvCheck check;
  std::unique_ptr<TextReader> text;
  if (OpenTextFile(*Services().files, text_name, &text) != io::kOk) return check;
  check.opened = true;
  // Counts every problem on its way to the caller's sink, whether it comes from the header or a
  // row.
  const CsvProblemSink counting = [&](const CsvProblem& problem) {
    ++check.problems;
    sink(problem);
  };
  CsvPlantReader reader(*text);
  // Without a sound header the columns have no certain meaning, so the rows are not read.
  if (reader.ReadHeader(counting)) {
    PlantRec record;
    for (;;) {
      const CsvPlantReader::Row row = reader.Next(&record, counting);
      if (row == CsvPlantReader::Row::kEnd) break;
      if (row == CsvPlantReader::Row::kPlant) ++check.plants;
    }
  }
  text->Close();
  return check;
}

CsvImportResult ImportCsvSet(std::string_view name, std::string_view text_name,
                             ExchangeReport& report, const CsvProblemSink& sink) {
  CsvImportResult result;
  ImportResult& import = result.import;
  const CsvCheck check = CheckCsvFile(text_name, sink);
  result.problems = check.problems;
  if (!check.opened) {
    ReportAlert(report, kAlertProblemsOpeningImport);
    import.failure = kAlertProblemsOpeningImport;
    return result;
  }
  // Leaves before anything is created, so a file with problems makes no set.
  if (check.problems > 0) return result;
  if (!CreateImportSet(name, report, import)) return result;
  result.created = true;
  // The check used up its reader, so the text is opened again from the start.
  std::unique_ptr<TextReader> text;
  if (OpenTextFile(*Services().files, text_name, &text) != io::kOk) {
    ReportAlert(report, kAlertProblemsOpeningImport);
    import.failure = kAlertProblemsOpeningImport;
  } else {
    // The file was sound a moment ago; a row that is not sound now was
    // changed since, and is left out and counted.
    const CsvProblemSink ignore = [](const CsvProblem&) {};
    CsvPlantReader reader(*text);
    DataFile& data = TheFileSet().Data;
    report.BeginProgress(MiscTexts[misc::kImporting].view());
    // Needed again although already checked: this new reader has no column table yet.
    if (reader.ReadHeader(ignore)) {
      PlantRec record;
      int32_t counter = 0;
      for (;;) {
        const CsvPlantReader::Row row = reader.Next(&record, ignore);
        if (row == CsvPlantReader::Row::kEnd) break;
        if (row == CsvPlantReader::Row::kBlank) continue;
        // Each row that is not blank is counted here and then once more as bad, left out or
        // stored, so those three add up to lines.
        ++import.lines;
        if (row == CsvPlantReader::Row::kBad) {
          ++import.bad_lines;
          continue;
        }
        // Reading goes on when the data file is full, so that left_out counts all the sound plants
        // that found no room.
        if (DataFileFull(data)) {
          ++import.left_out;
          continue;
        }
        const RecordBytes bytes = EncodeRecord(record);
        int16_t rec_no = 0;
        StoreNewRecord(data, rec_no, bytes);
        ++import.stored;
        ++counter;
        // The total comes from the first pass; the cap keeps progress from passing it if the file
        // has grown since.
        if (check.plants > 0) report.Progress(std::min(counter, check.plants), check.plants);
      }
    }
    report.EndProgress();
    text->Close();
  }
  // Runs even when the second opening failed, because the set has been created by then.
  FinishImport(name, report, import);
  return result;
}

}  // namespace kv
