// Record, Add, Modify and Delete, driven key by key through the Record menu on
// an open file set. After every session the set is checked: both trees are
// sound, every live record is filed under both of its keys, every key leads
// to a live record with that key, and the files reopen to the same contents.
#include "plants/record_commands.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "plants/record_form.hpp"
#include "platform/file_doubles.hpp"
#include "platform/services.hpp"
#include "record_test_support.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"
#include "support/index_entries.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

using record_test::kIsKvw;
using record_test::NameKeys;
using record_test::Plant;

constexpr const char* kSetName = "TREES";

// The keys that answer EnterSciName with a genus and species.
std::string SciKeys(std::string_view genus, std::string_view species) {
  if (kIsKvw) return std::string(genus) + "{Enter}" + std::string(species) + "{Enter}";
  return std::string(genus) + " " + std::string(species) + "{Enter}";
}

// Keys that, in the editor's field 1, replace the scientific name; they leave
// the cursor in the last scientific-name field.
std::string RetypeSciKeys(std::string_view genus, std::string_view species) {
  if (kIsKvw) return "{C-y}" + std::string(genus) + "{Tab}{C-y}" + std::string(species);
  return "{C-y}" + std::string(genus) + " " + std::string(species);
}

// From field 1 of the editor to Mature Height (field 6, criterion 3, 15
// choices in both editions), setting it to code.
std::string SetHeightKeys(int code) {
  return "{Tab}{Tab}{Tab}{Tab}{Tab}{C-y}" + std::to_string(code);
}
uint8_t Height(const PlantRec& rec) { return rec.Crit[2]; }

std::string Repeat(std::string_view keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}

