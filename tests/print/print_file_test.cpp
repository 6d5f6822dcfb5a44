// Print File: pages, headings and form feeds of the whole file set, the form
// choice, the printing break and the printer that is not ready.
#include "print/print_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "print/print_record.hpp"
#include "print_fixture.hpp"

namespace kv::print_test {
namespace {

constexpr bool kKvw = edition::SciNameFieldCount == 2;

// The heading of page p of the printout of OAKS, written out for each edition.
std::string Heading(int page) {
  const std::string number = page < 10 ? "  " + std::to_string(page) : " " + std::to_string(page);
  if (kKvw) return Stream("<B>Arbolex Printout of File: OAKS\nPage:" + number + "<b>\n\n");
  return Stream("\n<B>Florilex Printout of File: OAKS          Page:" + number + "<b>\n\n");
}
// Between two pages: a form feed, in KVG with a line end after it.
std::string PageBreak() { return kKvw ? "\f" : "\f\r\n"; }

class PrintFileTest : public CommandTest {
 protected:
  // Stores n plants in reverse name order, so that the printout's order is
  // the index's and not the file's; returns them in name order.
  std::vector<PlantRec> StorePlants(int n) {
    std::vector<PlantRec> plants;
    for (int i = 1; i <= n; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Genus sp%03d", i);
      plants.push_back(Plant(name, "Common " + std::to_string(i), "Family"));
    }
    for (int i = n; i >= 1; --i) Store(plants[i - 1]);
    return plants;
  }
  static std::string Printout(const std::vector<PlantRec>& plants, int first, int last,
                              bool names_only) {
    std::string out;
    for (int i = first; i <= last; ++i) out += RecordPrintout(plants[i - 1], names_only);
    return out;
  }
};

TEST_F(PrintFileTest, SixCompleteRecordsMakeTwoPagesAndOneFinalFormFeed) {
  const auto plants = StorePlants(6);
  Keys("C");
  PrintFile();
  const std::string expected = Heading(1) + Printout(plants, 1, 3, false) + PageBreak() +
                               Heading(2) + Printout(plants, 4, 6, false) + "\f";
  EXPECT_EQ(Readable(Printed()), Readable(expected));
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(PrintFileTest, NamesOnlyFillsAPageThenPutsTheLastNameOnTheNext) {
  const int per_page = kKvw ? 60 : 28;
  EXPECT_EQ(RecordsPerPage(true), per_page);
  const auto plants = StorePlants(per_page + 1);
  Keys("n");
  PrintFile();
  const std::string expected = Heading(1) + Printout(plants, 1, per_page, true) + PageBreak() +
                               Heading(2) + Printout(plants, per_page + 1, per_page + 1, true) +
                               "\f";
  EXPECT_EQ(Readable(Printed()), Readable(expected));
}

TEST_F(PrintFileTest, AFullLastPageEndsWithOneFormFeedAndNoEmptyPage) {
  const auto plants = StorePlants(3);
  Keys("C");
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(Heading(1) + Printout(plants, 1, 3, false) + "\f"));
}

TEST_F(PrintFileTest, AnEmptyFileSetPrintsTheHeadingAlone) {
  Keys("C");
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(Heading(1) + "\f"));
}

// Page numbers take 3 columns, and wider ones as many as they need; the
// headings of pages 10, 100 and 1000 written out.
TEST_F(PrintFileTest, WidePageNumbersInTheHeading) {
  struct Case {
    int page;
    const char* kvw;
    const char* kvg;
  };
  const Case cases[] = {
      {10, "<B>Arbolex Printout of File: OAKS\nPage: 10<b>\n\n",
       "\n<B>Florilex Printout of File: OAKS          Page: 10<b>\n\n"},
      {100, "<B>Arbolex Printout of File: OAKS\nPage:100<b>\n\n",
       "\n<B>Florilex Printout of File: OAKS          Page:100<b>\n\n"},
      {1000, "<B>Arbolex Printout of File: OAKS\nPage:1000<b>\n\n",
       "\n<B>Florilex Printout of File: OAKS          Page:1000<b>\n\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Readable(FilePageHeading(c.page)), Readable(Stream(kKvw ? c.kvw : c.kvg)))
        << "page " << c.page;
  }
}

TEST_F(PrintFileTest, AbortPrintsNothing) {
  StorePlants(2);
  Keys("A");
  PrintFile();
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(PrintFileTest, TheFormChoiceIsShownInThePrintWindow) {
  StorePlants(2);
  const std::string choice = RunUntilIdle(PrintFile);
  EXPECT_NE(choice.find("Choose the form of the report:"), std::string::npos) << choice;
  EXPECT_NE(choice.find("C)omplete records"), std::string::npos) << choice;
  EXPECT_NE(choice.find("Make a selection (C,N,A)?"), std::string::npos) << choice;
}

TEST_F(PrintFileTest, TheKeyLegendIsShownWhilePrinting) {
  StorePlants(2);
  Keys("CP");
  const std::string legend = RunUntilIdle(PrintFile);  // paused after the first record
  EXPECT_NE(legend.find("C)ontinue, Q)uit"), std::string::npos) << legend;
  EXPECT_NE(legend.find("During printing, press:"), std::string::npos) << legend;
  EXPECT_NE(legend.find("after a record is printed."), std::string::npos) << legend;
}

struct BreakCase {
  const char* name;
  const char* keys;     // after the form choice C
  int records_printed;  // of 4
  bool final_form_feed;
};

class PrintBreakTest : public PrintFileTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(PrintBreakTest, KeysAfterARecordPauseContinueOrStopThePrintout) {
  const BreakCase& c = GetParam();
  const auto plants = StorePlants(4);
  Keys(std::string("C") + c.keys);
  PrintFile();
  std::string expected = Heading(1) + Printout(plants, 1, std::min(c.records_printed, 3), false);
  if (c.records_printed == 4) expected += PageBreak() + Heading(2) + Printout(plants, 4, 4, false);
  if (c.final_form_feed) expected += "\f";
  EXPECT_EQ(Readable(Printed()), Readable(expected));
  EXPECT_TRUE(console_.ScriptDone());
  EXPECT_EQ(WindowDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintBreakTest,
                         ::testing::Values(BreakCase{"PauseThenContinue", "Pxc", 4, true},
                                           BreakCase{"PauseThenQuit", "P{Up}q", 1, true},
                                           BreakCase{"QuitAtOnce", "Q", 1, true},
                                           BreakCase{"QuitAfterTwo", "{Right}Q", 2, true},
                                           BreakCase{"OtherKeysDoNothing", "x{F2}y", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintFileTest, APrinterThatStopsRespondingShowsAlert8) {
  StorePlants(4);
  printer_.memory.GoOffLineAfter(2);  // the heading and the first record
  Keys("C{Right}");
  const std::string waiting = RunUntilIdle(PrintFile);
  EXPECT_NE(waiting.find("Printer does not respond."), std::string::npos) << waiting;
}

TEST_F(PrintFileTest, QuitAtAlert8EndsWithoutFormFeed) {
  const auto plants = StorePlants(4);
  printer_.memory.GoOffLineAfter(2);
  Keys("C{Right} Q");  // the key after the alert, then Q)uit
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(Heading(1) + Printout(plants, 1, 1, false)));
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(PrintFileTest, APrinterBackOnLineAfterAlert8GoesOnWithTheNextRecord) {
  const auto plants = StorePlants(2);
  // After the first record: not ready once (alert 8), then ready again.
  Keys("C{Right} C");
  printer_.answers = {true, false, true};
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(Heading(1) + Printout(plants, 1, 2, false) + "\f"));
}

TEST_F(PrintFileTest, NoPrinterAtTheStartShowsAlert9UntilReadyOrQuit) {
  const auto plants = StorePlants(1);
  printer_.answers = {false, false};
  Keys("C C Q");  // alert 9, C)ontinue, alert 9 again, Q)uit
  PrintFile();
  EXPECT_EQ(Printed(), "");
  EXPECT_EQ(WindowDepth(), 0);

  printer_.answers = {false};
  Keys("C C");  // alert 9, C)ontinue: ready now
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(Heading(1) + Printout(plants, 1, 1, false) + "\f"));
}

// A printer that stops taking the printout (its file's disk full, a device
// that refuses the bytes) while it still answers ready is a printer that is
// not ready: alert 9 asks, and C)ontinue sends what it did not take, so that
// the stream holds every byte once, wherever it stopped.
TEST_F(PrintFileTest, APrinterThatStopsTakingBytesShowsAlert9AndContinueSendsTheRest) {
  const auto plants = StorePlants(4);
  const std::string whole = Heading(1) + Printout(plants, 1, 3, false) + PageBreak() + Heading(2) +
                            Printout(plants, 4, 4, false) + "\f";
  const size_t one = Heading(1).size() + RecordPrintout(plants[0], false).size();
  const size_t three = Heading(1).size() + Printout(plants, 1, 3, false).size();
  struct Case {
    const char* what;
    size_t taken;  // bytes the printer takes before it stops
    int refusals;  // sends it refuses before room is made
    int before;    // records printed before it stops: a break check each
  };
  const Case cases[] = {
      {"nothing taken", 0, 1, 0},
      {"in the first heading", 10, 1, 0},
      {"in a record", one + 30, 1, 1},
      {"between two records", one, 1, 1},
      {"in the page break", three, 1, 3},
      {"at the closing form feed", whole.size() - 1, 1, 4},
      {"refused again after the first C", one + 30, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer_.memory.Clear();
    printer_.FillAfter(static_cast<int64_t>(c.taken), c.refusals);
    // The form; a key for each break check, which does nothing; then for
    // each refusal the key that closes the alert and C)ontinue.
    std::string keys = "C" + std::string(static_cast<size_t>(c.before), 'x');
    for (int i = 0; i < c.refusals; ++i) keys += " C";
    Keys(keys);
    PrintFile();
    EXPECT_EQ(Readable(Printed()), Readable(whole));
    EXPECT_TRUE(console_.ScriptDone())
        << "an alert too few: " << console_.KeysLeft() << " keys left";
    EXPECT_EQ(WindowDepth(), 0);
  }
}

TEST_F(PrintFileTest, Alert9AsksAtTheLegendAndQuitAbandonsThePrintoutWithoutAFormFeed) {
  const auto plants = StorePlants(2);
  const std::string whole = Heading(1) + Printout(plants, 1, 2, false) + "\f";
  const size_t taken = Heading(1).size() + RecordPrintout(plants[0], false).size() + 40;
  printer_.FillAfter(static_cast<int64_t>(taken));
  Keys("Cx");
  std::string waiting = RunUntilIdle(PrintFile);
  EXPECT_NE(waiting.find("Cannot detect printer."), std::string::npos) << waiting;
  StartFresh();

  printer_.memory.Clear();
  printer_.FillAfter(static_cast<int64_t>(taken));
  Keys("Cx ");
  waiting = RunUntilIdle(PrintFile);
  EXPECT_NE(waiting.find("C)ontinue, Q)uit?"), std::string::npos) << waiting;
  StartFresh();

  printer_.memory.Clear();
  printer_.FillAfter(static_cast<int64_t>(taken));
  Keys("Cx Q");
  PrintFile();
  EXPECT_EQ(Readable(Printed()), Readable(whole.substr(0, taken)));
  EXPECT_TRUE(console_.ScriptDone());
  EXPECT_EQ(WindowDepth(), 0);
}

}  // namespace
}  // namespace kv::print_test
