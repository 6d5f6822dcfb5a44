// The index rebuild: indexes made from the data file alone, repeated
// scientific names freed, and the free chain laid anew only when it
// disagrees with the records.
#include "exchange/rebuild.hpp"

#include <gtest/gtest.h>

#include "exchange/free_chain.hpp"
#include "exchange_test_support.hpp"
#include "store/byte_order.hpp"

namespace kv::exchange_test {
namespace {

class RebuildTest : public ExchangeTest {
 protected:
  std::vector<PlantRec> Garden() {
    return {Plant("Quercus", "alba", "White Oak"), Plant("Acer", "rubrum", "Red Maple"),
            Plant("Acer", "saccharum", "Sugar Maple"), Plant("Betula", "nigra", "River Birch"),
            Plant("Acer", "platanoides", "Norway Maple")};
  }
};

TEST_F(RebuildTest, MissingIndexesAreCreatedAndTheSetOpens) {
  MakeSet("GARDEN", Garden());
  std::filesystem::remove(Name(SciFile("GARDEN")));
  std::filesystem::remove(Name(ComFile("GARDEN")));
  const RebuildResult r = RebuildIndexes(Name("GARDEN"), report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.keys_added, 5);
  EXPECT_TRUE(report_.alerts.empty());
  ASSERT_EQ(OpenSetFiles(TheFileSet(), Name("GARDEN")), 0);
  EXPECT_EQ(LiveRecordCount(TheFileSet().Data), 5);
  CloseSetFiles(TheFileSet());
  EXPECT_EQ(report_.titles, std::vector<std::string>{"Please wait, rebuilding indexes"});
  EXPECT_EQ(report_.last_current, 5);
  EXPECT_EQ(report_.last_total, 5);
}

TEST_F(RebuildTest, AnIntactSetKeepsItsKeysAndItsDataFile) {
  std::vector<PlantRec> plants = Garden();
  MakeSet("GARDEN", plants);
  // Free one record so that the chain is not empty.
  FileSet& fs = TheFileSet();
  ASSERT_EQ(OpenSetFiles(fs, Name("GARDEN")), 0);
  ErasePlant(fs, 2, plants[1]);
  CloseSetFiles(fs);
  const auto sci = Keys("GARDEN", true);
  const auto com = Keys("GARDEN", false);
  const std::vector<uint8_t> data = FileBytes(DatFile("GARDEN"));

  const RebuildResult r = RebuildIndexes(Name("GARDEN"), report_);
  EXPECT_FALSE(r.chain_rebuilt);
  EXPECT_TRUE(report_.alerts.empty());
  EXPECT_EQ(Keys("GARDEN", true), sci);
  EXPECT_EQ(Keys("GARDEN", false), com);
  EXPECT_EQ(FileBytes(DatFile("GARDEN")), data);
}

TEST_F(RebuildTest, TheLaterOfTwoEqualScientificNamesIsFreedOnce) {
  MakeSet("GARDEN", {});
  // Two records of one scientific name, stored past the index as an
  // import would leave them.
  DataFile data;
  OpenDataFile(data, DataFileName(Name("GARDEN")), edition::RecordLength);
  const PlantRec first = Plant("Acer", "rubrum", "Red Maple");
  const PlantRec second = Plant("Acer", "rubrum", "Scarlet Maple");
  const PlantRec other = Plant("Acer", "saccharum", "Red Maple");
  for (const PlantRec& rec : {first, second, other}) {
    int16_t n = 0;
    StoreNewRecord(data, n, EncodeRecord(rec));
  }
  CloseDataFile(data);

  RebuildResult r = RebuildIndexes(Name("GARDEN"), report_);
  EXPECT_EQ(r.duplicates, 1);
  ASSERT_EQ(report_.alerts.size(), 2u);
  EXPECT_EQ(report_.alerts[0].number, kAlertDuplicatesDeleted);
  EXPECT_EQ(report_.alerts[0].text, "1 duplicates were found and deleted from the new datafile.");
  // The record freed was first written out as a coded line.
  EXPECT_EQ(report_.alerts[1].number, kAlertDuplicatesSaved);
  EXPECT_EQ(report_.alerts[1].text,
            "They were saved first, as lines of coded text, in the file beside the set: "
            "GARDEN.DUP");
  std::string codes;
  for (int i = 0; i < 28; ++i) codes += "0\t";
  EXPECT_EQ(ReadText("GARDEN.DUP"),
            std::string(edition::SciNameFieldCount == 2 ? "Acer\trubrum\tScarlet Maple\t"
                                                        : "Acer rubrum\tScarlet Maple\t\t") +
                codes + "\t\t\r\n");
  // The catalog entry itself is unchanged.
  EXPECT_EQ(AlertTable[kAlertDuplicatesDeleted].Text.view(),
            " duplicates were found and deleted from the new datafile.");
  // The meter stops short: only added keys move it.
  EXPECT_EQ(report_.last_current, 2);
  EXPECT_EQ(report_.last_total, 3);
  const std::vector<PlantRec> live = LivePlants("GARDEN");
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0], first);
  EXPECT_EQ(live[1], other);
  // Equal common names of different plants both stay.
  EXPECT_EQ(Keys("GARDEN", false).size(), 2u);