class RecordCommandsTest : public record_test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetFileEngine();
    ASSERT_EQ(CreateSetFiles(TheFileSet(), kSetName), 0);
  }
  void TearDown() override {
    if (TheFileSet().Data.file) CloseSetFiles(TheFileSet());
    ResetFileEngine();
  }

  FileSet& Set() { return TheFileSet(); }

  // The bytes of a file in the working directory.
  static std::vector<uint8_t> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the command of Record menu item `item` ("{F2}" Add, "{F3}" Modify,
  // "{F4}" Delete) and answers with keys, which must all be used; the command
  // must leave no window open.
  void Record(std::string_view item, std::string_view keys) {
    Keys(keys);
    if (item == "{F2}") {
      AddRecords();
    } else if (item == "{F3}") {
      ModifyRecords();
    } else {
      ASSERT_EQ(item, "{F4}");
      DeleteRecords();
    }
    ExpectKeysUsed();
    EXPECT_EQ(WindowDepth(), 0);
  }
  void Add(std::string_view keys) { Record("{F2}", keys); }
  void Modify(std::string_view keys) { Record("{F3}", keys); }
  void Delete(std::string_view keys) { Record("{F4}", keys); }

  int16_t Store(const PlantRec& rec) { return StorePlant(Set(), rec); }

  // The record filed under the scientific name, or 0.
  int16_t Find(const PlantRec& names) {
    IndexKey key = MakeSciKey(names);
    int16_t rec_no = 0;
    FindExactKey(Set().SciIndex, rec_no, key);
    return LastOpOK ? rec_no : 0;
  }

  // The common names of the plants filed, in scientific-name order.
  std::vector<std::string> LiveSciNames() {
    std::vector<std::string> names;
    for (const auto& entry : IndexEntries(Set().SciIndex))
      names.push_back(CommonNameOf(ReadPlant(Set(), entry.second)).str());
    return names;
  }

  void ExpectSoundNow() {
    FileSet& fs = Set();
    const int16_t count = RecordCount(fs.Data);
    for (const std::string& problem : CheckIndexTree(fs.SciIndex, count))
      ADD_FAILURE() << "scientific-name index: " << problem;
    for (const std::string& problem : CheckIndexTree(fs.ComIndex, count))
      ADD_FAILURE() << "common-name index: " << problem;

    int live = 0;
    for (int16_t r = 1; r < count; ++r) {
      const PlantRec rec = ReadPlant(fs, r);
      if (rec.Status != 0) continue;
      ++live;
      EXPECT_EQ(Find(rec), r) << "record " << r << " under its scientific name";
      IndexKey com = MakeComKey(CommonNameOf(rec).view());
      int16_t n = 0;
      bool found = false;
      IndexKey key = com;
      FindExactKey(fs.ComIndex, n, key);
      while (LastOpOK && key == com && !found) {
        found = n == r;
        StepNextKey(fs.ComIndex, n, key);
      }
      EXPECT_TRUE(found) << "record " << r << " under its common name";
    }
    EXPECT_EQ(live, LiveRecordCount(fs.Data));

    const auto sci = IndexEntries(fs.SciIndex);
    const auto com = IndexEntries(fs.ComIndex);
    EXPECT_EQ(static_cast<int>(sci.size()), live);
    EXPECT_EQ(static_cast<int>(com.size()), live);
    for (const auto& [key, r] : sci) {
      const PlantRec rec = ReadPlant(fs, r);
      EXPECT_EQ(rec.Status, 0) << "scientific key leads to freed record " << r;
      EXPECT_EQ(MakeSciKey(rec).str(), key) << "record " << r;
    }
    for (const auto& [key, r] : com) {
      const PlantRec rec = ReadPlant(fs, r);
      EXPECT_EQ(rec.Status, 0) << "common key leads to freed record " << r;
      EXPECT_EQ(MakeComKey(CommonNameOf(rec).view()).str(), key) << "record " << r;
    }
  }

  // Checks the set, closes it, reopens it and checks that it holds the same.
  void ExpectSound() {
    ExpectSoundNow();
    FileSet& fs = Set();
    const auto sci = IndexEntries(fs.SciIndex);
    const auto com = IndexEntries(fs.ComIndex);
    std::vector<PlantRec> records;
    for (int16_t r = 1; r < RecordCount(fs.Data); ++r) records.push_back(ReadPlant(fs, r));
    CloseSetFiles(fs);
    ASSERT_EQ(OpenSetFiles(fs, kSetName), 0);
    ExpectSoundNow();
    EXPECT_EQ(IndexEntries(fs.SciIndex), sci);
    EXPECT_EQ(IndexEntries(fs.ComIndex), com);
    std::vector<PlantRec> reopened;
    for (int16_t r = 1; r < RecordCount(fs.Data); ++r) reopened.push_back(ReadPlant(fs, r));
    EXPECT_TRUE(reopened == records);
  }

  // Four plants in scientific-name order A < B < C < D.
  void StoreFour() {
    Store(Plant("Acer", "rubrum", "Red Maple"));
    Store(Plant("Betula", "nigra", "River Birch"));
    Store(Plant("Cornus", "florida", "Flowering Dogwood"));
    Store(Plant("Diospyros", "virginiana", "Persimmon"));
  }
};

TEST_F(RecordCommandsTest, AddStoresPlantsTypedOnTheForm) {
  // Plant 1: Class 2, Mature Height 16 refused then 3, uses 5, 5 refused, 6.
  std::string keys = NameKeys("ACER", "RUBRUM", "RED maple") + "2{Tab}{Tab}" +
                     "16{Enter}{Space}{C-y}3{Tab}" + Repeat("{Tab}", 20) +
                     "5{Tab}5{Enter}{Space}{C-y}6{C-z}" + "y" + "y";
  // Plants 2 and 3 with their names only.
  keys += NameKeys("Betula", "nigra", "river birch") + "{C-z}yy";
  keys += NameKeys("cornus", "Florida", "flowering dogwood") + "{C-z}yn";
  Add(keys);
  EXPECT_EQ(Bells(), 2);  // the two refusals

  ASSERT_EQ(LiveRecordCount(Set().Data), 3);
  const PlantRec red = ReadPlant(Set(), 1);
  EXPECT_EQ(FieldText(red, 1), kIsKvw ? "Acer" : "ACER RUBRUM");
  if (kIsKvw) {
    EXPECT_EQ(FieldText(red, 2), "rubrum");
    EXPECT_EQ(CommonNameOf(red).view(), "Red maple");
  } else {
    EXPECT_EQ(CommonNameOf(red).view(), "RED maple");
  }
  EXPECT_EQ(red.Crit[0], 2);
  EXPECT_EQ(red.Crit[2], 3);
  EXPECT_EQ(red.Uses[0], 5);
  EXPECT_EQ(red.Uses[1], 6);
  const PlantRec dogwood = ReadPlant(Set(), 3);
  EXPECT_EQ(FieldText(dogwood, 1), kIsKvw ? "Cornus" : "cornus Florida");
  EXPECT_EQ(CommonNameOf(dogwood).view(), kIsKvw ? "Flowering dogwood" : "flowering dogwood");
  EXPECT_EQ(Find(Plant("CORNUS", "FLORIDA", "")), 3);
  ExpectSound();
}

