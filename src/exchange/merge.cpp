/*
 * Builds a new set by appending the live records of old sets, one set after another, to one data
 * file that stays open in the file set's data handle between calls. MergeResult carries the state
 * along: created tells whether that file exists yet, and failure ends the merge, while a refused
 * old set is only counted. FinishMerge must come last, since the copying files no keys.
 */
#include "exchange/merge.hpp"

#include <array>

#include "exchange/record_limit.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "store/byte_order.hpp"

namespace kv {

bool CreateMergeSet(std::string_view new_name, ExchangeReport& report, MergeResult& result) {
  CreateDataFile(TheFileSet().Data, DataFileName(new_name), edition::RecordLength);
  result.created = LastOpOK;
  if (LastOpOK) return true;
  result.failure = static_cast<AlertNo>(SetFileAlert(kAlertProblemsOpeningData));
  ReportAlert(report, result.failure);
  return false;
}

AlertNo MergeOldSet(std::string_view new_name, std::string_view old_name, ExchangeReport& report,
                    MergeResult& result) {
  // Case is ignored, so a merge into OAKS also refuses oaks, before any file is opened.
  if (EqualIgnoringCase(old_name, new_name)) {
    ReportAlert(report, kAlertMergeWithItself);
    ++result.refused_sets;
    return kAlertMergeWithItself;
  }
  DataFile old;
  OpenDataFile(old, DataFileName(old_name), edition::RecordLength);
  if (!LastOpOK) {
    const auto alert = static_cast<AlertNo>(SetFileAlert(kAlertProblemsOpeningData));
    ReportAlert(report, alert);
    ++result.refused_sets;
    return alert;
  }
  if (!result.created && !CreateMergeSet(new_name, report, result)) {
    CloseDataFile(old);
    return result.failure;
  }
  CopyLiveRecords(old, TheFileSet().Data, report, result);
  CloseDataFile(old);
  ++result.merged_sets;
  return 0;
}

void CopyLiveRecords(DataFile& old, DataFile& new_data, ExchangeReport& report,
                     MergeResult& result) {
  report.BeginProgress(MiscTexts[misc::kMerging].view());
  // With 40 live records in the new file and 60 in the old, the meter runs from 41 to 100 of 100.
  int32_t counter = LiveRecordCount(new_data);
  const int32_t total = LiveRecordCount(old) + LiveRecordCount(new_data);
  const int16_t count = RecordCount(old);
  // The engine's RecordBuffer carries free-chain links; the copy goes
  // through a buffer of its own.
  std::array<uint8_t, edition::RecordLength> record{};
  StartBulkTransfer(old);
  StartBulkTransfer(new_data);
  for (int r = 1; r < count; ++r) {
    ReadRecord(old, static_cast<int16_t>(r), record);
    if (GetInt16LE(record.data()) != 0) continue;
    // The loop goes on when the file is full, so that left_out counts every live record that found
    // no room.
    if (DataFileFull(new_data)) {
      ++result.left_out;
      continue;
    }
    int16_t n = 0;
    StoreNewRecord(new_data, n, record);
    ++result.copied;
    ++counter;
    report.Progress(std::min(counter, total), total);
  }
  EndBulkTransfer(new_data);
  EndBulkTransfer(old);
  report.EndProgress();
}

void FinishMerge(std::string_view new_name, ExchangeReport& report, MergeResult& result) {
  // When every old set was refused there is no data file to close or index, and rebuild keeps its
  // defaults.
  if (result.created) result.rebuild = FinishNewSet(new_name, report, result.left_out);
}

MergeResult MergeSets(std::string_view new_name, std::span<const std::string> old_names,
                      ExchangeReport& report) {
  MergeResult result;
  for (const std::string& old_name : old_names) {
    MergeOldSet(new_name, old_name, report, result);
    // Tests failure, not the returned alert, so a refused set does not stop the ones after it.
    if (result.failure != 0) return result;
  }
  FinishMerge(new_name, report, result);
  return result;
}

}  // namespace kv
