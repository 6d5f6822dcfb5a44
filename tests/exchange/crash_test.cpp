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
    ScriptRun run = RunScript(fs, base_, SessionScript(kInitialPlants), start_, &Faulty());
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
      bool stopped = false;
      try {
        RebuildIndexes(base_, report);
      } catch (const ProgramKilled&) {
        stopped = true;
      } catch (const ProgramHalt&) {
        stopped = HaltReport().rfind("File engine I/O error 240\n", 0) == 0;
        ClearHaltReport();
      }
      ASSERT_TRUE(stopped) << fault.name << " at write " << m;
      AbandonFileSet(TheFileSet());
      Faulty().Heal();
      RecoverAndCheck(base_, m, run, tally, Recovery::kRebuild);
    }
    std::printf("%s\n", tally.Summary(fault.name).c_str());
    EXPECT_EQ(tally.lost + tally.unsound + tally.refused + tally.lost_later, 0)
        << tally.Summary(fault.name);
  }
}

}  // namespace
}  // namespace kv
