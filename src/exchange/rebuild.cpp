#include "exchange/rebuild.hpp"

#include "exchange/free_chain.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"
#include "store/index_ops.hpp"

namespace kv {

namespace {

// The rebuild; check_chain false for the new set that an import or a merge
// has just written, whose records are all in use and whose chain is empty,
// so that holding the chain against the records would read the whole file
// only to find nothing.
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
  // The data file is read from end to end in large blocks: for the free
  // chain, which the duplicates join and which sets the meter's total, then
  // for the keys.
  StartBulkTransfer(data);
  // Duplicates are freed onto the chain, so it must be sound before the keys
  // go in.
  if (check_chain && !CheckFreeChainAgainstRecords(data).empty()) {
    RebuildFreeChain(data);
    result.chain_rebuilt = true;
  }
  AddAllKeys(data, report, result);
  EndBulkTransfer(data);
  CloseSetFiles(fs);
  return result;
}

}  // namespace

RebuildResult RebuildIndexes(std::string_view name, ExchangeReport& report) {
  return Rebuild(name, report, /*check_chain=*/true);
}

void AddAllKeys(DataFile& data, ExchangeReport& report, RebuildResult& result) {
  FileSet& fs = TheFileSet();
  report.BeginProgress(MiscTexts[misc::kRebuilding].view());
  const int32_t total = LiveRecordCount(data);
  int32_t keys_added = 0;
  int16_t duplicates = 0;
  const int16_t count = RecordCount(data);
  for (int r = 1; r < count; ++r) {
    const auto rec_no = static_cast<int16_t>(r);
    ReadRecord(data, rec_no, RecordBuffer);
    const PlantRec rec =
        DecodeRecord(std::span<const uint8_t>(RecordBuffer.data(), edition::RecordLength));
    if (rec.Status != 0) continue;
    IndexKey key = MakeSciKey(rec);
    int16_t n = rec_no;
    InsertKey(fs.SciIndex, n, key);
    if (LastOpOK) {
      key = MakeComKey(rec.CommonName.view());
      n = rec_no;
      InsertKey(fs.ComIndex, n, key);
      ++keys_added;
      report.Progress(keys_added, total);
    } else {
      FreeRecord(data, rec_no);
      ++duplicates;
    }
  }
  if (duplicates > 0) ReportCountAlert(report, kAlertDuplicatesDeleted, duplicates);
  report.EndProgress();
  result.keys_added = keys_added;
  result.duplicates = duplicates;
}

RebuildResult FinishNewSet(std::string_view name, ExchangeReport& report, int32_t left_out) {
  CloseDataFile(TheFileSet().Data);
  if (left_out > 0) ReportCountAlert(report, kAlertRecordsLeftOut, left_out);
  return Rebuild(name, report, /*check_chain=*/false);
}

}  // namespace kv
