// Export in its three forms and import of the coded form: exact texts, the
// round trip, and the edge cases of the import parser.
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange_test_support.hpp"
#include "platform/file_doubles.hpp"

namespace kv::exchange_test {
namespace {

// In KVG the third name field is empty, so the result ends in a tab: "Acer rubrum\tRed Maple\t".
// Callers still add one more tab before field 4, which keeps the later fields in the same place in
// both editions.
std::string Names(const PlantRec& rec) {
  return std::string(FieldText(rec, 1)) + "\t" + std::string(FieldText(rec, 2)) + "\t" +
         std::string(FieldText(rec, 3));
}

// A coded line: the names, then the given fields 4..34 (criteria, uses,
// notes), each field as written.
std::string CodedLine(const PlantRec& names, const std::vector<std::string>& rest) {
  // The length of rest is not checked. The import cases rely on this to build lines that stop
  // early, among the criteria or before note 3.
  std::string line = Names(names);
  for (const std::string& field : rest) line += "\t" + field;
  return line + "\r\n";
}

// Called with 23 for the criteria (fields 4 to 26) and with 5 for the use slots (fields 27 to 31).
std::vector<std::string> Zeros(int n) {
  return std::vector<std::string>(static_cast<size_t>(n), "0");
}

// The first list is taken by value, so a caller's list such as crit stays as it was and calls can
// be nested to string criteria, uses and notes together.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Chooses the expected texts. With two scientific name fields, genus, species and common name fill
// fields 1 to 3. Otherwise field 1 holds genus and species, field 2 the common name, and field 3
// is empty.
constexpr bool kKvw = edition::SciNameFieldCount == 2;

// The 28 coded fields of a plant with nothing chosen, each with its tab, in
// the coded and in the descriptive form.
constexpr const char* kNothingCoded =
    "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t"
    "0\t0\t0\t0\t0\t";
// The last tab belongs to the string, so text put after it lands in note 1. A line with three
// empty notes therefore needs two more tabs.
constexpr const char* kNothingDescriptive =
    "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
    "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
    "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
    "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t";

// Adds nothing to the fixture. The name groups these tests, and the catalogs and the set check
// after each test come from ExchangeTest.
class ImportExportTest : public ExchangeTest {};

// Note 2 is left empty between two filled notes, to show that an empty field still gets its tab
// and the third note does not move up.
TEST_F(ImportExportTest, TheThreeFormsOfAPlantWithNothingChosen) {
  PlantRec rec = Plant("Acer", "rubrum", "Red Maple");
  SetFieldText(rec, 32, "Wet soils");
  SetFieldText(rec, 34, "Third line");
  std::string coded = Names(rec) + "\t";
  for (int i = 0; i < 28; ++i) coded += "0\t";
  coded += "Wet soils\t\tThird line";
  EXPECT_EQ(ExportLine(rec, ExportForm::kCoded), coded);
  std::string full = Names(rec) + "\t";
  for (int i = 0; i < 28; ++i) full += "No Choice\t";
  full += "Wet soils\t\tThird line";
  EXPECT_EQ(ExportLine(rec, ExportForm::kDescriptive), full);
  EXPECT_EQ(ExportLine(rec, ExportForm::kNamesOnly), Names(rec));
  // A line of 34 fields has 33 tabs: 2 within the names, 1 after them, 28 after the codes and 2
  // between the notes. Three names alone have 2.
  EXPECT_EQ(std::count(coded.begin(), coded.end(), '\t'), 33);
  EXPECT_EQ(std::count(full.begin(), full.end(), '\t'), 33);
  const std::string names = ExportLine(rec, ExportForm::kNamesOnly);
  EXPECT_EQ(std::count(names.begin(), names.end(), '\t'), 2);
}

// The narrow searches come first so that a failure tells which rule broke. The comparison of the
// whole line then fixes the place of each field: 14 unchosen criteria stand between field 4 and
// Soil Type, and 7 between Soil Type and the first use.
TEST_F(ImportExportTest, DescriptiveTextsLoseTrailingBlanksAndUnknownUsesAreShownAsCodes) {
  PlantRec rec = Plant("Acer", "rubrum", "Red Maple");
  SetFieldCode(rec, 4, 1);
  SetFieldCode(rec, 19, 1);   // Soil Type "Clay ", with its trailing blank
  SetFieldCode(rec, 27, 99);  // a use code no list holds, from an import
  SetFieldText(rec, 33, "Wet soils");
  const std::string line = ExportLine(rec, ExportForm::kDescriptive);
  const std::string first = kKvw ? "Tree" : "Herbaceous Orn.";
  EXPECT_NE(line.find("\t" + first + "\t"), std::string::npos) << line;
  EXPECT_NE(line.find("\tUnknown (99)\t"), std::string::npos) << line;
  // A blank right before a tab would be a list text that kept its trailing blank. None of the
  // names or notes set here ends in one, so a match can come from the lists alone.
  EXPECT_EQ(line.find(" \t"), std::string::npos) << line;
  // The coded form writes the number itself, so a use code without a text still goes out as it is
  // stored.
  EXPECT_EQ(ExportLine(rec, ExportForm::kCoded).find("\t99\t") != std::string::npos, true);
  // The whole line, written out.
  const std::string expected =
      std::string(kKvw ? "Acer\trubrum\tRed Maple\tTree\t"
                       : "Acer rubrum\tRed Maple\t\tHerbaceous Orn.\t") +
      "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
      "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
      "Clay\t"
      "No Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
      "Unknown (99)\tNo Choice\tNo Choice\tNo Choice\tNo Choice\t"
      "\tWet soils\t";
  EXPECT_EQ(line, expected);
}

// The plants are stored as Quercus, Acer, Betula. The export puts the lines in scientific order
// and the import stores them in line order, so the new set's record order differs from the old
// one's while the records themselves are equal.
TEST_F(ImportExportTest, ACodedExportImportsToTheSameRecordsInScientificOrder) {
  std::vector<PlantRec> plants = {Plant("Quercus", "alba", "White Oak"),
                                  Plant("Acer", "rubrum", "Red Maple"),
                                  Plant("Betula", "nigra", "River Birch")};
  for (int i = 0; i < 3; ++i) {
    PlantRec& rec = plants[static_cast<size_t>(i)];
    // Gives a mix of 0, 1 and 2: plant 0 gets 1 in field 4, 2 in field 5 and 0 in field 6. The
    // codes must lie within their lists, because the import turns a criterion beyond its list into
    // 0 and the records would no longer match.
    for (int f = 4; f <= 26; ++f) SetFieldCode(rec, f, static_cast<uint8_t>((f + i) % 3));
    SetFieldCode(rec, 27, static_cast<uint8_t>(i + 1));
    // The last use slot is filled while slots 28 to 30 stay 0, so a gap among the uses must
    // survive the round trip as well.
    SetFieldCode(rec, 31, 15);
    SetFieldText(rec, 32, "Note one of " + std::to_string(i));
    SetFieldText(rec, 33, "");
    SetFieldText(rec, 34, std::string(60, 'x'));
  }
  MakeSet("OLD", plants);
  ExportResult e = ExportSet(Name("OLD"), ExportForm::kCoded, report_);
  ASSERT_EQ(e.failure, 0);
  EXPECT_EQ(e.written, 3);
  // Looked at before the import runs, since both runs share report_ and back() is the latest
  // title.
  EXPECT_EQ(report_.titles.back(), "Please wait, exporting records.");

  const ImportResult r = ImportSet(Name("NEW"), Name("OLD.txt"), report_);
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.lines, 3);
  EXPECT_EQ(r.stored, 3);
  EXPECT_TRUE(report_.alerts.empty());
  // Scientific-name order: Acer, Betula, Quercus.
  const std::vector<PlantRec> sorted = {plants[1], plants[2], plants[0]};
  EXPECT_EQ(LivePlants("NEW"), sorted);

