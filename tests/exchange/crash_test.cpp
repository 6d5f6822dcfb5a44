// A file set under a scripted series of adds, modifies and deletes, stopped
// at every write in turn: by a kill (the write and everything after it lost)
// and by a full disk (the write fails, the engine stops with its report).
// After each stop the set is opened again and checked: no plant whose step
// had finished is lost or changed, no deleted plant is back, and the set
// goes on working.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../store/store_test_support.hpp"
#include "crash_harness.hpp"
#include "exchange/rebuild.hpp"
#include "platform/file_doubles.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

using namespace reliability_test;

// Enough plants for trees of two levels with several leaves each, so that
// with five cache slots pages are reused and written in mid-command; with the
// program's cache every page stays cached and is written as a step ends.
// KV_CRASH_PLANTS sets another number for a longer run (300 gives trees of
// three levels and some 1,600 cuts a fault).
int InitialPlants() {
  const char* text = std::getenv("KV_CRASH_PLANTS");
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n >= 10 && n <= 5000 ? n : 60;
}
const int kInitialPlants = InitialPlants();

// Each test runs with the cache size of the parameter.
class CrashTest : public store_test::EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetPageCacheSlots(GetParam());
    base_ = Name("CRASH");
    FileSet fs;
    ASSERT_EQ(CreateSetFiles(fs, base_), 0);
    ScriptRun setup = RunScript(fs, base_, SetupScript(kInitialPlants), {});
    ASSERT_FALSE(setup.killed || !setup.halt_report.empty());
    start_ = setup.done;
    for (const std::string& file : Files()) template_.push_back(FileBytes(file));
  }

  std::vector<std::string> Files() const {
    return {"CRASH" + std::string(edition::DataExt), "CRASH" + std::string(edition::SciExt),
            "CRASH" + std::string(edition::ComExt)};
  }
  // The set as the setup closed it, and the engine as at start-up.
  void Restore() {
    const std::vector<std::string> files = Files();
    for (size_t i = 0; i < files.size(); ++i) WriteFileBytes(files[i], template_[i]);
    ResetFileEngine();
    SetPageCacheSlots(GetParam());
    ClearHaltReport();
    Faulty().Heal();
  }

  // The writes of the whole session when nothing stops it.
  int64_t SessionWrites() {
    Restore();
    FileSet fs;
    const int64_t before = Faulty().writes();
    ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_,
                              [&] { return Faulty().writes(); });
    EXPECT_FALSE(run.killed || !run.halt_report.empty()) << run.halt_report;
    session_end_ = run;
    step_ends_.clear();
    for (int64_t end : run.step_ends) step_ends_.insert(end - before);
    return Faulty().writes() - before;
  }

  std::string base_;
  SetModel start_;
  ScriptRun session_end_;
  // The writes of the session made by the end of each of its steps.
  std::set<int64_t> step_ends_;
  std::vector<std::vector<uint8_t>> template_;
};

INSTANTIATE_TEST_SUITE_P(CacheSizes, CrashTest,
                         ::testing::Values(kFewestCacheSlots, kPageCacheSlots),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Slots" + std::to_string(info.param);
                         });

TEST_P(CrashTest, TheUncutSessionLeavesASoundSet) {
  const int64_t writes = SessionWrites();
  EXPECT_GT(writes, 100);
  FileSet fs;
  ASSERT_EQ(OpenSetFiles(fs, base_), 0);
  SetCheck check = CheckSetAgainst(fs, session_end_);
  EXPECT_NE(check.found, start_);
  EXPECT_TRUE(check.data_problems.empty()) << check.data_problems.front();
  EXPECT_TRUE(check.index_problems.empty()) << check.index_problems.front();
  CloseSetFiles(fs);
}

TEST_P(CrashTest, AKillAtAnyWriteLosesNoFinishedStep) {
  const int64_t writes = SessionWrites();
  Tally opened, rebuilt;
  for (int64_t n = 0; n < writes; ++n) {
    Restore();
    Faulty().CutWritesAfter(n, FaultyFileSystem::Cut::kKill);
    FileSet fs;
    ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_);
    ASSERT_TRUE(run.killed) << "write " << n;
    Faulty().Heal();
    const std::vector<std::string> left = SaveSet(base_);
    RecoverAndCheck(base_, n, run, opened, Recovery::kOpen);
    RestoreSet(base_, left);
    RecoverAndCheck(base_, n, run, rebuilt, Recovery::kRebuild);
  }
  ExpectRecovered("kill", opened, rebuilt);
}

