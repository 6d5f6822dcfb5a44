// Printing, export, import, merge and the rebuild on the largest file set,
// as whole sessions. Each leaves sound sets behind, and where the result
// should be the large set again it is the same, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "exchange/export_file.hpp"
#include "limits_support.hpp"
#include "platform/halt.hpp"
#include "print/print_record.hpp"
#include "support/printer_stream.hpp"
#include "tools/util_tool.hpp"

namespace kv::limits_test {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where two long texts first differ, for a failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at " + std::to_string(i) + ": \"" + a.substr(i, 60) + "\" vs \"" +
         b.substr(i, 60) + "\"";
}

class ExchangeLimitsTest : public LimitsTest {
 protected:
  std::string File(std::string_view set, std::string_view ext) const {
    return Base(set).string() + std::string(ext);
  }
  // The index files of set hold exactly the large set's trees.
  void ExpectLargeSetIndexes(std::string_view set) const {
    for (std::string_view ext : {edition::SciExt, edition::ComExt}) {
      const std::string ours = FileBytes(File(set, ext));
      const std::string large = FileBytes(TheLargeSet().base.string() + std::string(ext));
      EXPECT_TRUE(ours == large) << set << ext << ": " << FirstDifference(ours, large);
    }
  }
  void RemoveSet(std::string_view set) const {
    for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt})
      std::filesystem::remove(File(set, ext));
  }

  // Set MORE: `copies` plants with the scientific names of every fourth
  // plant of the large set from the first on (other criteria, so that the
  // copy kept can be told), then as many plants of a genus the large set
  // lacks. Made through the file-set core and closed.
  std::vector<PlantRec> MakeMore(int copies) {
    std::vector<PlantRec> more;
    for (int i = 0; i < copies; ++i) {
      PlantRec p = LargePlants()[static_cast<size_t>(4 * i)];
      p.Crit[0] = static_cast<uint8_t>(p.Crit[0] == 1 ? 2 : 1);
      more.push_back(p);
    }
    for (int i = 0; i < copies; ++i) {
      PlantRec p = LargePlants()[static_cast<size_t>(i)];
      const std::string number = std::to_string(100000 + i).substr(1);
      if constexpr (kIsKvw) {
        SetFieldText(p, 1, "Morus");
        SetFieldText(p, 2, "nova " + number);
      } else {
        SetFieldText(p, 1, "Morus nova " + number);
      }
      more.push_back(p);
    }
    FileSet& fs = TheFileSet();
    EXPECT_EQ(CreateSetFiles(fs, Base("MORE").string()), 0);
    for (const PlantRec& p : more) StorePlant(fs, p);
    CloseSetFiles(fs);
    ResetFileEngine();
    return more;
  }
};

TEST_F(ExchangeLimitsTest, PrintFileNamesOnlyPrintsEveryPlantOnItsPages) {
  session_.HangUpWhenDry(true);  // the hang-up after the printout closes the set
  const SessionResult r = session_.Run(std::string(kOpenBig) + "{F2}{F5}n");
  EXPECT_EQ(r.status, kExitHangup) << r;

  // Every plant once in name order, RecordsPerPage to a page, a heading on
  // each page and a form feed after each: 547 pages in KVW (60 names a
  // page), 1,171 in KVG (28), whose page numbers outgrow their 3 columns.
  const int per_page = kIsKvw ? 60 : 28;
  const int pages = (kLargeSetPlants + per_page - 1) / per_page;
  EXPECT_EQ(pages, kIsKvw ? 547 : 1171);
  // The heading of page p: the number right-justified in 3 columns, a wider
  // one as it is.
  const auto heading = [](int page) {
    std::string number = std::to_string(page);
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    return print_test::Stream(
        kIsKvw ? "<B>Arbolex Printout of File: BIG\nPage:" + number + "<b>\n\n"
               : "\n<B>Florilex Printout of File: BIG          Page:" + number + "<b>\n\n");
  };
  std::string expected = heading(1);
  for (int i = 0; i < kLargeSetPlants; ++i) {
    if (i > 0 && i % per_page == 0) {
      expected += kIsKvw ? "\f" : "\f\r\n";
      expected += heading(i / per_page + 1);
    }
    expected += RecordPrintout(LargePlants()[static_cast<size_t>(i)], true);
  }
  expected += "\f";
  EXPECT_TRUE(r.printer == expected) << FirstDifference(r.printer, expected);
  EXPECT_EQ(std::count(r.printer.begin(), r.printer.end(), '\f'), pages);
  // The headings of pages 10, 100 and (KVG) 1000, written out, each after
  // the form feed that ends the page before.
  std::vector<std::string> wide = {
      kIsKvw ? "\f<B>Arbolex Printout of File: BIG\nPage: 10<b>\n\n"
             : "\f\n\n<B>Florilex Printout of File: BIG          Page: 10<b>\n\n",
      kIsKvw ? "\f<B>Arbolex Printout of File: BIG\nPage:100<b>\n\n"
             : "\f\n\n<B>Florilex Printout of File: BIG          Page:100<b>\n\n"};
  if (!kIsKvw) wide.push_back("\f\n\n<B>Florilex Printout of File: BIG          Page:1000<b>\n\n");
  for (const std::string& page : wide) {
    EXPECT_NE(r.printer.find(print_test::Stream(page)), std::string::npos)
        << print_test::Readable(print_test::Stream(page));
  }
  ExpectSound("BIG");
}

