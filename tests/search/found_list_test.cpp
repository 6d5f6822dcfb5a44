// The found list's memory check and its printout: page rule, headings and
// the printing break.
#include "search/found_list.hpp"

#include <gtest/gtest.h>

#include <string>

#include "../print/print_fixture.hpp"
#include "print/print_record.hpp"
#include "ui/catalog.hpp"

namespace kv::print_test {
namespace {

// Compares the bytes sent to the printer for a found list with streams put together by hand for
// each edition. The heading, the template's printout, the plants' title, the plants, the page
// breaks and the last form feed are joined in the order they should arrive, so a test states only
// which plants fall on which page. Plants have to be stored by StoreList before Printouts can
// render them. Other tests cover the memory limit, a printer that is off line, and printouts that
// are quit or stopped midway.
constexpr bool kKvw = edition::SciNameFieldCount == 2;

// The headings of a criteria-search printout, written out for each edition.
std::string FirstPage() {
  if (kKvw)
    return Stream(
        "<B>Arbolex  Plants Selected by Criteria\nPage: 1\nCriteria selection template:<b>\n");
  return Stream(
      "<B>Florilex  Plants Selected by Criteria          Page:  1\n"
      "Criteria selection template:<b>\n");
}
std::string PlantsTitle() { return Stream("<B>Criteria selected plants:<b>\n"); }
// Holds for pages 2 to 9 only: two blanks and one digit fill the 3 columns. Page 10 would come out
// one column too wide here, so the test of wide numbers spells out its streams.
std::string NextPage(int page) {
  const std::string number = "  " + std::to_string(page);
  if (kKvw) return Stream("<F><B>Arbolex  Plants Selected by Criteria\nPage:" + number + "\n\n");
  return Stream("<F>\n<B>Florilex  Plants Selected by Criteria          Page:" + number + "\n\n");
}
// One byte in one edition and three in the other, so a test that cuts off the tail takes its size
// from here.
std::string LastFormFeed() { return kKvw ? "\f" : "\f\r\n"; }

class FoundListTest : public CommandTest {
 protected:
  // Stores n plants and returns a list of them all.
  FoundList StoreList(int n) {
    FoundList list;
    for (int i = 1; i <= n; ++i) {
      // Plant i lands at plants_[i - 1], which Printouts relies on. That holds for one StoreList
      // call per test, since a second call would append after the first one's plants.
      plants_.push_back(Plant("Plantus n" + std::to_string(i), "Plant " + std::to_string(i), "F"));
      FoundNode node;
      node.RecNo = Store(plants_.back());
      list.nodes.push_back(node);
    }
    return list;
  }
  std::string Printouts(int first, int last) const {
    std::string out;
    // Both ends are included and count from 1, so Printouts(3, 3) gives the third plant alone.
    // last must not pass the number of plants stored.
    for (int i = first; i <= last; ++i) out += RecordPrintout(plants_[i - 1], false);
    return out;
  }
  void PrintCriteriaList(const FoundList& list) {
    PrintFoundList(list, search_template_, misc::kPlantsSelectedPrint, misc::kCriteriaTemplate,
                   misc::kCriteriaPlants);
  }
  std::vector<PlantRec> plants_;
  // Passed to the print and also rendered into the expected stream, so a test that sets a code
  // changes both sides together.
  PlantRec search_template_{};
};

TEST_F(FoundListTest, MemoryCheckAsksOneHundredBytesForEveryLiveRecord) {
  for (int i = 0; i < 400; ++i) Store(Plant("Genus s" + std::to_string(i), "C", "F"));
  // 400 records at 100 bytes need 40000. Exactly that much is enough, and one byte less is
  // refused.
  system_.SetAvailableMemory(40000);
  EXPECT_TRUE(SearchMemoryOK());
  system_.SetAvailableMemory(39999);
  Keys(" ");  // the key that closes alert 24
  EXPECT_FALSE(SearchMemoryOK());
  EXPECT_TRUE(console_.ScriptDone());
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(FoundListTest, TwoPlantsShareTheFirstPageWithTheTemplate) {
  search_template_.Crit[0] = 1;
  const FoundList list = StoreList(2);
  PrintCriteriaList(list);
  const std::string expected = FirstPage() + RecordPrintout(search_template_, false) +
                               PlantsTitle() + Printouts(1, 2) + LastFormFeed();
  EXPECT_EQ(Readable(Printed()), Readable(expected));
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(FoundListTest, AThirdPlantStartsPageTwoWithTheTitleAndNoTemplate) {
  const FoundList list = StoreList(3);
  PrintCriteriaList(list);
  // The template takes the room of one plant on page one, so the break comes after plant 2 and not
  // after plant 3.
  const std::string expected = FirstPage() + RecordPrintout(search_template_, false) +
                               PlantsTitle() + Printouts(1, 2) + NextPage(2) + Printouts(3, 3) +
                               LastFormFeed();
  EXPECT_EQ(Readable(Printed()), Readable(expected));
}

TEST_F(FoundListTest, EveryLaterPageHoldsThreePlantsAndRepeatsTheListsOwnTitle) {
  const FoundList list = StoreList(8);
  PrintFoundList(list, search_template_, misc::kNotesFoundHeading, misc::kNotesTemplate,
                 misc::kNotesPlants);
  const std::string& out = Printed();
  size_t titles = 0;
  // Each search starts one past the last hit; starting at the hit itself would find the same title
  // for ever.
  for (size_t at = out.find("Plants Found by Search on Notes"); at != std::string::npos;
       at = out.find("Plants Found by Search on Notes", at + 1))
    ++titles;
  EXPECT_EQ(titles, 3u);  // 2 + 3 + 3 plants
  // Two page breaks and the closing form feed.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 3);
  EXPECT_NE(out.find("Notes Search template:"), std::string::npos);
  EXPECT_NE(out.find("Located plants:"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - LastFormFeed().size()), LastFormFeed());
}

// Page numbers take 3 columns, and wider ones as many as they need; the
// page breaks before pages 10, 100 and 1000 written out.
TEST_F(FoundListTest, WidePageNumbersInThePageBreak) {
  struct Case {
    int page;
    const char* kvw;
    const char* kvg;
  };
  const Case cases[] = {
      {10, "<F><B>Arbolex  Plants Selected by Criteria\nPage: 10\n\n",
       "<F>\n<B>Florilex  Plants Selected by Criteria          Page: 10\n\n"},
      {100, "<F><B>Arbolex  Plants Selected by Criteria\nPage:100\n\n",
       "<F>\n<B>Florilex  Plants Selected by Criteria          Page:100\n\n"},
      {1000, "<F><B>Arbolex  Plants Selected by Criteria\nPage:1000\n\n",
       "<F>\n<B>Florilex  Plants Selected by Criteria          Page:1000\n\n"},
  };
  for (const Case& c : cases) {
    // The break is asked for directly, because a real printout would reach page 1000 only at plant
    // 2 + 3 * 998 + 1 = 2997.
    EXPECT_EQ(Readable(FoundListPageBreak(misc::kPlantsSelectedPrint, c.page)),
              Readable(Stream(kKvw ? c.kvw : c.kvg)))
        << "page " << c.page;
  }
}

TEST_F(FoundListTest, NoPrinterShowsAlert9AndPrintsNothing) {
  const FoundList list = StoreList(2);
  printer_.memory.SetOnLine(false);
  // With no key queued the print stops inside the alert, where its screen can be read. The second
  // run gets the key that closes the alert and must return with nothing printed.
  const std::string waiting = RunUntilIdle([&] { PrintCriteriaList(list); });
  EXPECT_NE(waiting.find("Alert Number: 9"), std::string::npos) << waiting;
  StartFresh();
  Keys(" ");
  PrintCriteriaList(list);
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(FoundListTest, QuitDuringThePrintoutEndsItWithoutAFormFeed) {
  const FoundList list = StoreList(3);
  // One key is read after each plant. {Down} after the first has no effect; Q after the second
  // acts before the page break, so neither the break nor plant 3 is printed.
  Keys("{Down}Q");
  PrintCriteriaList(list);
  const std::string expected =
      FirstPage() + RecordPrintout(search_template_, false) + PlantsTitle() + Printouts(1, 2);
  EXPECT_EQ(Readable(Printed()), Readable(expected));
  EXPECT_EQ(WindowDepth(), 0);
}

// A printer that stops taking the found list while it answers ready: alert
// 9 asks at the legend; C)ontinue sends the rest, so that nothing is left
// out; Q)uit abandons the printout there, without its form feed.
TEST_F(FoundListTest, APrinterThatStopsTakingBytesShowsAlert9ContinueOrQuit) {
  const FoundList list = StoreList(2);
  const std::string head = FirstPage() + RecordPrintout(search_template_, false) + PlantsTitle();
  const std::string whole = head + Printouts(1, 2) + LastFormFeed();
  struct Case {
    const char* what;
    size_t taken;
    const char* keys;  // a key for each break check before the stop, the alert's, the answer
    std::string printed;
  };
  // The stop decides how many keys come first. At 25 bytes into the second plant one break check
  // has passed, hence one x, then the blank for the alert and C. At whole.size() - 1 both plants
  // are out, hence two.
  const Case cases[] = {
      {"in the template, C", 20, " C", whole},
      {"in the second plant, C", head.size() + Printouts(1, 1).size() + 25, "x C", whole},
      {"at the form feed, C", whole.size() - 1, "xx C", whole},
      {"in the first plant, Q", head.size() + 25, " Q", whole.substr(0, head.size() + 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same list is printed for each case, so bytes left from the case before would spoil the
    // comparison.
    printer_.memory.Clear();
    printer_.FillAfter(static_cast<int64_t>(c.taken));
    Keys(c.keys);
    PrintCriteriaList(list);
    EXPECT_EQ(Readable(Printed()), Readable(c.printed));
    // A key left over would mean that a break check or the alert did not come where the case
    // expects it.
    EXPECT_TRUE(console_.ScriptDone()) << console_.KeysLeft() << " keys left";
    EXPECT_EQ(WindowDepth(), 0);
  }
}

}  // namespace
}  // namespace kv::print_test