// Every step ends with the set complete on disk: a kill between two steps
// (at the first write of the next, so that none of it lands) leaves a set
// that opens sound, that the checker finds nothing wrong with (its headers
// current, as after a close), and that goes on working, with no rebuild.
TEST_P(CrashTest, AKillBetweenTwoStepsLeavesASetThatNeedsNoRebuild) {
  const int64_t writes = SessionWrites();
  Tally opened;
  int between = 0;
  for (int64_t n : step_ends_) {
    if (n >= writes) continue;  // the session had ended
    ++between;
    Restore();
    Faulty().CutWritesAfter(n, FaultyFileSystem::Cut::kKill);
    FileSet fs;
    ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_);
    ASSERT_TRUE(run.killed) << "write " << n;
    Faulty().Heal();
    const std::vector<std::string> problems = CheckFileSet(base_);
    EXPECT_TRUE(problems.empty()) << "kill at write " << n << ": " << problems.front();
    RecoverAndCheck(base_, n, run, opened, Recovery::kOpen);
  }
  EXPECT_GT(between, 50);
  const std::string summary = opened.Summary("kill between steps, opened");
  std::printf("%s\n", summary.c_str());
  EXPECT_EQ(opened.lost + opened.unsound + opened.refused + opened.lost_later, 0) << summary;
}

TEST_P(CrashTest, AFullDiskAtAnyWriteEndsInTheReportAndLosesNoFinishedStep) {
  const int64_t writes = SessionWrites();
  Tally opened, rebuilt;
  for (int64_t n = 0; n < writes; ++n) {
    Restore();
    Faulty().CutWritesAfter(n, FaultyFileSystem::Cut::kFail, io::kWriteError);
    FileSet fs;
    ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_);
    ASSERT_EQ(run.halt_report.rfind("File engine I/O error 240\n", 0), 0u)
        << "write " << n << ": " << run.halt_report;
    Faulty().Heal();  // room made on the disk
    const std::vector<std::string> left = SaveSet(base_);
    RecoverAndCheck(base_, n, run, opened, Recovery::kOpen);
    RestoreSet(base_, left);
    RecoverAndCheck(base_, n, run, rebuilt, Recovery::kRebuild);
  }
  ExpectRecovered("full disk", opened, rebuilt);
}

// The power fails at any write or sync of the session: the disk keeps what
// each file last synced and the directory entries of its last directory
// sync, and of the writes since, none or any few. Every step syncs what it
// wrote before it ends, so a finished step is never lost, and a power cut
// between two steps leaves a set that needs no rebuild; the step under way
// may have landed in part, which the rebuild mends.
TEST_P(CrashTest, APowerCutAtAnyWriteOrSyncLosesNoFinishedStep) {
  PowerCutFileSystem power(Faulty());
  InstalledFiles installed(power);
  Restore();
  power.Forget();
  const int64_t before = power.events();
  FileSet counted;
  const ScriptRun whole = RunScript(counted, base_, SessionScript(kInitialPlants), start_,
                                    [&] { return power.events() - before; });
  ASSERT_FALSE(whole.killed || !whole.halt_report.empty()) << whole.halt_report;
  const int64_t events = power.events() - before;
  const std::set<int64_t> step_ends(whole.step_ends.begin(), whole.step_ends.end());
  EXPECT_GT(power.syncs(), 50);

  for (const PowerCutKind& kind : kPowerCuts) {
    Tally opened, rebuilt;
    opened.unit = rebuilt.unit = kPowerCutUnit;
    int between = 0, needing_rebuild_between = 0;
    // The last cut comes after the session's last event: nothing is cut.
    for (int64_t n = 0; n <= events; ++n) {
      Restore();
      power.Forget();
      power.CutAfter(n);
      FileSet fs;
      const ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_);
      ASSERT_EQ(run.killed, n < events) << "event " << n;
      AbandonFileSet(fs);
      ASSERT_TRUE(power.PowerCut(kind.unsynced, static_cast<uint32_t>(n))) << "event " << n;
      if (step_ends.count(n) != 0) {
        ++between;
        const std::vector<std::string> problems = CheckFileSet(base_);
        if (!problems.empty()) {
          ++needing_rebuild_between;
          ADD_FAILURE() << kind.name << " between two steps, at event " << n << ": "
                        << problems.front();
        }
        power.Forget();
      }
      const std::vector<std::string> left = SaveSet(base_);
      RecoverAndCheck(base_, n, run, opened, Recovery::kOpen);
      RestoreSet(base_, left);
      power.Forget();
      RecoverAndCheck(base_, n, run, rebuilt, Recovery::kRebuild);
    }
    std::printf("%s: %d cuts between two steps, %d needing a rebuild\n", kind.name, between,
                needing_rebuild_between);
    EXPECT_GT(between, 50);
    ExpectRecovered(kind.name, opened, rebuilt);
  }
}