TEST_F(RecordCommandsTest, AddRefusesBlankNamesAndAKnownScientificName) {
  Store(Plant("Acer", "rubrum", "Red Maple"));
  // An empty common name: alert 12, then the editor again with the values
  // kept; N to the question also goes back. Then the same scientific name
  // in capitals: alert 13, and Esc leaves without storing.
  const std::string oak = kIsKvw ? "Quercus{Tab}alba" : "Quercus alba";
  const std::string to_common = kIsKvw ? "{Tab}{Tab}" : "{Tab}";
  const std::string maple = kIsKvw ? "ACER{Tab}RUBRUM{Tab}Another" : "ACER RUBRUM{Tab}Another";
  Add(oak + "{C-z}y{Space}" + to_common + "White Oak{C-z}n" + "{C-z}y" + "y" +  //
      maple + "{C-z}y{Space}" + "{Esc}" + "n");
  EXPECT_EQ(LiveRecordCount(Set().Data), 2);
  const PlantRec stored = ReadPlant(Set(), Find(Plant("Quercus", "alba", "")));
  EXPECT_EQ(CommonNameOf(stored).view(), kIsKvw ? "White oak" : "White Oak");
  EXPECT_EQ(Bells(), 2);
  ExpectSound();
}

TEST_F(RecordCommandsTest, TwoPlantsMayShareACommonName) {
  Add(NameKeys("Acer", "rubrum", "Maple") + "{C-z}yy" + NameKeys("Acer", "saccharum", "Maple") +
      "{C-z}yn");
  EXPECT_EQ(LiveRecordCount(Set().Data), 2);
  EXPECT_EQ(IndexEntries(Set().ComIndex).size(), 2u);
  ExpectSound();
}

TEST_F(RecordCommandsTest, AddOnAFullDataFileStopsAtOnce) {
  // 32,767 records, the header included, and none free: built directly.
  const RecordBytes blank{};
  for (int i = 1; i < kMaxRecordCount; ++i) {
    int16_t n = 0;
    StoreNewRecord(Set().Data, n, blank);
  }
  ASSERT_EQ(RecordCount(Set().Data), kMaxRecordCount);
  Add("{Space}");
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(LiveRecordCount(Set().Data), kMaxRecordCount - 1);

  // With one record free the plant goes into it.
  FreeRecord(Set().Data, 100);
  Add(NameKeys("Acer", "rubrum", "Red Maple") + "{C-z}yn");
  EXPECT_EQ(Find(Plant("Acer", "rubrum", "")), 100);
  EXPECT_EQ(RecordCount(Set().Data), kMaxRecordCount);
}

TEST_F(RecordCommandsTest, AddThatUsesTheLastRecordNumberStops) {
  const RecordBytes blank{};
  for (int i = 1; i < kMaxRecordCount - 1; ++i) {
    int16_t n = 0;
    StoreNewRecord(Set().Data, n, blank);
  }
  // One plant fits; Continue, and the next pass finds no number left.
  Add(NameKeys("Acer", "rubrum", "Red Maple") + "{C-z}yy{Space}");
  EXPECT_EQ(Find(Plant("Acer", "rubrum", "")), kMaxRecordCount - 1);
  EXPECT_EQ(Bells(), 1);
}

