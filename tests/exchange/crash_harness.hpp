// Crash tests of a file set: a scripted series of adds, modifies and deletes
// over the file-set core, cut at a given write by a fault-injecting file
// system, and the checks that the set left behind must pass.
//
// A plant of the script is known by a number, kept in its first note line;
// its version decides its names, so that a modify changes both keys. The
// model holds, for every plant, the version that its last finished step left
// (or none once deleted); the step under way at the cut may have landed or
// not, and either outcome is sound.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/exchange_report.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/set_check.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/file_doubles.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "store/byte_order.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"

namespace kv::reliability_test {

struct Step {
  enum Kind { kOpen, kClose, kAdd, kModify, kDelete };
  Kind kind;
  int plant = 0;  // kAdd, kModify, kDelete
};

// Plant number -> version; a plant absent from the map is not in the set.
using SetModel = std::map<int, int>;

// The plant's record at a version. The genus carries the plant's number, so
// scientific names never collide; the species and the common name follow the
// version, and common names repeat across plants (duplicate keys).
inline PlantRec ScriptPlant(int plant, int version) {
  static const char* const kNouns[] = {"Maple", "Oak", "Ash", "Elm"};
  char genus[16];
  std::snprintf(genus, sizeof genus, "Gen%04d", plant);
  const char* species = version % 2 == 0 ? "alba" : "rubra";
  PlantRec rec{};
  if (FieldCapacity(1) == 15) {  // genus and species in fields of their own
    SetFieldText(rec, 1, genus);
    SetFieldText(rec, 2, species);
  } else {
    SetFieldText(rec, 1, std::string(genus) + " " + species);
  }
  rec.CommonName = "V" + std::to_string(version) + " " + kNouns[(plant + version) % 4];
  SetFieldText(rec, 32, "plant " + std::to_string(plant) + " version " + std::to_string(version));
  return rec;
}

// The plant number and version of a record made by ScriptPlant; false for
// any other record.
inline bool PlantOf(const PlantRec& rec, int* plant, int* version) {
  const std::string note(FieldText(rec, 32));
  return std::sscanf(note.c_str(), "plant %d version %d", plant, version) == 2;
}

// The set the script starts from: plants 0 to initial - 1 at version 0,
// written and closed.
inline std::vector<Step> SetupScript(int initial) {
  std::vector<Step> steps;
  for (int p = 0; p < initial; ++p) steps.push_back({Step::kAdd, p});
  steps.push_back({Step::kClose});
  return steps;
}

// Two sessions on that set, each opened and closed: the first adds new plants
// while it deletes and modifies old ones and ends with deletes, the second
// reuses the records the first left free and changes some of the new plants.
inline std::vector<Step> SessionScript(int initial) {
  std::vector<Step> steps{{Step::kOpen}};
  const int added = initial / 2;
  for (int k = 0; k < added; ++k) {
    steps.push_back({Step::kAdd, initial + k});
    if (k % 3 == 0) steps.push_back({Step::kDelete, 2 * k});
    if (k % 3 == 1) steps.push_back({Step::kModify, 2 * k + 1});
  }
  // Records freed last stay on the free chain over the close.
  for (int k = 0; k < added / 3; ++k) steps.push_back({Step::kDelete, 6 * k + 3});
  steps.push_back({Step::kClose});
  steps.push_back({Step::kOpen});
  for (int k = 0; k < added / 3; ++k) {
    steps.push_back({Step::kAdd, initial + added + k});
    if (k % 2 == 0) steps.push_back({Step::kDelete, initial + k});
    if (k % 2 == 1) steps.push_back({Step::kModify, initial + k});
  }
  steps.push_back({Step::kClose});
  return steps;
}

// The record number of a plant in the open set, found through its
// scientific-name key as the record commands find it; 0 when not filed.
inline int16_t FindPlant(FileSet& fs, int plant, int version) {
  IndexKey key = MakeSciKey(ScriptPlant(plant, version));
  int16_t rec_no = 0;
  FindExactKey(fs.SciIndex, rec_no, key);
  return LastOpOK ? rec_no : 0;
}

// Runs one step on fs (a set of name base); the model follows once it is
// done. Add, modify and delete keep the data file and both indexes in step in
// the order the record commands do, and end, as they do, with the set
// completed on disk.
inline void RunStep(FileSet& fs, const std::string& base, const Step& step, SetModel& model) {
  switch (step.kind) {
    case Step::kOpen:
      if (OpenSetFiles(fs, base) != 0) throw std::runtime_error("the set would not open");
      return;
    case Step::kClose:
      CloseSetFiles(fs);
      return;
    case Step::kAdd:
      StorePlant(fs, ScriptPlant(step.plant, 0));
      FlushSetFiles(fs);
      model[step.plant] = 0;
      return;
    case Step::kModify: {
      const int version = model.at(step.plant);
      const int16_t n = FindPlant(fs, step.plant, version);
      if (n == 0) throw std::runtime_error("plant to modify not filed");
      const PlantRec old_rec = ScriptPlant(step.plant, version);
      const PlantRec new_rec = ScriptPlant(step.plant, version + 1);
      RekeyPlant(fs, n, old_rec, new_rec);
      FlushSetFiles(fs);
      model[step.plant] = version + 1;
      return;
    }
    case Step::kDelete: {
      const int version = model.at(step.plant);
      const int16_t n = FindPlant(fs, step.plant, version);
      if (n == 0) throw std::runtime_error("plant to delete not filed");
      ErasePlant(fs, n, ScriptPlant(step.plant, version));
      FlushSetFiles(fs);
      model.erase(step.plant);
      return;
    }
  }
}

// Lets go of a set's files as the end of the process does: no header and no
// cached page is written, and the files' locks go with them.
inline void AbandonFileSet(FileSet& fs) {
  fs.Data.file.reset();
  fs.SciIndex.pages.file.reset();
  fs.ComIndex.pages.file.reset();
  ResetPageCache();
}

// What the script's run left when it stopped.
struct ScriptRun {
  SetModel done;                      // after every finished step
  std::optional<SetModel> under_way;  // after the step under way as well, if any
  int optional_from = 1 << 30;        // plants from this number may be there or not
  bool killed = false;                // stopped by the kill
  std::string halt_report;            // stopped by the engine's report
  // What was counted by the end of each finished step, when counted.
  std::vector<int64_t> step_ends;
};

// Runs steps from model until they end or the program stops (the file
// system's kill, or the engine's report); afterwards nothing of fs is open or
// cached, and nothing was written after the stop. With count, notes what it
// counts (the file system's writes, say) at the end of every finished step.
inline ScriptRun RunScript(FileSet& fs, const std::string& base, const std::vector<Step>& steps,
                           SetModel model, const std::function<int64_t()>& count = {}) {
  ScriptRun run;
  run.done = model;
  for (const Step& step : steps) {
    SetModel next = run.done;
    try {
      RunStep(fs, base, step, next);
    } catch (const ProgramKilled&) {
      run.killed = true;
    } catch (const ProgramHalt&) {
      run.halt_report = HaltReport();
    }
    if (run.killed || !run.halt_report.empty()) {
      // The step's own change may or may not have landed.
      SetModel after = run.done;
      switch (step.kind) {
        case Step::kAdd:
          after[step.plant] = 0;
          break;
        case Step::kModify:
          after[step.plant] = run.done.at(step.plant) + 1;
          break;
        case Step::kDelete:
          after.erase(step.plant);
          break;
        case Step::kOpen:
        case Step::kClose:
          break;
      }
      if (after != run.done) run.under_way = after;
      AbandonFileSet(fs);
      return run;
    }
    run.done = next;
    if (count) run.step_ends.push_back(count());
  }
  return run;
}

// Runs a whole-file job while its writes are cut; answers whether the cut
// stopped it: by the kill, or by the engine's report of the failed write
// (which is then cleared).
inline bool StoppedByCut(const std::function<void()>& job) {
  try {
    job();
  } catch (const ProgramKilled&) {
    return true;
  } catch (const ProgramHalt&) {
    const bool write_failed = HaltReport().rfind("File engine I/O error 240\n", 0) == 0;
    ClearHaltReport();
    return write_failed;
  }
  return false;
}

// The checks of an open set after a stop. Each problem is one line:
// data_problems are plants lost, changed, doubled or come back;
// index_problems anything by which an index disagrees with the data file or
// breaks its own rules. The set is left open.
struct SetCheck {
  std::vector<std::string> data_problems;
  std::vector<std::string> index_problems;
  SetModel found;  // the plants the data file holds
};

// Whether the index holds the entry (key, rec_no): the first entry of the
// key, then those after it with the same key (duplicates).
inline bool HasEntry(IndexFile& ix, const IndexKey& key, int16_t rec_no) {
  int16_t r = 0;
  IndexKey at = key;
  FindExactKey(ix, r, at);
  for (int steps = 0; LastOpOK && at == key && steps <= kMaxRecordCount; ++steps) {
    if (r == rec_no) return true;
    StepNextKey(ix, r, at);
  }
  return false;
}

// Entries of the index from first to last.
inline int CountEntries(IndexFile& ix) {
  ResetKeyPosition(ix);
  int count = 0;
  int16_t r = 0;
  IndexKey key;
  for (StepNextKey(ix, r, key); LastOpOK; StepNextKey(ix, r, key)) {
    if (++count > kMaxRecordCount) break;  // a loop: reported by the tree check
  }
  return count;
}

inline SetCheck CheckSetAgainst(FileSet& fs, const ScriptRun& run) {
  SetCheck check;
  auto data_problem = [&](const std::string& text) { check.data_problems.push_back(text); };
  auto index_problem = [&](const std::string& text) { check.index_problems.push_back(text); };

  // The data file: every live record one of the script's plants, each once.
  std::map<int, int16_t> record_of;
  const int16_t count = RecordCount(fs.Data);
  std::array<uint8_t, edition::RecordBufferSize> bytes{};
  int live = 0;
  for (int16_t n = 1; n < count; ++n) {
    if (TryReadRecord(fs.Data, n, bytes) != io::kOk) {
      data_problem("record " + std::to_string(n) + " cannot be read");
      continue;
    }
    if (GetInt16LE(bytes.data()) != 0) continue;
    ++live;
    const PlantRec rec =
        DecodeRecord(std::span<const uint8_t>(bytes.data(), edition::RecordLength));
    int plant = 0, version = 0;
    if (!PlantOf(rec, &plant, &version)) {
      data_problem("record " + std::to_string(n) + " holds no plant of the script");
      continue;
    }
    if (record_of.count(plant) != 0) {
      data_problem("plant " + std::to_string(plant) + " stands in records " +
                   std::to_string(record_of[plant]) + " and " + std::to_string(n));
      continue;
    }
    record_of[plant] = n;
    check.found[plant] = version;
  }
  SetModel compared = check.found;
  std::erase_if(compared, [&](const auto& entry) { return entry.first >= run.optional_from; });
  const bool as_done = compared == run.done;
  const bool as_under_way = run.under_way && compared == *run.under_way;
  if (!as_done && !as_under_way) {
    std::set<int> plants;
    for (const auto& [p, v] : run.done) plants.insert(p);
    for (const auto& [p, v] : compared) plants.insert(p);
    if (run.under_way)
      for (const auto& [p, v] : *run.under_way) plants.insert(p);
    auto text = [](const SetModel& m, int p) {
      auto it = m.find(p);
      return it == m.end() ? std::string("absent") : "version " + std::to_string(it->second);
    };
    for (int p : plants) {
      const bool ok = text(run.done, p) == text(compared, p) ||
                      (run.under_way && text(*run.under_way, p) == text(compared, p));
      if (!ok)
        data_problem("plant " + std::to_string(p) + ": expected " + text(run.done, p) + ", found " +
                     text(compared, p));
    }
    if (check.data_problems.empty()) data_problem("the set is neither before nor after the step");
  }
  if (LiveRecordCount(fs.Data) != live)
    index_problem("header counts " + std::to_string(LiveRecordCount(fs.Data)) +
                  " live records, the file holds " + std::to_string(live));
  for (const std::string& p : CheckFreeChain(fs.Data)) index_problem("data file: " + p);

  // Both indexes: sound trees holding exactly the live plants' keys.
  for (const std::string& p : CheckIndexTree(fs.SciIndex, count)) index_problem("sci: " + p);
  for (const std::string& p : CheckIndexTree(fs.ComIndex, count)) index_problem("com: " + p);
  if (!check.index_problems.empty()) return check;
  try {
    for (const auto& [plant, n] : record_of) {
      const PlantRec rec = ScriptPlant(plant, check.found[plant]);
      if (!HasEntry(fs.SciIndex, MakeSciKey(rec), n))
        index_problem("plant " + std::to_string(plant) + " is not filed by scientific name");
      if (!HasEntry(fs.ComIndex, MakeComKey(rec.CommonName.view()), n))
        index_problem("plant " + std::to_string(plant) + " is not filed by common name");
    }
    const int sci = CountEntries(fs.SciIndex);
    const int com = CountEntries(fs.ComIndex);
    if (sci != live || com != live)
      index_problem("indexes hold " + std::to_string(sci) + " and " + std::to_string(com) +
                    " keys for " + std::to_string(live) + " live records");
  } catch (const ProgramHalt&) {
    index_problem("reading the indexes ended in the engine's report: " + HaltReport());
    ClearHaltReport();
  }
  return check;
}

// How the set fared over every cut of one kind of fault.
struct Tally {
  int cases = 0;
  int lost = 0;        // plants lost, changed, doubled or come back
  int unsound = 0;     // indexes that disagree with the data or themselves
  int refused = 0;     // adding to the set afterwards ended in the engine's report
  int lost_later = 0;  // adding to the set afterwards lost or changed plants
  std::vector<std::string> first_failures;
  // What the stops are counted in: the writes, or the writes and syncs of a
  // power cut.
  std::string unit = "write";