  // Exporting the imported set must give the first text byte for byte, which also covers line ends
  // and empty fields that a comparison of records would not show.
  ASSERT_EQ(ExportSet(Name("NEW"), ExportForm::kCoded, report_).failure, 0);
  EXPECT_EQ(ReadText("NEW.txt"), ReadText("OLD.txt"));
}

// The plants are stored in the opposite order to the one expected. Each pass writes SET.txt again,
// so every form after the first also shows that an earlier text is replaced and not added to.
TEST_F(ImportExportTest, EveryFormWritesOneLinePerPlantInScientificOrder) {
  MakeSet("SET", {Plant("Quercus", "alba", "White Oak"), Plant("Acer", "rubrum", "Red Maple")});
  const std::string red = kKvw ? "Acer\trubrum\tRed Maple" : "Acer rubrum\tRed Maple\t";
  const std::string oak = kKvw ? "Quercus\talba\tWhite Oak" : "Quercus alba\tWhite Oak\t";
  struct Case {
    ExportForm form;
    std::string text;
  };
  const Case cases[] = {
      {ExportForm::kCoded,
       red + "\t" + kNothingCoded + "\t\t\r\n" + oak + "\t" + kNothingCoded + "\t\t\r\n"},
      {ExportForm::kDescriptive, red + "\t" + kNothingDescriptive + "\t\t\r\n" + oak + "\t" +
                                     kNothingDescriptive + "\t\t\r\n"},
      {ExportForm::kNamesOnly, red + "\r\n" + oak + "\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ExportSet(Name("SET"), c.form, report_).failure, 0);
    EXPECT_EQ(ReadText("SET.txt"), c.text);
  }
}

// One text to import and what must come of it. ImportEdgeCases runs the cases in list order, each
// into the set NEW.
struct ImportCase {
  const char* what;
  std::string text;
  size_t plants;            // live plants after the import
  std::vector<int> alerts;  // alert numbers, in order
  // May be null when the counts and alerts say enough. It is called after the number of plants has
  // been asserted, so it may index the plants up to that number.
  std::function<void(const std::vector<PlantRec>&, const RecordingReport&)> expect;
  int codes_beyond = 0;  // codes the import keeps beyond their lists, which the checker lists
};

// The checks run after this function has returned, so those that need red or oak capture copies.
// The helper full may capture by reference because it is used only in here.
std::vector<ImportCase> ImportCases() {
  const PlantRec red = Plant("Acer", "rubrum", "Red Maple");
  const PlantRec oak = Plant("Quercus", "alba", "White Oak");
  const std::vector<std::string> notes = {"n1", "n2", "n3"};
  const auto full = [&](const PlantRec& rec) {
    return CodedLine(rec, Concat(Concat(Zeros(23), Zeros(5)), notes));
  };
  std::vector<ImportCase> cases;

  // crit[i] is field 4 + i, so these four entries go to fields 4 to 7.
  std::vector<std::string> crit = Zeros(23);
  crit[0] = "99";
  crit[1] = "-1";
  crit[2] = " 2";
  crit[3] = "+1";
  // The five uses fill fields 27 to 31. An "x" there raises no alert, unlike a letter among the
  // criteria. The closing 1 stands for the kept use code 255; the criteria 99 and -1 became 0 and
  // leave the checker nothing to list.
  cases.push_back({"criteria outside their lists are 0; blanks and signs are read",
                   CodedLine(red, Concat(Concat(crit, {"-1", "256", "x", " +7", ""}), notes)),
                   1,
                   {},
                   [](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldCode(p[0], 4), 0);
                     EXPECT_EQ(FieldCode(p[0], 5), 0);
                     EXPECT_EQ(FieldCode(p[0], 6), 2);
                     EXPECT_EQ(FieldCode(p[0], 7), 1);
                     // Use slots keep the low 8 bits; no number is 0.
                     EXPECT_EQ(FieldCode(p[0], 27), 255);
                     EXPECT_EQ(FieldCode(p[0], 28), 0);
                     EXPECT_EQ(FieldCode(p[0], 29), 0);
                     EXPECT_EQ(FieldCode(p[0], 30), 7);
                     EXPECT_EQ(FieldCode(p[0], 31), 0);
                     EXPECT_EQ(FieldText(p[0], 34), "n3");
                   },
                   1});

  crit = Zeros(23);
  crit[0] = "1";
  crit[3] = "2";
  // Index 4 is field 8. The codes in fields 4 and 7 come before it and are kept; the notes come
  // after it and stay empty, though the line has them.
  crit[4] = "B";
  cases.push_back(
      {"a letter in criterion 5 names the plant, keeps what was read, and the next "
       "line is the next plant",
       CodedLine(red, Concat(Concat(crit, Zeros(5)), notes)) + full(oak),
       2,
       {kAlertImportRecord},
       [](const std::vector<PlantRec>& p, const RecordingReport& r) {
         // KVW shows genus and species, KVG the one name.
         EXPECT_EQ(r.alerts[0].text, "Error in importing record: Acer rubrum");
         EXPECT_EQ(FieldCode(p[0], 4), 1);
         EXPECT_EQ(FieldCode(p[0], 7), 2);
         EXPECT_EQ(FieldText(p[0], 32), "");
         EXPECT_EQ(Names(p[1]), Names(Plant("Quercus", "alba", "White Oak"))) << "next line";
       }});

  // A blank is accepted before a number, as in " 2", but not after it. The plant is still stored,
  // with one alert.
  cases.push_back({"a trailing blank after a criterion is not a number",
                   CodedLine(red, Concat(Concat({"3 "}, Zeros(22)), Concat(Zeros(5), notes))),
                   1,
                   {kAlertImportRecord},
                   nullptr});

  // A plant is one line: a field ends at the line's end, and a short line's
  // missing fields are empty, so that no field takes in a line end and one
  // plant never exports as several lines.
  std::string short_notes = CodedLine(red, Concat(Concat(Zeros(23), Zeros(5)), {"n1", "n2"}));
  // A missing note is simply an empty text, so no alert is expected here, in contrast to a missing
  // criterion.
  cases.push_back({"a line that ends before note 3 has an empty note 3",
                   short_notes + full(oak),
                   2,
                   {},
                   [oak](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldText(p[0], 33), "n2");
                     EXPECT_EQ(FieldText(p[0], 34), "");
                     EXPECT_EQ(FieldText(p[1], 1), FieldText(oak, 1)) << "the next line";
                     EXPECT_EQ(FieldText(p[1], 34), "n3");
                   }});
  // Ten criteria fill fields 4 to 13, and the line ends before field 14. An absent criterion is
  // not a number, so it gives the alert; reading of that plant stops there, which is why there is
  // one alert and not one for each missing field.
  cases.push_back({"a line that ends among the criteria is cut short there",
                   CodedLine(red, Zeros(10)) + full(oak),
                   2,
                   {kAlertImportRecord},
                   [red, oak](const std::vector<PlantRec>& p, const RecordingReport& r) {
                     EXPECT_EQ(r.alerts[0].text, "Error in importing record: Acer rubrum");
                     EXPECT_EQ(FieldText(p[0], 3), FieldText(red, 3));
                     EXPECT_EQ(FieldCode(p[0], 4), 0);
                     EXPECT_EQ(FieldText(p[1], 1), FieldText(oak, 1)) << "the next line";
                     EXPECT_EQ(FieldText(p[1], 32), "n1");
                   }});
  // The CR after "n1" ends the first plant with two empty notes and no alert. The one alert
  // belongs to the plant "n2", and oak is the third plant.
  cases.push_back({"a note ends at a lone CR or LF in the middle of the line",
                   Names(red) + "\t" + std::string(kNothingCoded) + "n1\rn2\tn3\r\n" + full(oak),
                   3,
                   {kAlertImportRecord},
                   [](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldText(p[0], 32), "n1");
                     EXPECT_EQ(FieldText(p[0], 33), "");
                     // "n2\tn3" is a line of its own: a plant of that name
                     // cut short at its first criterion.
                     EXPECT_EQ(FieldText(p[1], 1), "n2");
                     EXPECT_EQ(FieldText(p[1], 2), "n3");
                   }});

  // The text stops after two names, without a line end. The plant is stored all the same, and it
  // stands second although Acer sorts before Quercus: records keep the order of the lines.
  cases.push_back({"a last line without its fields ends the import",
                   full(oak) + "Acer\trubrum",
                   2,
                   {kAlertImportRecord},
                   [](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldText(p[1], 1), "Acer");
                   }});

  // The "q" stands where the first criterion should be and brings up the alert. In the check
  // below, "A" has a literal of its own because a hex escape takes in every hex digit that
  // follows, so "\x08A" would be read as one character.
  cases.push_back({"control characters in the names are blanks in the alert",
                   "\x1b\x08" + Names(red) + "\tq\r\n",
                   1,
                   {kAlertImportRecord},
                   [](const std::vector<PlantRec>& p, const RecordingReport& r) {
                     EXPECT_EQ(r.alerts[0].text.find_first_of("\x1b\x08"), std::string::npos);
                     // The fixed text with its blank takes 27 characters, the two control
                     // characters become two blanks, and the "A" of Acer is the 30th.
                     EXPECT_EQ(r.alerts[0].text.substr(0, 30), "Error in importing record:   A");
                     // The record keeps the text as it stood.
                     EXPECT_EQ(FieldText(p[0], 1).substr(0, 3),
                               "\x1b\x08"
                               "A");
                   }});
  // Mixes CR LF, lone CR and lone LF before, between and after the plants. An empty line is
  // skipped without an alert; it does not become a plant without a name.
  cases.push_back({"empty lines hold no plants",
                   "\r\n\n" + full(red) + "\r\r\n\n" + full(oak) + "\n",
                   2,
                   {},
                   nullptr});

  // Three lines are read and one repeats the first, so one record is deleted and two stay. The
  // alert uses the plural even for a count of 1.
  cases.push_back({"the same plant twice is kept once",
                   full(red) + full(oak) + full(red),
                   2,
                   {kAlertDuplicatesDeleted, kAlertDuplicatesSaved},
                   [](const std::vector<PlantRec>&, const RecordingReport& r) {
                     EXPECT_EQ(r.alerts[0].text,
                               "1 duplicates were found and deleted from the new datafile.");
                   }});

  // An empty text is a success: the data file must exist and open, but it holds no live plant.
  cases.push_back({"an empty text gives an empty set", "", 0, {}, nullptr});
  // The third plant has no line end at all, so the end of the text must close a line as a CR does.
  cases.push_back({"lines ended by CR alone",
                   Names(red) + "\t" + std::string(kNothingCoded) + "a\tb\tc\r" + Names(oak) +
                       "\t" + std::string(kNothingCoded) + "d\te\tf\r" +
                       Names(Plant("Betula", "nigra", "River Birch")) + "\t" +
                       std::string(kNothingCoded) + "g\th\ti",
                   3,
                   {},
                   [red, oak](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldText(p[0], 1), FieldText(red, 1));
                     EXPECT_EQ(FieldText(p[0], 34), "c");
                     EXPECT_EQ(FieldText(p[1], 1), FieldText(oak, 1));
                     EXPECT_EQ(FieldText(p[1], 32), "d");
                     EXPECT_EQ(FieldText(p[1], 34), "f");
                     // Only the start is compared, because KVG keeps "Betula nigra" in this field
                     // where KVW keeps "Betula".
                     EXPECT_TRUE(FieldText(p[2], 1).starts_with("Betula"));
                     EXPECT_EQ(FieldText(p[2], 33), "h");
                   }});
  // The names are written out instead of coming from Names(), so the three fields are the same in
  // both editions: the import goes by position and does not split or join names.
  cases.push_back({"lines ended by LF alone",
                   "Acer\trubrum\tRed\t" + std::string("1\t") +
                       "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"
                       "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\ta\tb\tc\n",
                   1,
                   {},
                   [](const std::vector<PlantRec>& p, const RecordingReport&) {
                     EXPECT_EQ(FieldText(p[0], 1), "Acer");
                     EXPECT_EQ(FieldText(p[0], 2), "rubrum");
                     EXPECT_EQ(FieldText(p[0], 3), "Red");
                     EXPECT_EQ(FieldCode(p[0], 4), 1);
                     for (int f = 5; f <= 31; ++f)
                       EXPECT_EQ(FieldCode(p[0], f), 0) << "field " << f;
                     // The last note ends at the LF; nothing of it is kept.
                     EXPECT_EQ(FieldText(p[0], 32), "a");
                     EXPECT_EQ(FieldText(p[0], 33), "b");
                     EXPECT_EQ(FieldText(p[0], 34), "c");
                   }});
  return cases;
}

