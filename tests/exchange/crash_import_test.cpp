// An import stopped at every write, by a kill or a full disk. The text file
// is only read, so nothing of the user's is lost; the new set holds the
// plants of the first lines, in order, and a rebuild makes it a sound set of
// them (unless the stop came before its data file had a header, when the
// rebuild refuses it with the engine's report and the import is run again).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "../store/store_test_support.hpp"
#include "crash_harness.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/set_check.hpp"

namespace kv {
namespace {

using namespace reliability_test;

constexpr int kPlants = 60;

class CrashImportTest : public store_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The text to import: a set of script plants exported in the coded form.
    FileSet fs;
    ASSERT_EQ(CreateSetFiles(fs, Name("SOURCE")), 0);
    ScriptRun setup = RunScript(fs, Name("SOURCE"), SetupScript(kPlants), {});
    ASSERT_FALSE(setup.killed || !setup.halt_report.empty());
    QuietReport report;
    ASSERT_EQ(ExportSet(Name("SOURCE"), ExportForm::kCoded, report).failure, 0);
    text_ = ExportFileName(Name("SOURCE"));
    text_bytes_ = FileBytes("SOURCE.txt");
    ASSERT_FALSE(text_bytes_.empty());
  }

  void RemoveNewSet() {
    for (const std::string& name :
         {DataFileName(Name("NEW")), SciIndexName(Name("NEW")), ComIndexName(Name("NEW"))})
      std::filesystem::remove(name);
  }

  // The plants of the live records of the new set's data file, in record
  // order; false when the set cannot be read.
  static bool PlantsInOrder(const std::string& base, std::vector<int>* plants) {
    FileSet fs;
    try {
      if (OpenSetFiles(fs, base) != 0) return false;
      std::array<uint8_t, edition::RecordBufferSize> bytes{};
      for (int16_t n = 1; n < RecordCount(fs.Data); ++n) {
        if (TryReadRecord(fs.Data, n, bytes) != io::kOk) return false;
        if (GetInt16LE(bytes.data()) != 0) continue;
        int plant = 0, version = 0;
        if (!PlantOf(DecodeRecord(std::span<const uint8_t>(bytes.data(), edition::RecordLength)),
                     &plant, &version))
          return false;
        plants->push_back(plant);
      }
      CloseSetFiles(fs);
      return true;
    } catch (const ProgramHalt&) {
      ClearHaltReport();
      AbandonFileSet(fs);
      return false;
    }
  }

  std::string text_;
  std::vector<uint8_t> text_bytes_;
};

TEST_F(CrashImportTest, AnImportStoppedAtAnyWriteLeavesTheFirstPlantsAndTheTextIntact) {
  QuietReport report;
  const int64_t before = Faulty().writes();
  const ImportResult whole = ImportSet(Name("NEW"), text_, report);
  ASSERT_EQ(whole.failure, 0);
  ASSERT_EQ(whole.stored, kPlants);
  const int64_t writes = Faulty().writes() - before;
  std::vector<int> order;
  ASSERT_TRUE(PlantsInOrder(Name("NEW"), &order));
  ASSERT_EQ(order.size(), static_cast<size_t>(kPlants));

  struct Fault {
    const char* name;
    FaultyFileSystem::Cut how;
  };
  for (const Fault fault : {Fault{"kill in an import", FaultyFileSystem::Cut::kKill},
                            Fault{"full disk in an import", FaultyFileSystem::Cut::kFail}}) {
    int cases = 0, lost = 0, unsound = 0, no_header = 0;
    for (int64_t m = 0; m < writes; ++m) {
      ++cases;
      RemoveNewSet();
      ResetFileEngine();
      Faulty().CutWritesAfter(m, fault.how, io::kWriteError);
      const bool stopped = StoppedByCut([&] { ImportSet(Name("NEW"), text_, report); });
      ASSERT_TRUE(stopped) << fault.name << " at write " << m;
      AbandonFileSet(TheFileSet());
      Faulty().Heal();
      if (FileBytes("SOURCE.txt") != text_bytes_) ++lost;

      RebuildResult rebuilt;
      try {
        rebuilt = RebuildIndexes(Name("NEW"), report);
      } catch (const ProgramHalt&) {
        // Only a data file without its header may be refused.
        const bool headerless = FileBytes("NEW" + std::string(edition::DataExt)).size() <
                                static_cast<size_t>(edition::RecordLength);
        ClearHaltReport();
        AbandonFileSet(TheFileSet());
        (headerless ? no_header : unsound) += 1;
        continue;
      }
      if (rebuilt.failure != 0 || !CheckFileSet(Name("NEW")).empty()) ++unsound;
      std::vector<int> plants;
      if (!PlantsInOrder(Name("NEW"), &plants) || plants.size() > order.size() ||
          !std::equal(plants.begin(), plants.end(), order.begin()))
        ++lost;
    }
    std::printf(
        "%s: %d cases, %d lost or out of order, %d unsound after the rebuild, %d "
        "stopped before the data file had its header\n",
        fault.name, cases, lost, unsound, no_header);
    EXPECT_EQ(lost + unsound, 0) << fault.name;
    EXPECT_LE(no_header, 1) << fault.name;  // only a stop at the very first write
  }
}