TEST_F(RecordCommandsTest, AddStopsWhenTheDiskRoomRunsShort) {
  FileSystem* const real = Services().files;
  FixedSpaceFileSystem disk(*real);
  Services().files = &disk;
  // Room for 7 plants of 450 bytes: with 1 record (the header) 6 remain, with
  // 2 records exactly 5 remain, and at 3 records the room test fails.
  disk.SetDiskFree(7 * kDiskBytesPerRecord);
  Add(NameKeys("Acer", "rubrum", "Red Maple") + "{C-z}yy" +
      NameKeys("Betula", "nigra", "River Birch") + "{C-z}yy{Space}");
  EXPECT_EQ(LiveRecordCount(Set().Data), 2);
  EXPECT_EQ(Bells(), 1);

  // Just under 5: refused before any editing.
  disk.SetDiskFree(static_cast<int64_t>((3 + 4.9) * kDiskBytesPerRecord));
  Add("{Space}");
  EXPECT_EQ(Bells(), 1);
  // A freed record may be reused whatever the room.
  int16_t rec_no = Find(Plant("Betula", "nigra", ""));
  ErasePlant(Set(), rec_no, ReadPlant(Set(), rec_no));
  Add(NameKeys("Cornus", "florida", "Dogwood") + "{C-z}yy{Space}");
  EXPECT_EQ(Find(Plant("Cornus", "florida", "")), rec_no);
  EXPECT_EQ(Bells(), 1);
  Services().files = real;
  ExpectSound();
}

TEST_F(RecordCommandsTest, AddEscLeavesNothingStored) {
  Add("Acer{Esc}n");
  EXPECT_EQ(LiveRecordCount(Set().Data), 0);
  EXPECT_EQ(RecordCount(Set().Data), 1);
  ExpectSound();
}

