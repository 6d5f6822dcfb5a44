#include "exchange/set_check.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "exchange/free_chain.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/record_survey.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"
#include "platform/cp437.hpp"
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

// The lines of the answer as they are found, and how the texts of records
// are shown in them.
class Answer {
 public:
  Answer(SetCheckResult& result, bool utf8) : result_(result), utf8_(utf8) {}
  // mended: whether a rebuild cures the problem.
  void Add(const std::string& line, bool mended) {
    result_.problems.push_back(line);
    if (!mended) ++result_.not_mended;
  }
  // The lines of another answer, after these.
  void Append(const SetCheckResult& other) {
    result_.problems.insert(result_.problems.end(), other.problems.begin(), other.problems.end());
    result_.not_mended += other.not_mended;
  }
  std::string Text(std::string_view cp437) const { return Cp437ForTerminal(cp437, utf8_); }
  bool utf8() const { return utf8_; }
  SetCheckStop& stop() { return result_.stop; }

 private:
  SetCheckResult& result_;
  bool utf8_;
};

// Lines of one kind, the first kMaxDetails in full.
class Findings {
 public:
  Findings(Answer& answer, bool mended) : answer_(answer), mended_(mended) {}
  void Add(const std::string& line) {
    if (details_ < kMaxDetails) answer_.Add(line, mended_);
    ++details_;
  }
  void Summarise(const std::string& what) {
    if (details_ > kMaxDetails)
      answer_.Add("... and " + std::to_string(details_ - kMaxDetails) + " more " + what, mended_);
  }

 private:
  Answer& answer_;
  bool mended_;
  int details_ = 0;
};

// Gives up the file without writing its header.
void Release(DataFile& f) {
  if (f.file) f.file->Close();
  f.file.reset();
  f.bulk.reset();
}

// A part of a record at the end of a data file is made a whole record by the
// rebuild, unless the file holds the most records it may; an index file is
// made anew.
void CheckSize(const DataFile& f, const std::string& label, bool data_file, Answer& answer) {
  int64_t size = 0;
  if (f.file->Size(&size) == io::kOk && size % f.record_length != 0) {
    const bool at_limit = data_file && f.record_count >= kMaxRecordCount;
    answer.Add(label + ": its size of " + std::to_string(size) +
                   " bytes is not a whole number of " + std::to_string(f.record_length) +
                   "-byte records" +
                   (at_limit ? "; holding the most records it may, it cannot take the part "
                               "at its end as a record"
                             : ""),
               !at_limit);
  }
  if (f.CountAtClose != f.record_count)
    answer.Add(label + ": the header counts " + std::to_string(f.CountAtClose) +
                   " records at its last close, the file holds " + std::to_string(f.record_count) +
                   ": it was not closed properly",
               true);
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

std::string Quoted(const IndexKey& key, const Answer& answer) {
  std::string_view text = key.view();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return "\"" + answer.Text(text) + "\"";
}

// "3", "3 and 7", "3, 7 and 9".
std::string RecordList(const std::vector<int16_t>& records) {
  std::string text;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0) text += i + 1 == records.size() ? " and " : ", ";
    text += std::to_string(records[i]);
  }
  return text;
}

// Why the survey expected no key for record r of a kind other than a plant.
std::string NotFiledBecause(RecordKind kind) {
  switch (kind) {
    case RecordKind::kFree:
      return "which is free";
    case RecordKind::kDuplicate:
      return "which a rebuild leaves out, another record of its scientific name being kept";
    case RecordKind::kNameless:
      return "which holds no names";
    case RecordKind::kEmpty:
      return "which is empty";
    case RecordKind::kUnread:
      return "which cannot be read";
    case RecordKind::kPlant:
      break;
  }
  return {};
}