  void Note(int64_t n, const std::string& what) {
    if (first_failures.size() < 5)
      first_failures.push_back("cut at " + unit + " " + std::to_string(n) + ": " + what);
  }
  std::string Summary(const std::string& fault) const {
    std::string text = fault + ": " + std::to_string(cases) + " cases, " + std::to_string(lost) +
                       " lost or changed plants, " + std::to_string(unsound) +
                       " unsound indexes, " + std::to_string(refused) + " refusing new plants, " +
                       std::to_string(lost_later) + " losing plants when adding";
    for (const std::string& f : first_failures) text += "\n  " + f;
    return text;
  }
};

// The three files of set base as bytes, and back.
inline std::vector<std::string> SaveSet(const std::string& base) {
  std::vector<std::string> bytes;
  for (const std::string& name : {DataFileName(base), SciIndexName(base), ComIndexName(base)}) {
    std::ifstream in(name, std::ios::binary);
    bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}
inline void RestoreSet(const std::string& base, const std::vector<std::string>& bytes) {
  const std::string names[] = {DataFileName(base), SciIndexName(base), ComIndexName(base)};
  for (size_t i = 0; i < bytes.size(); ++i)
    std::ofstream(names[i], std::ios::binary | std::ios::trunc) << bytes[i];
}

// A report that keeps the alerts and shows nothing.
class QuietReport final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view) override {}
  void Progress(int32_t, int32_t) override {}
  void EndProgress() override {}
  void Alert(const AlertEntry& entry) override { alerts.push_back(entry.Text.str()); }
  std::vector<std::string> alerts;
};

