// The Search menu's commands driven key by key, as the menu runs them: the
// name searches, the criteria search and the notes search, with what they
// show and print.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../plants/record_test_support.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "print/print_record.hpp"
#include "print/printer_stream.hpp"
#include "search/criteria_search.hpp"
#include "search/found_list.hpp"
#include "search/name_search.hpp"
#include "search/notes_search.hpp"
#include "store/index_ops.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

using record_test::kIsKvw;

// A text that stands for no plant: a cancelled edit must not leave it on a
// screen or a printout.
constexpr std::string_view kCancelText = "ESCAPE PRESSED";

// The keys that answer EnterSciName.
std::string SciKeys(std::string_view genus, std::string_view species) {
  if (kIsKvw) return std::string(genus) + "{Enter}" + std::string(species) + "{Enter}";
  return std::string(genus) + (species.empty() ? "" : " ") + std::string(species) + "{Enter}";
}

// Printer streams with the standard codes: <B> <b> bold on and off, <F> a
// form feed, "\n" CR LF.
std::string Stream(std::string_view readable) {
  std::string out;
  for (size_t i = 0; i < readable.size(); ++i) {
    if (readable[i] == '\n') {
      out += kLineEnd;
    } else if (readable.substr(i, 3) == "<B>") {
      out += Derived().BoldOn.view();
      i += 2;
    } else if (readable.substr(i, 3) == "<b>") {
      out += Derived().BoldOff.view();
      i += 2;
    } else if (readable.substr(i, 3) == "<F>") {
      out += kFormFeed;
      i += 2;
    } else {
      out += readable[i];
    }
  }
  return out;
}

class SearchSessionTest : public record_test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetFileEngine();
    ASSERT_EQ(CreateSetFiles(TheFileSet(), "TREES"), 0);
    TheFileSet().OpenName = "TREES";
  }
  void TearDown() override {
    if (TheFileSet().Data.file) CloseSetFiles(TheFileSet());
    ResetFileEngine();
  }

  // Five plants, stored out of name order. Class (criterion 1), mature
  // height (criterion 3), uses and notes are chosen for the searches below.
  void StoreTrees() {
    struct Tree {
      const char* genus;
      const char* species;
      const char* common;
      uint8_t plant_class, height, fourth_use;
      const char* notes[3];
    };
    const Tree trees[] = {
        {"Quercus", "alba", "White Oak", 1, 5, 7, {"Acorns for wildlife", "", ""}},
        {"Acer", "rubrum", "Red Maple", 1, 5, 0, {"Brilliant RED fall colour", "", ""}},
        {"Cornus", "florida", "Flowering Dogwood", 2, 3, 0, {"", "", "Tolerates SHADE"}},
        {"Acer", "saccharum", "Sugar Maple", 1, 6, 0, {"", "red sap", ""}},
        {"Betula", "nigra", "River Birch", 1, 4, 0, {"", "", ""}},
    };
    for (const Tree& t : trees) {
      PlantRec rec = record_test::Plant(t.genus, t.species, t.common);
      rec.Crit[0] = t.plant_class;
      rec.Crit[2] = t.height;
      rec.Uses[3] = t.fourth_use;
      for (int k = 0; k < 3; ++k) rec.Notes[k] = t.notes[k];
      StorePlant(TheFileSet(), rec);
    }
  }
  // The stored plant with this common name.
  PlantRec Tree(std::string_view common) {
    for (int16_t n = 1; n < RecordCount(TheFileSet().Data); ++n) {
      PlantRec rec = ReadPlant(TheFileSet(), n);
      if (rec.Status == 0 && CommonNameOf(rec).view() == common) return rec;
    }
    ADD_FAILURE() << "no plant " << common;
    return {};
  }
  std::string Printouts(const std::vector<std::string_view>& commons) {
    std::string out;
    for (std::string_view c : commons) out += RecordPrintout(Tree(c), false);
    return out;
  }

  // The command of Search menu item `item`: "{F2}" scientific name, "{F3}"
  // common name, "{F4}" criteria, "{F5}" notes.
  static void RunItem(std::string_view item) {
    if (item == "{F2}") {
      SearchBySciName();
    } else if (item == "{F3}") {
      SearchByComName();
    } else if (item == "{F4}") {
      SearchByCriteria();
    } else {
      ASSERT_EQ(item, "{F5}");
      SearchByNotes();
    }
  }

  // Runs the command of Search menu item `item` and answers with keys, which
  // must all be used; the command must leave no window open.
  void Search(std::string_view item, std::string_view keys) {
    Keys(keys);
    RunItem(item);
    ExpectKeysUsed();
    EXPECT_EQ(WindowDepth(), 0);
  }
  // The same, stopping where the command waits after the keys.
  std::string SearchUntilWaiting(std::string_view item, std::string_view keys) {
    Keys(keys);
    RunUntilWaiting([item] { RunItem(item); });
    std::string screen = TheScreen().Dump();
    InitWindows();  // the windows the command left open are dropped
    return screen;
  }
  const std::string& Printed() { return session_.printer().bytes; }

  // The heading and the template of a criteria-search printout.
  std::string CriteriaPrintout(const PlantRec& search_template,
                               const std::vector<std::string_view>& commons) {
    std::string out = kIsKvw ? Stream(
                                   "<B>Arbolex  Plants Selected by Criteria\nPage: 1\n"
                                   "Criteria selection template:<b>\n")
                             : Stream(
                                   "<B>Florilex  Plants Selected by Criteria          Page:  1\n"
                                   "Criteria selection template:<b>\n");
    out += RecordPrintout(search_template, false);
    out += Stream("<B>Criteria selected plants:<b>\n");
    for (size_t i = 0; i < commons.size(); ++i) {
      out += RecordPrintout(Tree(commons[i]), false);
      if (i + 1 < commons.size() && (i + 2) % 3 == 0) {
        // Pages 2 and up; a page number below 10 is two blanks and its digit.
        const std::string page = "  " + std::to_string((i + 2) / 3 + 1);
        out += kIsKvw
                   ? Stream("<F><B>Arbolex  Plants Selected by Criteria\nPage:" + page + "\n\n")
                   : Stream("<F>\n<B>Florilex  Plants Selected by Criteria          Page:" + page +
                            "\n\n");
      }
    }
    out += kIsKvw ? "\f" : "\f\r\n";
    return out;
  }
  std::string NotesPrintout(const PlantRec& search_template,
                            const std::vector<std::string_view>& commons) {
    std::string out = kIsKvw
                          ? Stream(
                                "<B>Arbolex  Plants Found by Search on Notes\nPage: 1\n"
                                "Notes Search template:<b>\n")
                          : Stream(
                                "<B>Florilex  Plants Found by Search on Notes          Page:  1\n"
                                "Notes Search template:<b>\n");
    out += RecordPrintout(search_template, false);
    out += Stream("<B>Located plants:<b>\n");
    out += Printouts(commons);
    out += kIsKvw ? "\f" : "\f\r\n";
    return out;
  }
};

