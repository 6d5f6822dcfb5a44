// A rebuild and an export stopped at every write, by a kill or a full disk:
// they write their new files beside the old ones and put them in place only
// once complete, so each index, and the text, is afterwards either the old
// file whole or the complete new one, and nothing is left beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crash_harness.hpp"
#include "exchange/export_file.hpp"
#include "exchange/rebuild.hpp"
#include "exchange_test_support.hpp"

namespace kv::exchange_test {
namespace {

using reliability_test::AbandonFileSet;
using reliability_test::QuietReport;

constexpr int kPlants = 120;

// One way to stop the work, tried at each of its cases.
struct Cut {
  const char* name;
  std::function<void(int64_t)> cut;
  int64_t cases;
};

class CrashReplaceTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    std::vector<PlantRec> plants;
    for (int n = 1; n <= kPlants; ++n) plants.push_back(NumberedPlant(n));
    MakeSet("SET", plants);
    data_ = FileBytes(DatFile("SET"));
  }

  // Runs body, which a cut write may stop; answers whether it was stopped,
  // and lets go of whatever the stop left open.
  bool Stopped(const std::function<void()>& body) {
    bool stopped = false;
    try {
      body();
    } catch (const ProgramKilled&) {
      stopped = true;
    } catch (const ProgramHalt&) {
      stopped = true;
      ClearHaltReport();
    }
    AbandonFileSet(TheFileSet());
    Faulty().Heal();
    return stopped;
  }

  // Files beside the set's own that a stop might have left.
  int Strays() const {
    int strays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().front() == '.') ++strays;
    return strays;
  }

  std::vector<uint8_t> data_;
};

TEST_F(CrashReplaceTest, EachIndexIsTheOldOrTheCompleteNewOneWhereverARebuildStops) {
  // Old indexes that a rebuild cannot make again: any difference shows.
  const std::vector<uint8_t> old_sci(3000, 0xA5);
  const std::vector<uint8_t> old_com(2000, 0x5A);
  auto restore = [&] {
    WriteFileBytes(DatFile("SET"), data_);
    WriteFileBytes(SciFile("SET"), old_sci);
    WriteFileBytes(ComFile("SET"), old_com);
  };
  restore();
  const int64_t before = Faulty().writes();
  ASSERT_EQ(RebuildIndexes(Name("SET"), report_).failure, 0);
  const int64_t writes = Faulty().writes() - before;
  const std::vector<uint8_t> new_sci = FileBytes(SciFile("SET"));
  const std::vector<uint8_t> new_com = FileBytes(ComFile("SET"));
  ASSERT_GT(writes, 4);

  // A kill at any write, and a disk that fills part-way through any write
  // (the writes are large blocks: a budget of bytes cuts inside them).
  const int64_t step = static_cast<int64_t>(new_sci.size() + new_com.size()) / 40 + 1;
  const Cut cuts[] = {
      {"kill at every write",
       [&](int64_t m) { Faulty().CutWritesAfter(m, FaultyFileSystem::Cut::kKill); }, writes},
      {"full disk at every write",
       [&](int64_t m) { Faulty().CutWritesAfter(m, FaultyFileSystem::Cut::kFail); }, writes},
      {"disk full part-way", [&](int64_t m) { Faulty().SetWriteBudget(m * step); }, 40},
  };
  for (const Cut& c : cuts) {
    int cases = 0, lost = 0, strays = 0;
    for (int64_t m = 0; m < c.cases; ++m) {
      ++cases;
      restore();
      ResetFileEngine();
      c.cut(m);
      EXPECT_TRUE(Stopped([&] { RebuildIndexes(Name("SET"), report_); })) << c.name << " at " << m;
      const std::vector<uint8_t> sci = FileBytes(SciFile("SET"));
      const std::vector<uint8_t> com = FileBytes(ComFile("SET"));
      if ((sci != old_sci && sci != new_sci) || (com != old_com && com != new_com)) ++lost;
      strays += Strays();
    }
    std::printf("rebuild, %s: %d cases, %d indexes neither old nor new, %d strays\n", c.name, cases,
                lost, strays);
    EXPECT_EQ(lost, 0) << c.name;
    EXPECT_EQ(strays, 0) << c.name;
  }
  // The set as the test leaves it: rebuilt whole.
  restore();
  ASSERT_EQ(RebuildIndexes(Name("SET"), report_).failure, 0);
}

TEST_F(CrashReplaceTest, TheOldTextStaysWholeWhereverAnExportStops) {
  const std::string old_text = "an earlier text, perhaps the one the set came from\r\n";
  WriteText("SET.txt", old_text);
  QuietReport quiet;
  const int64_t before = Faulty().writes();
  ASSERT_EQ(ExportSet(Name("SET"), ExportForm::kDescriptive, quiet).failure, 0);
  const int64_t writes = Faulty().writes() - before;
  const std::string new_text = ReadText("SET.txt");
  ASSERT_GT(new_text.size(), 4 * 4096u);

  // A kill at any write, and a disk that fills part-way through any write.
  const Cut cuts[] = {
      {"kill at every write",
       [&](int64_t m) { Faulty().CutWritesAfter(m, FaultyFileSystem::Cut::kKill); }, writes},
      {"disk full after every 997 bytes", [&](int64_t m) { Faulty().SetWriteBudget(m * 997); },
       static_cast<int64_t>(new_text.size() / 997 + 1)},
  };
  for (const Cut& c : cuts) {
    int cases = 0, lost = 0, strays = 0;
    for (int64_t m = 0; m < c.cases; ++m) {
      ++cases;
      WriteText("SET.txt", old_text);
      ResetFileEngine();
      c.cut(m);
      ExportResult r;
      const bool stopped =
          Stopped([&] { r = ExportSet(Name("SET"), ExportForm::kDescriptive, quiet); });
      const std::string text = ReadText("SET.txt");
      if (text != old_text && text != new_text) ++lost;
      // An export that failed without a stop says so: alert 33, no success.
      if (!stopped && text != new_text && r.failure != kAlertNoSpaceForExport) ++lost;
      strays += Strays();
    }
    std::printf("export, %s: %d cases, %d texts neither old nor new, %d strays\n", c.name, cases,
                lost, strays);
    EXPECT_EQ(lost, 0) << c.name;
    EXPECT_EQ(strays, 0) << c.name;
  }
}

}  // namespace
}  // namespace kv::exchange_test