// The power fails at any write or sync of an import. The new data file is
// synced with the directory that names it once every plant is in it, before
// the indexes are built: a cut before that leaves no new set at all, so the
// import is simply run again; a cut after it leaves every plant, and the
// rebuild gives the whole set; once the import has ended the set is whole
// without one.
TEST_F(CrashImportTest, APowerCutAtAnyWriteOrSyncLeavesNoSetOrEveryPlant) {
  PowerCutFileSystem power(Faulty());
  InstalledFiles installed(power);
  QuietReport report;
  RemoveNewSet();
  power.Forget();
  const int64_t before = power.events();
  ASSERT_EQ(ImportSet(Name("NEW"), text_, report).stored, kPlants);
  const int64_t events = power.events() - before;
  std::vector<int> order;
  ASSERT_TRUE(PlantsInOrder(Name("NEW"), &order));

  const std::string data_name = "NEW" + std::string(edition::DataExt);
  for (const PowerCutKind& kind : kPowerCuts) {
    int cases = 0, lost = 0, unsound = 0, no_set = 0, whole = 0;
    for (int64_t n = 0; n <= events; ++n) {
      ++cases;
      RemoveNewSet();
      ResetFileEngine();
      power.Forget();
      power.CutAfter(n);
      bool killed = false;
      try {
        ImportSet(Name("NEW"), text_, report);
      } catch (const ProgramKilled&) {
        killed = true;
      }
      ASSERT_EQ(killed, n < events) << kind.name << " at event " << n;
      AbandonFileSet(TheFileSet());
      ASSERT_TRUE(power.PowerCut(kind.unsynced, static_cast<uint32_t>(n)));
      if (FileBytes("SOURCE.txt") != text_bytes_) ++lost;
      if (!std::filesystem::exists(Name(data_name))) {
        ++no_set;
        if (std::filesystem::exists(SciIndexName(Name("NEW"))) ||
            std::filesystem::exists(ComIndexName(Name("NEW"))))
          ++unsound;  // indexes without their data file
        continue;
      }
      if (CheckFileSet(Name("NEW")).empty()) ++whole;
      power.Forget();
      RebuildResult rebuilt;
      try {
        rebuilt = RebuildIndexes(Name("NEW"), report);
      } catch (const ProgramHalt&) {
        ClearHaltReport();
        AbandonFileSet(TheFileSet());
        ++unsound;
        continue;
      }
      if (rebuilt.failure != 0 || !CheckFileSet(Name("NEW")).empty()) ++unsound;
      std::vector<int> plants;
      if (!PlantsInOrder(Name("NEW"), &plants) || plants != order) ++lost;
    }
    std::printf(
        "%s in an import: %d cases, %d lost or out of order, %d unsound after the rebuild, %d "
        "leaving no set, %d whole without a rebuild\n",
        kind.name, cases, lost, unsound, no_set, whole);
    EXPECT_EQ(lost + unsound, 0) << kind.name;
    EXPECT_GT(no_set, 0) << kind.name;
    EXPECT_GT(whole, 0) << kind.name << ": not even the finished import";
  }
}

}  // namespace
}  // namespace kv