  RecordingReport again;
  r = RebuildIndexes(Name("GARDEN"), again);
  EXPECT_EQ(r.duplicates, 0);
  EXPECT_TRUE(again.alerts.empty());
}

TEST_F(RebuildTest, AnEmptyDataFileGivesEmptyIndexesAndAStillMeter) {
  MakeSet("EMPTY", {});
  std::filesystem::remove(Name(SciFile("EMPTY")));
  const RebuildResult r = RebuildIndexes(Name("EMPTY"), report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.keys_added, 0);
  EXPECT_TRUE(report_.alerts.empty());
  EXPECT_EQ(report_.moves, 0);
  EXPECT_TRUE(Keys("EMPTY", true).empty());
  EXPECT_TRUE(Keys("EMPTY", false).empty());
}

TEST_F(RebuildTest, AMissingDataFileIsAlertSevenAndNothingIsMade) {
  const RebuildResult r = RebuildIndexes(Name("NONE"), report_);
  EXPECT_EQ(r.failure, kAlertOpenDataFile);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertOpenDataFile});
  EXPECT_FALSE(Exists(SciFile("NONE")));
  EXPECT_FALSE(Exists(ComFile("NONE")));
}

TEST_F(RebuildTest, AnIndexThatCannotBeCreatedIsAlertSixOrFive) {
  MakeSet("GARDEN", Garden());
  const std::vector<uint8_t> sci = FileBytes(SciFile("GARDEN"));
  // A directory in the index file's place cannot be created as a file.
  std::filesystem::remove(Name(ComFile("GARDEN")));
  std::filesystem::create_directory(Name(ComFile("GARDEN")));
  RebuildResult r = RebuildIndexes(Name("GARDEN"), report_);
  EXPECT_EQ(r.failure, kAlertOpenComIndex);
  // The other index, which could be made, has not been emptied.
  EXPECT_EQ(FileBytes(SciFile("GARDEN")), sci);
  std::filesystem::remove(Name(ComFile("GARDEN")));
  std::filesystem::remove(Name(SciFile("GARDEN")));
  std::filesystem::create_directory(Name(SciFile("GARDEN")));
  r = RebuildIndexes(Name("GARDEN"), report_);
  EXPECT_EQ(r.failure, kAlertOpenSciIndex);
  EXPECT_EQ(report_.Numbers(), (std::vector<int>{kAlertOpenComIndex, kAlertOpenSciIndex}));
  std::filesystem::remove(Name(SciFile("GARDEN")));
  LeavesDamage();
}

// The set's files are never written through a symbolic link: a link at an
// index's name, to a file elsewhere or to none, is alert 6 or 5, and neither
// the file it names nor the set's other files are touched.
TEST_F(RebuildTest, ALinkAtAnIndexNameIsRefusedAndNothingIsWrittenThroughIt) {
  std::filesystem::create_directory(Name("ELSEWHERE"));
  struct Case {
    std::string ext;
    AlertNo alert;
    bool dangling;
  };
  const Case cases[] = {{SciFile(""), kAlertOpenSciIndex, false},
                        {ComFile(""), kAlertOpenComIndex, false},
                        {SciFile(""), kAlertOpenSciIndex, true},
                        {ComFile(""), kAlertOpenComIndex, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext + (c.dangling ? ", dangling" : ""));
    MakeSet("GARDEN", Garden());
    const std::string target = Name("ELSEWHERE/victim");
    std::filesystem::remove(target);
    if (!c.dangling) WriteText("ELSEWHERE/victim", "not an index");
    std::filesystem::remove(Name("GARDEN" + c.ext));
    std::filesystem::create_symlink(target, Name("garden" + c.ext));
    const std::vector<uint8_t> data = FileBytes(DatFile("GARDEN"));
    const std::vector<uint8_t> sci = FileBytes(SciFile("GARDEN"));
    const std::vector<uint8_t> com = FileBytes(ComFile("GARDEN"));
    RecordingReport report;
    EXPECT_EQ(RebuildIndexes(Name("GARDEN"), report).failure, c.alert);
    EXPECT_EQ(report.Numbers(), std::vector<int>{c.alert});
    EXPECT_EQ(std::filesystem::exists(target), !c.dangling);
    if (!c.dangling) {
      EXPECT_EQ(ReadText("ELSEWHERE/victim"), "not an index");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Name("garden" + c.ext)));
    EXPECT_EQ(FileBytes(DatFile("GARDEN")), data);
    EXPECT_EQ(FileBytes(SciFile("GARDEN")), sci);
    EXPECT_EQ(FileBytes(ComFile("GARDEN")), com);
    std::filesystem::remove(Name("garden" + c.ext));
  }
  LeavesDamage();
}