// Only Esc cancels the editor: a plant whose scientific name is typed as
// "ESCAPE PRESSED" is stored by Add and by Modify like any other.
TEST_F(RecordCommandsTest, AScientificNameTypedAsEscapePressedIsStored) {
  // KVW capitalises the genus it stores; KVG keeps the name as typed.
  const PlantRec odd = Plant(kIsKvw ? "ESCAPE PRESSED" : "ESCAPE", kIsKvw ? "alba" : "PRESSED", "");
  const std::string stored_name = kIsKvw ? "Escape pressed" : "ESCAPE PRESSED";
  const std::string typed = kIsKvw ? NameKeys("ESCAPE PRESSED", "alba", "Odd Plant")
                                   : NameKeys("ESCAPE", "PRESSED", "Odd Plant");
  Add(typed + "{C-z}yn");
  ASSERT_EQ(LiveRecordCount(Set().Data), 1);
  const PlantRec added = ReadPlant(Set(), 1);
  EXPECT_EQ(FieldText(added, 1), stored_name);
  EXPECT_EQ(Find(odd), 1);
  ExpectSound();
  ErasePlant(Set(), 1, added);

  Store(Plant("Acer", "rubrum", "Red Maple"));
  const std::string retyped =
      kIsKvw ? RetypeSciKeys("ESCAPE PRESSED", "alba") : RetypeSciKeys("ESCAPE", "PRESSED");
  Modify(SciKeys("Acer", "rubrum") + "y" + retyped + "{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(Find(Plant("Acer", "rubrum", "")), 0);
  EXPECT_EQ(Find(odd), 1);
  const PlantRec modified = ReadPlant(Set(), 1);
  EXPECT_EQ(FieldText(modified, 1), stored_name);
  EXPECT_EQ(CommonNameOf(modified).view(), "Red Maple");
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyOfACriterionRewritesInPlace) {
  StoreFour();
  // Written out first, so that the files can be compared byte for byte.
  CloseSetFiles(Set());
  const auto data = FileBytes(DataFileName(kSetName));
  const auto sci = FileBytes(SciIndexName(kSetName));
  const auto com = FileBytes(ComIndexName(kSetName));
  ASSERT_EQ(OpenSetFiles(Set(), kSetName), 0);

  Modify(SciKeys("Betula", "nigra") + "y" + SetHeightKeys(3) + "{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(Find(Plant("Betula", "nigra", "")), 2);
  EXPECT_EQ(Height(ReadPlant(Set(), 2)), 3);
  CloseSetFiles(Set());
  EXPECT_EQ(FileBytes(SciIndexName(kSetName)), sci);
  EXPECT_EQ(FileBytes(ComIndexName(kSetName)), com);
  // Only the bytes of record 2 changed in the data file.
  const auto changed = FileBytes(DataFileName(kSetName));
  ASSERT_EQ(changed.size(), data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    if (i / edition::RecordLength == 2) continue;
    ASSERT_EQ(changed[i], data[i]) << "byte " << i;
  }
  ASSERT_EQ(OpenSetFiles(Set(), kSetName), 0);
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyOfTheGenusMovesThePlant) {
  StoreFour();
  // Acer rubrum becomes Cornus rubrum, which sorts after Cornus florida;
  // N then shows Diospyros, which takes Class 4.
  Modify(SciKeys("Acer", "rubrum") + "y" + RetypeSciKeys("Cornus", "rubrum") + "{C-z}y" + "n" +
         "y" + SetHeightKeys(4) + "{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(Find(Plant("Acer", "rubrum", "")), 0);
  EXPECT_EQ(Find(Plant("Cornus", "rubrum", "")), 1);
  EXPECT_EQ(Height(ReadPlant(Set(), 4)), 4);
  EXPECT_EQ(Height(ReadPlant(Set(), 1)), 0);
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyOfTheCommonNameMovesItsKey) {
  StoreFour();
  Modify(SciKeys("Betula", "nigra") + "y" + (kIsKvw ? "{Tab}{Tab}" : "{Tab}") +
         "{C-y}Black Birch{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(CommonNameOf(ReadPlant(Set(), 2)).view(), kIsKvw ? "Black birch" : "Black Birch");
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyToAnotherPlantsNameIsRefused) {
  StoreFour();
  const PlantRec before = ReadPlant(Set(), 1);
  // Acer to Betula nigra: alert 13, back in the editor; Esc keeps the plant.
  // N then goes on from Acer's place: Betula takes Class 5.
  Modify(SciKeys("Acer", "rubrum") + "y" + RetypeSciKeys("Betula", "nigra") + "{C-z}y{Space}" +
         "{Esc}" + "n" + "y" + SetHeightKeys(5) + "{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(Bells(), 1);
  EXPECT_TRUE(ReadPlant(Set(), 1) == before);
  EXPECT_EQ(Height(ReadPlant(Set(), 2)), 5);
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyStepsRoundTheEndsOfTheIndex) {
  StoreFour();
  struct Case {
    const char* name;
    std::string keys;
    int16_t changed;
  };
  const Case cases[] = {
      {"a name beyond the last key shows the last plant", SciKeys("Zzz", "") + "y", 4},
      {"N on the last plant shows the first", SciKeys("Diospyros", "virginiana") + "nny", 1},
      {"L on the first plant shows the last", SciKeys("Acer", "rubrum") + "nly", 4},
      {"a genus alone finds its first plant", SciKeys("Cornus", "") + "y", 3},
  };
  int code = 1;
  for (const Case& c : cases) {
    Modify(c.keys + SetHeightKeys(code) + "{C-z}y" + "q" + "q" + "n");
    EXPECT_EQ(Height(ReadPlant(Set(), c.changed)), code) << c.name;
    ++code;
  }
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyAndDeleteEndAtOnceOnAnEmptySetOrAnEmptyName) {
  Modify("n");
  Delete("n");
  StoreFour();
  Modify("{Esc}n");
  Delete("{Esc}n");
  Modify(kIsKvw ? "{Enter}{Enter}n" : "{Enter}n");
  EXPECT_EQ(LiveRecordCount(Set().Data), 4);
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifyEscInTheEditorKeepsThePlant) {
  StoreFour();
  const PlantRec before = ReadPlant(Set(), 3);
  Modify(SciKeys("Cornus", "florida") + "y" + "{C-y}Quercus{Esc}" + "q" + "q" + "n");
  EXPECT_TRUE(ReadPlant(Set(), 3) == before);
  ExpectSound();
}

TEST_F(RecordCommandsTest, ModifySearchesAgainOnS) {
  StoreFour();
  Modify(SciKeys("Acer", "rubrum") + "n" + "q" + "s" + SciKeys("Cornus", "florida") + "y" +
         SetHeightKeys(2) + "{C-z}y" + "q" + "q" + "n");
  EXPECT_EQ(Height(ReadPlant(Set(), 3)), 2);
  EXPECT_EQ(Height(ReadPlant(Set(), 1)), 0);
}

TEST_F(RecordCommandsTest, DeleteThenNextFollowsTheEditionsRule) {
  // After deleting Betula, N shows the first plant in KVW (Acer) and the
  // plant after the deleted one in KVG (Cornus); that plant goes too.
  StoreFour();
  Delete(SciKeys("Betula", "nigra") + "y" + "n" + "y" + "q" + "n");
  const std::vector<std::string> kvw = {"Flowering Dogwood", "Persimmon"};
  const std::vector<std::string> kvg = {"Red Maple", "Persimmon"};
  EXPECT_EQ(LiveSciNames(), kIsKvw ? kvw : kvg);
  ExpectSound();
}

TEST_F(RecordCommandsTest, DeleteOfTheLastPlantThenNext) {
  // After deleting Diospyros, N shows Acer in KVW and Cornus, the plant
  // before it, in KVG.
  StoreFour();
  Delete(SciKeys("Diospyros", "virginiana") + "y" + "n" + "y" + "q" + "n");
  const std::vector<std::string> kvw = {"River Birch", "Flowering Dogwood"};
  const std::vector<std::string> kvg = {"Red Maple", "River Birch"};
  EXPECT_EQ(LiveSciNames(), kIsKvw ? kvw : kvg);
  ExpectSound();
}

TEST_F(RecordCommandsTest, DeleteStepsWithoutDeleting) {
  StoreFour();
  // From Diospyros, N: KVW wraps to Acer; KVG stays on Diospyros (the step
  // fails at the end), and the N after that gives Acer.
  Delete(SciKeys("Diospyros", "virginiana") + "nn" + (kIsKvw ? "" : "nn") + "y" + "q" + "n");
  const std::vector<std::string> left = {"River Birch", "Flowering Dogwood", "Persimmon"};
  EXPECT_EQ(LiveSciNames(), left);
  ExpectSound();
}

TEST_F(RecordCommandsTest, DeletingTheLastPlantEndsWithAlert16) {
  Store(Plant("Acer", "rubrum", "Red Maple"));
  Delete(SciKeys("Acer", "rubrum") + "y" + "n" + "{Space}" + "n");
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(LiveRecordCount(Set().Data), 0);
  EXPECT_EQ(Set().Data.FreeCount, 1);
  ExpectSound();
}

TEST_F(RecordCommandsTest, DeleteAllInTurn) {
  StoreFour();
  // From Acer: delete, N, delete, ... until the last plant has gone.
  Delete(SciKeys("Acer", "rubrum") + Repeat("yn", 3) + "y" + "n" + "{Space}" + "n");
  EXPECT_EQ(LiveRecordCount(Set().Data), 0);
  ExpectSound();
}

TEST_F(RecordCommandsTest, AnIndexWithNoKeysIsReportedAsDamaged) {
  // The plants are in the data file but not in the index, as after a crash
  // before the index pages were written.
  const RecordBytes bytes = EncodeRecord(Plant("Acer", "rubrum", "Red Maple"));
  int16_t n = 0;
  StoreNewRecord(Set().Data, n, bytes);
  Modify(SciKeys("Acer", "rubrum") + "{Space}" + "n");
  EXPECT_EQ(Bells(), 1);
  Delete(SciKeys("Acer", "rubrum") + "{Space}" + "n");
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(LiveRecordCount(Set().Data), 1);
  EXPECT_EQ(AlertTable[kAlertIndexesDamaged].Number, kAlertIndexesDamaged);
}

TEST_F(RecordCommandsTest, AKeyLeadingToAFreedRecordIsReportedAsDamaged) {
  StoreFour();
  FreeRecord(Set().Data, 2);  // Betula's keys stay behind
  Delete(SciKeys("Betula", "nigra") + "{Space}" + "n");
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(LiveRecordCount(Set().Data), 3);
}

}  // namespace
}  // namespace kv
