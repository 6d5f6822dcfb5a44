// The files of a set and the steps that store, re-key and erase a plant with
// its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../store/store_test_support.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"
#include "support/index_entries.hpp"

namespace kv {
namespace {

class FileSetFilesTest : public store_test::EngineTest {
 protected:
  PlantRec Plant(const char* genus, const char* species, const char* common) {
    // Field 1 holds the genus (KVW) or the whole scientific name (KVG);
    // KVW's field 2 is the species.
    PlantRec rec{};
    if (FieldCapacity(1) == 15) {
      SetFieldText(rec, 1, genus);
      SetFieldText(rec, 2, species);
    } else {
      SetFieldText(rec, 1, std::string(genus) + " " + species);
    }
    rec.CommonName = common;
    return rec;
  }
  void ExpectSound(FileSet& fs) {
    EXPECT_TRUE(CheckIndexTree(fs.SciIndex, RecordCount(fs.Data)).empty());
    EXPECT_TRUE(CheckIndexTree(fs.ComIndex, RecordCount(fs.Data)).empty());
  }
  FileSet fs_;
};

TEST_F(FileSetFilesTest, StoredPlantsAreFoundByBothKeysAfterReopening) {
  ASSERT_EQ(CreateSetFiles(fs_, Name("OAKS")), 0);
  const PlantRec red = Plant("Acer", "rubrum", "Red Maple");
  const PlantRec white = Plant("Quercus", "alba", "White Oak");
  const PlantRec gone = Plant("Quercus", "rubra", "Red Oak");
  EXPECT_EQ(StorePlant(fs_, red), 1);
  EXPECT_EQ(StorePlant(fs_, white), 2);
  EXPECT_EQ(StorePlant(fs_, gone), 3);
  ErasePlant(fs_, 3, gone);
  CloseSetFiles(fs_);

  ASSERT_EQ(OpenSetFiles(fs_, Name("OAKS")), 0);
  EXPECT_EQ(LiveRecordCount(fs_.Data), 2);
  ExpectSound(fs_);
  IndexKey key = MakeSciKey(white);
  int16_t rec_no = 0;
  FindExactKey(fs_.SciIndex, rec_no, key);
  ASSERT_TRUE(LastOpOK);
  EXPECT_EQ(ReadPlant(fs_, rec_no).CommonName.view(), "White Oak");
  key = MakeSciKey(gone);
  FindExactKey(fs_.SciIndex, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  key = MakeComKey("Red Maple");
  FindExactKey(fs_.ComIndex, rec_no, key);
  ASSERT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 1);
  CloseSetFiles(fs_);
}

// A re-keyed plant keeps its record number; each index holds it under the key
// of its new names only, and an index whose name did not change is left as it
// was.
TEST_F(FileSetFilesTest, ReKeyingMovesOnlyTheKeysWhoseNamesChanged) {
  const PlantRec red = Plant("Acer", "rubrum", "Red Maple");
  const PlantRec white = Plant("Quercus", "alba", "White Oak");
  struct Case {
    const char* what;
    PlantRec after;
  };
  const Case cases[] = {
      {"a criterion only",
       [&] {
         PlantRec p = red;
         p.Crit[0] = 2;
         return p;
       }()},
      {"the scientific name", Plant("Zelkova", "serrata", "Red Maple")},
      {"the common name", Plant("Acer", "rubrum", "Swamp Maple")},
      {"both names", Plant("Zelkova", "serrata", "Keaki")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(CreateSetFiles(fs_, Name("SET")), 0);
    ASSERT_EQ(StorePlant(fs_, white), 1);
    ASSERT_EQ(StorePlant(fs_, red), 2);
    const auto sci_before = IndexEntries(fs_.SciIndex);
    const auto com_before = IndexEntries(fs_.ComIndex);
    RekeyPlant(fs_, 2, red, c.after);
    EXPECT_EQ(ReadPlant(fs_, 2), c.after);
    EXPECT_EQ(LiveRecordCount(fs_.Data), 2);
    ExpectSound(fs_);
    const bool sci_moved = MakeSciKey(c.after) != MakeSciKey(red);
    const bool com_moved = MakeComKey(c.after.CommonName.view()) != MakeComKey("Red Maple");
    const auto sci = IndexEntries(fs_.SciIndex);
    const auto com = IndexEntries(fs_.ComIndex);
    ASSERT_EQ(sci.size(), 2u);
    ASSERT_EQ(com.size(), 2u);
    if (!sci_moved) {
      EXPECT_EQ(sci, sci_before);
    }
    if (!com_moved) {
      EXPECT_EQ(com, com_before);
    }
    // White Oak's entries stay; red is found under its new keys alone.
    for (const auto& entries : {sci, com})
      EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                              [](const auto& e) { return e.second == 2; }),
                1);
    IndexKey key = MakeSciKey(c.after);
    int16_t rec_no = 0;
    FindExactKey(fs_.SciIndex, rec_no, key);
    EXPECT_TRUE(LastOpOK);
    EXPECT_EQ(rec_no, 2);
    key = MakeComKey(c.after.CommonName.view());
    FindExactKey(fs_.ComIndex, rec_no, key);
    EXPECT_TRUE(LastOpOK);
    EXPECT_EQ(rec_no, 2);
    CloseSetFiles(fs_);
    for (auto name : {DataFileName, SciIndexName, ComIndexName})
      std::filesystem::remove(name(Name("SET")));
  }
}

// Which file is missing decides the alert, and nothing stays open.
TEST_F(FileSetFilesTest, OpenNamesTheFirstFileThatWillNotOpen) {
  ASSERT_EQ(CreateSetFiles(fs_, Name("SET")), 0);
  CloseSetFiles(fs_);
  struct Case {
    std::string (*file)(std::string_view);
    int alert;
  };
  // Each step removes one more file, the last one opened first.
  for (const Case c : {Case{ComIndexName, 5}, Case{SciIndexName, 6}, Case{DataFileName, 7}}) {
    std::filesystem::remove(c.file(Name("SET")));
    EXPECT_EQ(OpenSetFiles(fs_, Name("SET")), c.alert);
    EXPECT_EQ(fs_.Data.file, nullptr);
    EXPECT_EQ(fs_.SciIndex.pages.file, nullptr);
  }
}

// A file that cannot be created decides the alert; whatever was made before
// it is removed and nothing stays open.
TEST_F(FileSetFilesTest, CreateNamesTheFirstFileThatCannotBeMadeAndRemovesTheOthers) {
  struct Case {
    std::string (*file)(std::string_view);
    int alert;
  };
  for (const Case c : {Case{DataFileName, 4}, Case{SciIndexName, 3}, Case{ComIndexName, 2}}) {
    SCOPED_TRACE(c.alert);
    // A directory of the file's name cannot be made into a file.
    const std::string blocked = c.file(Name("SET"));
    ASSERT_TRUE(std::filesystem::create_directory(blocked));
    EXPECT_EQ(CreateSetFiles(fs_, Name("SET")), c.alert);
    EXPECT_EQ(fs_.Data.file, nullptr);
    EXPECT_EQ(fs_.SciIndex.pages.file, nullptr);
    EXPECT_EQ(fs_.ComIndex.pages.file, nullptr);
    for (auto name : {DataFileName, SciIndexName, ComIndexName}) {
      const std::string path = name(Name("SET"));
      if (path != blocked) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
      }
    }
    std::filesystem::remove(blocked);
    // Nothing is left held: the same set can be made at once.
    ASSERT_EQ(CreateSetFiles(fs_, Name("SET")), 0);
    CloseSetFiles(fs_);
    for (auto name : {DataFileName, SciIndexName, ComIndexName})
      std::filesystem::remove(name(Name("SET")));
  }
}

}  // namespace
}  // namespace kv