enum class Recovery {
  kOpen,     // the set is opened as it was left
  kRebuild,  // the indexes are rebuilt first, then the set is checked whole
};

// After a stop at write n, with every file of the set closed: recovers the
// set base as asked, checks it against the run, then adds three plants,
// closes, opens and checks again, so that a set that only looks sound but
// would lose the next plants is caught too. Counts the outcome in tally.
inline void RecoverAndCheck(const std::string& base, int64_t n, const ScriptRun& run, Tally& tally,
                            Recovery recovery = Recovery::kOpen) {
  ++tally.cases;
  bool lost = false, unsound = false, refused = false, lost_later = false;
  auto count = [&] {
    tally.lost += lost;
    tally.unsound += unsound;
    tally.refused += refused;
    tally.lost_later += lost_later;
  };
  auto halted = [&](bool& flag, const std::string& what, FileSet& fs) {
    flag = true;
    tally.Note(n, what + " ended in the report " + HaltReport());
    ClearHaltReport();
    AbandonFileSet(fs);
    count();
  };

  if (recovery == Recovery::kRebuild) {
    QuietReport report;
    try {
      const RebuildResult rebuilt = RebuildIndexes(base, report);
      if (rebuilt.failure != 0 || rebuilt.duplicates != 0 || !report.alerts.empty()) {
        lost = true;
        tally.Note(n, "the rebuild failed or freed plants" +
                          (report.alerts.empty() ? std::string() : ": " + report.alerts.front()));
        return count();
      }
    } catch (const ProgramHalt&) {
      return halted(lost, "the rebuild", TheFileSet());
    }
    const std::vector<std::string> problems = CheckFileSet(base);
    if (!problems.empty()) {
      unsound = true;
      tally.Note(n, "check after the rebuild: " + problems.front());
    }
  }

  FileSet fs;
  try {
    if (OpenSetFiles(fs, base) != 0) {
      lost = true;
      tally.Note(n, "the set would not open");
      return count();
    }
  } catch (const ProgramHalt&) {
    return halted(lost, "opening", fs);
  }
  const SetCheck check = CheckSetAgainst(fs, run);
  if (!check.data_problems.empty()) {
    lost = true;
    tally.Note(n, check.data_problems.front());
  }
  if (!check.index_problems.empty()) {
    unsound = true;
    tally.Note(n, check.index_problems.front());
  }
  ScriptRun more;
  more.done = check.found;
  more.optional_from = 9000;
  try {
    SetModel model = check.found;
    for (int k = 0; k < 3; ++k) RunStep(fs, base, {Step::kAdd, 9000 + k}, model);
    RunStep(fs, base, {Step::kClose}, model);
    RunStep(fs, base, {Step::kOpen}, model);
  } catch (const ProgramHalt&) {
    // Refused with the report: did the refusal come before anything was
    // overwritten?
    halted(refused, "adding after the stop", fs);
    FileSet again;
    try {
      if (OpenSetFiles(again, base) == 0) {
        const SetCheck after = CheckSetAgainst(again, more);
        if (!after.data_problems.empty()) {
          ++tally.lost_later;
          tally.Note(n, "after adding: " + after.data_problems.front());
        }
        CloseSetFiles(again);
      }
    } catch (const ProgramHalt&) {
      ClearHaltReport();
      AbandonFileSet(again);
    }
    return;
  }
  const SetCheck after = CheckSetAgainst(fs, more);
  if (!after.data_problems.empty()) {
    lost_later = true;
    tally.Note(n, "after adding: " + after.data_problems.front());
  }
  CloseSetFiles(fs);
  count();
}