// The records of one scientific name and what the rebuild does with them.
void CheckCollisions(DataFile& data, const RecordSurvey& survey, std::string_view set_name,
                     const std::string& label, Answer& answer) {
  Findings collisions(answer, true);
  std::array<uint8_t, edition::RecordBufferSize> buffer{};
  auto read = [&](int16_t n) -> PlantRec {
    if (TryReadRecord(data, n, buffer) != io::kOk) return PlantRec{};
    return DecodeRecord(std::span<const uint8_t>(buffer.data(), edition::RecordLength));
  };
  for (const Collision& c : survey.Collisions()) {
    std::vector<int16_t> all = c.left_out;
    all.insert(std::upper_bound(all.begin(), all.end(), c.kept), c.kept);
    std::string line = label + ": records " + RecordList(all) + " have one scientific name, \"" +
                       answer.Text(ScientificName(read(c.kept))) + "\": a rebuild keeps record " +
                       std::to_string(c.kept) + " and saves " +
                       (c.left_out.size() == 1 ? "record " : "records ") + RecordList(c.left_out) +
                       " in " + DuplicatesFileName(set_name) + " before freeing " +
                       (c.left_out.size() == 1 ? "it" : "them");
    for (int16_t n : all) {
      if (!survey.damaged(n)) continue;
      read(n);
      line += "; record " + std::to_string(n) + " is damaged: " + DamageOf(buffer);
    }
    collisions.Add(line);
  }
  collisions.Summarise("scientific names held by more than one record");
}

// Checks one index against the plants of the survey.
void CheckIndex(std::string_view file_name, bool sci, const RecordSurvey& survey,
                int16_t record_count, Answer& answer) {
  const std::string label = std::string(file_name);
  if (std::string why = UnopenableFile(label, IndexPageLength(MaxKeyLength)); !why.empty()) {
    answer.Add(why, true);
    return;
  }
  IndexFile ix;
  OpenIndexFile(ix, file_name, MaxKeyLength, !sci, OpenMode::kReadOnly);
  if (!LastOpOK) {
    const std::string why = OpenFailure(answer.stop());
    answer.Add(label + why, why != kFileHeldText);
    return;
  }
  CheckSize(ix.pages, label, false, answer);
  // The whole tree is walked twice (its shape, then its keys): read once.
  LoadIndexPages(ix);
  std::vector<std::string> tree = CheckIndexTree(ix, record_count);
  // The tree's lines quote the keys of its pages, which may be any bytes.
  for (const std::string& line : tree) answer.Add(label + ": " + answer.Text(line), true);
  if (!tree.empty()) {
    answer.Add(label + ": keys not compared with the records, the tree being damaged", true);
    Release(ix.pages);
    return;
  }
  auto key_of = [&](int16_t n) -> const IndexKey& {
    return sci ? survey.sci_key(n) : survey.com_key(n);
  };
  std::vector<int> filed(static_cast<size_t>(survey.record_count()), 0);
  Findings wrong(answer, true);
  Findings unread(answer, false);
  ResetKeyPosition(ix);
  for (;;) {
    int16_t rec_no = 0;
    IndexKey key;
    StepNextKey(ix, rec_no, key);
    if (!LastOpOK) break;
    auto named = [&] {
      return label + ": key " + Quoted(key, answer) + " names record " + std::to_string(rec_no) +
             ", ";
    };
    if (rec_no < 1 || rec_no >= survey.record_count()) {
      wrong.Add(named() + "outside the data file");
      continue;
    }
    ++filed[static_cast<size_t>(rec_no)];
    const RecordKind kind = survey.kind(rec_no);
    if (kind == RecordKind::kUnread) {
      unread.Add(named() + NotFiledBecause(kind));
    } else if (kind != RecordKind::kPlant) {
      wrong.Add(named() + NotFiledBecause(kind));
    } else if (key != key_of(rec_no)) {
      wrong.Add(named() + "whose key is " + Quoted(key_of(rec_no), answer));
    }
  }
  wrong.Summarise("keys that do not match their records");
  unread.Summarise("keys naming records that cannot be read");
  Findings missing(answer, true);
  for (int r = 1; r < survey.record_count(); ++r) {
    const auto n = static_cast<int16_t>(r);
    if (survey.kind(n) != RecordKind::kPlant) continue;
    if (filed[static_cast<size_t>(r)] == 0)
      missing.Add(label + ": record " + std::to_string(r) + " (" + Quoted(key_of(n), answer) +
                  ") is not filed");
    else if (filed[static_cast<size_t>(r)] > 1)
      missing.Add(label + ": record " + std::to_string(r) + " is filed " +
                  std::to_string(filed[static_cast<size_t>(r)]) + " times");
  }
  missing.Summarise("records not filed once");
  Release(ix.pages);
}

}  // namespace

