// Whole user sessions stopped at every write: the program driven key by key
// (open a set, add plants on the form, modify and delete some, quit), killed
// or out of disk room at write n. The set it leaves must hold the plants of
// every step that had finished before the stop, and at most the one step
// under way besides.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../exchange/crash_harness.hpp"
#include "platform/console.hpp"
#include "platform/file_doubles.hpp"
#include "platform/services.hpp"
#include "support/session.hpp"

namespace kv {
namespace {

using namespace reliability_test;

constexpr bool kIsKvw = edition::ShortName == "KVW";
constexpr int kInitialPlants = 40;
const std::string kSet = "CRASH";

std::string Repeat(std::string_view keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}

std::string Genus(const PlantRec& rec) {
  const std::string_view f1 = FieldText(rec, 1);
  return std::string(f1.substr(0, f1.find(' ')));
}
std::string Species(const PlantRec& rec) {
  if (kIsKvw) return std::string(FieldText(rec, 2));
  const std::string_view f1 = FieldText(rec, 1);
  return std::string(f1.substr(f1.find(' ') + 1));
}

// The keys that answer the name prompt of Modify and Delete.
std::string SciKeys(const PlantRec& rec) {
  if (kIsKvw) return Genus(rec) + "{Enter}" + Species(rec) + "{Enter}";
  return Genus(rec) + " " + Species(rec) + "{Enter}";
}

// Typed on an empty form from field 1: the names, then the first note line
// (field 32) after the criteria and uses, which are left as they are.
std::string AddKeys(const PlantRec& rec) {
  const std::string note(FieldText(rec, 32));
  const std::string common = rec.CommonName.str();
  if (kIsKvw)
    return Genus(rec) + "{Tab}" + Species(rec) + "{Tab}" + common + Repeat("{Tab}", 29) + note +
           "{C-z}y";
  return Genus(rec) + " " + Species(rec) + "{Tab}" + common + Repeat("{Tab}", 30) + note + "{C-z}y";
}

// In the editor at field 1 of the plant shown: every name and the note
// replaced by those of rec.
std::string ChangeKeys(const PlantRec& rec) {
  const std::string note(FieldText(rec, 32));
  const std::string common = rec.CommonName.str();
  std::string keys = "{C-y}" + Genus(rec) + (kIsKvw ? "{Tab}{C-y}" : " ") + Species(rec);
  keys += "{Tab}{C-y}" + common + Repeat("{Tab}", kIsKvw ? 29 : 30) + "{C-y}" + note + "{C-z}y";
  return keys;
}

// A console that passes everything on and, while watching, notes the plants
// of the data file on disk at every key wait, whenever they changed: the
// state after each finished step of the session, with the writes (or what
// count counts) made by then.
class WatchingConsole final : public Console {
 public:
  struct Snapshot {
    int64_t writes;
    SetModel plants;
  };

  WatchingConsole(Console& target, std::function<int64_t()> count)
      : count(std::move(count)), target_(target) {}

