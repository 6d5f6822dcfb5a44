#include "exchange/set_check.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "exchange/free_chain.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "store/data_file.hpp"
#include "store/index_file.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"

namespace kv {

namespace {

// Detailed lines of one kind kept per file; the rest are counted.
constexpr int kMaxDetails = 10;

class Findings {
 public:
  explicit Findings(std::vector<std::string>& out) : out_(out) {}
  void Add(const std::string& line) {
    if (details_ < kMaxDetails) out_.push_back(line);
    ++details_;
  }
  void Summarise(const std::string& what) {
    if (details_ > kMaxDetails)
      out_.push_back("... and " + std::to_string(details_ - kMaxDetails) + " more " + what);
  }

 private:
  std::vector<std::string>& out_;
  int details_ = 0;
};

// Gives up the file without writing its header.
void Release(DataFile& f) {
  if (f.file) f.file->Close();
  f.file.reset();
  f.bulk.reset();
}

void CheckSize(const DataFile& f, const std::string& label, std::vector<std::string>& out) {
  int64_t size = 0;
  if (f.file->Size(&size) == io::kOk && size % f.record_length != 0)
    out.push_back(label + ": its size of " + std::to_string(size) +
                  " bytes is not a whole number of " + std::to_string(f.record_length) +
                  "-byte records");
  if (f.CountAtClose != f.record_count)
    out.push_back(label + ": the header counts " + std::to_string(f.CountAtClose) +
                  " records at its last close, the file holds " + std::to_string(f.record_count) +
                  ": it was not closed properly");
}

// What keeps the engine from opening file name at all, read without it: a
// file shorter than its header record, or longer than the record numbers
// reach. Empty when the file is missing (the engine's open says so) or
// can be opened.
std::string UnopenableFile(const std::string& name, int record_length) {
  std::unique_ptr<BlockFile> file;
  if (Services().files->OpenFile(name, OpenMode::kReadOnly, &file) != io::kOk) return {};
  int64_t size = 0;
  const int code = file->Size(&size);
  file->Close();
  if (code != io::kOk) return name + ": its size cannot be read";
  if (size < record_length)
    return name + ": " + std::to_string(size) + " bytes, shorter than its header record";
  if (size / record_length > kMaxRecordCount)
    return name + ": more than " + std::to_string(kMaxRecordCount) + " records";
  return {};
}

// Why the last open failed, as the end of a line about that file; a file
// that exists but is held sets stop.
std::string OpenFailure(SetCheckStop& stop) {
  if (LastIOCode != io::kAccessDenied && LastIOCode != io::kLocked) return ": not found";
  stop = SetCheckStop::kFileHeld;
  return std::string(LastIOCode == io::kLocked ? kFileHeldText : kFileDeniedText);
}

// The live records of the data file by record number, with the keys they
// must be filed under, each kind apart: one index is checked at a time, in
// key order, so its keys are best kept close together.
struct LiveRecords {
  std::vector<uint8_t> live;  // 1 for a live record
  std::vector<IndexKey> sci;
  std::vector<IndexKey> com;
};

std::string Quoted(const IndexKey& key) {
  std::string_view text = key.view();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return "\"" + std::string(text) + "\"";
}

// Checks one index against the live records.
void CheckIndex(std::string_view file_name, bool sci, const LiveRecords& records,
                int16_t record_count, std::vector<std::string>& out, SetCheckStop& stop) {
  const std::vector<IndexKey>& keys = sci ? records.sci : records.com;
  const std::string label = std::string(file_name);
  if (std::string why = UnopenableFile(label, IndexPageLength(MaxKeyLength)); !why.empty()) {
    out.push_back(why);
    return;
  }
  IndexFile ix;
  OpenIndexFile(ix, file_name, MaxKeyLength, !sci, OpenMode::kReadOnly);
  if (!LastOpOK) {
    out.push_back(label + OpenFailure(stop));
    return;
  }
  CheckSize(ix.pages, label, out);
  // The whole tree is walked twice (its shape, then its keys): read once.
  LoadIndexPages(ix);
  std::vector<std::string> tree = CheckIndexTree(ix, record_count);
  for (const std::string& line : tree) out.push_back(label + ": " + line);
  if (!tree.empty()) {
    out.push_back(label + ": keys not compared with the records, the tree being damaged");
    Release(ix.pages);
    return;
  }
  std::vector<int> filed(records.live.size(), 0);
  Findings wrong(out);
  ResetKeyPosition(ix);
  for (;;) {
    int16_t rec_no = 0;
    IndexKey key;
    StepNextKey(ix, rec_no, key);
    if (!LastOpOK) break;
    const auto r = static_cast<size_t>(rec_no);
    if (rec_no < 1 || r >= records.live.size()) {
      wrong.Add(label + ": key " + Quoted(key) + " names record " + std::to_string(rec_no) +
                ", outside the data file");
      continue;
    }
    ++filed[r];
    if (records.live[r] == 0) {
      wrong.Add(label + ": key " + Quoted(key) + " names record " + std::to_string(rec_no) +
                ", which is free");
    } else if (key != keys[r]) {
      wrong.Add(label + ": key " + Quoted(key) + " names record " + std::to_string(rec_no) +
                ", whose key is " + Quoted(keys[r]));
    }
  }
  wrong.Summarise("keys that do not match their records");
  Findings missing(out);
  for (size_t r = 1; r < records.live.size(); ++r) {
    if (records.live[r] == 0) continue;
    if (filed[r] == 0)
      missing.Add(label + ": record " + std::to_string(r) + " (" + Quoted(keys[r]) +
                  ") is not filed");
    else if (filed[r] > 1)
      missing.Add(label + ": record " + std::to_string(r) + " is filed " +
                  std::to_string(filed[r]) + " times");
  }
  missing.Summarise("records not filed once");
  Release(ix.pages);
}

}  // namespace

std::vector<std::string> CheckFileSet(std::string_view name, SetCheckStop* stop_out) {
  SetCheckStop ignored = SetCheckStop::kNone;
  SetCheckStop& stop = stop_out != nullptr ? *stop_out : ignored;
  stop = SetCheckStop::kNone;
  std::vector<std::string> out;
  const std::string data_name = DataFileName(name);
  if (std::string why = UnopenableFile(data_name, edition::RecordLength); !why.empty()) {
    out.push_back(why);
    return out;
  }
  DataFile data;
  OpenDataFile(data, data_name, edition::RecordLength, OpenMode::kReadOnly);
  if (!LastOpOK) {
    out.push_back(data_name + OpenFailure(stop));
    if (stop == SetCheckStop::kNone) stop = SetCheckStop::kNoDataFile;
    return out;
  }
  CheckSize(data, data_name, out);
  // The records are read once, in large blocks: for their keys and for the
  // free chain's check, whose findings come first.
  StartBulkTransfer(data);
  const auto slots = static_cast<size_t>(std::max<int16_t>(data.record_count, 1));
  LiveRecords records{std::vector<uint8_t>(slots, 0), std::vector<IndexKey>(slots),
                      std::vector<IndexKey>(slots)};
  std::vector<int16_t> free_records;
  std::vector<std::string> unreadable;
  std::array<uint8_t, edition::RecordBufferSize> buffer{};
  for (int r = 1; r < data.record_count; ++r) {
    if (TryReadRecord(data, static_cast<int16_t>(r), buffer) != io::kOk) {
      unreadable.push_back(data_name + ": record " + std::to_string(r) + " cannot be read");
      continue;
    }
    const PlantRec rec =
        DecodeRecord(std::span<const uint8_t>(buffer.data(), edition::RecordLength));
    if (rec.Status != 0) {
      free_records.push_back(static_cast<int16_t>(r));
      continue;
    }
    const auto at = static_cast<size_t>(r);
    records.live[at] = 1;
    records.sci[at] = MakeSciKey(rec);
    records.com[at] = MakeComKey(rec.CommonName.view());
    TruncateKey(records.sci[at], MaxKeyLength);
    TruncateKey(records.com[at], MaxKeyLength);
  }
  for (const std::string& line : CheckFreeChainAgainst(data, free_records))
    out.push_back(data_name + ": " + line);
  out.insert(out.end(), unreadable.begin(), unreadable.end());
  const int16_t record_count = data.record_count;
  Release(data);
  CheckIndex(SciIndexName(name), true, records, record_count, out, stop);
  CheckIndex(ComIndexName(name), false, records, record_count, out, stop);
  return out;
}

}  // namespace kv
