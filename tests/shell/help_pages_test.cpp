/*
 * Checks the help text at two levels: the lines held in HelpPages, and the characters that reach
 * the screen when a page is drawn inside the Help window. Drawing tests go through
 * ShowInHelpWindow, which builds a page, sets the screen's region to the window's interior and
 * remembers that region, so that Row and Width can then read back what was drawn. Text tests skip
 * the screen and compare titles and lines with literals. HelpPages and the screen are shared by
 * all the tests, so the fixture frees the pages and resets the screen after each one.
 */
#include "shell/help_pages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "ui/catalog.hpp"

namespace kv {
namespace {

// Picks the column of kLineCases that applies, so a build checks the wording of its own edition
// only.
constexpr bool kIsKvw = edition::ShortName == "KVW";

class HelpPagesTest : public ::testing::Test {
 protected:
  // The screen outlives a single test, so it is reset here as well as in TearDown, and no test
  // starts with another's region or text.
  void SetUp() override {
    BuildCatalogs();
    TheScreen().Reset();
  }
  // Some tests leave pages built, such as PagesHaveTheirTitles, which builds every page and resets
  // none; they are dropped here.
  void TearDown() override {
    FreeHelpPages();
    TheScreen().Reset();
  }

  // Builds page n and writes it into the Help window's interior, as the Help
  // menu shows it.
  const TextPage& ShowInHelpWindow(int n) {
    BuildHelpPage(n);
    const WindowBox& w = WindowTable[kWinHelp];
    // The frame takes one cell on each side, so the interior lies one cell inside the box. A box
    // from column 3 to 78 would give columns 4 to 77, both included.
    interior_ = Region{static_cast<int16_t>(w.X1 + 1), static_cast<int16_t>(w.Y1 + 1),
                       static_cast<int16_t>(w.X2 - 1), static_cast<int16_t>(w.Y2 - 1)};
    Screen& screen = TheScreen();
    // ClearRegion and ShowPage are given no area of their own, so the region has to be set first;
    // clearing next removes the page drawn before, which would otherwise show behind shorter
    // lines.
    screen.SetRegion(interior_);
    screen.ClearRegion();
    ShowPage(*HelpPages[n]);
    // The page still belongs to HelpPages[n]: the reference is good only until that slot is reset.
    return *HelpPages[n];
  }
  // Row i of the window's interior, as characters.
  std::string Row(int i) const {
    // Rows count from 1, so Row(1) reads screen row Y1 itself.
    return TheScreen().RowBytes(interior_.Y1 + i - 1, interior_.X1, interior_.X2);
  }
  // Both edges belong to the region, hence the 1 added: columns 4 to 77 make 74.
  int Width() const { return interior_.X2 - interior_.X1 + 1; }