// A report is made for each case, so alerts do not add up across cases. TearDown sees only the set
// that the last case leaves; the sets before it are checked here, inside the loop.
TEST_F(ImportExportTest, ImportEdgeCases) {
  for (const ImportCase& c : ImportCases()) {
    SCOPED_TRACE(c.what);
    RecordingReport report;
    WriteText("IN.TXT", c.text);
    // Each case makes the data file anew. The index files of the case before stay in place, so the
    // check below also shows that the import replaced them.
    std::filesystem::remove(Name(DatFile("NEW")));
    const ImportResult r = ImportSet(Name("NEW"), Name("IN.TXT"), report);
    EXPECT_EQ(r.failure, 0);
    EXPECT_EQ(report.Numbers(), c.alerts);
    // Each progress display that was begun must have been ended, also when the text had faulty
    // lines.
    EXPECT_EQ(report.open, 0);
    const std::vector<PlantRec> plants = LivePlants("NEW");
    // The checks index into plants, so a wrong count has to stop here. This leaves the whole test,
    // and the cases after it do not run.
    ASSERT_EQ(plants.size(), c.plants);
    if (c.expect) c.expect(plants, report);
    // The set is sound but for the codes kept beyond their lists, which no
    // rebuild mends.
    const SetCheckResult check = CheckSet(Name("NEW"));
    EXPECT_EQ(check.problems.size(), static_cast<size_t>(c.codes_beyond))
        << ::testing::PrintToString(check.problems);
    EXPECT_EQ(check.not_mended, c.codes_beyond);
  }
}

