// The companion tool's CSV export and import and its find command: the
// messages, the exit status, the outputs other than the names.
#include <gtest/gtest.h>

#include "catalog_texts.hpp"
#include "exchange/csv_support.hpp"
#include "exchange/export_file.hpp"
#include "find_support.hpp"

namespace kv::exchange_test {
namespace {

// Drives the companion tool end to end against one small set and checks its exit status, standard
// output and error text. SetUp files two plants under SET, and each test works on that set through
// Run or Find, sometimes comparing the result with the files left on disk or with the engine's own
// export. The maple carries the awkward data (national letters, quotes, a backslash, three coded
// fields) and the fir is the plain one beside it. Expected texts below are derived from these two
// records, so a change to either shows up in several tests.
class CsvToolTest : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    // Records hold text in code page 437: 0x90 is a capital E with acute and 0x85 an a with grave.
    // The tests below expect the same letters as UTF-8, C3 89 and C3 A0.
    PlantRec maple = Plant("Acer", "saccharum", "\x90rable \x85 sucre");
    SetFieldCode(maple, 18, 5);  // Hardiness Zone #5/-20 to -10 F
    SetFieldCode(maple, 19, 1);  // Soil Type "Clay "
    SetFieldCode(maple, 27, 2);
    // The quotes, the backslash and the 437 degree sign (F8) are here for the JSON test, which
    // needs text that must be escaped and converted.
    SetFieldText(maple, 32, "Sap \"sweet\" \\ 2\xF8");
    // The maple is filed first although Abies sorts before Acer, so record order and scientific
    // order differ and a test can tell them apart.
    MakeSet("SET", {maple, Plant("Abies", "alba", "Silver fir")});
  }
};

TEST_F(CsvToolTest, TheHelpTellsOfTheNewFormAndCommand) {
  const ToolRun r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* part :
       {"csv writes SET.csv", "*.csv in the CSV form", "find SET [CONDITION]...",
        "--where 'LABEL=VALUE[,VALUE]...'", "--where 'LABEL!=VALUE[,VALUE]...'", "--notes WORD...",
        "--name TEXT", "find: 0 when plants were found, 1 when none was, 2"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  EXPECT_NE(r.out.find(UtilName() + " find plants/ALL --where "), std::string::npos) << r.out;
}

// The example of the help finds what it says in the edition's demo list.
TEST_F(CsvToolTest, TheHelpsExampleIsACommandThatRuns) {
  std::string example(edition::kFindExampleCommand);
  std::vector<std::string> args;
  for (size_t at = 0; at < example.size();) {
    // A backslash before a newline continues the command, as in a shell, so both count as
    // separators here along with blanks.
    while (at < example.size() &&
           (example[at] == ' ' || example[at] == '\\' || example[at] == '\n'))
      ++at;
    // Trailing separators end the list here; otherwise an empty argument would be added.
    if (at == example.size()) break;
    std::string arg;
    // A quoted argument keeps its blanks and loses its quotes, since Run gets the arguments
    // without a shell to strip them.
    if (example[at] == '\'') {
      const size_t end = example.find('\'', at + 1);
      arg = example.substr(at + 1, end - at - 1);
      at = end + 1;
    } else {
      const size_t end = example.find_first_of(" \n", at);
      arg = example.substr(at, end - at);
      at = end == std::string::npos ? example.size() : end;
    }
    args.push_back(arg);
  }
  // Must stop the test when it fails, because args[1] is overwritten below.
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ(args[0], "find");
  // The example names a set that this test does not make, so the fixture's set takes its place and
  // the conditions stay as printed.
  args[1] = Name("SET");
  const ToolRun r = Run(args);
  EXPECT_EQ(r.err, "");
  // Status 1 means the search ran and matched nothing; a condition that could not be read would
  // give 2.
  EXPECT_EQ(r.status, 1) << "the conditions are sound; SET has no such plant";
}

TEST_F(CsvToolTest, ExportAndImportTheCsvForm) {
  ToolRun r = Run({"export", Name("SET"), "--form", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Name("SET") + ".csv: 2 plants written\n");
  r = Run({"import", Name("SET.csv"), Name("BACK")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Name("BACK") + ": 2 plants read from " + Name("SET.csv") + "; 2 plants filed\n");
  // Back in scientific order: the fir, then the maple.
  const std::vector<PlantRec> set = LivePlants("SET");
  // Stops here on a wrong count, since the next check indexes both plants.
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(LivePlants("BACK"), (std::vector<PlantRec>{set[1], set[0]}));
}

TEST_F(CsvToolTest, AnImportWithProblemsListsThemAndMakesNothing) {
  WriteText("BAD.CSV", kNameLabels + ",Growth Rate\r\n" + NameCells("Acer", "rubrum", "Red maple") +
                           ",quick\r\n" + NameCells("Betula", "nigra", "Birch") + ",slow,x\r\n");
  const ToolRun r = Run({"import", Name("BAD.CSV"), Name("NEW")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, Name("BAD.CSV") +
                       ": line 2, column D (Growth Rate): \"quick\" is not a choice of Growth "
                       "Rate; expected one of Slow, Medium, Fast, or a code 0 to 3, or nothing "
                       "for No Choice\n" +
                       Name("BAD.CSV") +
                       ": line 3, column E: a value past the last column of the header (D); "
                       "expected no more fields\n" +
                       UtilName() + ": 2 problems in " + Name("BAD.CSV") + "; nothing imported\n");
  EXPECT_FALSE(Exists(DatFile("NEW")));
  // A text that does not exist fails with the same status and likewise leaves no data file.
  EXPECT_EQ(Run({"import", Name("NONE.csv"), Name("NEW")}).status, 1);
  EXPECT_FALSE(Exists(DatFile("NEW")));
}

TEST_F(CsvToolTest, FindsCommandLinesThatCannotBeRead) {
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"find"},
                                             {"find", Name("SET"), "--format", "xml"},
                                             {"find", Name("SET"), "--format"},
                                             {"find", Name("SET"), "--sort", "size"},
                                             {"find", Name("SET"), "other"},
                                             {"find", Name("SET"), "--notes"},
                                             {"find", Name("SET"), "--notes", "--name", "x"},
                                             {"find", Name("SET"), "--where"},
                                             {"find", Name("SET"), "--colour"}}) {
    // In the --notes --name case the option after --notes is not taken as a word to search for, so
    // --notes stands without one.
    const ToolRun r = Run(bad);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(bad);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << ::testing::PrintToString(bad);
  }
  // A condition that names nothing, or text no record can hold, is told
  // without the usage.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"find", Name("SET"), "--where", "zone"},
                                             {"find", Name("SET"), "--notes", "\xE2\x82\xAC"},
                                             {"find", Name("SET"), "--name", "caf\xE9"}}) {
    // The second text is a euro sign, valid UTF-8 but absent from code page 437; the third ends in
    // a lone E9 byte, which is not valid UTF-8.
    const ToolRun r = Run(bad);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(bad);
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Run({"find", Name("SET"), "--notes", "\xE2\x82\xAC"}).err,
            UtilName() +
                ": --notes: \"\xE2\x82\xAC\" (U+20AC) is not in the PC character "
                "set (code page "
                "437), so no plant holds it\n");
  EXPECT_EQ(Run({"find", Name("SET"), "--where", "zone"}).err,
            UtilName() +
                ": \"zone\" has no =; expected LABEL=VALUE, LABEL!=VALUE or "
                "LABEL=FROM..TO\n");
  // A set that cannot be searched.
  const ToolRun r = Run({"find", Name("NONE")});
  // Not 1, which would read as a search that found no plant.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no such file set: " + Name("NONE")), std::string::npos) << r.err;
}

