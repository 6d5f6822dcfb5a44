// Import and merge stop at the last record number, say how many plants they
// left out, and still leave a complete, consistent set.
#include <gtest/gtest.h>

#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/merge.hpp"
#include "exchange_test_support.hpp"

namespace kv::exchange_test {
namespace {

class RecordLimitTest : public ExchangeTest {
 protected:
  // A coded text of the plants numbered from..to.
  void WritePlants(const std::string& file, int from, int to) {
    std::string text;
    // Both ends are included, so the text has to - from + 1 lines. ExportLine returns no line end,
    // so each line gets its CR LF here.
    for (int n = from; n <= to; ++n)
      text += ExportLine(NumberedPlant(n), ExportForm::kCoded) + "\r\n";
    WriteText(file, text);
  }
};

// The text holds 34 plants more than the 32,766 a set can take. Every line is still read and
// counted, so stored and left_out together must give the 32,800 in lines.
TEST_F(RecordLimitTest, AnImportOfMorePlantsThanRecordNumbersStopsAtTheLast) {
  WritePlants("BIG.TXT", 1, 32800);
  const ImportResult r = ImportSet(Name("BIG"), Name("BIG.TXT"), report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.lines, 32800);
  EXPECT_EQ(r.stored, 32766);
  EXPECT_EQ(r.left_out, 34);
  ASSERT_EQ(report_.alerts.size(), 1u);
  EXPECT_EQ(report_.alerts[0].number, kAlertRecordsLeftOut);
  EXPECT_EQ(report_.alerts[0].text,
            "34 plants were left out: a file set holds at most 32,766 plants.");
  EXPECT_EQ(r.rebuild.keys_added, 32766);
  EXPECT_TRUE(CheckFileSet(Name("BIG")).empty());
  const std::vector<PlantRec> live = LivePlants("BIG");
  ASSERT_EQ(live.size(), 32766u);
  // Plant 32766 at the end shows that the plants went in by the order of the text and that the
  // surplus was cut from its tail.
  EXPECT_EQ(live.back(), NumberedPlant(32766));
}

TEST_F(RecordLimitTest, AMergeOfTwoLargeSetsStopsAtTheLastRecordNumber) {
  WritePlants("ONE.TXT", 1, 20000);
  WritePlants("TWO.TXT", 20001, 40000);
  ASSERT_EQ(ImportSet(Name("ONE"), Name("ONE.TXT"), report_).stored, 20000);
  ASSERT_EQ(ImportSet(Name("TWO"), Name("TWO.TXT"), report_).stored, 20000);
  // The imports and the merge share report_, so it must still be empty here for the single alert
  // below to be the merge's own.
  EXPECT_TRUE(report_.alerts.empty());
  const std::vector<std::string> olds = {Name("ONE"), Name("TWO")};
  const MergeResult r = MergeSets(Name("BOTH"), olds, report_);
  EXPECT_EQ(r.copied, 32766);
  // ONE fits whole and TWO gives 12,766 of its 20,000 plants, so the limit falls inside the second
  // set and 7,234 are left over.
  EXPECT_EQ(r.left_out, 40000 - 32766);
  ASSERT_EQ(report_.alerts.size(), 1u);
  EXPECT_EQ(report_.alerts[0].text,
            "7234 plants were left out: a file set holds at most 32,766 plants.");
  EXPECT_EQ(r.rebuild.keys_added, 32766);
  EXPECT_TRUE(CheckFileSet(Name("BOTH")).empty());
}

}  // namespace
}  // namespace kv::exchange_test