SetCheckResult CheckSet(std::string_view name, bool utf8) {
  SetCheckResult result;
  Answer answer(result, utf8);
  const std::string data_name = DataFileName(name);
  if (std::string why = UnopenableFile(data_name, edition::RecordLength); !why.empty()) {
    answer.Add(why, false);
    return result;
  }
  DataFile data;
  OpenDataFile(data, data_name, edition::RecordLength, OpenMode::kReadOnly);
  if (!LastOpOK) {
    answer.Add(data_name + OpenFailure(result.stop), false);
    if (result.stop == SetCheckStop::kNone) result.stop = SetCheckStop::kNoDataFile;
    return result;
  }
  CheckSize(data, data_name, true, answer);
  // The records are read once, in large blocks: for the survey and for the
  // free chain's check, whose findings come first.
  StartBulkTransfer(data);
  RecordSurvey survey(data.record_count);
  SetCheckResult of_records;
  Answer records(of_records, answer.utf8());
  Findings unreadable(records, false);
  Findings codes(records, false);
  std::array<uint8_t, edition::RecordBufferSize> buffer{};
  for (int r = 1; r < data.record_count; ++r) {
    const auto n = static_cast<int16_t>(r);
    if (TryReadRecord(data, n, buffer) != io::kOk) {
      unreadable.Add(data_name + ": record " + std::to_string(r) + " cannot be read");
      continue;
    }
    survey.Take(n, buffer);
    const RecordKind kind = survey.kind(n);
    if (kind == RecordKind::kFree) continue;
    // A plant's codes beyond their lists mark it damaged: an intact one has
    // none to list.
    if ((kind == RecordKind::kPlant || kind == RecordKind::kDuplicate) && !survey.damaged(n))
      continue;
    const std::vector<CodeOutOfRange> beyond = CodesOutOfRange(buffer);
    if (beyond.empty()) continue;
    const PlantRec rec =
        DecodeRecord(std::span<const uint8_t>(buffer.data(), edition::RecordLength));
    for (const CodeOutOfRange& code : beyond) {
      std::string which = "record " + std::to_string(r);
      if (!HasNoNames(rec)) which += " (\"" + answer.Text(ScientificName(rec)) + "\")";
      codes.Add(data_name + ": " + which + ": " + DescribeCode(code));
    }
  }
  for (const std::string& line : CheckFreeChainAgainst(data, survey.FreeRecords()))
    answer.Add(data_name + ": " + line, true);
  unreadable.Summarise("records that cannot be read");
  codes.Summarise("codes beyond their lists");
  answer.Append(of_records);
  Findings nameless(answer, false);
  Findings empty(answer, true);
  for (int r = 1; r < data.record_count; ++r) {
    const RecordKind kind = survey.kind(static_cast<int16_t>(r));
    if (kind == RecordKind::kNameless)
      nameless.Add(data_name + ": record " + std::to_string(r) +
                   " holds no names, so no search reaches it, yet its other bytes are not all "
                   "0: a rebuild leaves it out of the indexes");
    else if (kind == RecordKind::kEmpty)
      empty.Add(data_name + ": record " + std::to_string(r) +
                " is empty, every byte after its status word 0: a rebuild frees it");
  }
  nameless.Summarise("records without names");
  empty.Summarise("empty records");
  CheckCollisions(data, survey, name, data_name, answer);
  const int16_t record_count = data.record_count;
  Release(data);
  CheckIndex(SciIndexName(name), true, survey, record_count, answer);
  CheckIndex(ComIndexName(name), false, survey, record_count, answer);
  return result;
}

std::vector<std::string> CheckFileSet(std::string_view name, SetCheckStop* stop) {
  SetCheckResult result = CheckSet(name);
  if (stop != nullptr) *stop = result.stop;
  return std::move(result.problems);
}

}  // namespace kv
