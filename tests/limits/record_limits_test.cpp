// The Record commands and File Info on the largest file set, as whole
// sessions: a full file refuses Add, a deleted plant's record is reused,
// the Info page counts every record, and a plant renamed from the first
// place in the order to the last moves across the whole five-level tree.
#include <gtest/gtest.h>

#include "limits_support.hpp"
#include "plants/plant_keys.hpp"
#include "platform/file_doubles.hpp"
#include "platform/halt.hpp"

namespace kv::limits_test {
namespace {

class RecordLimitsTest : public LimitsTest {};

TEST_F(RecordLimitsTest, AddIsRefusedOnAFullSetAndReusesTheRecordOfADeletedPlant) {
  SessionResult r = session_.RunUntilIdle(std::string(kOpenBig) + "{F3}{F2}");
  EXPECT_TRUE(HasAlert(r, 14)) << r;
  Forget();
  r = session_.Run(std::string(kOpenBig) + "{F3}{F2}{Space}" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_EQ(ReadRecords("BIG").live, kLargeSetPlants);
  ExpectSound("BIG");

  // Delete a plant deep in the file: its record goes on the free chain.
  const int gone = 20001;
  const PlantRec& victim = LargePlants()[gone - 1];
  r = session_.Run(std::string(kOpenBig) + "{F3}{F4}" + SciKeysOf(victim) + "y" + "q" + "n" +
                   std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  Records records = ReadRecords("BIG");
  EXPECT_EQ(records.live, kLargeSetPlants - 1);
  EXPECT_NE(records.plants[gone - 1].Status, 0);
  ExpectSound("BIG");

  // Add goes on now, and the new plant takes that record; the file does not
  // grow, and the next Add is refused again.
  r = session_.Run(std::string(kOpenBig) + "{F3}{F2}" +
                   NameKeys("Zenobia", "pulverulenta", "Zenobia") + "{C-z}y" + "n" +
                   std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  records = ReadRecords("BIG");
  EXPECT_EQ(records.record_count, kLargeSetRecords);
  EXPECT_EQ(records.live, kLargeSetPlants);
  EXPECT_EQ(CommonNameOf(records.plants[gone - 1]).view(), "Zenobia");
  EXPECT_EQ(FirstAndLast("BIG", true).second, gone);  // Zenobia sorts last
  ExpectSound("BIG");
  r = session_.RunUntilIdle(std::string(kOpenBig) + "{F3}{F2}");
  EXPECT_TRUE(HasAlert(r, 14)) << r;
  Forget();
}

// The label of an Info line, right-justified in 45 columns as the page has it.
std::string InfoLine(std::string_view label, std::string_view value) {
  return std::string(45 - label.size(), ' ') + std::string(label) + std::string(value);
}

TEST_F(RecordLimitsTest, InfoCountsEveryRecordAndLeavesNoRoomToAdd) {
  FixedSpaceFileSystem disk(*Services().files);
  FileSystem* const real = Services().files;
  Services().files = &disk;
  disk.SetDiskSize(int64_t{100} << 20);
  disk.SetDiskFree(int64_t{50} << 20);
  struct Case {
    const char* what;
    int64_t memory;
    const char* deleted;  // keys that delete a plant first, or none
    const char *active, *inactive, *loadable;
  };
  const std::string first = SciKeysOf(LargePlants().front());
  const Case cases[] = {
      {"full, memory for every plant", int64_t{100} * kLargeSetPlants, "", "32766", "    0",
       "32766"},
      {"full, more memory than records", int64_t{1} << 30, "", "32766", "    0", "32767"},
      {"one plant deleted", 409600, "y", "32765", "    1", " 4096"},
  };
  for (const Case& c : cases) {
    session_.system().memory = c.memory;
    std::string script(kOpenBig);
    if (*c.deleted != '\0') script += "{F3}{F4}" + first + "y" + "q" + "n";
    SessionResult r = session_.RunUntilIdle(script + "{F2}{F6}");
    for (const std::string& line : {
             InfoLine("Number of active records in the file: ", c.active),
             InfoLine("Number of inactive records in the file: ", c.inactive),
             InfoLine("Total number of records in the file: ", "32766"),
             InfoLine("loaded into memory for Search by Criteria: ", c.loadable),
             InfoLine("can be stored on the current disk drive: ", "32767"),
             InfoLine("disk drive not including inactive records: ", "    0"),
         }) {
      EXPECT_NE(r.screen.find(line), std::string::npos) << c.what << ": " << line << r;
    }
    Forget();
    CopyLargeSet(Base("BIG"));
  }
  Services().files = real;
}

TEST_F(RecordLimitsTest, ModifyMovesThePlantOfTheFirstKeyToTheLastAndBrowsingWraps) {
  const PlantRec& first = LargePlants().front();
  const std::string retype = kIsKvw ? "{C-y}Zygophyllum{Tab}{C-y}zzz" : "{C-y}Zygophyllum zzz";
  SessionResult r = session_.Run(std::string(kOpenBig) + "{F3}{F3}" + SciKeysOf(first) + "y" +
                                 retype + "{C-z}y" + "q" + "q" + "n" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  const Records records = ReadRecords("BIG");
  EXPECT_EQ(records.live, kLargeSetPlants);
  EXPECT_EQ(std::string(FieldText(records.plants[0], 1)).substr(0, 11), "Zygophyllum");
  // Record 1 is now the last key, record 2 the first; the common name kept
  // its place.
  EXPECT_EQ(FirstAndLast("BIG", true), std::make_pair(2, 1));
  EXPECT_EQ(FirstAndLast("BIG", false), std::make_pair(1, kLargeSetPlants));
  EXPECT_EQ(IndexDepth(Base("BIG").string() + std::string(edition::SciExt), false), 5);
  ExpectSound("BIG");

  // In Modify, N from the moved plant wraps round to the new first plant,
  // and L from there back to it (each shown plant is first declined).
  const std::string find_moved =
      std::string(kOpenBig) + "{F3}{F3}" + (kIsKvw ? "zyg{Enter}{Enter}" : "zyg{Enter}") + "n";
  r = session_.RunUntilIdle(find_moved + "n");
  EXPECT_TRUE(ShowsPlant(r, LargePlants()[1])) << r;
  Forget();
  r = session_.RunUntilIdle(find_moved + "nnl");
  EXPECT_TRUE(ShowsPlant(r, records.plants[0])) << r;
  Forget();
}

TEST_F(RecordLimitsTest, DeletingARunOfPlantsFromTheFrontKeepsTheTreesSound) {
  // Every page off the right edge holds the fewest items, so each removal
  // from the front borrows from or merges pages up the tree. After each
  // deletion N shows the plant that is now first, in both editions.
  const int deleted = 200;
  std::string keys = std::string(kOpenBig) + "{F3}{F4}" + SciKeysOf(LargePlants().front());
  for (int i = 1; i < deleted; ++i) keys += "yn";
  SessionResult r = session_.Run(keys + "y" + "q" + "n" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  Records records = ReadRecords("BIG");
  EXPECT_EQ(records.live, kLargeSetPlants - deleted);
  for (int n = 1; n <= kLargeSetPlants; ++n)
    ASSERT_EQ(records.plants[static_cast<size_t>(n - 1)].Status == 0, n > deleted) << n;
  EXPECT_EQ(FirstAndLast("BIG", true), std::make_pair(deleted + 1, kLargeSetPlants));
  EXPECT_EQ(FirstAndLast("BIG", false), std::make_pair(deleted + 1, kLargeSetPlants));
  ExpectSound("BIG");

  // Two adds take the records freed last, first.
  r = session_.Run(std::string(kOpenBig) + "{F3}{F2}" + NameKeys("Abies", "alba 00", "Fir") +
                   "{C-z}y" + "y" + NameKeys("Abies", "alba 000", "Fir") + "{C-z}y" + "n" +
                   std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  records = ReadRecords("BIG");
  EXPECT_EQ(records.record_count, kLargeSetRecords);
  EXPECT_EQ(records.live, kLargeSetPlants - deleted + 2);
  EXPECT_EQ(FieldText(records.plants[deleted - 1], 1).substr(0, 5), "Abies");
  EXPECT_EQ(FieldText(records.plants[deleted - 2], 1).substr(0, 5), "Abies");
  EXPECT_EQ(records.plants[deleted - 3].Status == 0, false);
  ExpectSound("BIG");
}

TEST_F(RecordLimitsTest, ErasingEveryPlantEmptiesBothTreesAndAnAddStartsThemAgain) {
  // Through the file-set core, as Delete erases: first every second plant,
  // which leaves half-empty pages all over both trees to be merged, then
  // the rest from the last to the first.
  FileSet& fs = TheFileSet();
  const std::string big = Base("BIG").string();
  ASSERT_EQ(OpenSetFiles(fs, big), 0);
  for (int n = 2; n <= kLargeSetPlants; n += 2)
    ErasePlant(fs, static_cast<int16_t>(n), LargePlants()[static_cast<size_t>(n - 1)]);
  CloseSetFiles(fs);
  EXPECT_EQ(ReadRecords("BIG").live, kLargeSetPlants / 2);
  EXPECT_EQ(FirstAndLast("BIG", true), std::make_pair(1, kLargeSetPlants - 1));
  ExpectSound("BIG");

  ASSERT_EQ(OpenSetFiles(fs, big), 0);
  for (int n = kLargeSetPlants - 1; n >= 1; n -= 2)
    ErasePlant(fs, static_cast<int16_t>(n), LargePlants()[static_cast<size_t>(n - 1)]);
  EXPECT_EQ(fs.SciIndex.Root, 0);
  EXPECT_EQ(fs.ComIndex.Root, 0);
  EXPECT_EQ(fs.SciIndex.pages.FreeCount, RecordCount(fs.SciIndex.pages) - 1);
  EXPECT_EQ(fs.ComIndex.pages.FreeCount, RecordCount(fs.ComIndex.pages) - 1);
  CloseSetFiles(fs);
  ResetFileEngine();
  Records records = ReadRecords("BIG");
  EXPECT_EQ(records.live, 0);
  EXPECT_EQ(records.record_count, kLargeSetRecords);
  ExpectSound("BIG");

  // The plant added next takes the record freed last (record 1), and its
  // keys start new trees in freed pages.
  const SessionResult r =
      session_.Run(std::string(kOpenBig) + "{F3}{F2}" + NameKeys("Acer", "rubrum", "Maple") +
                   "{C-z}y" + "n" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  records = ReadRecords("BIG");
  EXPECT_EQ(records.live, 1);
  EXPECT_EQ(records.plants[0].Status, 0);
  EXPECT_EQ(FirstAndLast("BIG", true), std::make_pair(1, 1));
  ExpectSound("BIG");
}

}  // namespace
}  // namespace kv::limits_test
