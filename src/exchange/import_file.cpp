#include "exchange/import_file.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/import_line.hpp"
#include "exchange/record_limit.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "platform/services.hpp"

namespace kv {

bool CreateImportSet(std::string_view name, ExchangeReport& report, ImportResult& result) {
  CreateDataFile(TheFileSet().Data, DataFileName(name), edition::RecordLength);
  if (LastOpOK) return true;
  result.failure = static_cast<AlertNo>(SetFileAlert(kAlertProblemsOpeningData));
  ReportAlert(report, result.failure);
  return false;
}

bool OpenImportText(std::string_view text_name, ExchangeReport& report, ImportResult& result,
                    std::unique_ptr<TextReader>* reader) {
  FileSystem& files = *Services().files;
  std::unique_ptr<TextReader> text;
  if (OpenTextFile(files, text_name, &text) == io::kOk) {
    // The lines as the import reads them: a CR alone ends one too.
    result.lines = static_cast<int32_t>(std::min<int64_t>(text->CountLinesOfAnyEnd(), INT32_MAX));
    text->Close();
    text.reset();
    if (OpenTextFile(files, text_name, &text) == io::kOk) {
      *reader = std::move(text);
      return true;
    }
  }
  ReportAlert(report, kAlertProblemsOpeningImport);
  result.failure = kAlertProblemsOpeningImport;
  return false;
}

void ImportText(TextReader& reader, ExchangeReport& report, ImportResult& result) {
  ImportRecords(reader, result.lines, TheFileSet().Data, report, result);
  reader.Close();
}

void ImportRecords(TextReader& f, int32_t total, DataFile& data, ExchangeReport& report,
                   ImportResult& result) {
  report.BeginProgress(MiscTexts[misc::kImporting].view());
  int32_t counter = 0;
  StartBulkTransfer(data);
  while (!f.AtEnd()) {
    if (f.AtLineEnd()) {
      f.NextLine();  // an empty line holds no plant
      continue;
    }
    PlantRec record;
    const ImportLineResult line = ParseImportLine(f, record);
    if (DataFileFull(data)) {
      // Past the last record number: the rest is read only to be counted.
      ++result.left_out;
      continue;
    }
    if (!line.ok) {
      ++result.bad_lines;
      // The names are the text's own: a line end or other control character
      // in them is shown as a blank, so that it cannot move the alert's text.
      std::string names = ScientificName(record);
      for (char& c : names)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
      ReportAlertWith(report, kAlertImportRecord, names);
    }
    const RecordBytes bytes = EncodeRecord(record);
    int16_t rec_no = 0;
    StoreNewRecord(data, rec_no, bytes);
    ++result.stored;
    ++counter;
    report.Progress(std::min(counter, total), total);
  }
  EndBulkTransfer(data);
  report.EndProgress();
}

void FinishImport(std::string_view name, ExchangeReport& report, ImportResult& result) {
  result.rebuild = FinishNewSet(name, report, result.left_out);
}

ImportResult ImportSet(std::string_view name, std::string_view text_name, ExchangeReport& report) {
  ImportResult result;
  std::unique_ptr<TextReader> text;
  if (!OpenImportText(text_name, report, result, &text)) return result;
  if (!CreateImportSet(name, report, result)) return result;
  ImportText(*text, report, result);
  FinishImport(name, report, result);
  return result;
}

}  // namespace kv