// Keys typed ahead while a found list prints: the printing break reads one
// after each plant, and an arrow key there does nothing.
std::string Typeahead(int plants) {
  std::string keys;
  for (int i = 0; i < plants; ++i) keys += "{Right}";
  return keys;
}

// ---- Name searches ----

TEST_F(SearchSessionTest, NameSearchesLandOnTheFirstKeyAtOrAfterTheNameAndWrapRound) {
  StoreTrees();
  struct Case {
    const char* what;
    const char* item;
    std::string keys;  // to the plant that P prints
    const char* printed;
  };
  const Case cases[] = {
      {"a partial genus", "{F2}", SciKeys("AC", ""), "Red Maple"},
      {"a genus in small letters", "{F2}", SciKeys("betula", ""), "River Birch"},
      {"a name beyond the last key", "{F2}", SciKeys("ZZZ", ""), "White Oak"},
      {"N steps in name order", "{F2}", SciKeys("Acer", "") + "nn", "River Birch"},
      {"N on the last plant shows the first", "{F2}", SciKeys("Quercus", "alba") + "n",
       "Red Maple"},
      {"L on the first plant shows the last", "{F2}", SciKeys("Acer", "rubrum") + "l", "White Oak"},
      {"Maple by its common-name key", "{F3}", "maple{Enter}", "Red Maple"},
      {"L from there to the previous common key", "{F3}", "maple{Enter}l", "Flowering Dogwood"},
  };
  for (const Case& c : cases) {
    session_.printer().bytes.clear();
    Search(c.item, c.keys + "pqn");
    EXPECT_EQ(Printed(), RecordPrintout(Tree(c.printed), false)) << c.what;
  }
}