// After a stop, the set as it was left (opened, no rebuild) must not have
// lost a plant, nor lose one to the next Add (it may refuse it); with the
// indexes rebuilt it must be sound in every respect.
inline void ExpectRecovered(const std::string& fault, const Tally& opened, const Tally& rebuilt) {
  std::printf("%s\n%s\n", opened.Summary(fault + ", opened").c_str(),
              rebuilt.Summary(fault + ", rebuilt").c_str());
  EXPECT_EQ(opened.lost + opened.lost_later, 0) << opened.Summary(fault + ", opened");
  EXPECT_EQ(rebuilt.lost + rebuilt.unsound + rebuilt.refused + rebuilt.lost_later, 0)
      << rebuilt.Summary(fault + ", rebuilt");
}

// Installs a file system as the program's for as long as it lives.
class InstalledFiles {
 public:
  explicit InstalledFiles(FileSystem& files) : saved_(Services().files) {
    Services().files = &files;
  }
  ~InstalledFiles() { Services().files = saved_; }
  InstalledFiles(const InstalledFiles&) = delete;
  InstalledFiles& operator=(const InstalledFiles&) = delete;

 private:
  FileSystem* saved_;
};

// The two ways a power cut treats the writes not yet synced, with their
// names for the tallies.
struct PowerCutKind {
  PowerCutFileSystem::Unsynced unsynced;
  const char* name;
};
inline constexpr const char* kPowerCutUnit = "write or sync";
inline constexpr PowerCutKind kPowerCuts[] = {
    {PowerCutFileSystem::Unsynced::kLost, "power cut, unsynced writes lost"},
    {PowerCutFileSystem::Unsynced::kSome, "power cut, some unsynced writes landed"},
};

}  // namespace kv::reliability_test
