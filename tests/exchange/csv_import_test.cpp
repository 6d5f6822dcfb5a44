// Import of the CSV form: round trips through the export that give every
// meaningful byte back, what a spreadsheet's user may change in the file,
// and the listing of every problem of a file, with nothing created.
#include "exchange/csv_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "csv_support.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "plants/plant_keys.hpp"

namespace kv::exchange_test {
namespace {

// Plants in the order of the scientific-name index.
std::vector<PlantRec> InSciOrder(std::vector<PlantRec> plants) {
  // Plants with equal keys keep their given order. The views point into temporary keys, which live
  // until the whole comparison is done, so the two calls must stay in one expression.
  std::stable_sort(plants.begin(), plants.end(), [](const PlantRec& a, const PlantRec& b) {
    return MakeSciKey(a).view() < MakeSciKey(b).view();
  });
  return plants;
}

// Two lists of plants hold the same stored bytes, record by record.
void ExpectSameRecords(const std::vector<PlantRec>& got, const std::vector<PlantRec>& want) {
  // The loop indexes both lists, so the sizes must agree first. A failure here leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(EncodeRecord(got[i]) == EncodeRecord(want[i]))
        << i << ": " << ExportLine(got[i], ExportForm::kCoded) << "\n   wanted "
        << ExportLine(want[i], ExportForm::kCoded);
}

// Every code of every list, No Choice included, and every character of the
// code page but 0 in the names and notes. Plant i has code i % (Count + 1)
// of each criterion, so the sixteen of them go through each list; up to
// five uses a plant take the fifteen uses in turn; the notes take the 255
// characters sixteen at a time (commas, quotes, the codes of CR and LF,
// blanks at either end among them).
std::vector<PlantRec> EveryChoicePlants() {
  std::vector<PlantRec> plants;
  for (int i = 0; i < 16; ++i) {
    PlantRec rec = Plant("Genus" + std::string(1, static_cast<char>('a' + i)),
                         "species" + std::to_string(i), "Common \x82t\x82 " + std::to_string(i));
    for (int f = kFirstCritField; f <= kLastCritField; ++f) {
      const int count = ChoiceCatalog[static_cast<size_t>(ChoiceListOfField(f))].Count;
      // Growth Rate, with 3 choices, runs 0, 1, 2, 3, 0 and so on; Hardiness Zone, with 10, runs 0
      // to 10 and then 0 to 4. Sixteen plants reach the whole of a list only while it has at most
      // 15 choices.
      SetFieldCode(rec, f, static_cast<uint8_t>(i % (count + 1)));
    }
    // Plant 5 gets the codes 6 to 10; plant 11 gets 12 to 15 and then, wrapping round, 1. The
    // slots are filled from the first without gaps, because the import packs uses to the front and
    // a gap would not come back byte for byte.
    for (int s = 0; s < i % 6; ++s)
      SetFieldCode(rec, kFirstUseField + s, static_cast<uint8_t>((i + s) % 15 + 1));
    std::string chars;
    // Plant 0 takes characters 1 to 16, and plant 15 takes 241 to 255, one fewer than the others
    // because the range ends there.
    for (int c = 16 * i + 1; c <= std::min(16 * i + 16, 255); ++c) chars += static_cast<char>(c);
    SetFieldText(rec, 32, chars);
    // The quotes and commas around the characters make this note need quoting whichever characters
    // the plant has.
    SetFieldText(rec, 33, "\"" + chars + "\", ; " + chars);
    SetFieldText(rec, 34, i % 2 == 0 ? " blank first" : "blank last ");
    plants.push_back(rec);
  }
  return plants;
}

TEST_F(CsvTest, PlantsUsingEveryChoiceComeBackByteForByte) {
  const std::vector<PlantRec> plants = EveryChoicePlants();
  // Every code of every list is used, and every character of the code page.
  for (int f = kFirstCritField; f <= kLastUseField; ++f) {
    const int count = ChoiceCatalog[static_cast<size_t>(ChoiceListOfField(f))].Count;
    // Criteria are checked from code 0, uses from code 1. The five use slots draw on one list, so
    // they are searched together when f is the first of them, and the condition on f skips the
    // other four.
    for (int code = f < kFirstUseField ? 0 : 1; code <= count && f <= kFirstUseField; ++code) {
      bool used = false;
      for (const PlantRec& p : plants)
        for (int g = f; g <= (f == kFirstUseField ? kLastUseField : f); ++g)
          if (FieldCode(p, g) == code) used = true;
      EXPECT_TRUE(used) << "field " << f << " code " << code;
    }
  }
  MakeSet("SRC", plants);
  ASSERT_EQ(ExportSet(Name("SRC"), ExportForm::kCsv, report_).written, 16);
  const std::string csv = ReadText("SRC.csv");
  // The first plant's notes hold the characters 1 to 16, the tab among them, so a tab written as
  // it stands would show up here.
  EXPECT_EQ(csv.find('\t'), std::string::npos) << "no character goes out as a control code";

  WriteText("IN.csv", csv);
  problems_.clear();
  const CsvImportResult r =
      ImportCsvSet(Name("BACK"), Name("IN.csv"), report_,
                   [&](const CsvProblem& p) { problems_.push_back(DescribeCsvProblem(p)); });
  EXPECT_EQ(problems_, std::vector<std::string>{});
  EXPECT_EQ(r.import.stored, 16);
  EXPECT_EQ(r.import.rebuild.keys_added, 16);
  EXPECT_TRUE(report_.alerts.empty());
  // The export writes the plants by scientific name and the import stores them in the order of the
  // rows, so the wanted list has to be sorted the same way.
  ExpectSameRecords(LivePlants("BACK"), InSciOrder(plants));
}

// The demo lists grow; the counts come from the lists themselves.
TEST_F(CsvTest, TheDemoListComesBackByteForByte) {
  std::string edition(edition::ShortName);
  std::transform(edition.begin(), edition.end(), edition.begin(), ::tolower);
  const std::string list = std::string(KV_SOURCE_DIR) + "/data/" + edition + "-demo.txt";
  std::ifstream in(list, std::ios::binary);
  ASSERT_TRUE(in) << list;
  int32_t plants = 0;
  // The file is read as binary, so a blank line that ends in CR LF arrives as "\r" and must not be
  // counted as a plant.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line != "\r") ++plants;
  // Without this check an empty list would let the comparisons below pass on nothing.
  ASSERT_GT(plants, 0);

  // As many keys as lines also means that the list repeats no plant, which the later counts rely
  // on.
  ASSERT_EQ(ImportSet(Name("DEMO"), list, report_).rebuild.keys_added, plants);
  ASSERT_EQ(ExportSet(Name("DEMO"), ExportForm::kCsv, report_).written, plants);
  const std::string csv = ReadText("DEMO.csv");
  // One line feed for the header and one for each plant: no field may bring a raw line feed of its
  // own.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), plants + 1);
  const CsvImportResult r = Import(csv, "BACK");
  EXPECT_EQ(problems_, std::vector<std::string>{});
  EXPECT_EQ(r.import.rebuild.keys_added, plants);
  EXPECT_TRUE(report_.alerts.empty());
  ExpectSameRecords(LivePlants("BACK"), InSciOrder(LivePlants("DEMO")));
  // And the coded export of both sets is the same text.
  ASSERT_EQ(ExportSet(Name("DEMO"), ExportForm::kCoded, report_).failure, 0);
  ASSERT_EQ(ExportSet(Name("BACK"), ExportForm::kCoded, report_).failure, 0);
  // The two sets may hold their records in different orders, but both exports go by scientific
  // name, so the texts can be compared whole.
  EXPECT_EQ(ReadText("BACK.txt"), ReadText("DEMO.txt"));
}

TEST_F(CsvTest, UsesComeBackInSlotOrderFromTheFirstSlot) {
  PlantRec rec = Plant("Acer", "rubrum", "Red maple");
  // The uses sit in the second and fourth slots. The CSV cell holds only the joined texts, so the
  // gaps are lost: code 9 comes back in slot 27 and code 3 in slot 28, still in their old order.
  SetFieldCode(rec, 28, 9);
  SetFieldCode(rec, 30, 3);
  MakeSet("SRC", {rec});
  ASSERT_EQ(ExportSet(Name("SRC"), ExportForm::kCsv, report_).written, 1);
  Import(ReadText("SRC.csv"), "BACK");
  EXPECT_EQ(problems_, std::vector<std::string>{});
  PlantRec packed = Plant("Acer", "rubrum", "Red maple");
  SetFieldCode(packed, 27, 9);
  SetFieldCode(packed, 28, 3);
  ExpectSameRecords(LivePlants("BACK"), {packed});
}

// Hardiness Zone, Soil Type and Growth Rate have the same lists in both
// editions.
TEST_F(CsvTest, ColumnsInAnyOrderChoicesInAnyCaseAndCodesToo) {
  // Labels and choices match in any case and with blanks around them, and "#6/-10 to 0 F" matches
  // the list's text although that has three blanks before the 0. A note is taken as it stands, so
  // the two blanks before "Two" must survive. The comma in that note is why it is quoted.
  const std::string text =
      "\xEF\xBB\xBF"
      "note 1, GROWTH rate ,hardiness zone,Soil Type," +
      kNameLabels + "\n" + "Wet soils,fast,#5/-20 to -10 f,clay," +
      NameCells("Acer", "rubrum", "Red maple") + "\n" +
      ",,,,,,\n"  // a row a spreadsheet leaves empty
      "\"  Two, three\",2,  #6/-10 to 0 F  ,No Choice," +
      NameCells("Betula", "nigra", "River birch") + "\n";
  const CsvImportResult r = Import(text);
  EXPECT_EQ(problems_, std::vector<std::string>{});
  // The row of nothing but commas is passed over: it is neither stored nor reported as a plant
  // without a name.
  EXPECT_EQ(r.import.stored, 2);
  PlantRec red = Plant("Acer", "rubrum", "Red maple");
  SetFieldText(red, 32, "Wet soils");
  SetFieldCode(red, 23, 3);
  SetFieldCode(red, 18, 5);
  SetFieldCode(red, 19, 1);
  // Soil Type is not set here, because the text "No Choice" stands for code 0, the same as an
  // empty cell.
  PlantRec birch = Plant("Betula", "nigra", "River birch");
  SetFieldText(birch, 32, "  Two, three");
  SetFieldCode(birch, 23, 2);
  SetFieldCode(birch, 18, 6);
  ExpectSameRecords(LivePlants("NEW"), {red, birch});
}

TEST_F(CsvTest, UsesAreChoicesBetweenSemicolonsEachKeptOnce) {
  // Hedge is code 5 and Screen 6 in one edition, Borders 1 and Edging 6 in the other. The bare 5
  // or 1 therefore repeats the first use and is dropped, the empty part between two semicolons
  // counts for nothing, and 9 lands in the third slot.
  const std::string uses = kKvw ? "hedge; Screen ;;5; 9" : "borders; EDGING;;1; 9";
  Import(kNameLabels + "," + (kKvw ? "Landscape Use" : "Uses") + "\r\n" +
         NameCells("Acer", "rubrum", "Red maple") + "," + uses + "\r\n");
  EXPECT_EQ(problems_, std::vector<std::string>{});
  PlantRec rec = Plant("Acer", "rubrum", "Red maple");
  SetFieldCode(rec, 27, kKvw ? 5 : 1);
  // The second use has code 6 in both editions, though it is Screen in one and Edging in the
  // other.
  SetFieldCode(rec, 28, kKvw ? 6 : 6);
  SetFieldCode(rec, 29, 9);
  ExpectSameRecords(LivePlants("NEW"), {rec});
}

TEST_F(CsvTest, RepeatedNamesAreLeftToTheRebuildAsInTheCodedImport) {
  const std::string row = NameCells("Acer", "rubrum", "Red maple") + "\r\n";
  const CsvImportResult r = Import(kNameLabels + "\r\n" + row + row);
  EXPECT_EQ(problems_, std::vector<std::string>{});
  // Both rows are stored first, and only the rebuild of the keys takes the second one out. That is
  // why the count is 2 here while one live plant remains, and why the repeat shows up as alerts
  // and not as a CSV problem.
  EXPECT_EQ(r.import.stored, 2);
  EXPECT_EQ(r.import.rebuild.duplicates, 1);
  EXPECT_EQ(report_.Numbers(), (std::vector<int>{kAlertDuplicatesDeleted, kAlertDuplicatesSaved}));
  EXPECT_EQ(LivePlants("NEW").size(), 1u);
}

TEST_F(CsvTest, AFileThatCannotBeOpenedCreatesNothing) {
  problems_.clear();
  const CsvImportResult r =
      ImportCsvSet(Name("NEW"), Name("MISSING.csv"), report_, [](const CsvProblem&) {});
  // A file that does not open is a failure with an alert, told through the report and not through
  // the problem callback.
  EXPECT_EQ(r.import.failure, kAlertProblemsOpeningImport);
  EXPECT_FALSE(r.created);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertProblemsOpeningImport});
  EXPECT_FALSE(SetFilesExist("NEW"));
}

