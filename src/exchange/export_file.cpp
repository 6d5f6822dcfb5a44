#include "exchange/export_file.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "exchange/csv_form.hpp"
#include "exchange/record_survey.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "store/index_ops.hpp"

namespace kv {

namespace {

// Bytes of the records an export holds at once, to write them in key order.
constexpr size_t kExportBatchBytes = 4 << 20;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The plants of data (records in use that have a name) that the walk of the
// index did not reach.
int32_t PlantsNotReached(DataFile& data, const std::vector<uint8_t>& reached) {
  int32_t missing = 0;
  std::array<uint8_t, edition::RecordBufferSize> bytes{};
  for (int r = 1; r < RecordCount(data); ++r) {
    if (reached[static_cast<size_t>(r)] != 0) continue;
    ReadRecord(data, static_cast<int16_t>(r), bytes);
    const PlantRec record =
        DecodeRecord(std::span<const uint8_t>(bytes.data(), edition::RecordLength));
    if (record.Status == 0 && !HasNoNames(record)) ++missing;
  }
  return missing;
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

void AppendExportLine(std::string& line, const PlantRec& record, ExportForm form) {
  if (form == ExportForm::kCsv) {
    line += CsvRow(record);
    return;
  }
  line += FieldText(record, 1);
  line += '\t';
  line += FieldText(record, 2);
  line += '\t';
  line += FieldText(record, 3);
  if (form == ExportForm::kNamesOnly) return;
  line += '\t';
  for (int field = 4; field <= 31; ++field) {
    const int code = FieldCode(record, field);
    if (form == ExportForm::kCoded) {
      // A code is a byte: at most three digits.
      if (code >= 100) line += static_cast<char>('0' + code / 100);
      if (code >= 10) line += static_cast<char>('0' + code / 10 % 10);
      line += static_cast<char>('0' + code % 10);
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
}

std::string ExportLine(const PlantRec& record, ExportForm form) {
  std::string line;
  AppendExportLine(line, record, form);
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
  // The scientific-name index is walked once, end to end: its pages are read
  // in large blocks. The plants come in key order, which is not the order of
  // their records, so they are read a batch at a time in record order (in
  // large blocks, most of a file at once) and written in key order.
  LoadIndexPages(fs.SciIndex);
  StartBulkTransfer(fs.Data);
  const size_t length = edition::RecordLength;
  const size_t batch_most = std::max<size_t>(1, kExportBatchBytes / length);
  std::vector<int16_t> batch;  // record numbers in key order
  std::vector<size_t> by_record;
  std::vector<uint8_t> records;
  std::string line;
  // Each plant's record, once reached.
  std::vector<uint8_t> reached(static_cast<size_t>(std::max<int16_t>(RecordCount(fs.Data), 1)), 0);
  ResetKeyPosition(fs.SciIndex);
  for (bool more = true; more;) {
    batch.clear();
    int16_t beyond = 0;  // a key of a damaged index naming no record of the file
    while (batch.size() < batch_most) {
      int16_t rec_no = 0;
      IndexKey key;
      StepNextKey(fs.SciIndex, rec_no, key);
      if (!LastOpOK) {
        more = false;
        break;
      }
      if (rec_no >= RecordCount(fs.Data)) {
        beyond = rec_no;
        more = false;
        break;
      }
      batch.push_back(rec_no);
    }
    by_record.resize(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) by_record[i] = i;
    std::sort(by_record.begin(), by_record.end(),
              [&](size_t a, size_t b) { return batch[a] < batch[b]; });
    records.resize(batch.size() * length);
    for (size_t i : by_record)
      ReadRecord(fs.Data, batch[i], std::span<uint8_t>(records.data() + i * length, length));
    for (size_t i = 0; i < batch.size(); ++i) {
      const PlantRec record =
          DecodeRecord(std::span<const uint8_t>(records.data() + i * length, length));
      // A key of a damaged index may name a freed record, or one without
      // names: neither holds a plant.
      if (record.Status != 0 || HasNoNames(record)) continue;
      if (reached[static_cast<size_t>(batch[i])]++ != 0) {
        ++result.doubled;
        continue;
      }
      line.clear();
      AppendExportLine(line, record, form);
      writer->WriteLine(line);
      ++counter;
      report.Progress(std::min(counter, total), total);
    }
    // Reading past the end of the file ends in the engine's report, as it
    // did when each plant was read as its key came.
    if (beyond != 0) ReadPlant(fs, beyond);
  }
  result.missing = PlantsNotReached(fs.Data, reached);
  EndBulkTransfer(fs.Data);
  report.EndProgress();
  if (result.missing != 0 || result.doubled != 0) {
    // An index that did not lead to every plant once: no text is put in
    // place, and an earlier text of that name stays as it was.
    writer->Discard();
    ReportAlert(report, kAlertIndexesDamaged);
    result.failure = kAlertIndexesDamaged;
    return;
  }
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