// Nothing is made before the text is known to open: a text that will not
// leaves no set to stand in the way of the next try.
TEST_F(ImportExportTest, ATextThatCannotBeOpenedCreatesNothing) {
  const ImportResult r = ImportSet(Name("NEW"), Name("MISSING.TXT"), report_);
  EXPECT_EQ(r.failure, kAlertProblemsOpeningImport);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertProblemsOpeningImport});
  for (const std::string& file : {DatFile("NEW"), SciFile("NEW"), ComFile("NEW")})
    EXPECT_FALSE(Exists(file)) << file;
  // The same import now finds an empty text under that name and succeeds, which shows that the
  // failed try left nothing in its way.
  WriteText("MISSING.TXT", "");
  EXPECT_EQ(ImportSet(Name("NEW"), Name("MISSING.TXT"), report_).failure, 0);
  EXPECT_TRUE(Exists(DatFile("NEW")));
}

TEST_F(ImportExportTest, ADataFileThatCannotBeCreatedIsAlert29AndNothingMore) {
  // A directory under the data file's name makes creating the file fail whatever rights the user
  // running the tests has.
  std::filesystem::create_directory(Name(DatFile("NEW")));
  WriteText("IN.TXT", "");
  const ImportResult r = ImportSet(Name("NEW"), Name("IN.TXT"), report_);
  EXPECT_EQ(r.failure, kAlertProblemsOpeningData);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertProblemsOpeningData});
  // The data file comes first; when it fails, no index may be begun.
  EXPECT_FALSE(Exists(SciFile("NEW")));
  // TearDown takes each entry with the data file's extension for a set to check, so the directory
  // must go.
  std::filesystem::remove(Name(DatFile("NEW")));
}

