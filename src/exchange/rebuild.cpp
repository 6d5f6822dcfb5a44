#include "exchange/rebuild.hpp"

#include <array>
#include <memory>

#include "exchange/export_file.hpp"
#include "exchange/free_chain.hpp"
#include "exchange/record_survey.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "store/index_ops.hpp"

namespace kv {

namespace {

// The name of a file without its directory ("OAKS.DUP" of "C:\PLANTS\OAKS.DUP").
std::string_view BaseName(std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// A data file whose size is not a whole number of records ends in part of a
// record, which the engine does not count and the next record added at the
// end would overwrite. The part is made a whole record by zeros after it;
// it then counts as any other (free, a plant, a record without names), and
// none of its bytes is lost. A file that holds the most records it may
// keeps the part as it is: no record can be added there.
void CompletePartialRecord(DataFile& data, RebuildResult& result) {
  int64_t size = 0;
  if (data.file->Size(&size) != io::kOk) return;
  const int64_t length = data.record_length;
  result.partial_bytes = static_cast<int32_t>(size % length);
  if (result.partial_bytes == 0 || data.record_count >= kMaxRecordCount) return;
  const int16_t n = data.record_count;
  std::array<uint8_t, edition::RecordBufferSize> record{};
  LastIOCode = static_cast<int16_t>(data.file->ReadAt(
      static_cast<int64_t>(n) * length, record.data(), static_cast<size_t>(result.partial_bytes)));
  CheckIO(data, n);
  ++data.record_count;
  WriteRecord(data, n, record);
  result.partial_completed = true;
}

// Every record of data, surveyed in record order.
RecordSurvey SurveyRecords(DataFile& data) {
  RecordSurvey survey(RecordCount(data));
  std::array<uint8_t, edition::RecordBufferSize> record{};
  for (int r = 1; r < RecordCount(data); ++r) {
    const auto n = static_cast<int16_t>(r);
    ReadRecord(data, n, record);
    survey.Take(n, record);
  }
  return survey;
}

// Appends a coded line for each duplicate of survey to the text file
// file_name. True when every line is in the file, synced with the directory
// that names it: a power cut after the records are freed finds them there.
bool SaveDuplicates(const std::string& file_name, DataFile& data, const RecordSurvey& survey) {
  FileSystem& files = *Services().files;
  std::unique_ptr<TextWriter> writer;
  if (AppendTextFile(files, file_name, &writer) != io::kOk) return false;
  std::array<uint8_t, edition::RecordBufferSize> record{};
  for (int r = 1; r < survey.record_count(); ++r) {
    const auto n = static_cast<int16_t>(r);
    if (survey.kind(n) != RecordKind::kDuplicate) continue;
    ReadRecord(data, n, record);
    writer->WriteLine(
        ExportLine(DecodeRecord(std::span<const uint8_t>(record.data(), edition::RecordLength)),
                   ExportForm::kCoded));
  }
  return writer->Sync() == io::kOk && writer->Close() == io::kOk &&
         files.SyncDirectory(file_name) == io::kOk;
}

// The rebuild; check_chain false for the new set that an import or a merge
// has just written, whose records were all appended and whose chain is
// empty.
RebuildResult Rebuild(std::string_view name, ExchangeReport& report, bool check_chain) {
  RebuildResult result;
  FileSet& fs = TheFileSet();
  // The set's own data handle is free: no set is open.
  DataFile& data = fs.Data;
  OpenDataFile(data, DataFileName(name), edition::RecordLength);
  if (!LastOpOK) {
    result.failure = static_cast<AlertNo>(SetFileAlert(kAlertOpenDataFile));
    ReportAlert(report, result.failure);
    return result;
  }
  // The new indexes are built beside the old ones, which they replace only
  // once complete: until then, and when the rebuild cannot finish, the old
  // files stay as they were.
  CreateIndexFile(fs.SciIndex, SciIndexName(name), MaxKeyLength, false, CreateMode::kReplacement);
  if (!LastOpOK) {
    result.failure = static_cast<AlertNo>(SetFileAlert(kAlertOpenSciIndex));
    ReportAlert(report, result.failure);
    CloseDataFile(data);
    return result;
  }
  CreateIndexFile(fs.ComIndex, ComIndexName(name), MaxKeyLength, true, CreateMode::kReplacement);
  if (!LastOpOK) {
    result.failure = static_cast<AlertNo>(SetFileAlert(kAlertOpenComIndex));
    ReportAlert(report, result.failure);
    CloseDataFile(data);
    DropIndexFile(fs.SciIndex);
    return result;
  }
  CompletePartialRecord(data, result);
  // The data file is read from end to end once, in large blocks, for the
  // survey; the free chain is held against the free records it found.
  StartBulkTransfer(data);
  const RecordSurvey survey = SurveyRecords(data);
  // The duplicates are written out in full before any of them is freed.
  const std::string saved_in = DuplicatesFileName(name);
  const bool saved =
      survey.count(RecordKind::kDuplicate) > 0 && SaveDuplicates(saved_in, data, survey);
  // Records are freed onto the chain, so it must be sound before the keys go
  // in.
  if (check_chain && !CheckFreeChainAgainst(data, survey.FreeRecords()).empty()) {
    RebuildFreeChain(data);
    result.chain_rebuilt = true;
  }
  AddAllKeys(data, survey, saved ? BaseName(saved_in) : std::string_view{}, report, result);
  EndBulkTransfer(data);
  CloseSetFiles(fs);
  return result;
}

}  // namespace

std::string DuplicatesFileName(std::string_view name) { return std::string(name) + ".DUP"; }

bool RebuildLeftDamage(const RebuildResult& result) {
  return (result.duplicates > 0 && !result.duplicates_saved) || result.nameless > 0 ||
         (result.partial_bytes > 0 && !result.partial_completed);
}

RebuildResult RebuildIndexes(std::string_view name, ExchangeReport& report) {
  return Rebuild(name, report, /*check_chain=*/true);
}

void AddAllKeys(DataFile& data, const RecordSurvey& survey, std::string_view saved_in,
                ExchangeReport& report, RebuildResult& result) {
  const bool free_duplicates = !saved_in.empty();
  FileSet& fs = TheFileSet();
  report.BeginProgress(MiscTexts[misc::kRebuilding].view());
  const int32_t total = survey.in_use();
  for (int r = 1; r < survey.record_count(); ++r) {
    const auto rec_no = static_cast<int16_t>(r);
    switch (survey.kind(rec_no)) {
      case RecordKind::kPlant: {
        // The survey keeps one plant of each scientific-name key, so the
        // insertion finds none before it.
        IndexKey key = survey.sci_key(rec_no);
        int16_t n = rec_no;
        InsertKey(fs.SciIndex, n, key);
        if (!LastOpOK) break;
        key = survey.com_key(rec_no);
        n = rec_no;
        InsertKey(fs.ComIndex, n, key);
        ++result.keys_added;
        report.Progress(result.keys_added, total);
        break;
      }
      case RecordKind::kDuplicate:
        ++result.duplicates;
        if (free_duplicates) FreeRecord(data, rec_no);
        break;
      case RecordKind::kEmpty:
        FreeRecord(data, rec_no);
        ++result.empty_freed;
        break;
      case RecordKind::kNameless:
        ++result.nameless;
        break;
      case RecordKind::kUnread:
      case RecordKind::kFree:
        break;
    }
  }
  result.duplicates_saved = result.duplicates > 0 && free_duplicates;
  if (result.duplicates_saved) {
    ReportCountAlert(report, kAlertDuplicatesDeleted, result.duplicates);
    ReportAlertWith(report, kAlertDuplicatesSaved, saved_in);
  } else if (result.duplicates > 0) {
    ReportCountAlert(report, kAlertDuplicatesKept, result.duplicates);
  }
  if (result.nameless > 0) ReportCountAlert(report, kAlertRecordsWithoutNames, result.nameless);
  if (result.partial_bytes > 0 && !result.partial_completed)
    ReportAlert(report, kAlertPartialRecordLeft);
  report.EndProgress();
}

RebuildResult FinishNewSet(std::string_view name, ExchangeReport& report, int32_t left_out) {
  CloseDataFile(TheFileSet().Data);
  if (left_out > 0) ReportCountAlert(report, kAlertRecordsLeftOut, left_out);
  return Rebuild(name, report, /*check_chain=*/false);
}

}  // namespace kv