  std::function<int64_t()> count;

  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    target_.Present(page, column, row, urgent);
  }
  KeyPress ReadKey() override {
    Watch();
    return target_.ReadKey();
  }
  bool KeyAvailable() override { return target_.KeyAvailable(); }
  void WaitForKey() override {
    Watch();
    target_.WaitForKey();
  }
  void Beep() override { target_.Beep(); }
  uint16_t CursorShape() override { return target_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { target_.SetCursorShape(shape); }
  void SetDisplayType(int display_type) override { target_.SetDisplayType(display_type); }

  bool watching = false;
  std::vector<Snapshot> snapshots;

 private:
  void Watch() {
    if (!watching) return;
    SetModel plants = PlantsOnDisk();
    if (snapshots.empty() || snapshots.back().plants != plants)
      snapshots.push_back({count(), plants});
  }
  static SetModel PlantsOnDisk() {
    std::ifstream in(DataFileName(kSet), std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    SetModel plants;
    const size_t length = edition::RecordLength;
    for (size_t at = length; at + length <= bytes.size(); at += length) {
      const auto* record = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      if (GetInt16LE(record) != 0) continue;
      int plant = 0, version = 0;
      if (PlantOf(DecodeRecord(std::span<const uint8_t>(record, length)), &plant, &version))
        plants[plant] = version;
    }
    return plants;
  }

  Console& target_;
};

class CrashSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faulty_ = std::make_unique<FaultyFileSystem>(*Services().files);
    Services().files = faulty_.get();
    watcher_ = std::make_unique<WatchingConsole>(*Services().console,
                                                 [this] { return faulty_->writes(); });
    Services().console = watcher_.get();

    FileSet fs;
    ASSERT_EQ(CreateSetFiles(fs, kSet), 0);
    ScriptRun setup = RunScript(fs, kSet, SetupScript(kInitialPlants), {});
    ASSERT_FALSE(setup.killed || !setup.halt_report.empty());
    start_ = setup.done;
    for (const std::string& file : Files()) {
      std::ifstream in(file, std::ios::binary);
      template_.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    BuildScript();
  }

  static std::vector<std::string> Files() {
    return {DataFileName(kSet), SciIndexName(kSet), ComIndexName(kSet)};
  }
  void Restore() {
    const std::vector<std::string> files = Files();
    for (size_t i = 0; i < files.size(); ++i) {
      std::ofstream out(files[i], std::ios::binary | std::ios::trunc);
      out.write(template_[i].data(), static_cast<std::streamsize>(template_[i].size()));
    }
    faulty_->Heal();
  }

  // Open the set; add eight plants in one Add; modify three and delete four
  // of the first plants; add two more into the freed records; modify one of
  // the new plants; quit. expected_ follows every step.
  void BuildScript() {
    expected_ = start_;
    script_ = "{Space}{F2}{F3}" + kSet + "{Enter}";
    script_ += "{F3}{F2}";
    for (int p = kInitialPlants; p < kInitialPlants + 8; ++p) {
      script_ += AddKeys(ScriptPlant(p, 0)) + (p + 1 < kInitialPlants + 8 ? "y" : "n");
      expected_[p] = 0;
    }
    auto modify = [&](int p) {
      const int v = expected_.at(p);
      script_ +=
          "{F3}{F3}" + SciKeys(ScriptPlant(p, v)) + "y" + ChangeKeys(ScriptPlant(p, v + 1)) + "qqn";
      expected_[p] = v + 1;
    };
    auto erase = [&](int p) {
      script_ += "{F3}{F4}" + SciKeys(ScriptPlant(p, expected_.at(p))) + "yqn";
      expected_.erase(p);
    };
    for (int p : {1, 3, 5}) modify(p);
    for (int p : {0, 2, kInitialPlants + 1, 4}) erase(p);
    script_ += "{F3}{F2}" + AddKeys(ScriptPlant(90, 0)) + "y" + AddKeys(ScriptPlant(91, 0)) + "n";
    expected_[90] = 0;
    expected_[91] = 0;
    modify(kInitialPlants + 2);
    script_ += "{F2}{F7}";
    steps_ = 8 + 3 + 4 + 2 + 1;
  }

  // Runs the whole session without a stop, watching; answers its writes.
  int64_t WatchedRun() {
    Restore();
    watcher_->snapshots.clear();
    watcher_->watching = true;
    const int64_t before = watcher_->count();
    const SessionResult r = session_.Run(script_);
    watcher_->watching = false;
    EXPECT_EQ(r.status, kExitOk) << r;
    for (auto& snapshot : watcher_->snapshots) snapshot.writes -= before;
    return watcher_->count() - before;
  }

  // What a stop at write n may leave: the plants after the last step that
  // had finished, or after the one under way.
  ScriptRun RunAt(int64_t n) const {
    ScriptRun run;
    const auto& snaps = watcher_->snapshots;
    size_t i = 0;
    while (i + 1 < snaps.size() && snaps[i + 1].writes <= n) ++i;
    run.done = snaps[i].plants;
    if (i + 1 < snaps.size()) run.under_way = snaps[i + 1].plants;
    return run;
  }

  // The set as the stop at write n left it, opened as it is and, from the
  // same bytes, with its indexes rebuilt.
  void Recover(int64_t n, Tally& opened, Tally& rebuilt) {
    const std::vector<std::string> left = SaveSet(kSet);
    RecoverAndCheck(kSet, n, RunAt(n), opened, Recovery::kOpen);
    RestoreSet(kSet, left);
    RecoverAndCheck(kSet, n, RunAt(n), rebuilt, Recovery::kRebuild);
  }

  Session session_;
  std::unique_ptr<FaultyFileSystem> faulty_;
  std::unique_ptr<WatchingConsole> watcher_;
  SetModel start_;
  SetModel expected_;
  std::string script_;
  int steps_ = 0;
  std::vector<std::vector<char>> template_;
};

TEST_F(CrashSessionTest, TheWholeSessionDoesWhatItsKeysSay) {
  WatchedRun();
  const auto& snaps = watcher_->snapshots;
  ASSERT_EQ(snaps.size(), static_cast<size_t>(steps_ + 1)) << "one state a step";
  EXPECT_EQ(snaps.front().plants, start_);
  EXPECT_EQ(snaps.back().plants, expected_);
  FileSet fs;
  ASSERT_EQ(OpenSetFiles(fs, kSet), 0);
  ScriptRun run;
  run.done = expected_;
  const SetCheck check = CheckSetAgainst(fs, run);
  EXPECT_TRUE(check.data_problems.empty()) << check.data_problems.front();
  EXPECT_TRUE(check.index_problems.empty()) << check.index_problems.front();
  CloseSetFiles(fs);
}

TEST_F(CrashSessionTest, AKillAtAnyWriteLosesNoFinishedStep) {
  const int64_t writes = WatchedRun();
  Tally opened, rebuilt;
  for (int64_t n = 0; n < writes; ++n) {
    Restore();
    faulty_->CutWritesAfter(n, FaultyFileSystem::Cut::kKill);
    bool killed = false;
    try {
      session_.Run(script_);
    } catch (const ProgramKilled&) {
      killed = true;
    }
    ASSERT_TRUE(killed) << "write " << n;
    AbandonFileSet(TheFileSet());
    faulty_->Heal();
    Recover(n, opened, rebuilt);
  }
  ExpectRecovered("kill, whole session", opened, rebuilt);
}

TEST_F(CrashSessionTest, AFullDiskAtAnyWriteEndsInTheReportAndLosesNoFinishedStep) {
  const int64_t writes = WatchedRun();
  Tally opened, rebuilt;
  for (int64_t n = 0; n < writes; ++n) {
    Restore();
    faulty_->CutWritesAfter(n, FaultyFileSystem::Cut::kFail, io::kWriteError);
    const SessionResult r = session_.Run(script_);
    ASSERT_EQ(r.status, kExitFailure) << "write " << n << r;
    ASSERT_NE(r.screen.find("File engine I/O error 240"), std::string::npos) << r;
    AbandonFileSet(TheFileSet());
    faulty_->Heal();
    Recover(n, opened, rebuilt);
  }
  ExpectRecovered("full disk, whole session", opened, rebuilt);
}

// The power fails at any write or sync of the session: each Add, Modify and
// Delete has synced what it wrote before the program asks its next question,
// so what a power cut leaves holds every plant of the steps that had
// finished; a cut between two steps needs no rebuild.
TEST_F(CrashSessionTest, APowerCutAtAnyWriteOrSyncLosesNoFinishedStep) {
  PowerCutFileSystem power(*faulty_);
  InstalledFiles installed(power);
  watcher_->count = [&] { return power.events(); };
  power.Forget();
  const int64_t events = WatchedRun();
  std::set<int64_t> step_ends;
  for (const auto& snapshot : watcher_->snapshots) step_ends.insert(snapshot.writes);
  for (const PowerCutKind& kind : kPowerCuts) {
    Tally opened, rebuilt;
    opened.unit = rebuilt.unit = kPowerCutUnit;
    int between = 0;
    for (int64_t n = 0; n <= events; ++n) {
      Restore();
      power.Forget();
      power.CutAfter(n);
      bool killed = false;
      try {
        session_.Run(script_);
      } catch (const ProgramKilled&) {
        killed = true;
      }
      ASSERT_EQ(killed, n < events) << "event " << n;
      AbandonFileSet(TheFileSet());
      ASSERT_TRUE(power.PowerCut(kind.unsynced, static_cast<uint32_t>(n)));
      if (step_ends.count(n) != 0) {
        ++between;
        const std::vector<std::string> problems = CheckFileSet(kSet);
        EXPECT_TRUE(problems.empty()) << kind.name << " at event " << n << ": " << problems.front();
        power.Forget();
      }
      const std::vector<std::string> left = SaveSet(kSet);
      RecoverAndCheck(kSet, n, RunAt(n), opened, Recovery::kOpen);
      RestoreSet(kSet, left);
      power.Forget();
      RecoverAndCheck(kSet, n, RunAt(n), rebuilt, Recovery::kRebuild);
    }
    EXPECT_GE(between, steps_) << kind.name;
    ExpectRecovered(std::string(kind.name) + ", whole session", opened, rebuilt);
  }
}

}  // namespace
}  // namespace kv