// The ending is compared in any case, must be the last one of the name, and needs its dot: "csv"
// alone does not count.
TEST_F(CsvTest, OnlyNamesEndingInCsvAreCsv) {
  EXPECT_TRUE(IsCsvFileName("plants/oaks.csv"));
  EXPECT_TRUE(IsCsvFileName("OAKS.CSV"));
  EXPECT_FALSE(IsCsvFileName("oaks.csv.txt"));
  EXPECT_FALSE(IsCsvFileName("oaks.txt"));
  EXPECT_FALSE(IsCsvFileName("csv"));
}

// The text is a whole file, and the problems are the exact messages wanted for it, in the order
// they must come.
struct BadFile {
  const char* what;
  std::string text;
  std::vector<std::string> problems;
};

// A header of the names, Growth Rate (column D), Note 1 (E) and Hardiness
// Zone (F), then the rows given.
std::string Sheet(const std::vector<std::string>& rows) {
  std::string text = kNameLabels + ",Growth Rate,Note 1,Hardiness Zone\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

// The names fill columns A to C in both editions, so what a case adds after them starts at column
// D.
std::string Names() { return NameCells("Acer", "rubrum", "Red maple"); }

std::vector<BadFile> BadFiles() {
  // The ending shared by the messages for a wrong Growth Rate; each case puts the rejected value
  // in quotes before it.
  const std::string rate =
      " is not a choice of Growth Rate; expected one of Slow, Medium, Fast, or a code 0 to 3, or "
      "nothing for No Choice";
  return {
      {"an unknown choice lists the valid texts",
       Sheet({Names() + ",Quick,,", Names() + ",slow,,4"}),
       {"line 2, column D (Growth Rate): \"Quick\"" + rate}},
      {"a code past the list",
       Sheet({Names() + ",4,,5"}),
       {"line 2, column D (Growth Rate): \"4\"" + rate}},
      {"bytes that are not UTF-8",
       Sheet({Names() + ",,caf\xE9,"}),
       {"line 2, column E (Note 1): the byte 0xE9 at character 4 is not UTF-8; expected the file "
        "saved as UTF-8 text"}},
      {"a character the code page lacks",
       Sheet({Names() + ",,costs \xE2\x82\xAC 5,"}),
       {"line 2, column E (Note 1): character 7, \"\xE2\x82\xAC\" (U+20AC), is not in the PC "
        "character set (code page 437); expected one that is"}},
      {"a line break in a quoted field, and the lines counted past it",
       Sheet({Names() + ",,\"two\r\nlines\",", Names() + ",Quick,,"}),
       {"line 2, column E (Note 1): a line break at character 4; expected one line of text",
        "line 4, column D (Growth Rate): \"Quick\"" + rate}},
      {"a note longer than its field",
       Sheet({Names() + ",," + std::string(61, 'n') + ","}),
       {"line 2, column E (Note 1): 61 characters; expected at most the 60 that Note 1 holds"}},
      {"a quote never closed",
       Sheet({Names() + ",,\"open,5"}),
       {"line 2, column E (Note 1): the quote that opens this field is never closed; expected a "
        "quote before the end of the file"}},
      {"text after a closing quote",
       Sheet({Names() + ",,\"ok\"x,5"}),
       {"line 2, column E (Note 1): text after the closing quote of a field; expected a comma or "
        "the end of the row (a quote inside a field is written twice)"}},
      {"a quote inside an unquoted field",
       Sheet({Names() + ",,o\"k,5"}),
       {"line 2, column E (Note 1): a quote inside a field that does not start with one; "
        "expected the whole field in quotes, with the quote written twice"}},
      {"a value past the header's columns",
       Sheet({Names() + ",,,5,more"}),
       {"line 2, column G: a value past the last column of the header (F); expected no more "
        "fields"}},
      {"a value under a column without a label",
       kNameLabels + ",,Growth Rate\r\n" + Names() + ",x,slow\r\n",
       {"line 2, column D: a value in a column without a label; expected it empty"}},
      {"an unknown label lists the labels",
       kNameLabels + ",Growth Rate,Colour\r\n",
       {"line 1, column E (Colour): an unknown label; expected one of " + kAllLabels}},
      {"an unknown label is shown without what would move the terminal's text",
       kNameLabels + ",\x1b[2J\xff\xC2\x9B\r\n",
       {"line 1, column D (?[2J?"
        "?): an unknown label; expected one of " +
        kAllLabels}},
      {"a label twice",
       kNameLabels + ",Growth Rate, growth RATE\r\n",
       {"line 1, column E (Growth Rate): Growth Rate labels column D already; expected each "
        "label once"}},
      {"an empty file",
       "",
       {"line 1: the file is empty; expected a header row of labels, as the "
        "export writes"}},
      {"a first row that is no header",
       Names() + ",0,0\r\n",
       {"line 1: the first row is not a header of labels; expected labels such as " + kAllLabels}},
      {"a plant without its first name",
       Sheet({"," + Names().substr(Names().find(',') + 1) + ",slow,,5"}),
       {"line 2, column A (" + kFirstNameLabel + "): empty; expected the plant's " +
        kFirstNameLabel + ", which every plant needs"}},
      {"a header without the first name's column",
       kNameLabels.substr(kNameLabels.find(',') + 1) + "\r\n",
       {"line 1: the header has no column " + kFirstNameLabel +
        "; expected one, since every plant needs its " + kFirstNameLabel}},
      {"every problem of the file, in order",
       Sheet({Names() + ",Quick,,", NameCells("Betula", "nigra", "Birch") + ",,\xE2\x82\xAC,11"}),
       {"line 2, column D (Growth Rate): \"Quick\"" + rate,
        "line 3, column E (Note 1): character 1, \"\xE2\x82\xAC\" (U+20AC), is not in the PC "
        "character set (code page 437); expected one that is",
        "line 3, column F (Hardiness Zone): \"11\" is not a choice of Hardiness Zone; expected one "
        "of #1/ Below -50 F, #2/-50 to -40 F, #3/-40 to -30 F, #4/-30 to -20 F, #5/-20 to -10 F, "
        "#6/-10 to   0 F, #7/  0 to  10 F, #8/ 10 to  20 F, #9/ 20 to  30 F, #10/30 to  40 F, or "
        "a code 0 to 10, or nothing for No Choice"}},
  };
}

TEST_F(CsvTest, EveryProblemIsListedAndNothingIsCreated) {
  for (const BadFile& bad : BadFiles()) {
    // The report gathers alerts over its life, so each case needs a new one. The list of problems
    // is not cleared here: Import has to start it afresh, or the exact comparison would fail from
    // the second case on.
    report_ = RecordingReport();
    const CsvImportResult r = Import(bad.text);
    EXPECT_EQ(problems_, bad.problems) << bad.what;
    EXPECT_EQ(r.problems, static_cast<int32_t>(bad.problems.size())) << bad.what;
    EXPECT_FALSE(r.created) << bad.what;
    // The cases share the set name NEW, so files left by one of them would make the later ones
    // fail as well.
    EXPECT_FALSE(SetFilesExist("NEW")) << bad.what;
    EXPECT_TRUE(report_.alerts.empty()) << bad.what;
  }
}

TEST_F(CsvTest, UsesThatAreNoChoiceOrTooManyAreProblems) {
  const std::string label = kKvw ? "Landscape Use" : "Uses";
  // Six different uses, one more than the five slots hold. They have to differ, since a repeated
  // use is dropped and would not count.
  const std::string six = kKvw ? "Erosion;Windbreak;Hedge;Screen;Specimen;Border"
                               : "Borders;Designs;Accent;Edging;Containers;Specimen";
  // The choices stand in the order of their codes, 1 to 15.
  const std::string listing =
      kKvw ? "Erosion, Windbreak, Naturalization, Minimum Care, Hedge, Screen, Specimen, "
             "Streetside, Border, Mass, Group, Shademaker, Foundation, Bankcover, Barrier"
           : "Borders, Mass Planting, Designs, Focal Point, Accent, Edging, Containers, Cut "
             "Flowers, Dried Flowers, Specimen, Wild Flowers, Minimum Care, Naturalization, Herb "
             "Garden, Water Garden";
  // In the second row code 1 is good, while "hedgerow" and 16 are each reported on their own: one
  // bad part does not end the check of the cell. The blanks around "hedgerow" are gone from the
  // message.
  Import(kNameLabels + "," + label + "\r\n" + Names() + "," + six + "\r\n" + Names() +
         ",1; hedgerow ;16\r\n");
  const std::string at = "column D (" + label + "): ";
  EXPECT_EQ(problems_, (std::vector<std::string>{
                           "line 2, " + at + "6 uses; expected at most 5, separated by semicolons",
                           "line 3, " + at + "\"hedgerow\" is not a choice of " + label +
                               "; expected one of " + listing + ", or a code 0 to 15",
                           "line 3, " + at + "\"16\" is not a choice of " + label +
                               "; expected one of " + listing + ", or a code 0 to 15"}));
  EXPECT_FALSE(SetFilesExist("NEW"));
}

TEST_F(CsvTest, AnImportOfMorePlantsThanRecordNumbersStopsAtTheLast) {
  std::string text = kNameLabels + "\r\n";
  // The genus repeats after 97 rows but the species number does not, so no two plants share a name
  // and the rebuild drops none as duplicates.
  for (int n = 1; n <= 32800; ++n)
    text += NameCells("G" + std::to_string(n % 97), "s" + std::to_string(n), "P") + "\r\n";
  const CsvImportResult r = Import(text, "BIG");
  EXPECT_EQ(r.problems, 0);
  // Of the 32,800 rows 32,766 fit, which leaves 34 out. Unlike a problem in the file, this does
  // not stop the import: the plants that fit are kept, and one alert tells of the rest.
  EXPECT_EQ(r.import.stored, 32766);
  EXPECT_EQ(r.import.left_out, 34);
  EXPECT_EQ(r.import.rebuild.keys_added, 32766);
  ASSERT_EQ(report_.alerts.size(), 1u);
  EXPECT_EQ(report_.alerts[0].text,
            "34 plants were left out: a file set holds at most 32,766 plants.");
}

}  // namespace
}  // namespace kv::exchange_test