TEST_F(ExchangeLimitsTest, ExportAndImportGiveTheSameSetBack) {
  const SessionResult r = session_.Run(
      "{F5}{F5}big{Enter}c"
      "{F5}{F4}copy{Enter}big{Enter}" +
      std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  // One line a plant, in name order, which is the large set's record order.
  const std::string text = FileBytes(ExportFileName(Base("BIG").string()));
  std::string expected;
  for (const PlantRec& p : LargePlants()) expected += ExportLine(p, ExportForm::kCoded) + "\r\n";
  EXPECT_TRUE(text == expected) << FirstDifference(text, expected);

  const Records copy = ReadRecords("COPY");
  EXPECT_EQ(copy.record_count, kLargeSetRecords);
  EXPECT_TRUE(copy.plants == LargePlants());
  EXPECT_EQ(FileBytes(File("COPY", edition::DataExt)), FileBytes(File("BIG", edition::DataExt)));
  ExpectLargeSetIndexes("COPY");
  ExpectSound("COPY");
  ExpectSound("BIG");
}

TEST_F(ExchangeLimitsTest, RebuildMakesTheSameFiveLevelTrees) {
  std::filesystem::remove(File("BIG", edition::SciExt));
  std::filesystem::remove(File("BIG", edition::ComExt));
  const SessionResult r = session_.Run("{F5}{F6}big{Enter}" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_EQ(r.bells, 0) << r;
  ExpectLargeSetIndexes("BIG");
  ExpectSound("BIG");
}

TEST_F(ExchangeLimitsTest, MergeStopsAtTheLastRecordNumberAndSaysHowManyWereLeftOut) {
  const int copies = 5000;
  const std::vector<PlantRec> more = MakeMore(copies);
  const int more_count = static_cast<int>(more.size());

  // The large set first: it takes every record number, all of MORE is left
  // out, and the new set is the large set again.
  const std::string merge_big_more = "{F5}{F3}both{Enter}big{Enter}more{Enter}{Esc}";
  SessionResult r = session_.RunUntilIdle(merge_big_more);
  EXPECT_TRUE(HasAlert(r, 36)) << r;
  EXPECT_NE(r.screen.find(std::to_string(more_count) + " plants were left out"), std::string::npos)
      << r;
  Forget();
  RemoveSet("BOTH");
  r = session_.Run(merge_big_more + " " + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_EQ(r.bells, 1) << r;  // the left-out alert alone: no duplicates
  EXPECT_EQ(FileBytes(File("BOTH", edition::DataExt)), FileBytes(File("BIG", edition::DataExt)));
  ExpectLargeSetIndexes("BOTH");
  ExpectSound("BOTH");
  RemoveSet("BOTH");

  // MORE first: its 10,000 plants, then the large set until the numbers run
  // out; the large set's copies of MORE's names go as duplicates, so that
  // each name is there once, with MORE's criteria.
  const int taken_from_big = kLargeSetPlants - more_count;
  const std::string merge_more_big = "{F5}{F3}both{Enter}more{Enter}big{Enter}{Esc}";
  r = session_.Run(merge_more_big + "   " + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  // Left out, then the duplicates deleted, then where they were saved first.
  EXPECT_EQ(r.bells, 3) << r;
  const Records both = ReadRecords("BOTH");
  EXPECT_EQ(both.record_count, kLargeSetRecords);
  EXPECT_EQ(both.live, kLargeSetPlants - copies);
  ASSERT_EQ(both.plants.size(), static_cast<size_t>(kLargeSetPlants));
  for (int i = 0; i < more_count; ++i)
    ASSERT_TRUE(both.plants[static_cast<size_t>(i)] == more[static_cast<size_t>(i)]) << i;
  for (int i = 0; i < taken_from_big; ++i) {
    const PlantRec& got = both.plants[static_cast<size_t>(more_count + i)];
    if (i % 4 == 0 && i / 4 < copies) {
      ASSERT_NE(got.Status, 0) << "the large set's copy of a name from MORE stays, record "
                               << more_count + i + 1;
    } else {
      ASSERT_TRUE(got == LargePlants()[static_cast<size_t>(i)]) << i;
    }
  }
  ExpectSound("BOTH");
  ExpectSound("MORE");
  ExpectSound("BIG");
}

TEST_F(ExchangeLimitsTest, TheCompanionToolDescribesAndChecksTheSet) {
  const std::string set = Base("BIG").string();
  std::ostringstream out, err;
  const std::vector<std::string> info = {"info", set};
  EXPECT_EQ(RunUtil(info, out, err, false), kExitOk) << err.str();
  EXPECT_NE(out.str().find("Active records: 32766\nInactive records: 0\nTotal records: 32766\n"),
            std::string::npos)
      << out.str();
  out.str("");
  const std::vector<std::string> check = {"check", set};
  EXPECT_EQ(RunUtil(check, out, err, false), kExitOk) << out.str() << err.str();
  EXPECT_EQ(out.str(), set + ": sound\n");
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kv::limits_test
