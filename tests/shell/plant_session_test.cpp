// Whole sessions of the program: a file set made with New, filled through
// Record Add, thinned with Delete, and found again after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../plants/record_test_support.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"
#include "support/session.hpp"
#include "ui/catalog.hpp"

namespace kv {
namespace {

using record_test::kIsKvw;
using record_test::NameKeys;
using record_test::Plant;

const std::vector<std::string> kGenera = {"Abies", "Betula", "Carya",     "Diospyros", "Euonymus",
                                          "Fagus", "Ginkgo", "Hamamelis", "Ilex",      "Juglans"};

std::string SciKeys(const std::string& genus, const std::string& species) {
  if (kIsKvw) return genus + "{Enter}" + species + "{Enter}";
  return genus + " " + species + "{Enter}";
}

// The interior of window w, line i, trailing blanks removed.
std::string WindowLine(const SessionResult& r, int w, int i) {
  const WindowBox& box = WindowTable[w];
  std::string line;
  for (int x = box.X1 + 1; x < box.X2; ++x) line += static_cast<char>(r.CharAt(x, box.Y1 + i));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PlantSessionTest, TenAddsAndThreeDeletesSurviveARestart) {
  Session session;
  std::string keys = "{F2}{F2}trees{Enter}{F3}{F2}";
  for (size_t i = 0; i < kGenera.size(); ++i) {
    keys += NameKeys(kGenera[i], "alba", "Tree") + "{C-z}y";
    keys += i + 1 < kGenera.size() ? "y" : "n";
  }
  // Delete Betula, Fagus and Juglans, each found by name.
  keys += "{F3}{F4}";
  keys += SciKeys("Betula", "alba") + "yqy";
  keys += SciKeys("Fagus", "alba") + "yqy";
  keys += SciKeys("Juglans", "alba") + "yqn";
  keys += "{F2}{F7}";
  SessionResult r = session.Run(keys);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.bells, 0) << r;

  // The files themselves: both trees sound, every plant under its keys.
  ResetFileEngine();
  FileSet fs;
  ASSERT_EQ(OpenSetFiles(fs, "TREES"), 0);
  EXPECT_TRUE(CheckIndexTree(fs.SciIndex, RecordCount(fs.Data)).empty());
  EXPECT_TRUE(CheckIndexTree(fs.ComIndex, RecordCount(fs.Data)).empty());
  EXPECT_EQ(LiveRecordCount(fs.Data), 7);
  for (const std::string& genus : kGenera) {
    IndexKey key = MakeSciKey(Plant(genus, "alba", ""));
    int16_t rec_no = 0;
    FindExactKey(fs.SciIndex, rec_no, key);
    const bool deleted = genus == "Betula" || genus == "Fagus" || genus == "Juglans";
    EXPECT_EQ(LastOpOK, !deleted) << genus;
    if (LastOpOK) {
      EXPECT_EQ(ReadPlant(fs, rec_no).Status, 0) << genus;
    }
  }
  int with_common_key = 0;
  ResetKeyPosition(fs.ComIndex);
  for (;;) {
    IndexKey key;
    int16_t rec_no = 0;
    StepNextKey(fs.ComIndex, rec_no, key);
    if (!LastOpOK) break;
    EXPECT_EQ(key, MakeComKey("Tree"));
    EXPECT_EQ(ReadPlant(fs, rec_no).Status, 0);
    ++with_common_key;
  }
  EXPECT_EQ(with_common_key, 7);
  CloseSetFiles(fs);

  // Info after the restart: 7 active, 3 inactive, 10 in all.
  SessionResult info = session.RunUntilIdle("{F2}{F3}trees{Enter}{F2}{F6}");
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 2), " 7")) << info;
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 3), " 3")) << info;
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 4), " 10")) << info;
}

TEST(PlantSessionTest, ModifyFindsAPlantAddedBeforeARestart) {
  Session session;
  SessionResult r = session.Run("{F2}{F2}oaks{Enter}{F3}{F2}" +
                                NameKeys("QUERCUS", "ALBA", "white oak") + "{C-z}yn{F2}{F7}");
  ASSERT_EQ(r.status, 0) << r;
  // Open, Record Modify, the name typed in other letter case: the plant is
  // shown while the program asks whether to modify it.
  SessionResult shown =
      session.RunUntilIdle("{F2}{F3}oaks{Enter}{F3}{F3}" + SciKeys("quercus", "alba"));
  const int y = WindowTable[kWinModifyRecord].Y1 + 1;
  const std::string first = shown.Row(y + (kIsKvw ? 1 : 0));
  EXPECT_NE(first.find(kIsKvw ? "Quercus" : "QUERCUS ALBA"), std::string::npos) << shown;
  EXPECT_NE(shown.screen.find(kIsKvw ? "White oak" : "white oak"), std::string::npos) << shown;
  EXPECT_NE(shown.Row(y + 20).find("Modify this record (Y/N)?"), std::string::npos) << shown;
}

}  // namespace
}  // namespace kv