TEST_F(SearchSessionTest, PrintWithThePrinterOffShowsAlert9AndStaysOnThePlant) {
  StoreTrees();
  session_.printer().ready = false;
  const std::string waiting = SearchUntilWaiting("{F2}", SciKeys("Acer", "") + "p");
  EXPECT_NE(waiting.find("Alert Number: 9"), std::string::npos) << waiting;
  Search("{F2}", SciKeys("Acer", "") + "p " + "qn");
  EXPECT_EQ(Printed(), "");
}

// A printer that stops taking a plant's printout while it answers ready:
// alert 9, then "C)ontinue, Q)uit" on the prompt line; C sends the rest, so
// the plant prints whole, Q gives it up; the browse goes on either way.
TEST_F(SearchSessionTest, APrinterThatStopsTakingAPlantShowsAlert9ContinueOrQuit) {
  StoreTrees();
  const std::string whole = RecordPrintout(Tree("Red Maple"), false);
  session_.printer().FillAfter(40);
  std::string waiting = SearchUntilWaiting("{F2}", SciKeys("Acer", "") + "p");
  EXPECT_NE(waiting.find("Alert Number: 9"), std::string::npos) << waiting;
  session_.printer().bytes.clear();
  session_.printer().FillAfter(40);
  waiting = SearchUntilWaiting("{F2}", SciKeys("Acer", "") + "p ");
  EXPECT_NE(waiting.find("C)ontinue, Q)uit?"), std::string::npos) << waiting;

  struct Case {
    const char* what;
    int refusals;
    const char* answers;  // for each refusal, the alert's key and C or Q
    std::string printed;
  };
  const Case cases[] = {
      {"C once", 1, " c", whole},
      {"C, refused again, C", 2, " c c", whole},
      {"Q", 1, " q", whole.substr(0, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session_.printer().bytes.clear();
    session_.printer().FillAfter(40, c.refusals);
    Search("{F2}", SciKeys("Acer", "") + "p" + c.answers + "qn");
    EXPECT_EQ(Printed(), c.printed);
  }
}

TEST_F(SearchSessionTest, EscOrAnEmptyNameAndAnEmptyFileAskOnlyToContinue) {
  Search("{F2}", "n");  // no live records: no name entry at all
  StoreTrees();
  Search("{F2}", "{Esc}n");
  Search("{F3}", "{Enter}n");
  Search("{F2}", SciKeys("", "") + "n");
  EXPECT_EQ(Printed(), "");
}

TEST_F(SearchSessionTest, AnIndexWithoutKeysForLiveRecordsStopsWithTheDamagedSetAlert) {
  StoreTrees();
  FileSet& fs = TheFileSet();
  for (int16_t n = 1; n < RecordCount(fs.Data); ++n) {
    IndexKey key = MakeSciKey(ReadPlant(fs, n));
    int16_t rec_no = n;
    RemoveKey(fs.SciIndex, rec_no, key);
  }
  const std::string waiting = SearchUntilWaiting("{F2}", SciKeys("Acer", ""));
  EXPECT_NE(waiting.find("Alert Number: 35"), std::string::npos) << waiting;
  Search("{F2}", SciKeys("Acer", "") + " n");
}

// ---- Criteria search ----

TEST_F(SearchSessionTest, ContinueNarrowsTheResultAndPrintShowsTemplateAndPlants) {
  StoreTrees();
  // Class 1 (four plants), then C and mature height 5 as well (two).
  Search("{F4}",
         "1{C-z}"
         "c{Tab}{Tab}5{C-z}"
         "p" +
             Typeahead(2) + "q n");
  PlantRec search_template{};
  search_template.Crit[0] = 1;
  search_template.Crit[2] = 5;
  EXPECT_EQ(Printed(), CriteriaPrintout(search_template, {"White Oak", "Red Maple"}));
}

TEST_F(SearchSessionTest, ACriterionThatMatchesNothingIsClearedAndTheEarlierResultKept) {
  StoreTrees();
  const std::string alert = SearchUntilWaiting("{F4}", "1{C-z}c{Tab}{Tab}9{C-z}");
  EXPECT_NE(alert.find("Alert Number: 21"), std::string::npos) << alert;

  session_.printer().bytes.clear();
  // D shows the four plants of class 1 (N through them), then P prints them.
  Search("{F4}",
         "1{C-z}c{Tab}{Tab}9{C-z} "
         "dnnnn"
         "p" +
             Typeahead(4) + "q n");
  PlantRec search_template{};
  search_template.Crit[0] = 1;
  EXPECT_EQ(Printed(), CriteriaPrintout(search_template,
                                        {"White Oak", "Red Maple", "Sugar Maple", "River Birch"}));
}

TEST_F(SearchSessionTest, DisplayShowsThePlantsInRecordOrderAndPrintNeedsAReadyPrinter) {
  StoreTrees();
  const std::string first = SearchUntilWaiting("{F4}", "1{C-z}d");
  EXPECT_NE(first.find("White Oak"), std::string::npos) << first;
  const std::string second = SearchUntilWaiting("{F4}", "1{C-z}dn");
  EXPECT_NE(second.find("Red Maple"), std::string::npos) << second;
  session_.printer().ready = false;
  const std::string alert = SearchUntilWaiting("{F4}", "1{C-z}dnp");
  EXPECT_NE(alert.find("Alert Number: 9"), std::string::npos) << alert;
  Search("{F4}",
         "1{C-z}dnp q"
         "q n");
  EXPECT_EQ(Printed(), "");
  session_.printer().ready = true;
  Search("{F4}",
         "1{C-z}dnp q"
         "q n");  // P prints the plant on the form, no heading
  EXPECT_EQ(Printed(), RecordPrintout(Tree("Red Maple"), false));
}

TEST_F(SearchSessionTest, AChosenUseIsFoundInAPlantsFourthUsePlace) {
  StoreTrees();
  Search("{F4}",
         "{Up}7{C-z}"
         "p" +
             Typeahead(1) + "q n");
  PlantRec search_template{};
  search_template.Uses[0] = 7;
  EXPECT_EQ(Printed(), CriteriaPrintout(search_template, {"White Oak"}));
}

TEST_F(SearchSessionTest, RestartEmptiesTheTemplateAndTheList) {
  StoreTrees();
  const std::string alert = SearchUntilWaiting("{F4}", "1{C-z}r{C-z}d");
  EXPECT_NE(alert.find("Alert Number: 23"), std::string::npos) << alert;
  Search("{F4}", "1{C-z}r{C-z}d p q n");
  EXPECT_EQ(Printed(), "");
}

TEST_F(SearchSessionTest, EscWhileEditingTheTemplateCancelsThatEditAndSearchesNothing) {
  StoreTrees();
  // Class 1, then C, height 5 and Esc: the earlier template and result stay.
  Search("{F4}",
         "1{C-z}"
         "c{Tab}{Tab}5{Esc}"
         "p" +
             Typeahead(4) + "q n");
  PlantRec search_template{};
  search_template.Crit[0] = 1;
  EXPECT_EQ(Printed(), CriteriaPrintout(search_template,
                                        {"White Oak", "Red Maple", "Sugar Maple", "River Birch"}));
  EXPECT_EQ(Printed().find(kCancelText), std::string::npos);
  // Esc in the first edit: nothing is searched, the marker is never shown.
  const std::string screen = SearchUntilWaiting("{F4}", "1{Esc}");
  EXPECT_EQ(screen.find(kCancelText), std::string::npos) << screen;
  EXPECT_NE(screen.find("Plants found:    0"), std::string::npos) << screen;
}

// KVW puts both counts on the form's first row, 21 columns apart; KVG puts
// "SEARCH STATUS: " and both counts on one row near the form's foot, the
// found count 38 columns after the status text; both keep them over the
// cleared fields and the template.
TEST_F(SearchSessionTest, CriteriaStatusStandsWhereEachEditionPutsIt) {
  StoreTrees();
  const std::string screen = SearchUntilWaiting("{F4}", "1{C-z}");
  std::vector<std::string> rows;
  for (size_t start = 0; start <= screen.size();) {
    const size_t end = std::min(screen.find('\n', start), screen.size());
    rows.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  const auto row = std::find_if(rows.begin(), rows.end(), [](const std::string& r) {
    return r.find("Plants in file:    5") != std::string::npos;
  });
  ASSERT_NE(row, rows.end()) << screen;
  const size_t in_file = row->find("Plants in file:");
  const size_t found = row->find("Plants found:    4");
  ASSERT_NE(found, std::string::npos) << screen;
  if (kIsKvw) {
    EXPECT_EQ(found - in_file, 21u) << screen;
    EXPECT_LT(row - rows.begin(), 4) << "near the top" << screen;
  } else {
    const size_t status = row->find("SEARCH STATUS: Plants in file:");
    ASSERT_NE(status, std::string::npos) << screen;
    EXPECT_EQ(found - status, 38u) << screen;
    EXPECT_GT(row - rows.begin(), 18) << "near the foot" << screen;
  }
}

TEST_F(SearchSessionTest, QuitThenNoFreesTheListSoASecondSearchLoadsAgain) {
  StoreTrees();
  session_.system().memory = 5 * MemoryPerRecord;
  Search("{F4}", "1{C-z}q n");
  Search("{F4}", "1{C-z}q n");
  session_.system().memory = 5 * MemoryPerRecord - 1;
  const std::string alert = SearchUntilWaiting("{F4}", "");
  EXPECT_NE(alert.find("Alert Number: 24"), std::string::npos) << alert;
  Search("{F4}", " ");
  Search("{F5}", " ");  // the notes search makes the same check
}

TEST_F(SearchSessionTest, QuitShowsAlert25AndYesStartsANewDialogueOverTheSameList) {
  StoreTrees();
  const std::string alert = SearchUntilWaiting("{F4}", "1{C-z}q");
  EXPECT_NE(alert.find("Alert Number: 25"), std::string::npos) << alert;
  Search("{F4}",
         "1{C-z}q y"
         "{Tab}{Tab}6{C-z}p" +
             Typeahead(1) + "q n");
  PlantRec search_template{};
  search_template.Crit[2] = 6;
  EXPECT_EQ(Printed(), CriteriaPrintout(search_template, {"Sugar Maple"}));
}

// ---- Notes search ----

TEST_F(SearchSessionTest, NotesAreFoundInCapitalsByASmallLetterTemplateInTheSameLineOnly) {
  StoreTrees();
  Search("{F5}",
         "red{C-z}"
         "p" +
             Typeahead(1) +
             "q"
             "n");
  PlantRec search_template{};
  search_template.Notes[0] = "red";
  EXPECT_EQ(Printed(), NotesPrintout(search_template, {"Red Maple"}));
}

// The counts stand on the form's first row after the fields are cleared, so
// that the form's own fields (KVG has its first name field on that row) do
// not blank them.
TEST_F(SearchSessionTest, NotesStatusShowsBothCountsOnTheFirstRow) {
  StoreTrees();
  const std::string before = SearchUntilWaiting("{F5}", "");
  EXPECT_NE(before.find("Plants found:    0"), std::string::npos) << before;
  const std::string after = SearchUntilWaiting("{F5}", "red{C-z}");
  EXPECT_NE(after.find("Plants in file:"), std::string::npos) << after;
  EXPECT_NE(after.find("Plants found:    1"), std::string::npos) << after;
}

TEST_F(SearchSessionTest, TwoTemplateLinesAreCombinedWithOr) {
  StoreTrees();
  Search("{F5}",
         "red{Tab}{Tab}shade{C-z}"
         "p" +
             Typeahead(2) +
             "q"
             "n");
  PlantRec search_template{};
  search_template.Notes[0] = "red";
  search_template.Notes[2] = "shade";
  EXPECT_EQ(Printed(), NotesPrintout(search_template, {"Red Maple", "Flowering Dogwood"}));
}

TEST_F(SearchSessionTest, NotesThatMatchNothingOrEscGiveAnEmptyList) {
  StoreTrees();
  const std::string none = SearchUntilWaiting("{F5}", "maple{C-z}");
  EXPECT_NE(none.find("Alert Number: 21"), std::string::npos) << none;
  const std::string empty = SearchUntilWaiting("{F5}", "maple{C-z} d");
  EXPECT_NE(empty.find("Alert Number: 23"), std::string::npos) << empty;
  const std::string cancelled = SearchUntilWaiting("{F5}", "red{Esc}d");
  EXPECT_NE(cancelled.find("Alert Number: 23"), std::string::npos) << cancelled;
  EXPECT_EQ(cancelled.find(kCancelText), std::string::npos) << cancelled;
  Search("{F5}", "red{Esc}d p q n");
  Search("{F5}", "red{C-z}r{C-z}d q n");  // R: an empty template, nothing searched
  EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace kv