TEST_F(ImportExportTest, TooLittleRoomIsAlert33AndNoTextFile) {
  MakeSet("SET", {Plant("Acer", "rubrum", "Red Maple"), Plant("Quercus", "alba", "White Oak")});
  FixedSpaceFileSystem files(*posix_);
  // The services hold a plain pointer to this local object, so the fixture's own file system must
  // be put back before the test ends.
  Services().files = &files;
  // Two plants need more than 2 * 350 bytes for the coded form.
  files.SetDiskFree(700);
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertNoSpaceForExport);
  EXPECT_FALSE(Exists("SET.txt"));
  // 2 < 701 / 350: the quotient is not rounded down.
  files.SetDiskFree(701);
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, 0);
  EXPECT_TRUE(Exists("SET.txt"));
  // More than twice the space that just sufficed for the coded form, and still too little for two
  // plants in the descriptive form, which is reckoned at more bytes a plant.
  files.SetDiskFree(1499);
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kDescriptive, report_).failure,
            kAlertNoSpaceForExport);
  Services().files = faulty_.get();
  EXPECT_EQ(report_.Numbers(), (std::vector<int>{kAlertNoSpaceForExport, kAlertNoSpaceForExport}));
}

TEST_F(ImportExportTest, AnExportFileThatCannotBeCreatedIsAlert33AndTheSetIsUntouched) {
  MakeSet("SET", {Plant("Acer", "rubrum", "Red Maple")});
  std::filesystem::create_directory(Name("SET.txt"));
  // The bytes are taken before the export, so that even a rewrite that leaves the set readable
  // would be noticed.
  const std::vector<uint8_t> data = FileBytes(DatFile("SET"));
  const std::vector<uint8_t> sci = FileBytes(SciFile("SET"));
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertNoSpaceForExport);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertNoSpaceForExport});
  // No title means that no progress display was begun: the export gave up before its pass over the
  // records.
  EXPECT_TRUE(report_.titles.empty());
  EXPECT_EQ(FileBytes(DatFile("SET")), data);
  EXPECT_EQ(FileBytes(SciFile("SET")), sci);
  std::filesystem::remove(Name("SET.txt"));
}

