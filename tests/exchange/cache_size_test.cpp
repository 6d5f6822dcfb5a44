// The files do not depend on the page cache's size: the same scripted work
// (two imports, a merge of them, two sessions of adds, modifies and deletes,
// a rebuild, more deletes and adds, an export) leaves the same bytes in every
// file with the five slots of the cache's first design, where pages are
// evicted and written in mid-command, and with the program's cache, where
// every page stays cached until the change is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../store/store_test_support.hpp"
#include "crash_harness.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/merge.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/set_check.hpp"

namespace kv {
namespace {

using namespace reliability_test;

// Enough plants for trees of three levels.
constexpr int kPlants = 700;

using Files = std::map<std::string, std::vector<uint8_t>>;

class CacheSizeTest : public store_test::EngineTest {
 protected:
  // Coded lines of the script plants first..last at version 0, in an order
  // that scatters their keys, and every tenth of them a second time.
  static std::string Text(int first, int last) {
    std::string text;
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) {
      const int plant = first + (i * 379) % count;
      text += ExportLine(ScriptPlant(plant, 0), ExportForm::kCoded) + "\r\n";
      if (plant % 10 == 0) text += ExportLine(ScriptPlant(plant, 0), ExportForm::kCoded) + "\r\n";
    }
    return text;
  }

  // Does the work in folder sub with a cache of slots pages; answers the
  // files left there and counts the writes made.
  Files Work(const std::string& sub, int slots, int64_t* writes) {
    ResetFileEngine();
    SetPageCacheSlots(slots);
    std::filesystem::create_directory(Name(sub));
    auto in = [&](const std::string& file) { return Name(sub + "/" + file); };
    const int64_t before = Faulty().writes();
    WriteFileBytes(sub + "/A.TXT", Bytes(Text(0, kPlants * 5 / 7 - 1)));
    WriteFileBytes(sub + "/B.TXT", Bytes(Text(kPlants * 3 / 7, kPlants - 1)));
    QuietReport report;
    EXPECT_EQ(ImportSet(in("A"), in("A.TXT"), report).failure, 0);
    EXPECT_EQ(ImportSet(in("B"), in("B.TXT"), report).failure, 0);
    const std::vector<std::string> olds = {in("A"), in("B")};
    EXPECT_EQ(MergeSets(in("M"), olds, report).failure, 0);

    SetModel model;
    for (int p = 0; p < kPlants; ++p) model[p] = 0;
    FileSet fs;
    ScriptRun run = RunScript(fs, in("M"), SessionScript(kPlants), model);
    EXPECT_FALSE(run.killed || !run.halt_report.empty()) << run.halt_report;
    EXPECT_EQ(RebuildIndexes(in("M"), report).failure, 0);
    std::vector<Step> more = {{Step::kOpen}};
    for (int k = 0; k < 40; ++k) more.push_back({Step::kDelete, 6 * k + 1});
    for (int k = 0; k < 25; ++k) more.push_back({Step::kAdd, 5000 + k});
    more.push_back({Step::kClose});
    run = RunScript(fs, in("M"), more, run.done);
    EXPECT_FALSE(run.killed || !run.halt_report.empty()) << run.halt_report;
    EXPECT_EQ(ExportSet(in("M"), ExportForm::kCoded, report).failure, 0);
    for (const char* set : {"A", "B", "M"}) EXPECT_TRUE(CheckFileSet(in(set)).empty()) << set;
    *writes = Faulty().writes() - before;

    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(Name(sub))) {
      const std::string file = entry.path().filename().string();
      files[file] = FileBytes(sub + "/" + file);
    }
    return files;
  }

  static std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  }
};

TEST_F(CacheSizeTest, FiveSlotsAndTheProgramsCacheGiveTheSameFiles) {
  int64_t five_writes = 0, large_writes = 0;
  const Files five = Work("five", kFewestCacheSlots, &five_writes);
  const Files large = Work("large", kPageCacheSlots, &large_writes);
  // The two caches did work differently: five slots wrote pages over and
  // over as they were evicted.
  EXPECT_GT(five_writes, 2 * large_writes);
  // Three sets, two texts, the export, and the duplicates each set's rebuild
  // saved.
  ASSERT_EQ(five.size(), 15u);
  for (const auto& [file, bytes] : five) {
    ASSERT_EQ(large.count(file), 1u) << file;
    EXPECT_TRUE(bytes == large.at(file)) << file << " differs between the cache sizes";
  }
}

}  // namespace
}  // namespace kv
