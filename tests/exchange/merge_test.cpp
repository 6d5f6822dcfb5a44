// Merge: the live plants of old sets appended to a new one, first copies of
// a scientific name kept.
#include "exchange/merge.hpp"

#include <gtest/gtest.h>

#include "exchange_test_support.hpp"

namespace kv::exchange_test {
namespace {

class MergeTest : public ExchangeTest {
 protected:
  std::vector<PlantRec> Numbered(int from, int to) {
    std::vector<PlantRec> plants;
    for (int n = from; n <= to; ++n) plants.push_back(NumberedPlant(n));
    return plants;
  }
};

TEST_F(MergeTest, TwoSetsSharingTwoPlantsGiveThirteen) {
  MakeSet("A", Numbered(1, 10));
  std::vector<PlantRec> b = Numbered(9, 13);  // 9 and 10 are in A
  // B's copies differ in their notes: A's copies must survive.
  for (PlantRec& rec : b) SetFieldText(rec, 33, "from B");
  MakeSet("B", b);
  // A freed record in A is not copied.
  FileSet& fs = TheFileSet();
  ASSERT_EQ(OpenSetFiles(fs, Name("A")), 0);
  StorePlant(fs, NumberedPlant(50));
  ErasePlant(fs, 11, NumberedPlant(50));
  CloseSetFiles(fs);

  const std::vector<std::string> olds = {Name("A"), Name("B")};
  const MergeResult r = MergeSets(Name("NEW"), olds, report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.copied, 15);
  ASSERT_EQ(report_.alerts.size(), 2u);
  EXPECT_EQ(report_.alerts[0].text, "2 duplicates were found and deleted from the new datafile.");
  EXPECT_EQ(report_.alerts[1].text,
            "They were saved first, as lines of coded text, in the file beside the set: NEW.DUP");
  // B's two copies, a coded line each, in record order.
  const std::string saved = ReadText("NEW.DUP");
  const bool kvw = edition::SciNameFieldCount == 2;
  const size_t second = saved.find("\r\n") + 2;
  EXPECT_EQ(saved.rfind(kvw ? "Genus9\tspecies9\t" : "Genus9 species9\t", 0), 0u) << saved;
  EXPECT_EQ(saved.find(kvw ? "Genus10\tspecies10\t" : "Genus10 species10\t"), second) << saved;
  EXPECT_EQ(saved.find("\tfrom B\t\r\n"), second - 10) << saved;
  EXPECT_TRUE(saved.ends_with("\tfrom B\t\r\n")) << saved;
  const std::vector<PlantRec> live = LivePlants("NEW");
  ASSERT_EQ(live.size(), 13u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(live[i], NumberedPlant(static_cast<int>(i) + 1));
  EXPECT_EQ(FieldText(live[10], 33), "from B");
  EXPECT_EQ(Keys("NEW", true).size(), 13u);
  // The meter of B's copy started at A's share and ended full.
  ASSERT_EQ(report_.passes.size(), 3u);
  EXPECT_EQ(report_.titles[0], "Please wait, merging files");
  EXPECT_EQ(report_.passes[1].first, 11);
  EXPECT_EQ(report_.passes[1].last, 15);
  EXPECT_EQ(report_.passes[1].total, 15);
}

TEST_F(MergeTest, TheSameSetTwiceIsCopiedTwiceAndTheCopiesFreed) {
  MakeSet("A", Numbered(1, 4));
  const std::vector<std::string> olds = {Name("A"), Name("A")};
  const MergeResult r = MergeSets(Name("NEW"), olds, report_);
  EXPECT_EQ(r.copied, 8);
  EXPECT_EQ(r.rebuild.duplicates, 4);
  EXPECT_EQ(report_.Numbers(), (std::vector<int>{kAlertDuplicatesDeleted, kAlertDuplicatesSaved}));
  EXPECT_EQ(LivePlants("NEW"), Numbered(1, 4));
}

TEST_F(MergeTest, TheNewSetNamedAsAnOldOneIsAlert30AndAMissingOneAlert29) {
  MakeSet("A", Numbered(1, 3));
  const std::vector<std::string> olds = {Name("NEW"), Name("NONE"), Name("A")};
  const MergeResult r = MergeSets(Name("NEW"), olds, report_);
  EXPECT_EQ(report_.Numbers(),
            (std::vector<int>{kAlertMergeWithItself, kAlertProblemsOpeningData}));
  EXPECT_EQ(r.refused_sets, 2);
  EXPECT_EQ(r.merged_sets, 1);
  EXPECT_EQ(LivePlants("NEW"), Numbered(1, 3));
}

// The new set is made once an old one has opened: a merge of no set, or of
// none that opens, makes nothing.
TEST_F(MergeTest, NoOldSetThatOpensMakesNothing) {
  MergeResult r = MergeSets(Name("NEW"), {}, report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_FALSE(r.created);
  EXPECT_TRUE(report_.alerts.empty());
  const std::vector<std::string> olds = {Name("NONE"), Name("NEW")};
  r = MergeSets(Name("NEW"), olds, report_);
  EXPECT_FALSE(r.created);
  EXPECT_EQ(r.refused_sets, 2);
  EXPECT_EQ(report_.Numbers(),
            (std::vector<int>{kAlertProblemsOpeningData, kAlertMergeWithItself}));
  for (const std::string& file : {DatFile("NEW"), SciFile("NEW"), ComFile("NEW")})
    EXPECT_FALSE(Exists(file)) << file;
}

TEST_F(MergeTest, OldSetsAreOnlyRead) {
  MakeSet("A", Numbered(1, 5));
  std::filesystem::remove(Name(SciFile("A")));  // the old indexes are not used
  const std::vector<uint8_t> data = FileBytes(DatFile("A"));
  const std::vector<std::string> olds = {Name("A")};
  EXPECT_EQ(MergeSets(Name("NEW"), olds, report_).copied, 5);
  // Closing the old data file writes its header as it was.
  EXPECT_EQ(FileBytes(DatFile("A")), data);
  LeavesDamage();
}

// An old set another program has open is alert 37 and is not merged; a
// dangling link at the new data file's name is alert 29 and makes nothing
// where it points.
TEST_F(MergeTest, AnOldSetInUseIsAlert37AndNothingIsMadeThroughALink) {
  MakeSet("A", Numbered(1, 3));
  MakeSet("B", Numbered(4, 5));
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("B")), 0);
  const std::vector<std::string> olds = {Name("A"), Name("B")};
  const MergeResult r = MergeSets(Name("NEW"), olds, report_);
  CloseSetFiles(holder);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertSetInUse});
  EXPECT_EQ(r.refused_sets, 1);
  EXPECT_EQ(LivePlants("NEW"), Numbered(1, 3));

  std::filesystem::create_directory(Name("ELSEWHERE"));
  std::filesystem::create_symlink(Name("ELSEWHERE/made"), Name("other" + DatFile("")));
  RecordingReport report;
  EXPECT_EQ(MergeSets(Name("OTHER"), olds, report).failure, kAlertProblemsOpeningData);
  EXPECT_FALSE(std::filesystem::exists(Name("ELSEWHERE/made")));
  std::filesystem::remove(Name("other" + DatFile("")));
}

}  // namespace
}  // namespace kv::exchange_test