// Text files (".txt") take no more than 4 KB; every other file is written
// as usual.
class SmallTextDisk final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

 protected:
  std::unique_ptr<BlockFile> WrapFile(std::string_view name,
                                      std::unique_ptr<BlockFile> file) override {
    // The comparison minds case. The tests count on the export writing its text under a name with
    // this ending; the set's own files do not have it and pass through without a limit.
    if (!name.ends_with(".txt")) return file;
    return std::make_unique<Limited>(std::move(file));
  }

 private:
  class Limited final : public ForwardingBlockFile {
   public:
    using ForwardingBlockFile::ForwardingBlockFile;
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      // The end of the write counts, not its start: 512 bytes at 3584 end at 4096 and pass, one
      // byte more is refused. A refused write stores nothing, not even the part that would fit.
      if (offset + static_cast<int64_t>(length) > 4096) return io::kWriteError;
      return ForwardingBlockFile::WriteAt(offset, buffer, length);
    }
  };
};

TEST_F(ImportExportTest, ADiskThatFillsWhileWritingLeavesNoHalfText) {
  std::vector<PlantRec> plants;
  // A coded line has at least 33 tabs, 28 digits and a line end, 63 bytes, so 200 plants need over
  // 12,000 bytes and are sure to pass the 4096 limit.
  for (int n = 0; n < 200; ++n) plants.push_back(NumberedPlant(n));
  MakeSet("SET", plants);
  // Put in place after MakeSet, so the set is written on the usual file system. It limits writes
  // and leaves the answer about free space alone, so the failure comes in the middle of the
  // writing.
  SmallTextDisk files(*posix_);
  Services().files = &files;
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertNoSpaceForExport);
  Services().files = faulty_.get();
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertNoSpaceForExport});
  EXPECT_FALSE(Exists("SET.txt"));
}