// Another program has the set open: alert 37, which says so, and nothing
// is written.
TEST_F(RebuildTest, ASetInUseIsAlert37) {
  MakeSet("GARDEN", Garden());
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("GARDEN")), 0);
  const std::vector<uint8_t> sci = FileBytes(SciFile("GARDEN"));
  EXPECT_EQ(RebuildIndexes(Name("GARDEN"), report_).failure, kAlertSetInUse);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertSetInUse});
  EXPECT_EQ(report_.alerts[0].text,
            "The file set is in use by another program. Close it there first.");
  CloseSetFiles(holder);
  EXPECT_EQ(FileBytes(SciFile("GARDEN")), sci);
}

// Damage done to the header or the records of a data file of eight plants
// whose records 3 and 6 are free (chain 6 -> 3).
struct ChainDamage {
  const char* what;
  int16_t free_head;
  int16_t free_count;
  std::vector<std::pair<int, int16_t>> first_words;  // record, first word
};

class FreeChainTest : public RebuildTest, public ::testing::WithParamInterface<ChainDamage> {};

TEST_P(FreeChainTest, ADisagreeingChainIsLaidAnewThroughTheFreeRecords) {
  std::vector<PlantRec> plants;
  for (int n = 1; n <= 8; ++n) plants.push_back(NumberedPlant(n));
  MakeSet("CHAIN", plants);
  FileSet& fs = TheFileSet();
  ASSERT_EQ(OpenSetFiles(fs, Name("CHAIN")), 0);
  ErasePlant(fs, 3, plants[2]);
  ErasePlant(fs, 6, plants[5]);
  CloseSetFiles(fs);

  const ChainDamage& damage = GetParam();
  std::vector<uint8_t> header(4);
  PutInt16LE(&header[0], damage.free_head);
  PutInt16LE(&header[2], damage.free_count);
  PatchFile(DatFile("CHAIN"), 0, header);
  for (const auto& [record, word] : damage.first_words) {
    std::vector<uint8_t> bytes(2);
    PutInt16LE(bytes.data(), word);
    PatchFile(DatFile("CHAIN"), static_cast<size_t>(record) * edition::RecordLength, bytes);
  }
  {
    DataFile data;
    OpenDataFile(data, DataFileName(Name("CHAIN")), edition::RecordLength);
    EXPECT_FALSE(CheckFreeChainAgainstRecords(data).empty()) << damage.what;
    data.file.reset();
  }

  const RebuildResult r = RebuildIndexes(Name("CHAIN"), report_);
  EXPECT_TRUE(r.chain_rebuilt) << damage.what;
  EXPECT_TRUE(CheckFileSet(Name("CHAIN")).empty()) << damage.what;
  // The next additions reuse the free records, never a live one.
  const size_t live = LivePlants("CHAIN").size();
  ASSERT_EQ(OpenSetFiles(fs, Name("CHAIN")), 0);
  const int16_t reused = StorePlant(fs, NumberedPlant(100));
  CloseSetFiles(fs);
  EXPECT_EQ(LivePlants("CHAIN").size(), live + 1) << damage.what;
  EXPECT_LT(reused, 9) << damage.what;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, FreeChainTest,
    ::testing::Values(ChainDamage{"a link out of range", 40, 2, {}},
                      ChainDamage{"a live record on the chain", 2, 2, {}},
                      ChainDamage{"a loop", 6, 2, {{3, 6}}}, ChainDamage{"a wrong count", 6, 5, {}},
                      ChainDamage{"a free record missing from it", 6, 2, {{7, -1}}},
                      ChainDamage{"a negative count", 6, -3, {}}));

}  // namespace
}  // namespace kv::exchange_test