TEST_F(CsvToolTest, NamesAndCsvComeInUtf8) {
  ToolRun r = Find({"--name", "\xC3\xA9rable", "--format", "names"});
  EXPECT_EQ(r.status, 1) << "the case of national letters is not folded";
  r = Find({"--name", "\xC3\x89rable", "--format", "names"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Acer saccharum\n");
  r = Find({"--name", "\xC3\xA0 sucre", "--format", "csv"});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(ExportSet(Name("SET"), ExportForm::kCsv, report_).failure, 0);
  const std::string exported = ReadText("SET.csv");
  // The header and the maple's row, the second of the export.
  const size_t second = exported.find("\r\n", exported.find("\r\n") + 2) + 2;
  EXPECT_EQ(r.out, exported.substr(0, exported.find("\r\n") + 2) + exported.substr(second));
  // The maple has class No Choice but zone code 5, so it meets the first condition and fails the
  // second: an empty result shows that both must hold. The CSV form still prints its header.
  r = Find({"--where", "class=no choice,1", "--where", "zone=1", "--format", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, exported.substr(0, exported.find("\r\n") + 2));
}

TEST_F(CsvToolTest, JsonHoldsCodesAndTextsKeyedByTheLabels) {
  const ToolRun r = Find({"--where", "soil type=clay", "--format", "json"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string object = kKvw ? "{\"Genus\": \"Acer\", \"Species\": \"saccharum\", \"Name\": "
                              "\"\xC3\x89rable \xC3\xA0 sucre\""
                            : "{\"Scientific Name\": \"Acer saccharum\", \"Common Name\": "
                              "\"\xC3\x89rable \xC3\xA0 sucre\", \"Family\": \"\"";
  // The labels of the criteria: kAllLabels from the fourth to the 26th.
  std::vector<std::string> labels;
  // After the last label, at becomes size + 2, which ends the loop.
  for (size_t at = 0; at <= kAllLabels.size();) {
    size_t end = kAllLabels.find(", ", at);
    if (end == std::string::npos) end = kAllLabels.size();
    labels.push_back(kAllLabels.substr(at, end - at));
    at = end + 2;
  }
  // Three names, 23 criteria, one label for the uses and three notes; the fixed indexes below
  // depend on this count.
  ASSERT_EQ(labels.size(), 30u);
  for (size_t i = 3; i < 26; ++i) {
    object += ", \"" + labels[i] + "\": ";
    if (labels[i] == "Hardiness Zone") {
      object += "{\"code\": 5, \"text\": \"#5/-20 to -10 F\"}";
    } else if (labels[i] == "Soil Type") {
      // The list entry is "Clay " with a trailing blank, which the output drops.
      object += "{\"code\": 1, \"text\": \"Clay\"}";
    } else {
      object += "{\"code\": 0, \"text\": \"No Choice\"}";
    }
  }
  // Uses come as an array holding just the one that is set, unlike the criteria, where code 0 is
  // written out as No Choice.
  object += ", \"" + labels[26] + "\": [{\"code\": 2, \"text\": \"" +
            (kKvw ? "Windbreak" : "Mass Planting") + "\"}]";
  object +=
      ", \"Note 1\": \"Sap \\\"sweet\\\" \\\\ 2\xC2\xB0\", \"Note 2\": \"\", "
      "\"Note 3\": \"\"}";
  EXPECT_EQ(r.out, "[\n  " + object + "\n]\n");
  EXPECT_EQ(Find({"--where", "zone=10", "--format", "json"}).out, "[]\n");
}

}  // namespace
}  // namespace kv::exchange_test