// The files are taken away step by step to show the order of opening: data file, scientific index,
// common index. With both indexes gone, the alert is the one for the scientific index.
TEST_F(ImportExportTest, ASetThatWillNotOpenIsItsOpeningAlert) {
  EXPECT_EQ(ExportSet(Name("NONE"), ExportForm::kCoded, report_).failure, kAlertOpenDataFile);
  MakeSet("SET", {Plant("Acer", "rubrum", "Red Maple")});
  std::filesystem::remove(Name(ComFile("SET")));
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertOpenComIndex);
  std::filesystem::remove(Name(SciFile("SET")));
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertOpenSciIndex);
  EXPECT_EQ(report_.Numbers(),
            (std::vector<int>{kAlertOpenDataFile, kAlertOpenComIndex, kAlertOpenSciIndex}));
  EXPECT_FALSE(Exists("SET.txt"));
  // The data file is left without its indexes, which the check in TearDown would report.
  LeavesDamage();
}

// An export that cannot be completed leaves an earlier text of that name as
// it was: the new one is written beside it and takes its place only whole.
TEST_F(ImportExportTest, AFailedExportLeavesTheEarlierTextAsItWas) {
  std::vector<PlantRec> plants;
  for (int n = 0; n < 200; ++n) plants.push_back(NumberedPlant(n));
  MakeSet("SET", plants);
  WriteText("SET.txt", "the text the set came from\r\n");
  SmallTextDisk files(*posix_);
  Services().files = &files;
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertNoSpaceForExport);
  // Must come before FailCommits, which acts on the fixture's own file system and would have no
  // effect while the other one is in use.
  Services().files = faulty_.get();
  EXPECT_EQ(ReadText("SET.txt"), "the text the set came from\r\n");
  // A rename that fails at the very end is no success either.
  Faulty().FailCommits(io::kAccessDenied);
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertNoSpaceForExport);
  // Only the commit failed this time; the text itself had been written whole. Commits are set to
  // succeed again once the export has been refused.
  Faulty().FailCommits(io::kOk);
  EXPECT_EQ(ReadText("SET.txt"), "the text the set came from\r\n");
  // The set's three files and the earlier text make four. A fifth entry would be a partly written
  // text left behind by one of the two failures.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 4);
}

// A text file of the set's name that is a symbolic link, in any case, to a
// file elsewhere or to none: the export is refused with alert 33 and nothing
// is written through the link.
TEST_F(ImportExportTest, AnExportIsNeverWrittenThroughALink) {
  MakeSet("SET", {Plant("Acer", "rubrum", "Red Maple")});
  std::filesystem::create_directory(Name("ELSEWHERE"));
  WriteText("ELSEWHERE/kept.txt", "someone else's file");
  // The set is named SET, so both links match its text file's name only if case is ignored.
  for (const char* link : {"set.TXT", "Set.txt"}) {
    // A dangling link is tried as well because a test for existence that follows links would call
    // the name free, and creating the file would then make the target.
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(link) + (dangling ? ", dangling" : ""));
      const std::string target = Name(dangling ? "ELSEWHERE/none.txt" : "ELSEWHERE/kept.txt");
      std::filesystem::create_symlink(target, Name(link));
      RecordingReport report;
      EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report).failure, kAlertNoSpaceForExport);
      EXPECT_EQ(ReadText("ELSEWHERE/kept.txt"), "someone else's file");
      EXPECT_FALSE(Exists("ELSEWHERE/none.txt"));
      // The link itself must still be there: the export may not replace it with a file of its own
      // either.
      EXPECT_TRUE(std::filesystem::is_symlink(Name(link)));
      std::filesystem::remove(Name(link));
    }
  }
}