  // Set by ShowInHelpWindow; Row and Width mean nothing before it has been called.
  Region interior_;
};

// The expected text comes from the page itself, so this test proves the drawing, not the wording;
// LinesAreKeptCharacterForCharacter covers a sample of the wording.
TEST_F(HelpPagesTest, EveryPageShowsEachLineOnItsOwnRowWithoutWrapping) {
  for (int n = 1; n <= kHelpPageCount; ++n) {
    const TextPage& page = ShowInHelpWindow(n);
    ASSERT_EQ(Width(), 74);
    for (int i = 1; i <= kPageLines; ++i) {
      std::string line = page.Line(i).str();
      // A line of 75 characters would have been cut by the page itself.
      ASSERT_LE(static_cast<int>(line.size()), Width()) << "page " << n << " line " << i;
      // The padding makes the rest of the row count too: a line of 70 characters must be followed
      // by 4 blanks. The assertion above keeps the unsigned subtraction from going below zero.
      EXPECT_EQ(Row(i), line + std::string(Width() - line.size(), ' '))
          << "page " << n << " line " << i << "\n"
          << TheScreen().Dump();
    }
    // The bottom row may not be filled to the edge: the cursor would wrap
    // past it and scroll the window.
    EXPECT_LT(page.Line(kPageLines).size(), Width()) << "page " << n;
    EXPECT_EQ(TheScreen().WhereY(), kPageLines) << "page " << n;
    // From here the reference `page` is dead; the next turn of the loop takes a new one.
    HelpPages[n].reset();
  }
}

TEST_F(HelpPagesTest, PagesHaveTheirTitles) {
  // Kept in a named string because `titles` holds only views: a view of a temporary would dangle
  // before the loop reads it.
  const std::string about = "About " + std::string(edition::ShortName);
  // Entry 0 is a filler, so that the index is the page number.
  const std::string_view titles[kHelpPageCount + 1] = {"",
                                                       "File Help",
                                                       "",
                                                       "Record Help",
                                                       "",
                                                       "Search Help",
                                                       "Utility Help",
                                                       about,
                                                       "About NDV",
                                                       "About QVR/ZBX",
                                                       "Disclaimer"};
  for (int n = 1; n <= kHelpPageCount; ++n) {
    BuildHelpPage(n);
    EXPECT_EQ(HelpPages[n]->Title.view(), titles[n]) << "page " << n;
  }
}

TEST_F(HelpPagesTest, EditingKeysPageSpansRowsTwoToTwenty) {
  // The blank rows 1 and 21 checked below pin the text from both sides, so a shift by one row
  // either way fails.
  ShowInHelpWindow(4);
  const std::string blank(Width(), ' ');
  EXPECT_EQ(Row(1), blank) << TheScreen().Dump();
  EXPECT_NE(Row(2).find("Various cursor keys"), std::string::npos) << TheScreen().Dump();
  EXPECT_NE(Row(20).find("Press any key to continue"), std::string::npos) << TheScreen().Dump();
  EXPECT_EQ(Row(21), blank) << TheScreen().Dump();
}

TEST_F(HelpPagesTest, SearchPageEndsOnTheBottomRowWithoutScrolling) {
  ShowInHelpWindow(5);
  EXPECT_EQ(Row(1), std::string(Width(), ' ')) << TheScreen().Dump();
  EXPECT_EQ(Row(2).substr(0, 17), " SCIENTIFIC NAME ") << TheScreen().Dump();
  EXPECT_EQ(Row(21).substr(0, 50), "                         Press any key to continue")
      << TheScreen().Dump();
  EXPECT_EQ(TheScreen().WhereY(), 21);
  // 25 blanks and the 25 characters of the prompt fill columns 1 to 50, which leaves the cursor on
  // column 51 of the same row.
  EXPECT_EQ(TheScreen().WhereX(), 51);
}

// One line of one page, both counted from 1, with the full text expected in each edition.
struct LineCase {
  int page;
  int line;
  std::string_view kvw;
  std::string_view kvg;
};

// Lines whose spacing, spelling or edition difference is easy to lose.
constexpr LineCase kLineCases[] = {
    {1, 2, " NEW - will create new KVW database files.  You will be prompted for a",
     " NEW - will create new KVG database files.  You will be prompted for a"},
    {1, 7, " xxxxxxxx.CIX, xxxxxxxx.SIX.  Donot use these extensions for other files.",
     " xxxxxxxx.CHX, xxxxxxxx.SHX.  Donot use these extensions for other files."},
    {1, 11, " name. Donot add any extensions (.DAT, .CIX, .SIX).  They will be added",
     " name. Donot add any extensions (.DHT, .CHX, .SHX).  They will be added"},
    {1, 17, "                         Press any key to continue",
     "                         Press any key to continue"},
    {2, 8, " currently opened and working capacties of memory and disk.",
     " currently opened and working capacties of memory and disk."},
    {2, 10, " QUIT - allows you to exit KVW.  Any currently opened file set will be",
     " QUIT - allows you to exit KVG.  Any currently opened file set will be"},
    {2, 11, " automatically closed.  To avoid possible damage to a file set, you ",
     " automatically closed.  To avoid possible damage to a file set, you "},
    {2, 12, " should quit through this choice. Any other method of exiting may ",
     " should quit through this choice. Any other method of exiting may "},
    {3, 2, " ADD - will allow the addition of new plants to an opened database. You",
     " ADD - will allow addition of new plants to an opened database. You will"},
    {3, 3, " will be prompted for the Genus, Species and Common Name of the plant.",
     " be prompted for the Scientific and Common Name and Family of the plant."},
    {3, 6, " from the appropiate choice window that will pop open for each criteria. ",
     " from the appropiate choice window that will pop open for each criteria. "},
    {3, 11, " undeleted. ", " undeleted. "},
    {4, 5, " and the related letter or key at the same time. ",
     " and the related letter or key at the same time. "},
    {4, 7, "      Home, Ctrl-A: Beginning of a line.", "      Home, Ctrl-A: Beginning of a line."},
    {5, 3, " a given scientific name.  The name entered can be either genus only or",
     " a given scientific name.  The name entered can be a partial or complete"},
    {5, 4, " genus and species. Use the cursor keys to edit the name before a search.",
     "name. Spelling counts! Use the cursor keys to edit a name before a search."},
    {5, 8, " as \"Maple\" or with adjectives such as \"Red Maple\".",
     " as \"Tulip\" or with adjectives such as \"Parrot Tulip\"."},
    {5, 17, " desired choice in an opened criteria choice window. ",
     " desired choice in an opened criteria choice window. "},
    {6, 2, "SYSTEM - Shows system parameters including screen colors, data file drive/",
     "SYSTEM - Shows system parameters including screen colors, data file drive/"},
    {6, 4, "which can be edited.  See manual for information of changing defaults.",
     "which can be edited.  See manual for information of changing defaults."},
    {6, 6, "MERGE - Will merge two or more KVW data files into one new data file. Room",
     "MERGE - Will merge two or more KVG data files into one new data file. Room"},
    {6, 9, "IMPORT - Will import tab delimited text files.  Must meet a specific file ",
     "IMPORT - Will import tab delimited text files.  Must meet a specific file "},
    {6, 12, "EXPORT - Will export tab delimited text files from KVW data files.  See  ",
     "EXPORT - Will export tab delimited text files from KVG data files.  See  "},
    {6, 15, "REBUILD - Will rebuild any damaged or missing index files for a given    ",
     "REBUILD - Will rebuild any damaged or missing index files for a given    "},
    {6, 19, "                         Press any key to continue",
     "                         Press any key to continue"},
    {7, 20, "                         Press any key to continue",
     "                         Press any key to continue"},
    {8, 20, "                        Press any key to continue",
     "                        Press any key to continue"},
    {9, 20, "                        Press any key to continue",
     "                        Press any key to continue"},
    {10, 13, "                        Press any key to continue",
     "                        Press any key to continue"},
};

// Compares the stored lines, not the screen, because trailing blanks count: " undeleted. " must
// keep all 12 characters, and on a blank-padded row the last one could not be told from the
// padding.
TEST_F(HelpPagesTest, LinesAreKeptCharacterForCharacter) {
  for (const LineCase& c : kLineCases) {
    BuildHelpPage(c.page);
    std::string_view want = kIsKvw ? c.kvw : c.kvg;
    EXPECT_EQ(HelpPages[c.page]->Line(c.line).view(), want)
        << "page " << c.page << " line " << c.line;
    HelpPages[c.page].reset();
  }
}

TEST_F(HelpPagesTest, RebuildingAPageGivesTheSameText) {
  BuildHelpPage(3);
  // A copy, not a view, since the line it comes from is overwritten next.
  const std::string first = HelpPages[3]->Line(2).str();
  HelpPages[3]->Line(2) = std::string_view("changed");
  BuildHelpPage(3);
  EXPECT_EQ(HelpPages[3]->Line(2).view(), first);
}

}  // namespace
}  // namespace kv
