#include "exchange/export_file.hpp"

#include <memory>

#include "exchange/csv_form.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "store/index_ops.hpp"

namespace kv {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

int ExportBytesPerRecord(ExportForm form) {
  switch (form) {
    case ExportForm::kCoded:
      return 350;
    case ExportForm::kDescriptive:
      return 750;
    case ExportForm::kNamesOnly:
      return 75;
    case ExportForm::kCsv:
      return 750;
  }
  return 750;
}

std::string ExportLine(const PlantRec& record, ExportForm form) {
  if (form == ExportForm::kCsv) return CsvRow(record);
  std::string line;
  line += FieldText(record, 1);
  line += '\t';
  line += FieldText(record, 2);
  line += '\t';
  line += FieldText(record, 3);
  if (form == ExportForm::kNamesOnly) return line;
  line += '\t';
  for (int field = 4; field <= 31; ++field) {
    const int code = FieldCode(record, field);
    if (form == ExportForm::kCoded) {
      line += std::to_string(code);
    } else {
      line += WithoutTrailingBlanks(ChoiceText(ChoiceListOfField(field), code).view());
    }
    line += '\t';
  }
  line += FieldText(record, 32);
  line += '\t';
  line += FieldText(record, 33);
  line += '\t';
  line += FieldText(record, 34);
  return line;
}

std::string ExportFileName(std::string_view name) { return std::string(name) + ".txt"; }

std::string ExportFileName(std::string_view name, ExportForm form) {
  return form == ExportForm::kCsv ? std::string(name) + ".csv" : ExportFileName(name);
}

bool OpenSetForExport(std::string_view name, ExchangeReport& report, AlertNo* failure) {
  // Export only reads the set: it opens where the set may not be written.
  const auto alert = static_cast<AlertNo>(OpenSetFiles(TheFileSet(), name, OpenMode::kReadOnly));
  if (failure != nullptr) *failure = alert;
  if (alert == 0) return true;
  ReportAlert(report, alert);
  return false;
}

void WriteExportIfRoom(std::string_view name, ExportForm form, ExchangeReport& report,
                       ExportResult& result) {
  // Plants < free / bytes per plant, the quotient taken unrounded, on the
  // disk that receives the text: the one that holds the set's directory.
  std::string_view directory, file;
  SplitDosName(name, &directory, &file);
  const int64_t free_bytes = Services().files->DiskFreeAt(directory);
  const int64_t needed =
      static_cast<int64_t>(LiveRecordCount(TheFileSet().Data)) * ExportBytesPerRecord(form);
  if (needed < free_bytes) {
    WriteExportFile(name, form, report, result);
  } else {
    ReportAlert(report, kAlertNoSpaceForExport);
    result.failure = kAlertNoSpaceForExport;
  }
}

void WriteExportFile(std::string_view name, ExportForm form, ExchangeReport& report,
                     ExportResult& result) {
  FileSet& fs = TheFileSet();
  FileSystem& files = *Services().files;
  const std::string text_name = ExportFileName(name, form);
  // The text is written beside an earlier one of that name, which it
  // replaces only once complete.
  std::unique_ptr<TextWriter> writer;
  if (ReplaceTextFile(files, text_name, &writer) != io::kOk) {
    ReportAlert(report, kAlertNoSpaceForExport);
    result.failure = kAlertNoSpaceForExport;
    return;
  }
  if (form == ExportForm::kCsv) writer->WriteLine(CsvHeader());
  report.BeginProgress(MiscTexts[misc::kExporting].view());
  int32_t counter = 0;
  const int32_t total = LiveRecordCount(fs.Data);
  ResetKeyPosition(fs.SciIndex);
  for (;;) {
    int16_t rec_no = 0;
    IndexKey key;
    StepNextKey(fs.SciIndex, rec_no, key);
    if (!LastOpOK) break;
    const PlantRec record = ReadPlant(fs, rec_no);
    // A key of a damaged index may name a freed record: it holds no plant.
    if (record.Status != 0) continue;
    writer->WriteLine(ExportLine(record, form));
    ++counter;
    report.Progress(std::min(counter, total), total);
  }
  report.EndProgress();
  if (writer->Close() != io::kOk) {
    // A disk that filled up while writing: no half-written text is left, and
    // an earlier text of that name stays as it was.
    ReportAlert(report, kAlertNoSpaceForExport);
    result.failure = kAlertNoSpaceForExport;
    return;
  }
  result.written = counter;
}

ExportResult ExportSet(std::string_view name, ExportForm form, ExchangeReport& report) {
  ExportResult result;
  if (!OpenSetForExport(name, report, &result.failure)) return result;
  WriteExportIfRoom(name, form, report, result);
  CloseSetFiles(TheFileSet());
  return result;
}

}  // namespace kv