// Export only reads the set: a set that may not be written (files of mode
// 0444, say) is exported, and not one file of it is opened for writing; a
// set another program has open is alert 37.
TEST_F(ImportExportTest, ExportOpensTheSetOnlyToRead) {
  MakeSet("SET", {Plant("Acer", "rubrum", "Red Maple")});
  WriteProtectedFileSystem files(*posix_, WriteProtectedFileSystem::Scope::kFiles);
  Services().files = &files;
  const ExportResult r = ExportSet(Name("SET"), ExportForm::kNamesOnly, report_);
  Services().files = faulty_.get();
  EXPECT_EQ(r.failure, 0);
  EXPECT_EQ(r.written, 1);
  // The right result alone would not show this: an export that first tried to open for writing and
  // then fell back to reading would give the same text.
  EXPECT_EQ(files.write_opens(), 0);
  EXPECT_EQ(ReadText("SET.txt"), edition::SciNameFieldCount == 2 ? "Acer\trubrum\tRed Maple\r\n"
                                                                 : "Acer rubrum\tRed Maple\t\r\n");
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("SET")), 0);
  EXPECT_EQ(ExportSet(Name("SET"), ExportForm::kCoded, report_).failure, kAlertSetInUse);
  // Let go before the test ends, because TearDown opens the set to check it.
  CloseSetFiles(holder);
  EXPECT_EQ(report_.Numbers(), std::vector<int>{kAlertSetInUse});
}

// The new set's files are never made through a symbolic link: a dangling
// link at the data file's name is alert 29, at an index's name the rebuild's
// alert; what the link names is not made. A data file another program holds
// is alert 37.
TEST_F(ImportExportTest, ImportMakesNothingThroughALink) {
  WriteText("IN.TXT",
            ExportLine(Plant("Acer", "rubrum", "Red Maple"), ExportForm::kCoded) + "\r\n");
  std::filesystem::create_directory(Name("ELSEWHERE"));
  struct Case {
    std::string link;
    AlertNo alert;
  };
  const Case cases[] = {{DatFile("NEW"), kAlertProblemsOpeningData},
                        {SciFile("new"), kAlertOpenSciIndex},
                        {ComFile("New"), kAlertOpenComIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // Clears what the round before made, since a refused index still leaves a data file. Removing
    // a name that does not exist is no error.
    for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt})
      std::filesystem::remove(Name("NEW" + std::string(ext)));
    std::filesystem::create_symlink(Name("ELSEWHERE/made"), Name(c.link));
    RecordingReport report;
    const ImportResult r = ImportSet(Name("NEW"), Name("IN.TXT"), report);
    // A refused data file shows in failure itself. A refused index shows in the rebuild that
    // follows, with failure still 0, so the two are read as one.
    EXPECT_EQ(r.failure != 0 ? r.failure : r.rebuild.failure, c.alert);
    EXPECT_EQ(report.Numbers(), std::vector<int>{c.alert});
    EXPECT_FALSE(std::filesystem::exists(Name("ELSEWHERE/made")));
    EXPECT_TRUE(std::filesystem::is_symlink(Name(c.link)));
    // The links are partly spelled in another case than NEW, so the removal at the top of the loop
    // would miss them where file names mind case.
    std::filesystem::remove(Name(c.link));
  }
  MakeSet("HELD", {});
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("HELD")), 0);
  ImportResult held;
  // Calls the step that creates the set by itself, without a text. It returns false and leaves the
  // alert number in the result it was given.
  EXPECT_FALSE(CreateImportSet(Name("HELD"), report_, held));
  EXPECT_EQ(held.failure, kAlertSetInUse);
  CloseSetFiles(holder);
  // The last round leaves NEW with a data file but without its common index, which the check in
  // TearDown would report.
  LeavesDamage();
}

}  // namespace
}  // namespace kv::exchange_test