// The rebuild itself stopped at every write, from a set that a kill in its
// second session left with a stale header (its free chain names records in
// use again): the data file keeps every plant, and a second rebuild makes
// the set sound.
TEST_P(CrashTest, ARebuildStoppedAtAnyWriteIsMendedByTheNextOne) {
  const int64_t writes = SessionWrites();
  const int64_t late = writes * 3 / 4;
  Restore();
  Faulty().CutWritesAfter(late, FaultyFileSystem::Cut::kKill);
  FileSet fs;
  const ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_);
  ASSERT_TRUE(run.killed);
  Faulty().Heal();
  const std::vector<std::string> left = SaveSet(base_);

  // The writes of a whole rebuild of that set.
  QuietReport report;
  const int64_t before = Faulty().writes();
  const RebuildResult whole = RebuildIndexes(base_, report);
  ASSERT_EQ(whole.failure, 0);
  ASSERT_TRUE(whole.chain_rebuilt) << "the stop left the free chain as it was";
  const int64_t rebuild_writes = Faulty().writes() - before;
  ASSERT_GT(rebuild_writes, 10);

  struct Fault {
    const char* name;
    FaultyFileSystem::Cut how;
  };
  for (const Fault fault : {Fault{"kill in the rebuild", FaultyFileSystem::Cut::kKill},
                            Fault{"full disk in the rebuild", FaultyFileSystem::Cut::kFail}}) {
    Tally tally;
    for (int64_t m = 0; m < rebuild_writes; ++m) {
      RestoreSet(base_, left);
      ResetFileEngine();
      SetPageCacheSlots(GetParam());
      Faulty().CutWritesAfter(m, fault.how, io::kWriteError);
      const bool stopped = StoppedByCut([&] { RebuildIndexes(base_, report); });
      ASSERT_TRUE(stopped) << fault.name << " at write " << m;
      AbandonFileSet(TheFileSet());
      Faulty().Heal();
      RecoverAndCheck(base_, m, run, tally, Recovery::kRebuild);
    }
    std::printf("%s\n", tally.Summary(fault.name).c_str());
    EXPECT_EQ(tally.lost + tally.unsound + tally.refused + tally.lost_later, 0)
        << tally.Summary(fault.name);
  }

  // The power fails in the rebuild: the data file keeps what it had synced
  // (its free chain mended or not, in part), each index is the old one or
  // the new one whole; the next rebuild makes the set sound. Once the
  // rebuild has ended, the set is sound without one.
  PowerCutFileSystem power(Faulty());
  InstalledFiles installed(power);
  RestoreSet(base_, left);
  ResetFileEngine();
  SetPageCacheSlots(GetParam());
  power.Forget();
  const int64_t events_before = power.events();
  ASSERT_EQ(RebuildIndexes(base_, report).failure, 0);
  const int64_t events = power.events() - events_before;
  for (const PowerCutKind& kind : kPowerCuts) {
    Tally tally;
    tally.unit = kPowerCutUnit;
    for (int64_t m = 0; m <= events; ++m) {
      RestoreSet(base_, left);
      ResetFileEngine();
      SetPageCacheSlots(GetParam());
      power.Forget();
      power.CutAfter(m);
      bool killed = false;
      try {
        RebuildIndexes(base_, report);
      } catch (const ProgramKilled&) {
        killed = true;
      }
      ASSERT_EQ(killed, m < events) << kind.name << " at event " << m;
      AbandonFileSet(TheFileSet());
      ASSERT_TRUE(power.PowerCut(kind.unsynced, static_cast<uint32_t>(m)));
      if (m == events) {
        const std::vector<std::string> problems = CheckFileSet(base_);
        EXPECT_TRUE(problems.empty()) << kind.name << ": " << problems.front();
        power.Forget();
      }
      RecoverAndCheck(base_, m, run, tally, Recovery::kRebuild);
    }
    const std::string name = std::string(kind.name) + " in the rebuild";
    std::printf("%s\n", tally.Summary(name).c_str());
    EXPECT_EQ(tally.lost + tally.unsound + tally.refused + tally.lost_later, 0)
        << tally.Summary(name);
  }
}

// A rebuild that frees duplicates keeps their bytes in NAME.DUP, synced
// before the records are freed: the power fails at any write or sync of it,
// and every duplicate is still in the data file or in NAME.DUP, every plant
// of the set in the data file; a second rebuild makes the set sound.
TEST_P(CrashTest, APowerCutInARebuildThatFreesDuplicatesLosesNoRecordsBytes) {
  const int duplicated[] = {3, 10, 20};
  Restore();
  DataFile data;
  OpenDataFile(data, DataFileName(base_), edition::RecordLength);
  ASSERT_TRUE(LastOpOK);
  for (int p : duplicated) {
    // Version 2 has version 0's scientific name, other words in the rest.
    const RecordBytes bytes = EncodeRecord(ScriptPlant(p, 2));
    int16_t n = 0;
    StoreNewRecord(data, n, bytes);
  }
  CloseDataFile(data);
  const std::vector<std::string> left = SaveSet(base_);
  const std::string dup_file = "CRASH.DUP";

  // Live plants of the data file, read record by record.
  auto live = [&] {
    std::set<std::pair<int, int>> plants;
    const std::vector<uint8_t> bytes = FileBytes(Files()[0]);
    const size_t length = edition::RecordLength;
    for (size_t at = length; at + length <= bytes.size(); at += length) {
      if (GetInt16LE(bytes.data() + at) != 0) continue;
      int plant = 0, version = 0;
      if (PlantOf(DecodeRecord(std::span<const uint8_t>(bytes.data() + at, length)), &plant,
                  &version))
        plants.insert({plant, version});
    }
    return plants;
  };

  PowerCutFileSystem power(Faulty());
  InstalledFiles installed(power);
  QuietReport report;
  power.Forget();
  const int64_t before = power.events();
  const RebuildResult whole = RebuildIndexes(base_, report);
  ASSERT_EQ(whole.duplicates, 3);
  ASSERT_TRUE(whole.duplicates_saved);
  const int64_t events = power.events() - before;
  for (const PowerCutKind& kind : kPowerCuts) {
    int cases = 0, lost = 0, unsound = 0;
    for (int64_t m = 0; m <= events; ++m) {
      ++cases;
      RestoreSet(base_, left);
      std::filesystem::remove(Name(dup_file));
      ResetFileEngine();
      SetPageCacheSlots(GetParam());
      power.Forget();
      power.CutAfter(m);
      try {
        RebuildIndexes(base_, report);
      } catch (const ProgramKilled&) {
      }
      AbandonFileSet(TheFileSet());
      ASSERT_TRUE(power.PowerCut(kind.unsynced, static_cast<uint32_t>(m)));
      const std::set<std::pair<int, int>> plants = live();
      const std::vector<uint8_t> dup_bytes = FileBytes(dup_file);
      const std::string dup_text(dup_bytes.begin(), dup_bytes.end());
      bool lost_here = false;
      for (const auto& [p, v] : start_)
        if (plants.count({p, v}) == 0) lost_here = true;
      for (int p : duplicated)
        if (plants.count({p, 2}) == 0 &&
            dup_text.find("plant " + std::to_string(p) + " version 2") == std::string::npos)
          lost_here = true;
      lost += lost_here;
      EXPECT_FALSE(lost_here) << kind.name << ": bytes lost at event " << m;
      power.Forget();
      ResetFileEngine();
      try {
        if (RebuildIndexes(base_, report).failure != 0 || !CheckFileSet(base_).empty()) ++unsound;
      } catch (const ProgramHalt&) {
        ClearHaltReport();
        AbandonFileSet(TheFileSet());
        ++unsound;
      }
    }
    std::printf(
        "%s in a rebuild freeing duplicates: %d cases, %d losing a record's bytes, %d "
        "unsound after the next rebuild\n",
        kind.name, cases, lost, unsound);
    EXPECT_EQ(lost + unsound, 0) << kind.name;
  }
}

}  // namespace
}  // namespace kv
